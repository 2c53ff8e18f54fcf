#!/usr/bin/env python3
"""Saves a screenshot of a level through the game's automation driver, in a window.

Usage: scripts/screenshot-level.py LEVEL {car,foot} OUT.png [--frames N] [--drive N] [--build DIR]
(--drive N: first drive the car forward for N frames on the gas pedal)
Needs a display (run under xvfb-run for none). The README's screenshots come from this script.
"""
import argparse
import json
import subprocess
import sys
import tempfile
from pathlib import Path

ROOT = Path(__file__).resolve().parent.parent


def commands(level, mode, out, frames, drive):
    yield {"cmd": "prefs.set", "key": "levelselect", "int": level}
    yield {"cmd": "load", "scene": "Level1"}
    yield {"cmd": "step", "frames": 2}
    if drive:
        yield {"cmd": "press", "path": "/PedalCanvas/RaceGas"}
        yield {"cmd": "step", "frames": drive}
        yield {"cmd": "press", "path": "/PedalCanvas/Release"}
    if mode == "foot":
        yield {"cmd": "press", "path": "/Canvas/ChangeButton"}
    yield {"cmd": "step", "frames": frames}
    yield {"cmd": "screenshot", "file": str(Path(out).resolve())}
    yield {"cmd": "quit"}


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("level", type=int)
    parser.add_argument("mode", choices=["car", "foot"])
    parser.add_argument("out")
    parser.add_argument("--frames", type=int, default=90)
    parser.add_argument("--drive", type=int, default=0)
    parser.add_argument("--build", default=str(ROOT / "build"))
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as data:
        script = "".join(json.dumps(c) + "\n" for c in commands(args.level, args.mode, args.out, args.frames, args.drive))
        run = subprocess.run([str(Path(args.build) / "kestravel"), "--drive", "--data-dir", data],
                             input=script, capture_output=True, text=True, check=False)
    answers = [json.loads(line) for line in run.stdout.splitlines() if line.startswith("{")]
    failed = [a for a in answers if not a.get("ok", True)]
    if run.returncode != 0 or failed or not Path(args.out).exists():
        sys.stderr.write(run.stderr + "".join(json.dumps(a) + "\n" for a in failed))
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
