#!/usr/bin/env python3
"""Writes an assets folder whose board is the shipped board's road N times over (default 10), one
copy after the other: each copy's end box leads on to the next copy's first box, so the boxes,
forks and road are N times as many. Everything else links to the shipped assets.

    python3 bench/board_world/long_board_assets.py /tmp/long-assets [N]
    build/release/bin/caminhos --assets /tmp/long-assets --scene board --bench-frames 600
"""
import json
import os
import sys


def main():
    if len(sys.argv) not in (2, 3):
        sys.exit(__doc__)
    out = sys.argv[1]
    copies = int(sys.argv[2]) if len(sys.argv) == 3 else 10
    if copies < 1:
        sys.exit("the number of copies is 1 or more")
    assets = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "assets")
    assets = os.path.normpath(assets)
    with open(os.path.join(assets, "board", "board.json"), encoding="utf-8") as f:
        board = json.load(f)
    boxes = board["Boxes"]
    step = 10 ** len(str(max(box["ID"] for box in boxes)))
    first, last = board["FirstBoxID"], board["LastBoxID"]

    long_boxes = []
    for k in range(copies):
        for box in boxes:
            copy = dict(box)
            copy["ID"] = box["ID"] + k * step
            copy["NextIDs"] = [n + k * step for n in box.get("NextIDs", [])]
            if box["ID"] == first and k > 0:
                copy["BoxType"] = "Normal"
            if box["ID"] == last and k + 1 < copies:
                copy["BoxType"] = "Normal"
                copy["NextIDs"] = [first + (k + 1) * step]
            long_boxes.append(copy)
    board["Boxes"] = long_boxes
    board["LastBoxID"] = last + (copies - 1) * step

    os.makedirs(os.path.join(out, "board"), exist_ok=True)
    for name in os.listdir(assets):
        target = os.path.join(out, name)
        if name != "board" and not os.path.lexists(target):
            os.symlink(os.path.join(assets, name), target)
    for name in os.listdir(os.path.join(assets, "board")):
        target = os.path.join(out, "board", name)
        if name != "board.json" and not os.path.lexists(target):
            os.symlink(os.path.join(assets, "board", name), target)
    with open(os.path.join(out, "board", "board.json"), "w", encoding="utf-8") as f:
        json.dump(board, f, ensure_ascii=False, indent=1)


if __name__ == "__main__":
    main()
