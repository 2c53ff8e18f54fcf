#!/usr/bin/env python3
"""Writes scenes/level1.json, the one level scene of all fifteen levels.

The fifteen object groups are laid out by rule (animals on eight-waypoint loops around a patrol
centre, one group per level in its own direction from the start), so they are generated rather
than written by hand. Run from anywhere: python3 scripts/make-level-scene.py
"""
import json
import math
from pathlib import Path

SCENES = Path(__file__).resolve().parent.parent / "scenes"

# Targets of each level, as the level controller sets them; every group holds more than this.
TARGETS = [1, 1, 2, 3, 3, 4, 4, 3, 2, 4, 3, 4, 3, 3, 3]
LEVEL_WORDS = ["One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
               "Eleven", "Twelve", "Thirteen", "Fourteen", "Fiftheen"]
KINDS = [("wolf", "Wolf", 3.0), ("stag", "Stag", 2.5), ("rabbit", "Rabbit", 3.5), ("rhino", "Rhino", 2.0)]
WAYPOINT_LETTERS = "abcdefgh"

# Each landscape's scenery: trees, the treeline at its edge, undergrowth and a hut.
JUNGLE_SCENERY = (["palm", "broadleaf", "palm"], ["broadleaf", "palm"], ["jungle-bush", "jungle-bush", "rock"], "hut")
SNOW_SCENERY = (["snowy-pine", "pine", "birch"], ["snowy-pine", "pine"], ["snowy-bush", "rock"], "snowy-hut")

# The jungle's light is warm and its air hazy; the snow's light is cold, its air white, with snow falling.
JUNGLE_SKY = {"zenith": [0.28, 0.50, 0.82], "horizon": [0.78, 0.82, 0.74], "sunDirection": [0.4, 0.75, -0.5],
              "sunColor": [1.0, 0.88, 0.66], "ambient": 0.38, "fogStart": 70, "fogEnd": 420}
SNOW_SKY = {"zenith": [0.55, 0.64, 0.78], "horizon": [0.86, 0.89, 0.93], "sunDirection": [-0.3, 0.55, -0.6],
            "sunColor": [0.86, 0.91, 1.0], "ambient": 0.48, "fogStart": 40, "fogEnd": 330, "snow": True}

GROUP_DISTANCE = 70.0   # from the start to the middle of a level's hunting ground
PATROL_RADIUS = 6.0
PATROL_SPACING = 16.0   # between the patrol centres of one group


def rounded(v):
    return [round(x, 2) for x in v]


def button(name, target, component, op, label, arg=None, active=True):
    binding = {"target": target, "component": component, "op": op}
    if arg is not None:
        binding["arg"] = arg
    obj = {"name": name, "components": [
        {"class": "Button", "fields": {"label": label, "onClick": [binding]}}]}
    if not active:
        obj["active"] = False
    return obj


def gui_button(name, op, label):
    return button(name, "/Canvas/GUI", "GUIManager", op, label)


def label(name, text, caption=None, size=None):
    fields = {"text": text}
    if caption:
        fields["caption"] = caption
    if size:
        fields["fontSize"] = size
    return {"name": name, "components": [{"class": "Text", "fields": fields}]}


def marker(name):
    """An object the level controller shows and hides with the HUD that draws nothing: the pedals
    and the steering it stands for are the vehicle kit's own canvases, so each shows once."""
    return {"name": name}


def panel(name, children, active=False, color=(0.1, 0.1, 0.1)):
    return {"name": name, "active": active,
            "components": [{"class": "Image", "fields": {"color": list(color), "alpha": 0.8}}],
            "children": children}


def level_direction(level):
    angle = math.radians(level * 24.0)
    return math.sin(angle), math.cos(angle)


def patrol(name, centre, phase):
    """The eight waypoints of one animal, a to h around its centre, as objects of the group."""
    points = []
    for i, letter in enumerate(WAYPOINT_LETTERS):
        a = phase + i * math.pi / 4
        points.append({"name": f"{name}_{letter}",
                       "position": rounded([centre[0] + PATROL_RADIUS * math.cos(a), 0,
                                            centre[2] + PATROL_RADIUS * math.sin(a)])})
    return points


def animal(prefab, name, centre, phase, speed, tag=None):
    # It starts on its loop between pointh and pointa, heading for pointa.
    a = phase - math.pi / 8
    obj = {"prefab": prefab, "name": name,
           "position": rounded([centre[0] + PATROL_RADIUS * math.cos(a), 0,
                                centre[2] + PATROL_RADIUS * math.sin(a)]),
           "set": {"Movementpoints": dict(
               {"speed": speed},
               **{f"point{letter}": f"../{name}_{letter}" for letter in WAYPOINT_LETTERS})}}
    if tag is not None:
        # Not a target: without the collar that marks the hunted.
        obj["tag"] = tag
        obj["set"]["MeshRenderer"] = {"mark": ""}
    return obj


def level_group(level):
    dx, dz = level_direction(level)
    middle = (dx * GROUP_DISTANCE, 0, dz * GROUP_DISTANCE)
    side = (dz, 0, -dx)
    targets = TARGETS[level - 1] + 1
    children = []
    for j in range(targets + 1):
        offset = (j - targets / 2) * PATROL_SPACING
        centre = (middle[0] + side[0] * offset, 0, middle[2] + side[2] * offset)
        phase = (level * 7 + j * 3) % 8 * math.pi / 4
        if j < targets:
            prefab, word, speed = KINDS[(level + j) % len(KINDS)]
            name = f"{word}{j + 1}"
            children.append(animal(prefab, name, centre, phase, speed))
        else:
            # A grazing animal that is not a target: the rifle never hits it.
            prefab, word, speed = KINDS[(level + 1) % len(KINDS)]
            name = f"Grazing{word}"
            children.append(animal(prefab, name, centre, phase, speed * 0.5, tag="Animal"))
        children.extend(patrol(name, centre, phase))
    return {"name": f"Level{level}Objects", "active": False, "children": children}


def row(children, x, y, spacing=120):
    """Places controls side by side on one line of the canvas (pixels from the screen's centre)."""
    for i, child in enumerate(children):
        child["position"] = [round(x + (i - (len(children) - 1) / 2) * spacing), y, 0]
    return children


def arrow(level):
    dx, dz = level_direction(level)
    return {"name": f"Arrow{level}", "active": False, "position": rounded([dx * 12, 2.5, dz * 12]),
            "rotation": [0, round(math.degrees(math.atan2(dx, dz)), 2), 0],
            "scale": [0.6, 0.6, 3],
            "components": [{"class": "Image", "fields": {"color": [1.0, 0.8, 0.1]}},
                           {"class": "MeshRenderer", "fields": {"mesh": "arrow", "color": [1.0, 0.8, 0.1]}}]}


def controls_panel():
    """The Controls card: aiming sensitivity and invert-Y, kept in the stored preferences."""
    at = "/Canvas/Controls"  # always active, so the stored settings apply from the scene's start
    card = panel("ControlsPanel", [
        label("Title", "Controls", size=36),
        label("Sensitivity", "100%", caption="Aim sensitivity"),
        button("Faster", at, "ControlSettings", "moreSensitive", "Faster aim"),
        button("Slower", at, "ControlSettings", "lessSensitive", "Slower aim"),
        label("InvertY", "Off", caption="Invert Y"),
        button("Invert", at, "ControlSettings", "switchInvertY", "Switch invert Y"),
        button("Back", "/Canvas/ControlsPanel", "GameObject", "SetActive", "Back", arg=False),
    ])
    settings = {"name": "Controls", "components": [{"class": "ControlSettings", "fields": {
        "sensitivityLabel": "/Canvas/ControlsPanel/Sensitivity", "invertLabel": "/Canvas/ControlsPanel/InvertY"}}]}
    return [card, settings]


def scope_switch():
    """Brings up the shooter through the mode switch's two-state switch, then its scope's zoom."""
    switch = button("ScopeSwitch", "/ModeSwitch", "toggle", "toggle1", "Scope", arg=True)
    switch["components"][0]["fields"]["onClick"].append(
        {"target": "/Car/GunPlayer", "component": "Scope", "op": "zoomIn"})
    return switch


def car_button(name, op, label, release=None):
    """A car control; one with a release op is held, as a pedal: it acts while held down."""
    obj = button(name, "/Car", "Car", op, label)
    if release:
        obj["components"][0]["fields"]["onRelease"] = [{"target": "/Car", "component": "Car", "op": release}]
    return obj


def scene():
    gui_fields = {
        "gameHUDObj": "/Canvas/HUD",
        "pauseObj": "/Canvas/PausePanel",
        "gameOverObj": "/Canvas/LevelFailedPanel",
        "levelCompleteObj": "/Canvas/LevelCompletePanel",
        "quitObj": "/Canvas/QuitPanel",
        "loadingScreenObj": "/Canvas/LoadingScreen",
        "target": 1,
        "targettext": "/Canvas/HUD/Target",
        "timermain": 200,
        "timermaintext": "/Canvas/HUD/Time",
        "gass": "/Canvas/HUD/Gas",
        "brakee": "/Canvas/HUD/Brake",
        "rightt": "/Canvas/HUD/Right",
        "leftt": "/Canvas/HUD/Left",
        "pausee": "/Canvas/HUD/Pause",
        "timee": "/Canvas/HUD/Time",
        "targett": "/Canvas/HUD/Target",
        "playernewgo": "/Car/GunPlayer",
        "qut": "/Canvas/QuitPanel",
    }
    canvas = {"name": "Canvas", "children": [
        {"name": "GUI", "components": [{"class": "GUIManager", "fields": gui_fields}]},
        {"name": "HUD", "children": [marker("Gas"), marker("Brake"), marker("Right"), marker("Left")] + row([
            gui_button("Pause", "OnPause", "Pause"),
            label("Time", "00:00", caption="Time", size=30),
            label("Target", "0", caption="Targets", size=30),
        ], 0, 320, 150)},
        {"name": "TargetDown", "position": [0, 200, 0],
         "components": [{"class": "TargetDown", "fields": {"label": "/Canvas/TargetDown/Label"}}],
         "children": [{"name": "Label", "active": False,
                       "components": [{"class": "Text", "fields": {"text": "", "fontSize": 22}}]}]},
        {"name": "ChangeButton", "active": False, "position": [0, -300, 0], "components": [
            {"class": "Buttonchange", "fields": {"caar": "/Car"}},
            {"class": "Button", "fields": {"label": "Get out / Get in", "onClick": [
                {"target": "/Canvas/ChangeButton", "component": "Buttonchange", "op": "btnclick"}]}}]},
        panel("PausePanel", [
            label("Title", "Paused", size=36),
            gui_button("Resume", "OnResume", "Resume"),
            gui_button("Restart", "OnRestart", "Restart"),
            gui_button("HowToPlay", "OnHowToPlay", "How to play"),
            gui_button("Menu", "OnMenu", "Menu"),
            button("Controls", "/Canvas/ControlsPanel", "GameObject", "SetActive", "Controls", arg=True),
            button("Quit", "/Canvas/QuitPanel", "GameObject", "SetActive", "Quit", arg=True),
        ]),
        *controls_panel(),
        panel("LevelCompletePanel", [
            label("Title", "Level complete", size=36),
            {"name": "Score", "components": [
                {"class": "Text", "fields": {"text": "0", "caption": "Score", "fontSize": 30}},
                {"class": "ACHI", "fields": {"achii": "/Canvas/LevelCompletePanel/Score"}}]},
            {"name": "TimeLeft", "components": [
                {"class": "Text", "fields": {"text": "00:00", "caption": "Time left"}},
                {"class": "TimeLeft", "fields": {"countdown": "/Canvas/HUD/Time"}}]},
            gui_button("NextLevel", "OnNextLevel", "Next level"),
            gui_button("Restart", "OnRestart", "Restart"),
            gui_button("Menu", "MainMenu", "Menu"),
            gui_button("Share", "OnShare", "Share"),
            gui_button("Rate", "rateus", "Rate us"),
            gui_button("MoreApps", "OnMoreApps", "More games"),
        ]),
        panel("LevelFailedPanel", [
            label("Title", "Level failed", size=36),
            label("Reason", "Time is up"),
            gui_button("Restart", "OnRestart", "Restart"),
            gui_button("Skip", "skip", "Skip level"),
            gui_button("Menu", "OnMenu", "Menu"),
        ]),
        panel("QuitPanel", [
            label("Title", "Quit the game?", size=36),
            gui_button("Yes", "OnQuit", "Yes"),
            gui_button("No", "no", "No"),
        ]),
        {"name": "LoadingScreen", "components": [
            {"class": "Image", "fields": {"color": [0, 0, 0]}},
            {"class": "Button", "fields": {"label": "Loading", "onClick": [
                {"target": "/Canvas/GUI", "component": "GUIManager", "op": "isload"}]}}]},
    ]}

    level_fields = {f"{LEVEL_WORDS[i]}levelobjects": f"/Levels/Level{i + 1}Objects" for i in range(15)}
    level_fields["terrianjungle"] = "/Landscapes/JungleTerrain"
    level_fields["terriansnow"] = "/Landscapes/SnowTerrain"
    level_fields.update({f"Arrow{i + 1}": f"/Arrows/Arrow{i + 1}" for i in range(15)})

    objects = [
        {"name": "GameManager", "components": [{"class": "GameManager"}]},
        {"name": "LevelManager", "components": [
            {"class": "LevelManager"}, {"class": "score"}, {"class": "ScoreManagernew"}]},
        {"name": "Ads", "components": [{"class": "hidebanner"}]},
        canvas,
        {"name": "VehicleCanvas", "children": row([
            car_button("SteerLeft", "steerLeft", "<", release="steerCentre"),
            car_button("SteerRight", "steerRight", ">", release="steerCentre"),
            car_button("Centre", "steerCentre", "|"),
            {"name": "Speed", "components": [
                {"class": "Text", "fields": {"text": "0 km/h", "caption": "Speed", "fontSize": 26}},
                {"class": "Speedometer", "fields": {"car": "/Car"}}]},
        ], -440, -300, 80)},
        {"name": "PedalCanvas", "children": row([
            car_button("RaceGas", "gasDown", "Gas", release="pedalUp"),
            car_button("Brake", "brakeDown", "Brake", release="pedalUp"),
            car_button("Release", "pedalUp", "Release"),
        ], 450, -300, 100)},
        {"name": "MiniCanvasTwo", "children": row([
            button("Zoom", "/Car/GunPlayer", "Scope", "zoomIn", "Zoom"),
            button("Fire", "/Car/GunPlayer", "Rifle", "fire", "Fire"),
        ], 450, -200, 130)},
        {"name": "CanvasThree", "children": [
            {"name": "Compass", "position": [0, 250, 0], "components": [
                {"class": "Image", "fields": {"color": [0.9, 0.9, 0.9]}},
                {"class": "Text", "fields": {"text": "N 0\u00b0", "caption": "Arrow", "fontSize": 26}},
                {"class": "Compass", "fields": {"arrows": "/Arrows"}}]}]},
        {"name": "CanvasFour", "children": row([scope_switch()], 450, -110)},
        {"name": "ModeSwitch", "components": [
            {"class": "Activedeactivecargun", "fields": {
                "Gunplayer": "/Car/GunPlayer",
                "Carplayer": "/Car",
                "canvasVehicle": "/VehicleCanvas",
                "MiniCanvastwo": "/MiniCanvasTwo",
                "Racegasbtn": "/PedalCanvas/RaceGas",
                "Brakebtn": "/PedalCanvas/Brake",
                "canvasThree": "/CanvasThree",
                "canvasFour": "/CanvasFour"}},
            {"class": "toggle"}]},
        # The floor the bodies stand on; the landscape that lies on it is what is seen.
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"class": "BoxCollider", "fields": {"size": [2000, 1, 2000]}},
            {"class": "MeshRenderer", "enabled": False}]},
        # The mode-change volume rides with the car, so the button shows wherever it stands: behind
        # the wheel the driver's seat is inside it, on foot the shooter is while near the car. The
        # shooter gets out at the driver's door, on the car's left.
        {"name": "Car", "position": [0, 0.76, 0], "components": [
            {"class": "Rigidbody", "fields": {"mass": 1200}},
            {"class": "BoxCollider", "fields": {"size": [2, 1.5, 4]}},
            {"class": "Car", "fields": {"driver": "/Car/Driver"}},
            {"class": "MeshRenderer", "fields": {"mesh": "car", "color": [0.2, 0.4, 0.85]}},
            {"class": "CameraTarget", "fields": {"distance": 9, "height": 3, "lookAhead": 3, "lag": 0.35}}],
         "children": [
             {"name": "ModeTrigger", "position": [0, 1.24, 0], "components": [
                 {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [14, 4, 14]}},
                 {"class": "TriggerEnter", "fields": {"ChangeButton": "/Canvas/ChangeButton"}}]},
             {"name": "Driver", "tag": "Player", "position": [-0.45, 0.2, 0.2], "components": [
                 {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [0.5, 0.8, 0.5]}}]},
             {"name": "GunPlayer", "tag": "Player", "active": False, "position": [-1.6, 0.84, 0.2],
              "components": [{"class": "Rifle"}, {"class": "Camera", "fields": {"fieldOfView": 50}},
                             {"class": "AudioSource", "fields": {"clip": "rifle-shot"}},
                             {"class": "Scope"}, {"class": "Walker"},
                             {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [0.5, 1.6, 0.5],
                                                                 "center": [0, -0.8, 0]}}]}]},
        {"name": "Landscapes", "children": [
            {"name": "JungleTerrain", "position": [0, 0.01, 0], "scale": [600, 0.02, 600], "components": [
                {"class": "Image", "fields": {"color": [0.2, 0.5, 0.2]}},
                {"class": "MeshRenderer", "fields": {"mesh": "ground", "color": [0.30, 0.50, 0.20]}},
                {"class": "Sky", "fields": JUNGLE_SKY}],
             "children": scenery(JUNGLE_SCENERY)},
            {"name": "SnowTerrain", "active": False, "position": [0, 0.01, 0], "scale": [600, 0.02, 600], "components": [
                {"class": "Image", "fields": {"color": [0.95, 0.95, 1.0]}},
                {"class": "MeshRenderer", "fields": {"mesh": "ground", "color": [0.86, 0.89, 0.95]}},
                {"class": "Sky", "fields": SNOW_SKY}],
             "children": scenery(SNOW_SCENERY)}]},
        {"name": "Arrows", "children": [arrow(level) for level in range(1, 16)]},
        {"name": "Levels", "children": [level_group(level) for level in range(1, 16)]},
        {"name": "LevelBase", "components": [{"class": "levelbaseobjects", "fields": level_fields}]},
    ]
    return {"objects": objects}


def scatter(name, meshes, count, seed, inner, outer, scale=(0.8, 1.2)):
    return {"name": name, "components": [{"class": "Scatter", "fields": {
        "meshes": meshes, "count": count, "seed": seed, "innerRadius": inner, "outerRadius": outer,
        "minScale": scale[0], "maxScale": scale[1]}}]}


def placed(name, mesh, position, turn=0):
    return {"name": name, "position": position, "rotation": [0, turn, 0],
            "components": [{"class": "MeshRenderer", "fields": {"mesh": mesh}}]}


def scenery(kinds):
    """The landscape's scenery; the scale of the landscape object is undone so it stands upright."""
    trees, edge, undergrowth, hut = kinds
    children = [
        scatter("Trees", trees, 70, 11, 100, 280),
        # The level's edge: a dense treeline, its trees larger than the rest.
        scatter("Treeline", edge, 120, 12, 283, 300, (1.3, 1.8)),
        # Bushes and rocks near the start, inside the ring where the animals roam.
        scatter("Undergrowth", undergrowth, 40, 13, 16, 46),
        placed("Hut", hut, [-24, 0, -20], 35),
    ]
    children += [placed(f"Fence{i}", "fence", [-30 + 4.1 * i, 0, -27], 0) for i in range(4)]
    return [{"name": "Scenery", "scale": [1 / 600, 50, 1 / 600], "children": children}]


def prefab(name, kind_parameter, hit_value, size, color):
    mesh = name.lower()
    return {"name": name, "tag": "wolf", "components": [
        {"class": "Movementpoints", "fields": {"speed": 3}},
        {"class": "Animator", "fields": {
            "parameters": {"wolf": 0, "stagdeer": 0, "rabbit": 0, "rinos": 0},
            "states": [{"name": "hit", "when": {"parameter": kind_parameter, "equals": hit_value}},
                       {"name": "walk"}]}},
        {"class": "BoxCollider", "fields": {"size": size, "center": [0, size[1] / 2, 0]}},
        {"class": "AudioSource", "fields": {"clip": "hit", "volume": 0.8}},
        # Every animal of a prefab is a target until its level says otherwise, so it wears the collar.
        {"class": "MeshRenderer", "fields": {"mesh": mesh, "color": color, "mark": f"{mesh}-collar"}}]}


PREFABS = {
    "wolf": prefab("Wolf", "wolf", 4, [0.8, 1.0, 1.6], [0.45, 0.42, 0.40]),
    "stag": prefab("Stag", "stagdeer", 3, [1.0, 2.0, 2.0], [0.55, 0.35, 0.18]),
    "rabbit": prefab("Rabbit", "rabbit", 3, [0.5, 0.5, 0.7], [0.85, 0.80, 0.70]),
    "rhino": prefab("Rhino", "rinos", 3, [1.6, 1.8, 3.2], [0.35, 0.35, 0.38]),
}


def write(path, document):
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(json.dumps(document, indent=1) + "\n")


def main():
    write(SCENES / "level1.json", scene())
    for name, document in PREFABS.items():
        write(SCENES / "prefabs" / f"{name}.json", document)


if __name__ == "__main__":
    main()
