#!/usr/bin/env python3
"""How long a person works at a level, measured apart from the level tool and its grade.

The person looks for the shortest way from the start to the end first, and goes on to longer ways
only when a shorter one cannot be built. Along a way they lay pieces from the start: each piece
takes the next squares of the way, as many as it can hold (four, or fewer with the rest of the
piece, its spares, on free squares off the way), tried in the order of the buttons; when the
pieces run out of way or of block, they take back the last piece and try the next choice, and so
on back towards the start. Every piece they lay counts one, every square of a way they trace
counts one. When the pieces fit the block, they cut them without a plan: the next piece any one
still needed, at any place it fits; a cutting that fails is begun again, a piece cut for each piece.

    effort = squares traced + pieces laid + pieces / (share of careless cuttings that work)

Nothing here is taken from the tool: the file is read, the shapes are turned and the block is
packed by this script and effort.py, which is written apart from the tool too.

usage: person.py LEVELFILE                               each level's effort, as log10
       person.py LEVELFILE --tool TOOL [--pairs-at-least R]  beside the tool's grades: how many
           pairs of levels with the same fewest pieces the two order alike; with --pairs-at-least,
           fails when that share is below R
"""

import json
import math
import os
import random
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
# The file's reader, the maze's walls, the shapes on the buttons, the block's packing and careless
# cutting are effort.py's: like it, apart from the tool.
import effort  # noqa: E402

MOST = effort.MOST_PIECES
LAID_CAP = 20000      # pieces laid on one way before the person gives it up
WAY_CAP = 200         # ways looked at
TURNS = [effort.turns(shape) for shape in effort.SHAPES]


def ways(maze):
    """The simple ways from the start to the end of at most forty squares, shortest first."""
    found = []
    path = [maze.start]
    on = {maze.start}

    def walk(cell):
        if len(found) >= WAY_CAP * 20:
            return
        if cell == maze.end:
            found.append(list(path))
            return
        if len(path) >= 4 * MOST:
            return
        for n in maze.exits(cell):
            if n not in on:
                on.add(n)
                path.append(n)
                walk(n)
                path.pop()
                on.discard(n)

    sys.setrecursionlimit(10000)
    walk(maze.start)
    found.sort(key=len)
    return found[:WAY_CAP]


def build(maze, way, laid):
    """Lays pieces along one way; the buttons of the pieces that build it, or None."""
    index = {cell: i for i, cell in enumerate(way)}
    n = len(way)
    taken = set()
    buttons = []
    known = {}

    def pieces_at(i):
        # Every piece that takes squares i, i + 1, ... of the way and spares off it: the most way
        # squares first, then button order.
        out = []
        for button, turns in enumerate(TURNS):
            for turn in turns:
                for anchor in turn:
                    cells = [(way[i][0] + c - anchor[0], way[i][1] + r - anchor[1]) for c, r in turn]
                    on = sorted(index[c] for c in cells if c in index)
                    if not on or on[0] != i or on != list(range(i, i + len(on))):
                        continue
                    if any(c not in index and not maze.inside(*c) for c in cells):
                        continue
                    out.append((-len(on), button, cells, len(on)))
        out.sort(key=lambda p: (p[0], p[1]))
        return out

    def go(i):
        if i == n:
            key = tuple(sorted(buttons))
            if key not in known:
                known[key] = effort.packs(key)
            return known[key]
        if len(buttons) + -(-(n - i) // 4) > MOST:
            return False
        for _, button, cells, length in pieces_at(i):
            if laid[0] >= LAID_CAP:
                return False
            if any(c in taken for c in cells) or not maze.placeable(cells):
                continue
            laid[0] += 1
            taken.update(cells)
            buttons.append(button)
            if go(i + length):
                return True
            buttons.pop()
            taken.difference_update(cells)
        return False

    return list(buttons) if go(0) else None


def person_effort(columns, rows, grid):
    maze = effort.Maze(columns, rows, grid)
    traced = 0
    laid = [0]
    for way in ways(maze):
        traced += len(way)
        built = build(maze, way, laid)
        if built is not None:
            share = max(effort.careless_share(built, random.Random(11)), 0.5 / effort.TRIALS)
            return traced + laid[0] + len(built) / share
    return float(traced + laid[0])


def main():
    args = sys.argv[1:]
    tool = least = None
    if "--tool" in args:
        at = args.index("--tool")
        tool = args[at + 1]
        del args[at:at + 2]
    if "--pairs-at-least" in args:
        at = args.index("--pairs-at-least")
        least = float(args[at + 1])
        del args[at:at + 2]
    grids = effort.read_levels(args[0])
    efforts = [math.log10(max(person_effort(*g), 1)) for g in grids]
    if not tool:
        for number, e in enumerate(efforts, 1):
            print(number, "%.2f" % e)
        return 0
    out = subprocess.run([tool, "grade", "--json", args[0]], capture_output=True, text=True, check=False).stdout
    graded = json.loads(out)["levels"]
    grades = [sum(level["terms"]) for level in graded]
    pieces = [level["pieces"] for level in graded]
    pairs = alike = 0
    for i in range(len(grids)):
        for j in range(i + 1, len(grids)):
            # Efforts closer than this are the same to a person: the counts are rough.
            if pieces[i] != pieces[j] or abs(efforts[i] - efforts[j]) < 0.05:
                continue
            pairs += 1
            alike += (grades[i] - grades[j]) * (efforts[i] - efforts[j]) > 0
    for number, (e, level) in enumerate(zip(efforts, graded), 1):
        print("level %d: effort %.2f, grade %d, %d pieces" % (number, e, level["grade"], level["pieces"]))
    share = alike / pairs if pairs else 1.0
    print("levels with the same pieces: %d of %d pairs ordered alike (%.0f%%)" % (alike, pairs, 100 * share))
    if least is not None and share < least:
        print("the grade and a person's effort disagree more than %.2f allows" % least)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
