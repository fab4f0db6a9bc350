#!/usr/bin/env python3
"""How hard a level is for a person, measured apart from the level tool's grade.

A person traces the routes from the start in a fixed order, left, right, up, down, walking into
every dead end on the way (each square walked counts one step), and on each route lays pieces from
the start onwards: each piece covers the first square of the route still empty, and the shapes are
tried as the buttons offer them, every turn, every way one of their cells can sit on that square.
Every piece tried counts one step. A route is given up when what is left of it needs more pieces
than the block still holds; a route is won when it is covered and the pieces fit in one 10 x 4
block. Then the pieces are cut without a plan: the next one is any one still needed, cut at any
place it fits, each alike; a failed cutting is begun again and costs a piece cut for each piece.

    effort = squares walked + pieces tried + pieces / (share of careless cuttings that work)

Nothing here is taken from the tool: the file is read, the shapes are turned and the block is
packed by this script alone.

usage: effort.py LEVELFILE                           each level's effort, as log10
       effort.py LEVELFILE --tool TOOL [--at-least R]  beside the tool's grades, with their rank
           agreement; with --at-least, fails when rho or the share of same-piece pairs the two
           order alike falls below R; with --rho-at-least R, only when rho does
"""

import json
import math
import random
import subprocess
import sys

BLOCK_COLUMNS, BLOCK_ROWS, MOST_PIECES = 10, 4, 10
STEP_CAP = 300000
ROUTE_CAP = 50
TRIALS = 4000
RIGHT, TOP, LEFT, BOTTOM = 1, 2, 4, 8
# (column, row) offsets, row down; the seven button shapes in button order.
SHAPES = [
    [(0, 0), (1, 0), (2, 0), (3, 0)],
    [(0, 1), (1, 1), (2, 1), (1, 0)],
    [(0, 0), (0, 1), (1, 0), (1, 1)],
    [(1, 0), (1, 1), (1, 2), (0, 2)],
    [(0, 0), (0, 1), (0, 2), (1, 2)],
    [(1, 0), (2, 0), (0, 1), (1, 1)],
    [(0, 0), (1, 0), (1, 1), (2, 1)],
]


def normal(cells):
    c0 = min(c for c, _ in cells)
    r0 = min(r for _, r in cells)
    return tuple(sorted((c - c0, r - r0) for c, r in cells))


def turns(shape):
    """Every distinct layout of a shape under quarter turns."""
    seen, cells = [], shape
    for _ in range(4):
        layout = normal(cells)
        if layout not in seen:
            seen.append(layout)
        cells = [(-r, c) for c, r in cells]
    return seen


LAYOUTS = [(t, layout) for t, shape in enumerate(SHAPES) for layout in turns(shape)]


def read_levels(path):
    with open(path, encoding="utf-8") as f:
        lines = [line.rstrip("\r\n") for line in f]
    count = int(lines[1])
    levels, i = [], 2
    while len(levels) < count:
        while not lines[i].strip():
            i += 1
        columns, rows = map(int, lines[i].split())
        grid = [lines[i + 1 + r].strip().strip("|") for r in range(rows)]
        levels.append((columns, rows, grid))
        i += 1 + rows
    return levels


class Maze:
    def __init__(self, columns, rows, grid):
        self.columns, self.rows = columns, rows
        self.kind = {}
        for r in range(rows):
            for c in range(columns):
                ch = grid[r][c]
                self.kind[(c, r)] = ch
                if ch == "S":
                    self.start = (c, r)
                if ch == "E":
                    self.end = (c, r)

    def walls(self, cell, for_path):
        ch = self.kind[cell]
        if ch in "0123456789abcdef":
            return int(ch, 16)
        if ch in "SE":
            return TOP | BOTTOM
        return 15 if for_path else 0

    STEPS = [(-1, 0, LEFT, RIGHT), (1, 0, RIGHT, LEFT), (0, -1, TOP, BOTTOM), (0, 1, BOTTOM, TOP)]

    def inside(self, c, r):
        return 0 <= c < self.columns and 0 <= r < self.rows

    def exits(self, cell):
        c, r = cell
        for dc, dr, wall, _ in self.STEPS:
            if not self.walls(cell, True) & wall and self.inside(c + dc, r + dr):
                yield (c + dc, r + dr)

    def routes(self):
        """The simple routes from the start, each with the squares walked, dead ends and all,
        until it was found."""
        found, path, on = [], [], set()
        walked = [0]

        def walk(cell):
            if len(found) >= ROUTE_CAP:
                return
            walked[0] += 1
            path.append(cell)
            on.add(cell)
            if cell == self.end:
                found.append((list(path), walked[0]))
            else:
                for nxt in self.exits(cell):
                    if nxt not in on:
                        walk(nxt)
            on.discard(cell)
            path.pop()

        sys.setrecursionlimit(100000)
        walk(self.start)
        return found

    def placeable(self, cells):
        cellset = set(cells)
        if not all(self.inside(*cell) for cell in cells):
            return False
        for cell in cells:
            for dc, dr, wall, facing in self.STEPS:
                other = (cell[0] + dc, cell[1] + dr)
                if other in cellset and (self.walls(cell, False) & wall or self.walls(other, False) & facing):
                    return False
        return True


def block_places(t):
    places = []
    for layout_t, layout in LAYOUTS:
        if layout_t != t:
            continue
        width = max(c for c, _ in layout) + 1
        height = max(r for _, r in layout) + 1
        for bc in range(BLOCK_COLUMNS - width + 1):
            for br in range(BLOCK_ROWS - height + 1):
                places.append(frozenset((bc + c, br + r) for c, r in layout))
    return places


PLACES = [block_places(t) for t in range(len(SHAPES))]
ALL_SLOTS = [(c, r) for r in range(BLOCK_ROWS) for c in range(BLOCK_COLUMNS)]


def packs(templates):
    """Whether these templates fit in one block together: the first free slot, in reading order,
    is a piece's cell or left over."""
    need = sorted(templates)
    spare = BLOCK_COLUMNS * BLOCK_ROWS - 4 * len(need)
    if spare < 0:
        return False
    dead = set()

    def fill(used, left, spare):
        if not left:
            return True
        key = (used, left)
        if key in dead:
            return False
        first = next(s for s in ALL_SLOTS if s not in used)
        for t in sorted(set(left)):
            rest = list(left)
            rest.remove(t)
            for place in PLACES[t]:
                if first in place and not place & used:
                    if fill(used | place, tuple(rest), spare):
                        return True
        if spare > 0 and fill(used | {first}, left, spare - 1):
            return True
        dead.add(key)
        return False

    return fill(frozenset(), tuple(need), spare)


def careless_share(templates, rng):
    worked = 0
    for _ in range(TRIALS):
        left, used = list(templates), set()
        ok = True
        while left and ok:
            t = left.pop(rng.randrange(len(left)))
            fitting = [p for p in PLACES[t] if not p & used]
            ok = bool(fitting)
            if ok:
                used |= fitting[rng.randrange(len(fitting))]
        worked += ok
    return worked / TRIALS


def tile(maze, route, steps):
    """Steps spent on one route, and the templates that won it (or None)."""
    filled, laid = set(), []
    packed = {}

    def fits(templates):
        key = tuple(sorted(templates))
        if key not in packed:
            packed[key] = packs(key)
        return packed[key]

    def go():
        todo = [cell for cell in route if cell not in filled]
        if not todo:
            return fits(laid)
        if -(-len(todo) // 4) > MOST_PIECES - len(laid):
            return False
        target = todo[0]
        # The pieces that lie along more of the route are tried first, then in button order.
        on_route = set(todo)
        tries = []
        for t, layout in LAYOUTS:
            for anchor in layout:
                cells = [(target[0] + c - anchor[0], target[1] + r - anchor[1]) for c, r in layout]
                tries.append((-sum(cell in on_route for cell in cells), len(tries), t, cells))
        for _, _, t, cells in sorted(tries):
            if steps[0] >= STEP_CAP:
                return False
            steps[0] += 1
            if any(cell in filled for cell in cells) or not maze.placeable(cells):
                continue
            filled.update(cells)
            laid.append(t)
            if go():
                return True
            laid.pop()
            filled.difference_update(cells)
        return False

    return list(laid) if go() else None


def effort(columns, rows, grid):
    maze = Maze(columns, rows, grid)
    steps = [0]
    walked = 0
    for route, walked in maze.routes():
        won = tile(maze, route, steps)
        if won is not None:
            share = careless_share(won, random.Random(7))
            share = max(share, 0.5 / TRIALS)
            return walked + steps[0] + len(won) / share
        if steps[0] >= STEP_CAP:
            break
    return float(walked + steps[0])


def spearman(a, b):
    def ranks(v):
        order = sorted(range(len(v)), key=lambda i: v[i])
        r = [0.0] * len(v)
        i = 0
        while i < len(order):
            j = i
            while j + 1 < len(order) and v[order[j + 1]] == v[order[i]]:
                j += 1
            for k in range(i, j + 1):
                r[order[k]] = (i + j) / 2
            i = j + 1
        return r

    ra, rb = ranks(a), ranks(b)
    n = len(a)
    ma, mb = sum(ra) / n, sum(rb) / n
    cov = sum((x - ma) * (y - mb) for x, y in zip(ra, rb))
    spread = math.sqrt(sum((x - ma) ** 2 for x in ra) * sum((y - mb) ** 2 for y in rb))
    return cov / spread if spread else 0.0


# Efforts closer than this (in log10) are the same to the measure: its steps are rough.
SAME_EFFORT = 0.05


def agreement(levels, grades, pieces_of):
    """Spearman's rho of grade and effort, and of the pairs of levels with the same fewest pieces
    whose efforts differ, how many the grade orders the same way."""
    efforts = [math.log10(max(effort(*level), 1)) for level in levels]
    rho = spearman(grades, efforts)
    pieces = agreeing = 0
    for i in range(len(levels)):
        for j in range(i + 1, len(levels)):
            if pieces_of[i] != pieces_of[j] or abs(efforts[i] - efforts[j]) < SAME_EFFORT:
                continue
            pieces += 1
            agreeing += (grades[i] - grades[j]) * (efforts[i] - efforts[j]) > 0
    return efforts, rho, agreeing, pieces



def main():
    args = sys.argv[1:]
    tool = least = None
    if "--tool" in args:
        at = args.index("--tool")
        tool = args[at + 1]
        del args[at:at + 2]
    rho_only = "--rho-at-least" in args
    for option in ("--at-least", "--rho-at-least"):
        if option in args:
            at = args.index(option)
            least = float(args[at + 1])
            del args[at:at + 2]
    levels = read_levels(args[0])
    if not tool:
        for number, level in enumerate(levels, 1):
            print(number, "%.2f" % math.log10(max(effort(*level), 1)))
        return 0
    out = subprocess.run([tool, "grade", "--json", args[0]], capture_output=True, text=True, check=False).stdout
    graded = json.loads(out)["levels"]
    # The grade before it is rounded: the sum of its terms as the tool prints them.
    grades = [sum(level["terms"]) for level in graded]
    efforts, rho, agreeing, pairs = agreement(levels, grades, [level["pieces"] for level in graded])
    for number, (e, level) in enumerate(zip(efforts, graded), 1):
        print("level %d: effort %.2f, grade %d (%.2f), %d pieces" % (number, e, level["grade"], grades[number - 1],
                                                                   level["pieces"]))
    share = agreeing / pairs if pairs else 1.0
    print("rank agreement of grade and effort: rho %.2f; levels with the same pieces: %d of %d pairs (%.0f%%)"
          % (rho, agreeing, pairs, 100 * share))
    if least is not None and (rho < least or (share < least and not rho_only)):
        print("the grade and the effort disagree more than %.2f allows" % least)
        return 1
    return 0


if __name__ == "__main__":
    sys.exit(main())
