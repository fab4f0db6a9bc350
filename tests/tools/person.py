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
packed by this script alone.

usage: person.py LEVELFILE                               each level's effort, as log10
       person.py LEVELFILE --tool TOOL [--pairs-at-least R]  beside the tool's grades: how many
           pairs of levels with the same fewest pieces the two order alike; with --pairs-at-least,
           fails when that share is below R
"""

import json
import math
import random
import subprocess
import sys

COLUMNS, ROWS, MOST = 10, 4, 10
LAID_CAP = 20000      # pieces laid on one way before the person gives it up
WAY_CAP = 200         # ways looked at
TRIALS = 4000
RIGHT, TOP, LEFT, BOTTOM = 1, 2, 4, 8
# The shapes on the buttons, in their order: (column, row), row down.
BUTTONS = [
    [(0, 0), (1, 0), (2, 0), (3, 0)],
    [(1, 0), (0, 1), (1, 1), (2, 1)],
    [(0, 0), (1, 0), (0, 1), (1, 1)],
    [(1, 0), (1, 1), (1, 2), (0, 2)],
    [(0, 0), (0, 1), (0, 2), (1, 2)],
    [(1, 0), (2, 0), (0, 1), (1, 1)],
    [(0, 0), (1, 0), (1, 1), (2, 1)],
]


def shifted(cells):
    left = min(c for c, _ in cells)
    top = min(r for _, r in cells)
    return tuple(sorted((c - left, r - top) for c, r in cells))


def quarter_turns(shape):
    out = []
    cells = shape
    for _ in range(4):
        s = shifted(cells)
        if s not in out:
            out.append(s)
        cells = [(r, -c) for c, r in cells]
    return out


TURNS = [quarter_turns(b) for b in BUTTONS]


def levels_of(path):
    lines = open(path, encoding="utf-8").read().split("\n")
    words = " ".join(lines[:2]).split()
    count = int(words[4])
    out = []
    at = 2
    while len(out) < count:
        while not lines[at].strip():
            at += 1
        columns, rows = (int(x) for x in lines[at].split()[:2])
        out.append([lines[at + 1 + r][1:1 + columns] for r in range(rows)])
        at += 1 + rows
    return out


class Level:
    def __init__(self, grid):
        self.rows = len(grid)
        self.columns = len(grid[0])
        self.grid = grid
        for r, line in enumerate(grid):
            for c, ch in enumerate(line):
                if ch == "S":
                    self.start = (c, r)
                elif ch == "E":
                    self.end = (c, r)

    def mask(self, cell):
        ch = self.grid[cell[1]][cell[0]]
        if ch in "SE":
            return TOP | BOTTOM
        if ch.isdigit() or ch in "abcdef":
            return int(ch, 16)
        return None  # closed

    def inside(self, cell):
        return 0 <= cell[0] < self.columns and 0 <= cell[1] < self.rows

    def steps(self, cell):
        m = self.mask(cell)
        if m is None:
            return
        for dc, dr, wall in ((-1, 0, LEFT), (1, 0, RIGHT), (0, -1, TOP), (0, 1, BOTTOM)):
            n = (cell[0] + dc, cell[1] + dr)
            if not m & wall and self.inside(n):
                yield n

    def walled(self, a, b):
        """A wall between two neighbours as laying a piece sees it, recorded on either side."""
        (ac, ar), (bc, br) = a, b
        sides = {(1, 0): (RIGHT, LEFT), (-1, 0): (LEFT, RIGHT), (0, 1): (BOTTOM, TOP), (0, -1): (TOP, BOTTOM)}
        mine, theirs = sides[(bc - ac, br - ar)]
        ma = self.mask(a) or 0
        mb = self.mask(b) or 0
        return bool(ma & mine) or bool(mb & theirs)

    def layable(self, cells):
        if not all(self.inside(c) for c in cells):
            return False
        for a in cells:
            for b in cells:
                if abs(a[0] - b[0]) + abs(a[1] - b[1]) == 1 and self.walled(a, b):
                    return False
        return True

    def ways(self):
        """The simple ways from the start to the end of at most forty squares, shortest first."""
        found = []
        path = [self.start]
        on = {self.start}

        def walk(cell):
            if len(found) >= WAY_CAP * 20:
                return
            if cell == self.end:
                found.append(list(path))
                return
            if len(path) >= COLUMNS * ROWS:
                return
            for n in self.steps(cell):
                if n not in on:
                    on.add(n)
                    path.append(n)
                    walk(n)
                    path.pop()
                    on.discard(n)

        sys.setrecursionlimit(10000)
        walk(self.start)
        found.sort(key=len)
        return found[:WAY_CAP]


def block_places(button):
    places = []
    for turn in TURNS[button]:
        width = max(c for c, _ in turn) + 1
        height = max(r for _, r in turn) + 1
        for c in range(COLUMNS - width + 1):
            for r in range(ROWS - height + 1):
                places.append(frozenset((c + x, r + y) for x, y in turn))
    return places


PLACES = [block_places(b) for b in range(len(BUTTONS))]
SLOTS = [(c, r) for c in range(COLUMNS) for r in range(ROWS)]


def fits(buttons):
    """Whether pieces of these buttons can all be cut from one block."""
    spare = COLUMNS * ROWS - 4 * len(buttons)
    if spare < 0:
        return False
    failed = set()

    def fill(used, left, spare):
        if not left:
            return True
        if (used, left) in failed:
            return False
        first = next(s for s in SLOTS if s not in used)
        for b in sorted(set(left)):
            rest = list(left)
            rest.remove(b)
            for place in PLACES[b]:
                if first in place and not place & used and fill(used | place, tuple(rest), spare):
                    return True
        if spare and fill(used | {first}, left, spare - 1):
            return True
        failed.add((used, left))
        return False

    return fill(frozenset(), tuple(sorted(buttons)), spare)


def careless(buttons, rng):
    worked = 0
    for _ in range(TRIALS):
        left = list(buttons)
        used = set()
        ok = True
        while left and ok:
            b = left.pop(rng.randrange(len(left)))
            free = [p for p in PLACES[b] if not p & used]
            ok = bool(free)
            if ok:
                used |= free[rng.randrange(len(free))]
        worked += ok
    return worked / TRIALS


def build(level, way, laid):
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
                    if any(c not in index and (not level.inside(c)) for c in cells):
                        continue
                    out.append((-len(on), button, cells, len(on)))
        out.sort(key=lambda p: (p[0], p[1]))
        return out

    def go(i):
        if i == n:
            key = tuple(sorted(buttons))
            if key not in known:
                known[key] = fits(key)
            return known[key]
        if len(buttons) + -(-(n - i) // 4) > MOST:
            return False
        for _, button, cells, length in pieces_at(i):
            if laid[0] >= LAID_CAP:
                return False
            if any(c in taken for c in cells) or not level.layable(cells):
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


def effort(grid):
    level = Level(grid)
    traced = 0
    laid = [0]
    for way in level.ways():
        traced += len(way)
        built = build(level, way, laid)
        if built is not None:
            share = max(careless(built, random.Random(11)), 0.5 / TRIALS)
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
    grids = levels_of(args[0])
    efforts = [math.log10(max(effort(g), 1)) for g in grids]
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
