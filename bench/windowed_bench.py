#!/usr/bin/env python3
"""Frames per second of the game in a window, on whatever OpenGL the display offers.

Measures level 1 and level 11, in the car and on foot, against an empty scene (sky and ground
only: the renderer's floor) and against glxgears at the same size, all in one run, so that the
figures compare as ratios on a shared, noisy machine; and the frames in which Q or Z of the
terrain switch repaints level 1's ground, against a frame before. Each view runs driven batches of frames;
the median batch is reported, in wall time and in the game's processor time (all its threads,
which a busy machine disturbs less). Run under a virtual display, with Mesa's software renderer:

  LP_NUM_THREADS=2 xvfb-run -a -s "-screen 0 1280x720x24" bench/windowed_bench.py
"""
import argparse
import json
import os
import re
import statistics
import subprocess
import sys
import tempfile
import time
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent
REPAINT_FRAMES = 6  # a repaint shows within these frames of the press


class Game:
    """The game driven over its standard input, in a window."""

    extra_args = []  # the game's own options for this run (e.g. --scene-scale 1)

    def __init__(self, binary, data, scenes=None):
        args = [str(binary), "--drive", "--data-dir", data] + Game.extra_args
        if scenes:
            args += ["--scenes", str(scenes)]
        self.process = subprocess.Popen(args, stdin=subprocess.PIPE, stdout=subprocess.PIPE,
                                        stderr=subprocess.DEVNULL, text=True)

    def send(self, **request):
        self.process.stdin.write(json.dumps(request) + "\n")
        self.process.stdin.flush()
        answer = json.loads(self.process.stdout.readline())
        if not answer.get("ok", True):
            raise RuntimeError(f"{request}: {answer}")
        return answer

    def close(self):
        self.send(cmd="quit")
        self.process.wait(timeout=30)


    def cpu_seconds(self):
        """Processor time of the game and all its threads (the software rasterizer's included)."""
        fields = Path(f"/proc/{self.process.pid}/stat").read_text().rsplit(")", 1)[1].split()
        return (int(fields[11]) + int(fields[12])) / os.sysconf("SC_CLK_TCK")


def time_frames(game, frames, batches):
    """Wall and processor milliseconds per frame of each batch of driven frames."""
    game.send(cmd="step", frames=frames)  # warm up: shaders, buffers, caches
    wall, cpu = [], []
    for _ in range(batches):
        start, start_cpu = time.perf_counter(), game.cpu_seconds()
        game.send(cmd="step", frames=frames)
        wall.append((time.perf_counter() - start) * 1000.0 / frames)
        cpu.append((game.cpu_seconds() - start_cpu) * 1000.0 / frames)
    return wall, cpu


def level_view(binary, level, on_foot, frames, batches):
    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, data)
        game.send(cmd="prefs.set", key="levelselect", int=level)
        game.send(cmd="load", scene="Level1")
        game.send(cmd="step", frames=2)
        if on_foot:
            game.send(cmd="press", path="/Canvas/ChangeButton")
        result = time_frames(game, frames, batches)
        game.close()
        return result


def repaint_frames(binary, presses):
    """The longest of the level 1 frames from a press of Q or Z of the terrain switch (which
    repaints the ground) until its new look shows, and the longest of as many frames without one."""
    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, data)
        game.send(cmd="prefs.set", key="levelselect", int=1)
        game.send(cmd="load", scene="Level1")
        game.send(cmd="step", frames=60)

        def longest_frame():
            frames = []
            for _ in range(REPAINT_FRAMES):
                start = time.perf_counter()
                game.send(cmd="step", frames=1)
                frames.append((time.perf_counter() - start) * 1000.0)
            return max(frames)

        plain, repaint = [], []
        for press in range(presses):
            plain.append(longest_frame())
            # Q repaints on its press, Z on its release: the two in turn move the weights back and forth.
            if press % 2 == 0:
                game.send(cmd="key", key="Q", action="tap")
            else:
                game.send(cmd="key", key="Z", action="down")
                game.send(cmd="step", frames=1)
                game.send(cmd="key", key="Z", action="up")
            repaint.append(longest_frame())
        game.close()
        return plain, repaint


def empty_view(binary, frames, batches):
    with tempfile.TemporaryDirectory() as data:
        game = Game(binary, data, ROOT / "bench" / "scenes")
        game.send(cmd="load", scene="empty")
        result = time_frames(game, frames, batches)
        game.close()
        return result


def glxgears(width, height, seconds):
    """glxgears' own frames-per-second reports at this window size (the first one dropped)."""
    try:
        run = subprocess.run(["glxgears", "-geometry", f"{width}x{height}"], capture_output=True, text=True,
                             timeout=seconds, env=dict(os.environ, vblank_mode="0"))
        out = run.stdout
    except subprocess.TimeoutExpired as stopped:
        out = stopped.stdout.decode() if isinstance(stopped.stdout, bytes) else (stopped.stdout or "")
    except FileNotFoundError:
        return None
    rates = [float(x) for x in re.findall(r"=\s*([0-9.]+) FPS", out)]
    return [1000.0 / r for r in rates[1:] or rates if r > 0]


def report(name, per_frame, floor, cpu=None):
    median = statistics.median(per_frame)
    ratio = f"{median / floor:5.2f}x empty" if floor else ""
    processor = f"  {statistics.median(cpu):7.2f} cpu ms/frame" if cpu else ""
    print(f"{name:<22} {1000.0 / median:7.1f} fps {median:7.2f} ms/frame  {ratio}{processor}")


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default=str(ROOT / "build"))
    parser.add_argument("--frames", type=int, default=60, help="frames per batch")
    parser.add_argument("--batches", type=int, default=7)
    parser.add_argument("--gears-seconds", type=int, default=16)
    parser.add_argument("--presses", type=int, default=8, help="Q/Z presses timed for the ground's repaint")
    parser.add_argument("game_args", nargs="*", help="options passed to the game, after --")
    args = parser.parse_args()
    Game.extra_args = args.game_args
    if not os.environ.get("DISPLAY"):
        sys.exit("windowed_bench: no display; run under xvfb-run")
    binary = Path(args.build) / "kestravel"
    print(f"LP_NUM_THREADS={os.environ.get('LP_NUM_THREADS', '(unset)')}, 1280x720, median of {args.batches} batches of {args.frames} frames, game options: {' '.join(args.game_args) or '(none)'}")
    empty, empty_cpu = empty_view(binary, args.frames, args.batches)
    floor = statistics.median(empty)
    report("empty scene", empty, floor, empty_cpu)
    for level in (1, 11):
        for on_foot in (False, True):
            wall, cpu = level_view(binary, level, on_foot, args.frames, args.batches)
            report(f"level {level} {'on foot' if on_foot else 'car'}", wall, floor, cpu)
    plain, repaint = repaint_frames(binary, args.presses)
    print(f"{'level 1 Q/Z repaint':<22} {statistics.median(repaint):7.2f} ms the longest of {REPAINT_FRAMES} frames from a press,"
          f" {statistics.median(plain):7.2f} ms without (medians of {args.presses} presses)")
    gears = glxgears(1280, 720, args.gears_seconds)
    if gears:
        report("glxgears", gears, floor)
    else:
        print("glxgears: not installed (package mesa-utils)")


if __name__ == "__main__":
    main()
