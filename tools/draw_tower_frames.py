#!/usr/bin/env python3
"""Draws the pause screen's tower pictures into Resources/icons/tower/.

Frames 1 to 10 stack one stone more each, up to the day's goal; frames 11 to 15 are past the goal: the tower
leans further each time and the stones that no longer fit lie beside it. "PlumLoftTransparentBG" beside them is
the application's mark, not a frame, and is not drawn here. Run it again after changing the drawing; the output
is deterministic.
"""
import math
import os
import sys

SIZE = 200
GROUND_Y = 184
# Stone widths from the bottom up, and the shades of blue they are painted in.
WIDTHS = [118, 104, 96, 86, 78, 70, 62, 54, 46, 38]
HEIGHT = 15.5
SHADES = ["#2f3fbf", "#3546cc", "#3b4fd8", "#4459e3", "#4f63ec", "#5a6ff3", "#6672ff", "#7c88ff", "#939bf5", "#aab2ff"]
FALLEN = "#eeab78"


def stone(cx, cy, width, fill, angle=0.0):
    rx = width / 2
    ry = HEIGHT / 2
    return (
        f'<g transform="rotate({angle:.1f} {cx:.1f} {cy:.1f})">'
        f'<ellipse cx="{cx:.1f}" cy="{cy + 1.6:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="#000000" fill-opacity="0.22"/>'
        f'<ellipse cx="{cx:.1f}" cy="{cy:.1f}" rx="{rx:.1f}" ry="{ry:.1f}" fill="{fill}"/>'
        f'<ellipse cx="{cx - rx * 0.18:.1f}" cy="{cy - ry * 0.38:.1f}" rx="{rx * 0.55:.1f}" ry="{ry * 0.28:.1f}" '
        f'fill="#ffffff" fill-opacity="0.18"/></g>'
    )


def ground():
    return (
        f'<ellipse cx="100" cy="{GROUND_Y + 4}" rx="84" ry="9" fill="#6672ff" fill-opacity="0.16"/>'
        f'<ellipse cx="100" cy="{GROUND_Y + 4}" rx="58" ry="5.5" fill="#6672ff" fill-opacity="0.22"/>'
    )


def svg(body):
    return (
        f'<svg xmlns="http://www.w3.org/2000/svg" width="{SIZE}" height="{SIZE}" viewBox="0 0 {SIZE} {SIZE}">'
        f"{body}</svg>\n"
    )


def tower(stones, lean):
    parts = []
    # Each stone sits on the one below; the lean turns the whole stack about the base's centre.
    x, y = 100.0, GROUND_Y - HEIGHT / 2
    for index in range(stones):
        offset = math.sin(index * 1.7) * 2.5
        parts.append(stone(x + offset, y, WIDTHS[index], SHADES[index]))
        y -= HEIGHT - 1.5
    return f'<g transform="rotate({lean:.1f} 100 {GROUND_Y})">' + "".join(parts) + "</g>"


def frame(number):
    if number <= 10:
        return svg(ground() + tower(number, 0))
    over = number - 10
    fallen = []
    for index in range(over):
        side = 1 if index % 2 == 0 else -1
        cx = 100 + side * (70 - index * 4)
        fallen.append(stone(cx, GROUND_Y - 4, 26 - index * 1.5, FALLEN, side * (12 + index * 9)))
    return svg(ground() + tower(10, over * 2.5) + "".join(fallen))


def main():
    out = sys.argv[1] if len(sys.argv) > 1 else os.path.join(os.path.dirname(__file__), "..", "Resources", "icons", "tower")
    os.makedirs(out, exist_ok=True)
    for number in range(1, 16):
        with open(os.path.join(out, f"{number}_animation_frame_blue.svg"), "w") as f:
            f.write(frame(number))


if __name__ == "__main__":
    main()
