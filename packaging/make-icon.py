#!/usr/bin/env python3
"""Draws the game's icon as packaging/kestravel.svg: a rifle scope's view of a stag on a jungle
hill at dusk. The build renders the PNG sizes from it. Run from anywhere:
python3 packaging/make-icon.py
"""
import math
from pathlib import Path

OUT = Path(__file__).resolve().parent / "kestravel.svg"
SIZE = 256
CENTRE = SIZE / 2

# The stag, facing left, as points on a 0..1 grid: body, legs, neck and head, then the antlers.
STAG = [(0.20, 0.38), (0.26, 0.30), (0.33, 0.33), (0.37, 0.42), (0.70, 0.44), (0.80, 0.50),
        (0.80, 0.78), (0.75, 0.78), (0.73, 0.58), (0.66, 0.60), (0.64, 0.78), (0.59, 0.78),
        (0.57, 0.60), (0.46, 0.60), (0.44, 0.78), (0.39, 0.78), (0.37, 0.58), (0.31, 0.50),
        (0.28, 0.40), (0.22, 0.42)]
ANTLERS = [[(0.27, 0.31), (0.22, 0.14), (0.16, 0.08)], [(0.23, 0.20), (0.13, 0.18)],
           [(0.29, 0.31), (0.33, 0.14), (0.40, 0.08)], [(0.32, 0.20), (0.41, 0.19)]]


def points(pts, x, y, scale):
    return " ".join(f"{x + px * scale:.1f},{y + py * scale:.1f}" for px, py in pts)


def hill():
    """A rolling horizon across the scope, as a closed path down to the bottom edge."""
    steps = 32
    line = []
    for i in range(steps + 1):
        x = SIZE * i / steps
        y = 168 + 10 * math.sin(i / steps * math.pi * 2.2) + 6 * math.sin(i / steps * math.pi * 5.0)
        line.append(f"{x:.1f},{y:.1f}")
    return f"M0,{SIZE} L" + " L".join(line) + f" L{SIZE},{SIZE} Z"


def svg():
    stag_x, stag_y, stag_scale = 70, 78, 110
    antlers = "\n".join(
        f'    <polyline points="{points(a, stag_x, stag_y, stag_scale)}" fill="none" stroke="#1c140d" '
        f'stroke-width="5" stroke-linecap="round" stroke-linejoin="round"/>' for a in ANTLERS)
    ring = 104
    ticks = "\n".join(
        f'    <line x1="{CENTRE + math.cos(a) * (ring - 14):.1f}" y1="{CENTRE + math.sin(a) * (ring - 14):.1f}" '
        f'x2="{CENTRE + math.cos(a) * ring:.1f}" y2="{CENTRE + math.sin(a) * ring:.1f}" stroke="#f4e9d2" stroke-width="4"/>'
        for a in (i * math.pi / 2 for i in range(4)))
    return f"""<?xml version="1.0" encoding="UTF-8"?>
<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">
  <title>Kestravel</title>
  <defs>
    <linearGradient id="sky" x1="0" y1="0" x2="0" y2="1">
      <stop offset="0" stop-color="#f2a541"/>
      <stop offset="0.65" stop-color="#e9d8a6"/>
    </linearGradient>
    <clipPath id="lens"><circle cx="{CENTRE}" cy="{CENTRE}" r="{ring}"/></clipPath>
  </defs>
  <rect x="8" y="8" width="{SIZE - 16}" height="{SIZE - 16}" rx="44" fill="#23301f"/>
  <g clip-path="url(#lens)">
    <rect width="{SIZE}" height="{SIZE}" fill="url(#sky)"/>
    <circle cx="182" cy="92" r="22" fill="#fff4d6" opacity="0.9"/>
    <path d="{hill()}" fill="#3f6b2a"/>
    <polygon points="{points(STAG, stag_x, stag_y, stag_scale)}" fill="#1c140d"/>
{antlers}
  </g>
  <circle cx="{CENTRE}" cy="{CENTRE}" r="{ring}" fill="none" stroke="#f4e9d2" stroke-width="8"/>
{ticks}
  <g stroke="#8b1e1e" stroke-width="3">
    <line x1="{CENTRE}" y1="{CENTRE - 70}" x2="{CENTRE}" y2="{CENTRE - 10}"/>
    <line x1="{CENTRE}" y1="{CENTRE + 10}" x2="{CENTRE}" y2="{CENTRE + 70}"/>
    <line x1="{CENTRE - 70}" y1="{CENTRE}" x2="{CENTRE - 10}" y2="{CENTRE}"/>
    <line x1="{CENTRE + 10}" y1="{CENTRE}" x2="{CENTRE + 70}" y2="{CENTRE}"/>
  </g>
  <circle cx="{CENTRE}" cy="{CENTRE}" r="3" fill="#8b1e1e"/>
</svg>
"""


if __name__ == "__main__":
    OUT.write_text(svg())
