#!/usr/bin/env python3
"""Writes scenes/level1.json, the one level scene of all fifteen levels, and its terrains' images.

The fifteen object groups are laid out by rule (animals on eight-waypoint loops around a patrol
centre, one group per level in its own direction from the start), so they are generated rather
than written by hand. Run from anywhere: python3 scripts/make-level-scene.py [FOLDER]
(FOLDER defaults to the repository's scenes/; a test writes elsewhere and compares.)
"""
import json
import math
import random
import re
import struct
import sys
import zlib
from pathlib import Path

SCENES = Path(__file__).resolve().parent.parent / "scenes"

# Targets of each level, as the level controller sets them; every group holds more than this.
TARGETS = [1, 1, 2, 3, 3, 4, 4, 3, 2, 4, 3, 4, 3, 3, 3]
LEVEL_WORDS = ["One", "Two", "Three", "Four", "Five", "Six", "Seven", "Eight", "Nine", "Ten",
               "Eleven", "Twelve", "Thirteen", "Fourteen", "Fiftheen"]
KINDS = [("wolf", "Wolf", 3.0), ("stag", "Stag", 2.5), ("rabbit", "Rabbit", 3.5), ("rhino", "Rhino", 2.0)]
WAYPOINT_LETTERS = "abcdefgh"

# The actions the Keys card rebinds, in its order, with their labels.
KEYS_CARD = [("walkForward", "Walk forward"), ("walkBack", "Walk back"), ("walkLeft", "Step left"),
             ("walkRight", "Step right"), ("run", "Run"), ("steady", "Steady the scope"), ("fire", "Fire"),
             ("zoom", "Zoom"), ("changeMode", "Get out / Get in")]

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


def label(name, text, caption=None, size=None, icon=None):
    fields = {"text": text}
    if caption:
        fields["caption"] = caption
    if icon:
        fields["icon"] = icon
    if size:
        fields["fontSize"] = size
    return {"name": name, "components": [{"class": "Text", "fields": fields}]}


def marker(name):
    """An object the level controller shows and hides with the HUD that draws nothing: the pedals
    and the steering it stands for are the vehicle kit's own canvases, so each shows once."""
    return {"name": name}


def shortcut(obj, action):
    """Gives an on-screen button a bound action that presses it, for when the pointer is captured."""
    obj["components"].append({"class": "Shortcut", "fields": {"action": action}})
    return obj


def mode_canvas(name, children, on_foot=False):
    """A canvas of one mode's controls: drawn only while the shooter is in that mode."""
    fields = {"car": "/Car"}
    if on_foot:
        fields["onFoot"] = True
    return {"name": name, "components": [{"class": "CanvasGroup"}, {"class": "ModeCanvas", "fields": fields}],
            "children": children}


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
        # Not a target: the same animal without the collar that marks the hunted.
        obj["prefab"] = f"grazing-{prefab}"
        obj["tag"] = tag
    return obj


# Each landscape is a terrain: its height and weight maps are generated here from a seed and
# stored as PNG images beside the scene (heights as 16-bit grey over 0 to HILL_HEIGHT, the three
# ground layers as the red, green and blue of an 8-bit image), which load far faster than the same
# numbers parsed from JSON.
TERRAIN_SIZE = 600.0
HEIGHT_RESOLUTION = 33
ALPHA_RESOLUTION = 64
FLAT_RADIUS = 150.0     # the hunting grounds and the start stay level (animals walk at height 0)
HILL_HEIGHT = 24.0
LANDSCAPES = {
    # name: (seed, layer colours: base, layer 1 (switched by Q), layer 2)
    "JungleTerrain": (11, [[0.22, 0.45, 0.18], [0.42, 0.30, 0.18], [0.93, 0.95, 0.98]]),
    "SnowTerrain": (23, [[0.92, 0.94, 0.98], [0.45, 0.44, 0.42], [0.62, 0.80, 0.92]]),
}
JUNGLE_LEVELS = range(1, 8)  # as the level composition shows the jungle; snow from level 8


def waves(seed, low, high, count=4):
    """Sine waves of random frequencies (radians per unit) and phases: smooth noise, repeatable by seed."""
    rng = random.Random(seed)
    return [(rng.uniform(low, high), rng.uniform(low, high), rng.uniform(0, 2 * math.pi)) for _ in range(count)]


def noise(terms, x, z):
    return sum(math.sin(fx * x + p) * math.cos(fz * z - p) for fx, fz, p in terms) / len(terms)


def terrain_height(terms, x, z):
    r = math.hypot(x, z)
    rise = min(1.0, max(0.0, (r - FLAT_RADIUS) / (TERRAIN_SIZE / 2 - FLAT_RADIUS)))
    return HILL_HEIGHT * rise * rise * (0.6 + 0.4 * noise(terms, x, z))


def png(path, width, height, color_type, bit_depth, rows):
    """A PNG image of the given rows of raw bytes (no filter)."""
    def chunk(kind, data):
        return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))
    header = struct.pack(">IIBBBBB", width, height, bit_depth, color_type, 0, 0, 0)
    raw = b"".join(b"\0" + row for row in rows)
    path.write_bytes(b"\x89PNG\r\n\x1a\n" + chunk(b"IHDR", header) + chunk(b"IDAT", zlib.compress(raw, 9)) +
                     chunk(b"IEND", b""))


def terrain(name):
    seed, colors = LANDSCAPES[name]
    hills, patches = waves(seed, 0.008, 0.03), waves(seed + 1, 0.04, 0.1)
    half = TERRAIN_SIZE / 2
    height_rows = []
    for row in range(HEIGHT_RESOLUTION):
        grey = []
        for column in range(HEIGHT_RESOLUTION):
            x = column * TERRAIN_SIZE / (HEIGHT_RESOLUTION - 1) - half
            z = row * TERRAIN_SIZE / (HEIGHT_RESOLUTION - 1) - half
            grey.append(round(min(1.0, terrain_height(hills, x, z) / HILL_HEIGHT) * 65535))
        height_rows.append(struct.pack(f">{HEIGHT_RESOLUTION}H", *grey))
    weight_rows = []
    for row in range(ALPHA_RESOLUTION):
        rgb = []
        for column in range(ALPHA_RESOLUTION):
            x = (column + 0.5) * TERRAIN_SIZE / ALPHA_RESOLUTION - half
            z = (row + 0.5) * TERRAIN_SIZE / ALPHA_RESOLUTION - half
            patch = min(1.0, max(0.0, (noise(patches, x, z) - 0.1) * 4))  # layer 1 in patches
            high = min(1.0, max(0.0, terrain_height(hills, x, z) / HILL_HEIGHT * 1.6 - 0.4))  # layer 2 up high
            base = max(0.0, 1.0 - patch - high)
            total = base + patch + high
            rgb.extend(round(w / total * 255) for w in (base, patch, high))
        weight_rows.append(bytes(rgb))
    heights_file, weights_file = f"{name}-heights.png", f"{name}-weights.png"
    png(SCENES / heights_file, HEIGHT_RESOLUTION, HEIGHT_RESOLUTION, 0, 16, height_rows)
    png(SCENES / weights_file, ALPHA_RESOLUTION, ALPHA_RESOLUTION, 2, 8, weight_rows)
    return {"name": name, "position": [-half, 0, -half], "components": [
        {"class": "Image", "fields": {"color": colors[0]}},
        {"class": "Terrain", "fields": {
            "size": [TERRAIN_SIZE, HILL_HEIGHT, TERRAIN_SIZE],
            "heightmapImage": {"file": heights_file, "low": 0, "high": HILL_HEIGHT},
            "alphamapImages": [weights_file],
            "layerColors": colors, "grip": GRIP[name]}},
        {"class": "terrainSwitch", "fields": {"terrain": "."}}]}


def part(name, position, scale, color, children=None):
    """A visible box, moved by its clips."""
    obj = {"name": name, "position": rounded(position), "scale": rounded(scale),
           "components": [{"class": "MeshRenderer", "fields": {"color": color}}]}
    if children:
        obj["children"] = children
    return obj


def key(time, rotation=None, position=None):
    k = {"time": time}
    if rotation is not None:
        k["rotation"] = rotation
    if position is not None:
        k["position"] = position
    return k


def swing(path, degrees, length, phase=0.0, axis=0, offset=0.0):
    """A looping swing about one axis, starting a `phase` of the way into the cycle."""
    keys = []
    for i in range(5):
        t = length * i / 4
        angle = offset + degrees * math.sin(2 * math.pi * (i / 4 + phase))
        rotation = [0, 0, 0]
        rotation[axis] = round(angle, 2)
        keys.append(key(round(t, 3), rotation))
    return {"path": path, "keys": keys}


# The animals' joints, where the models of content/ turn their parts (in each model's own frame):
# part, parent part, mesh, joint. The child objects stand at these points.
def deer_joints(size):
    s = lambda v: [x * size for x in v]
    return [("Body", None, "body", s([0, 1.15, 0])), ("Neck", "Body", "neck", s([0, 1.25, 0.55])),
            ("Head", "Neck", "head", s([0, 1.76, 0.86])), ("Tail", "Body", "tail", s([0, 1.36, -0.78]))] + \
        four_legs(0.2 * size, 0.52 * size, 0.95 * size)


def four_legs(x, z, height):
    return [(f"Leg{side}{end}", "Body", "leg", [sx * x, height, sz * z])
            for side, sx in (("L", -1), ("R", 1)) for end, sz in (("F", 1), ("B", -1))]


RIGS = {
    "stag": deer_joints(1.0),
    "doe": deer_joints(0.9),
    "wolf": [("Body", None, "body", [0, 0.62, 0]), ("Neck", "Body", "neck", [0, 0.68, 0.3]),
             ("Head", "Neck", "head", [0, 0.8, 0.56]), ("Tail", "Body", "tail", [0, 0.68, -0.52])] +
            four_legs(0.12, 0.4, 0.56),
    "rabbit": [("Body", None, "body", [0, 0.2, -0.03]), ("Neck", "Body", "neck", [0, 0.27, 0.12]),
               ("Head", "Neck", "head", [0, 0.31, 0.16]), ("Tail", "Body", "tail", [0, 0.25, -0.24]),
               ("LegLF", "Body", "foreleg", [-0.06, 0.1, 0.14]), ("LegRF", "Body", "foreleg", [0.06, 0.1, 0.14]),
               ("LegLB", "Body", "hindleg", [-0.1, 0.16, -0.1]), ("LegRB", "Body", "hindleg", [0.1, 0.16, -0.1])],
    "rhino": [("Body", None, "body", [0, 1.05, 0]), ("Neck", "Body", "neck", [0, 1.05, 0.95]),
              ("Head", "Neck", "head", [0, 1.0, 1.2]), ("Tail", "Body", "tail", [0, 1.2, -1.35])] +
             four_legs(0.42, 0.85, 0.72),
    "boar": [("Body", None, "body", [0, 0.55, 0]), ("Neck", "Body", "neck", [0, 0.56, 0.4]),
             ("Head", "Neck", "head", [0, 0.54, 0.5]), ("Tail", "Body", "tail", [0, 0.62, -0.56])] +
            four_legs(0.16, 0.38, 0.32),
    "bear": [("Body", None, "body", [0, 0.95, 0]), ("Neck", "Body", "neck", [0, 1.1, 0.45]),
             ("Head", "Neck", "head", [0, 1.15, 0.8]), ("Tail", "Body", "tail", [0, 1.05, -0.92])] +
            four_legs(0.32, 0.6, 0.72),
    "bird": [("Body", None, "body", [0, 0, 0]), ("Head", "Body", "head", [0, 0.04, 0.42]),
             ("WingL", "Body", "wingl", [-0.12, 0.05, 0.02]), ("WingR", "Body", "wingr", [0.12, 0.05, 0.02]),
             ("Tail", "Body", "tail", [0, 0, -0.45])],
}


def rig_path(kind, name):
    """A part's path below the animal's object: "Body/Neck/Head"."""
    parents = {part: parent for part, parent, _, _ in RIGS[kind]}
    path = [name]
    while parents[path[0]]:
        path.insert(0, parents[path[0]])
    return "/".join(path)


def rigged(kind, coat, marked=False):
    """The parts of an animal as child objects at their joints, each drawn with its part's model.
    A target wears its collar on the neck."""
    joints = {part: (parent, mesh, at) for part, parent, mesh, at in RIGS[kind]}

    def build(name):
        parent, mesh, at = joints[name]
        origin = joints[parent][2] if parent else [0, 0, 0]
        fields = {"mesh": f"{kind}-{mesh}", "color": coat}
        if marked and name == "Neck":
            fields["mark"] = f"{kind}-neck-collar"
        obj = {"name": name, "position": rounded([a - o for a, o in zip(at, origin)]),
               "components": [{"class": "MeshRenderer", "fields": fields}]}
        children = [build(part) for part, p, _, _ in RIGS[kind] if p == name]
        if children:
            obj["children"] = children
        return obj

    return [build(part) for part, parent, _, _ in RIGS[kind] if parent is None]


def rest(kind, name):
    parent, at = next((p, a) for n, p, _, a in RIGS[kind] if n == name)
    origin = next(a for n, _, _, a in RIGS[kind] if n == parent) if parent else [0, 0, 0]
    return rounded([a - o for a, o in zip(at, origin)])


def gait(kind, length, degrees=30.0, bob=0.03):
    """Diagonal pairs of legs swing together, as four-legged animals walk; the body bobs twice a
    stride, the head nods and the tail sways."""
    p = lambda name: rig_path(kind, name)
    body = rest(kind, "Body")
    bobbing = [key(round(length * i / 4, 3), position=rounded([body[0], body[1] + bob * (i % 2), body[2]]))
               for i in range(5)]
    return [swing(p("LegLF"), degrees, length, 0.0), swing(p("LegRB"), degrees, length, 0.0),
            swing(p("LegRF"), degrees, length, 0.5), swing(p("LegLB"), degrees, length, 0.5),
            {"path": "Body", "keys": bobbing}, swing(p("Head"), degrees * 0.2, length, 0.25),
            swing(p("Tail"), 15, length, 0.0, axis=1)]


def idle(kind, length=3.0):
    """Standing: the head looks about, the tail flicks."""
    return [swing(rig_path(kind, "Head"), 25, length, axis=1), swing(rig_path(kind, "Tail"), 20, length / 2, axis=1),
            swing(rig_path(kind, "Neck"), 6, length, 0.25)]


def attack(kind, length):
    """A charge: the head lowers and thrusts, the forelegs strike."""
    p = lambda name: rig_path(kind, name)
    return [swing(p("Head"), 25, length, offset=15), swing(p("Neck"), 12, length, 0.1, offset=10),
            swing(p("LegLF"), 50, length), swing(p("LegRF"), 50, length, 0.25),
            swing(p("LegLB"), 20, length, 0.5), swing(p("LegRB"), 20, length, 0.75)]


def falls(kind, lying, length=0.7):
    """Struck: it falls on its side (its body's middle `lying` above the ground), the legs go
    stiff and the head sinks."""
    p = lambda name: rig_path(kind, name)
    body = rest(kind, "Body")
    out = [{"path": "Body", "keys": [key(0, [0, 0, 0], body),
                                     key(length * 0.6, [0, 0, 55], rounded([body[0], body[1] * 0.8, body[2]])),
                                     key(length, [0, 0, 88], rounded([body[0], lying, body[2]]))]},
           {"path": p("Head"), "keys": [key(0, [0, 0, 0]), key(length, [35, 0, 0])]},
           {"path": p("Tail"), "keys": [key(0, [0, 0, 0]), key(length, [-30, 0, 0])]}]
    out += [{"path": p(leg), "keys": [key(0, [0, 0, 0]), key(length, [spread, 0, 0])]}
            for leg, spread in (("LegLF", -25), ("LegRF", -15), ("LegLB", 25), ("LegRB", 15))]
    return out


def drops(kind, length=0.5):
    """Struck: the legs give way and it drops onto its belly, the head last."""
    p = lambda name: rig_path(kind, name)
    body = rest(kind, "Body")
    legs = next(a for n, _, _, a in RIGS[kind] if n == "LegLF")[1]
    low = rounded([body[0], body[1] - legs * 0.75, body[2]])
    out = [{"path": "Body", "keys": [key(0, [0, 0, 0], body), key(length * 0.7, [-6, 0, 0], low), key(length, [0, 0, 4], low)]},
           {"path": p("Neck"), "keys": [key(0, [0, 0, 0]), key(length * 0.7, [0, 0, 0]), key(length, [30, 0, 0])]},
           {"path": p("Head"), "keys": [key(0, [0, 0, 0]), key(length, [20, 0, -15])]}]
    out += [{"path": p(leg), "keys": [key(0, [0, 0, 0]), key(length * 0.7, [fold, 0, 0])]}
            for leg, fold in (("LegLF", -80), ("LegRF", -80), ("LegLB", 80), ("LegRB", 80))]
    return out


def deer(name, centre, phase):
    """A deer on its patrol loop: not a target; a shot reaches it by the rifle's hit message."""
    a = phase - math.pi / 8
    obj = {"prefab": "deer", "name": name,
           "position": rounded([centre[0] + PATROL_RADIUS * math.cos(a), 0, centre[2] + PATROL_RADIUS * math.sin(a)]),
           "set": {"deermovementpoints": {
               "speed": 2.5, **{f"point{letter}": f"../{name}_{letter}" for letter in WAYPOINT_LETTERS}}}}
    return [obj] + patrol(name, centre, phase)


def wanderer_prefab(color=(0.36, 0.27, 0.2)):
    """A wandering enemy, a boar: it falls onto the ground and roams on its character body."""
    return {"name": "Wanderer", "components": [
        {"class": "CharacterController", "fields": {"center": [0, 1, 0], "radius": 0.6, "height": 2}},
        {"class": "Enemy", "fields": {"Speed": 3}},
        {"class": "Animation", "fields": {"clips": [
            {"name": "Run", "length": 0.45, "loop": True, "tracks": under("Model", gait("boar", 0.45, 42, 0.05))},
            {"name": "Idle", "length": 3.0, "loop": True, "tracks": under("Model", idle("boar"))}]}}],
        "children": [{"name": "Model", "scale": [1.4, 1.4, 1.4], "children": rigged("boar", list(color))}]}


def under(parent, tracks):
    """Clips of a model held by a child object (scaled to its body) move its parts below that child."""
    return [dict(track, path=f"{parent}/{track['path']}") for track in tracks]


def attacker_prefab(color):
    """An attacking enemy, a bear: it wakes when the player comes within 35 units and attacks within 3."""
    return {"name": "Attacker", "components": [
        {"class": "BoxCollider", "fields": {"size": [1.2, 1.4, 1.8], "center": [0, 0.7, 0]}},
        {"class": "Rigidbody", "fields": {"mass": 90, "constraints": 112}},
        {"class": "MeshRenderer", "enabled": False},
        {"class": "Animation", "fields": {"clips": [
            {"name": "run", "length": 0.5, "loop": True, "tracks": gait("bear", 0.5, 40, 0.06)},
            {"name": "attack", "length": 0.7, "loop": True, "tracks": attack("bear", 0.7)},
            {"name": "idle", "length": 3.0, "loop": True, "tracks": idle("bear")}]}},
        {"class": "EnemyAI", "fields": {
            "player": "/Car/GunPlayer", "enemy": ".", "activationDist": 35, "attackDist": 3,
            "attackAnim": "attack", "idleAnim": "idle", "runAnim": "run"}}],
        "children": rigged("bear", list(color))}


def flyer(level):
    """A flyer over the snow, a great bird: Movement moves its Heli and throws it back every 11 s."""
    dx, dz = level_direction(level)
    flap = [swing("Body/WingL", 28, 1.2, axis=2), swing("Body/WingR", -28, 1.2, axis=2),
            swing("Body/Tail", 6, 1.2, 0.25), swing("Body/Head", 10, 2.4, axis=1)]
    heli = {"name": "Heli", "position": rounded([dx * 40 - dz * 30, 28, dz * 40 + dx * 30]),
            "rotation": [0, round(math.degrees(math.atan2(dx, dz)) + 90, 2), 0],
            "components": [
                {"class": "MeshRenderer", "enabled": False},
                {"class": "Animation", "fields": {"clips": [{"name": "Fly", "length": 2.4, "loop": True, "tracks": flap}]}},
                {"class": "Animator", "fields": {"states": [{"name": "Fly"}]}}],
            "scale": [2.5, 2.5, 2.5],
            "children": rigged("bird", [0.32, 0.24, 0.16])}
    return [{"name": "Flyer", "components": [{"class": "Movement", "fields": {"heli": "../Heli", "koi": 8}}]}, heli]


def scenery(level, middle, side):
    """Creatures that do not count towards the level: only "wolf"-tagged animals do."""
    out = []
    far = (middle[0] + side[0] * 55, 0, middle[2] + side[2] * 55)
    if level in JUNGLE_LEVELS:
        out += deer("Deer", far, (level * 5) % 8 * math.pi / 4)
    else:
        out += flyer(level)
    for i, along in enumerate((-30, 30)):
        at = (middle[0] * 0.6 + side[0] * along, 6, middle[2] * 0.6 + side[2] * along)
        out.append({"prefab": "wanderer", "name": f"Wanderer{i + 1}", "position": rounded(at)})
    behind = (middle[0] * 1.35 - side[0] * 20, 1, middle[2] * 1.35 - side[2] * 20)
    prefab = "attacker" if level in JUNGLE_LEVELS else "polar-attacker"
    out.append({"prefab": prefab, "name": "Attacker", "position": rounded(behind)})
    return out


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
    children.extend(scenery(level, middle, side))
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
        button("Keys", "/Canvas/KeysPanel", "GameObject", "SetActive", "Keys", arg=True),
        button("Back", "/Canvas/ControlsPanel", "GameObject", "SetActive", "Back", arg=False),
    ])
    keys = panel("KeysPanel", [label("Title", "Keys", size=36)] + [
        button(action, at, "ControlSettings", "rebind", text, arg=action) for action, text in KEYS_CARD
    ] + [button("Back", "/Canvas/KeysPanel", "GameObject", "SetActive", "Back", arg=False)])
    settings = {"name": "Controls", "components": [{"class": "ControlSettings", "fields": {
        "sensitivityLabel": "/Canvas/ControlsPanel/Sensitivity", "invertLabel": "/Canvas/ControlsPanel/InvertY",
        "keysPanel": "/Canvas/KeysPanel"}}]}
    return [card, keys, settings]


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
            shortcut(gui_button("Pause", "OnPause", "Pause"), "pause"),
            label("Time", "00:00", caption="Time", size=30, icon="clock"),
            label("Target", "0", caption="Targets", size=30, icon="animal"),
        ], 0, 320, 150)},
        {"name": "TargetDown", "position": [0, 200, 0],
         "components": [{"class": "TargetDown", "fields": {"label": "/Canvas/TargetDown/Label"}}],
         "children": [{"name": "Label", "active": False,
                       "components": [{"class": "Text", "fields": {"text": "", "fontSize": 22}}]}]},
        {"name": "ChangeButton", "active": False, "position": [0, -300, 0], "components": [
            {"class": "Buttonchange", "fields": {"caar": "/Car"}},
            {"class": "Button", "fields": {"label": "Get out / Get in", "onClick": [
                {"target": "/Canvas/ChangeButton", "component": "Buttonchange", "op": "btnclick"}]}},
            {"class": "Shortcut", "fields": {"action": "changeMode"}}]},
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
        mode_canvas("VehicleCanvas", row([
            car_button("SteerLeft", "steerLeft", "<", release="steerCentre"),
            car_button("SteerRight", "steerRight", ">", release="steerCentre"),
            car_button("Centre", "steerCentre", "|"),
            {"name": "Speed", "components": [
                {"class": "Text", "fields": {"text": "0 km/h", "caption": "Speed", "fontSize": 26}},
                {"class": "Speedometer", "fields": {"car": "/Car"}}]},
        ], -440, -300, 80)),
        mode_canvas("PedalCanvas", row([
            car_button("RaceGas", "gasDown", "Gas", release="pedalUp"),
            car_button("Brake", "brakeDown", "Brake", release="pedalUp"),
            car_button("Release", "pedalUp", "Release"),
        ], 450, -300, 100)),
        mode_canvas("MiniCanvasTwo", row([
            button("Zoom", "/Car/GunPlayer", "Scope", "zoomIn", "Zoom"),
            button("Fire", "/Car/GunPlayer", "Rifle", "fire", "Fire"),
        ], 450, -200, 130), on_foot=True),
        mode_canvas("WalkCanvas", [{"name": "Stick", "position": [-500, -240, 0], "components": [{"class": "TouchStick"}]}],
                    on_foot=True),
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
        # Flush with the terrains' level middle, where the car's wheels stand on this box rather
        # than on the height field's triangles, and catching whatever leaves their edges; the terrains are what is seen.
        {"name": "Ground", "position": [0, -0.5, 0], "components": [
            {"class": "BoxCollider", "fields": {"size": [2000, 1, 2000]}},
            {"class": "MeshRenderer", "enabled": False}]},
        # The mode-change volume rides with the car, so the button shows wherever it stands: behind
        # the wheel the driver's seat is inside it, on foot the shooter is while near the car. The
        # shooter gets out at the driver's door, on the car's left.
        {"name": "Car", "position": [0, 0.76, 0], "components": [
            {"class": "Rigidbody", "fields": {"mass": 1200}},
            # The body rides on its wheels' springs, clear of the ground.
            {"class": "BoxCollider", "fields": {"size": [2, 1, 4]}},
            {"class": "Car", "fields": {"driver": "/Car/Driver"}},
            {"class": "MeshRenderer", "fields": {"mesh": "car-body", "color": [0.2, 0.4, 0.85]}},
            {"class": "CameraTarget", "fields": {"distance": 9, "height": 3, "lookAhead": 3, "lag": 0.35}},
            # The engine idles when the car stands and rises with its speed.
            {"class": "AudioSource", "fields": {"clip": "engine", "loop": True, "playOnAwake": True, "volume": 0.35}},
            {"class": "PitchBySpeed", "fields": {"idlePitch": 0.6, "topPitch": 1.9, "topSpeed": 30}}],
         "children": car_wheels() + [
             {"name": "ModeTrigger", "position": [0, 1.24, 0], "components": [
                 {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [14, 4, 14]}},
                 {"class": "TriggerEnter", "fields": {"ChangeButton": "/Canvas/ChangeButton"}}]},
             {"name": "Driver", "tag": "Player", "position": [-0.45, 0.2, 0.2], "components": [
                 {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [0.5, 0.8, 0.5]}}]},
             {"name": "GunPlayer", "tag": "Player", "active": False, "position": [-1.6, 0.84, 0.2],
              "components": [# A struck deer hears of it by name; targets reach their movers through the shot hook.
                             {"class": "Rifle", "fields": {"hitMessage": "OnBullitHit", "hitMessageTag": "deer"}},
                             {"class": "Camera", "fields": {"fieldOfView": 50}},
                             {"class": "AudioSource", "fields": {"clip": "rifle-shot"}},
                             {"class": "Scope"}, {"class": "Walker"},
                             # The shooter's body on foot: it stands on the ground and stops at solid things.
                             {"class": "CharacterController",
                              "fields": {"radius": 0.3, "height": 1.8, "center": [0, -0.69, 0]}},
                             {"class": "BoxCollider", "fields": {"isTrigger": True, "size": [0.5, 1.6, 0.5],
                                                                 "center": [0, -0.8, 0]}}],
              "children": [{"name": "Feet", "components": [
                  {"class": "AudioSource", "fields": {"clip": "footstep", "volume": 0.5}},
                  {"class": "StepSounds", "fields": {"stride": 0.9}}]}]}]},
        {"name": "Landscapes", "children": [
            landscape(terrain("JungleTerrain"), JUNGLE_SKY, JUNGLE_GROUND, JUNGLE_SCENERY, ambient("Birds", "birds")),
            dict(landscape(terrain("SnowTerrain"), SNOW_SKY, SNOW_GROUND, SNOW_SCENERY, ambient("Wind", "wind")), active=False)]},
        {"name": "Arrows", "children": [arrow(level) for level in range(1, 16)]},
        {"name": "Levels", "children": [level_group(level) for level in range(1, 16)]},
        {"name": "LevelBase", "components": [{"class": "levelbaseobjects", "fields": level_fields}]},
    ]
    return {"objects": objects}


def car_wheels():
    """The car's four wheels, each drawn where its physical wheel is (here as it rests on its
    spring), rolling and steering with it."""
    return [{"name": f"Wheel{side}{end}", "position": [x * 0.86, -0.38, z * 1.25], "components": [
        {"class": "MeshRenderer", "fields": {"mesh": f"car-wheel-{'left' if x < 0 else 'right'}"}},
        {"class": "CarWheel", "fields": {"car": "/Car"}}]}
        for side, x in (("L", -1), ("R", 1)) for end, z in (("F", 1), ("B", -1))]


def ambient(name, clip):
    """A landscape's own sound, looping while the landscape is shown."""
    return {"name": name, "components": [
        {"class": "AudioSource", "fields": {"clip": clip, "loop": True, "playOnAwake": True, "volume": 0.5}}]}


def scatter(name, meshes, count, seed, inner, outer, footprint, scale=(0.8, 1.2), clear=None):
    """`clear`, a box (its two corners) in the scenery's space, is kept free of what is scattered;
    each mesh stands on the lowest ground within `footprint` (its foot's radius) of its spot."""
    fields = {"meshes": meshes, "count": count, "seed": seed, "innerRadius": inner, "outerRadius": outer,
              "minScale": scale[0], "maxScale": scale[1], "footprint": footprint}
    if clear:
        fields["clearMin"], fields["clearMax"] = clear
    return {"name": name, "components": [{"class": "Scatter", "fields": fields}]}


def placed(name, mesh, position, footprint, turn=0, box=None):
    """A mesh set down on the ground of the scenery (the lowest within `footprint` of its spot);
    `box` (its size and centre) makes it solid, as a static body that costs nothing per step: a
    child of that size stands for it."""
    placement = {"name": name, "position": position, "rotation": [0, turn, 0],
                 "components": [{"class": "OnGround", "fields": {"footprint": footprint}},
                                {"class": "MeshRenderer", "fields": {"mesh": mesh}}]}
    if box:
        placement["components"].append({"class": "SolidChildren"})
        placement["children"] = [{"name": "Solid", "position": box[1], "scale": box[0]}]
    return placement


def landscape_scenery(kinds):
    """The landscape's scenery, around the middle of the terrain, whose object sits at its corner."""
    trees, edge, undergrowth, hut = kinds
    children = [
        solid(scatter("Trees", trees, 70, 11, 100, 280, TREE_FOOT), TRUNK),
        # The level's edge: a dense treeline, its trees larger than the rest (behind the edge wall,
        # out of the car's reach, so not solid).
        scatter("Treeline", edge, 120, 12, 283, 300, TREE_FOOT, (1.3, 1.8)),
        # Bushes and rocks near the start, inside the ring where the animals roam; the rocks are
        # solid, so the lane the car sets off along is kept clear.
        solid(scatter("Undergrowth", undergrowth, 40, 13, 16, 46, UNDERGROWTH_FOOT, clear=START_LANE), ROCK, ["rock"]),
        placed("Hut", hut, [-24, 0, -20], HUT_FOOT, 35, HUT),
    ]
    children += [placed(f"Fence{i}", "fence", [-30 + 4.1 * i, 0, -27], FENCE_FOOT, 0, FENCE) for i in range(4)]
    half = TERRAIN_SIZE / 2
    return [{"name": "Scenery", "position": [half, 0, half], "children": children}]


# The ground textures each landscape's layers are drawn with. The snow's second layer, in
# patches round the start, is stony ground under snow rather than bare rock.
JUNGLE_GROUND = ["grass", "leaves", "snow"]
SNOW_GROUND = ["snow", "snowy-rock", "ice"]


def landscape(terrain_object, sky, ground, kinds, sound):
    """A terrain with the sky it is seen under, its ground's look, its scenery and its own sound."""
    terrain_object["components"].append({"class": "Sky", "fields": sky})
    terrain_object["components"].append({"class": "TerrainLayers", "fields": {"textures": ground}})
    terrain_object["children"] = landscape_scenery(kinds) + [edge_barrier(terrain_object["name"]), sound]
    return terrain_object


# What a car meets among the scenery, in the meshes' own units: a tree's trunk, a rock.
TRUNK = ([0.6, 3.4, 0.6], [0, 1.7, 0])
ROCK = ([1.9, 0.9, 1.6], [0, 0.3, 0])
# The hut's walls and four metres of fence, as their meshes stand.
HUT = ([3.2, 2.2, 2.6], [0, 1.1, 0])
FENCE = ([4.1, 1.2, 0.14], [0, 0.6, 0])
# The radius of each one's foot, in its mesh's units: it stands on the lowest ground under that.
TREE_FOOT = 0.2
UNDERGROWTH_FOOT = 0.5
HUT_FOOT = 2.0
FENCE_FOOT = 2.0
# The car starts at the middle facing +z: nothing solid is scattered in the way ahead of it.
START_LANE = ([-8, -1, -2], [8, 1, 50])


def solid(scattered, box, kinds=None):
    """The scattered meshes (of the listed kinds, else all) stand as solid boxes too."""
    fields = {"size": box[0], "center": box[1]}
    if kinds:
        fields["meshes"] = kinds
    scattered["components"].append({"class": "ScatterSolids", "fields": fields})
    return scattered


# The edge of the world: a ring of stone wall between the last trees and the treeline, so the car
# meets it rather than drive off into nothing. Each stretch stands on the terrain below it, from
# under its lowest ground to a man's height over its highest.
BARRIER_RADIUS = 281.5
BARRIER_STRETCHES = 48
BARRIER_COLORS = {"JungleTerrain": [0.47, 0.42, 0.36], "SnowTerrain": [0.42, 0.43, 0.47]}
# How well tyres hold on each landscape's ground.
GRIP = {"JungleTerrain": 1.0, "SnowTerrain": 0.25}


def edge_barrier(terrain_name):
    hills = waves(LANDSCAPES[terrain_name][0], 0.008, 0.03)
    half = TERRAIN_SIZE / 2
    length = 2 * math.pi * BARRIER_RADIUS / BARRIER_STRETCHES + 0.6  # a little overlap: no gaps
    stretches = []
    for i in range(BARRIER_STRETCHES):
        angle = 2 * math.pi * i / BARRIER_STRETCHES
        ground = []
        for along in (-0.5, -0.25, 0, 0.25, 0.5):
            a = angle + along * 2 * math.pi / BARRIER_STRETCHES
            ground.append(terrain_height(hills, BARRIER_RADIUS * math.sin(a), BARRIER_RADIUS * math.cos(a)))
        bottom, top = min(ground) - 1.0, max(ground) + 1.6
        stretches.append({
            "name": f"Wall{i}",
            "position": rounded([BARRIER_RADIUS * math.sin(angle) + half, (bottom + top) / 2,
                                 BARRIER_RADIUS * math.cos(angle) + half]),
            "rotation": [0, round(math.degrees(angle), 2), 0],
            "scale": rounded([length, top - bottom, 1.0]),
            "components": [{"class": "MeshRenderer", "fields": {"color": BARRIER_COLORS[terrain_name]}}]})
    return {"name": "EdgeBarrier", "components": [{"class": "SolidChildren"}], "children": stretches}


def prefab(name, kind_parameter, hit_value, size, color, struck, marked=True):
    """A hunted animal on its patrol loop, in parts its walk and its hit reaction move. Every
    animal of a prefab is a target until its level says otherwise, so it wears the collar; the
    grazing one of a level uses the unmarked prefab."""
    kind = name.lower()
    return {"name": name, "tag": "wolf", "components": [
        {"class": "Movementpoints", "fields": {"speed": 3}},
        {"class": "Animator", "fields": {
            "parameters": {"wolf": 0, "stagdeer": 0, "rabbit": 0, "rinos": 0},
            "states": [{"name": "hit", "when": {"parameter": kind_parameter, "equals": hit_value}},
                       {"name": "walk"}]}},
        {"class": "Animation", "fields": {"clips": [
            {"name": "walk", "length": WALK_CYCLES[kind], "loop": True, "tracks": gait(kind, WALK_CYCLES[kind])},
            {"name": "hit", "length": 0.7, "loop": False, "tracks": struck(kind)}]}},
        {"class": "BoxCollider", "fields": {"size": size, "center": [0, size[1] / 2, 0]}},
        {"class": "AudioSource", "fields": {"clip": "hit", "volume": 0.8}},
        {"class": "MeshRenderer", "enabled": False}],
        "children": rigged(kind, color, marked)}


# Seconds per stride of each kind's walk: small animals step quickly.
WALK_CYCLES = {"stag": 0.9, "doe": 0.85, "wolf": 0.6, "rabbit": 0.35, "rhino": 1.1}


def deer_prefab():
    """The deer of the jungle, a doe: not a target; a shot makes it fall."""
    return {"name": "Deer", "tag": "deer", "components": [
        {"class": "deermovementpoints", "fields": {"speed": 2.5}},
        {"class": "Animator", "fields": {
            "parameters": {"stagdeer": 0},
            "states": [{"name": "hit", "when": {"parameter": "stagdeer", "equals": 3}}, {"name": "walk"}]}},
        {"class": "Animation", "fields": {"clips": [
            {"name": "walk", "length": WALK_CYCLES["doe"], "loop": True, "tracks": gait("doe", WALK_CYCLES["doe"])},
            {"name": "hit", "length": 0.7, "loop": False, "tracks": falls("doe", 0.33)}]}},
        {"class": "BoxCollider", "fields": {"size": [0.9, 1.0, 1.8], "center": [0, 1.2, 0]}},
        {"class": "MeshRenderer", "enabled": False}],
        "children": rigged("doe", [0.62, 0.44, 0.27])}


# The hunted kinds: prefab, hit parameter and value, collider, coat, and how a hit fells it.
HUNTED = {
    "wolf": ("Wolf", "wolf", 4, [0.8, 1.0, 1.6], [0.45, 0.42, 0.40], lambda k: drops(k)),
    "stag": ("Stag", "stagdeer", 3, [1.0, 2.0, 2.0], [0.55, 0.35, 0.18], lambda k: falls(k, 0.37)),
    "rabbit": ("Rabbit", "rabbit", 3, [0.5, 0.5, 0.7], [0.85, 0.80, 0.70], lambda k: drops(k, 0.35)),
    "rhino": ("Rhino", "rinos", 3, [1.6, 1.8, 3.2], [0.35, 0.35, 0.38], lambda k: falls(k, 0.75, 0.9)),
}

PREFABS = {
    **{name: prefab(*kind) for name, kind in HUNTED.items()},
    **{f"grazing-{name}": prefab(*kind, marked=False) for name, kind in HUNTED.items()},
    "deer": deer_prefab(),
    "wanderer": wanderer_prefab(),
    "attacker": attacker_prefab([0.34, 0.24, 0.16]),
    "polar-attacker": attacker_prefab([0.9, 0.9, 0.86]),
}


def write(path, document):
    """Indented JSON, with every list of plain numbers (a vector, a map) on one line."""
    flat = []

    def mark(value):
        if isinstance(value, dict):
            return {k: mark(v) for k, v in value.items()}
        if isinstance(value, list):
            if value and all(isinstance(x, (int, float)) and not isinstance(x, bool) for x in value):
                flat.append(json.dumps(value))
                return f"@flat{len(flat) - 1}@"
            return [mark(v) for v in value]
        return value

    text = json.dumps(mark(document), indent=1)
    text = re.sub(r'"@flat(\d+)@"', lambda m: flat[int(m.group(1))], text)
    path.parent.mkdir(parents=True, exist_ok=True)
    path.write_text(text + "\n")


def main():
    global SCENES
    if len(sys.argv) > 1:
        SCENES = Path(sys.argv[1])
    write(SCENES / "level1.json", scene())
    for name, document in PREFABS.items():
        write(SCENES / "prefabs" / f"{name}.json", document)


if __name__ == "__main__":
    main()
