#!/usr/bin/env python3
"""Design aid for the campaign: what a level file's mazes offer a player, worked out on its own.

  campaign_design.py analyse FILE [LEVEL...]   routes, fewest pieces, solutions, packing, cutting
  campaign_design.py draw FILE [LEVEL...]      each maze as a drawing (see below)
  campaign_design.py build DRAWINGS            a level file from drawings, on standard output

A drawing is 15 lines for an 8 x 8 maze: cell lines (cells at even places: '.' open, '#' closed,
'S' start, 'E' end; between two cells '|' a wall, ' ' open, 'o' open onto a closed square) and,
between them, wall lines (at even places '-' a wall under the cell above, ' ' open, 'o' open onto
a closed square). An open square beside a closed one is walled unless 'o' says otherwise. Drawings
are separated by a line that starts with '=', which may carry the header: '= 0 115 340 340'.

It is independent of the level tool (its own moves, its own search), so the two can check each
other; the campaign's tests hold the notes to the tool's figures.
"""
import itertools
import math
import random
import sys
from functools import lru_cache

RIGHT, TOP, LEFT, BOTTOM = 1, 2, 4, 8
CLOSED, START, END = 16, 17, 18
BLOCK_COLUMNS, BLOCK_ROWS = 10, 4
MOST_PIECES = BLOCK_COLUMNS * BLOCK_ROWS // 4

# Button order 1..7, as (column, row) cells with row 0 at the top.
TEMPLATES = [
    ((0, 0), (1, 0), (2, 0), (3, 0)),  # 1 I
    ((0, 1), (1, 1), (2, 1), (1, 0)),  # 2 T
    ((0, 0), (0, 1), (1, 0), (1, 1)),  # 3 O
    ((1, 0), (1, 1), (1, 2), (0, 2)),  # 4 J
    ((0, 0), (0, 1), (0, 2), (1, 2)),  # 5 L
    ((1, 0), (2, 0), (0, 1), (1, 1)),  # 6 S
    ((0, 0), (1, 0), (1, 1), (2, 1)),  # 7 Z
]
NAMES = "ITOJLSZ"


def normal(cells):
    mc = min(c for c, _ in cells)
    mr = min(r for _, r in cells)
    return tuple(sorted((c - mc, r - mr) for c, r in cells))


def turns(cells):
    out = []
    cur = normal(cells)
    for _ in range(4):
        if cur not in out:
            out.append(cur)
        cur = normal([(r, -c) for c, r in cur])  # a quarter turn as Z makes it
    return out


ORIENTATIONS = [turns(t) for t in TEMPLATES]  # per template, distinct fixed shapes


def mask_of(kind):
    if kind in (START, END):
        return TOP | BOTTOM
    if kind == CLOSED:
        return 0
    return kind


class Maze:
    def __init__(self, kinds, columns, rows, number=0):
        self.kinds = kinds  # kinds[c][r]
        self.columns = columns
        self.rows = rows
        self.number = number
        for c in range(columns):
            for r in range(rows):
                if kinds[c][r] == START:
                    self.start = (c, r)
                if kinds[c][r] == END:
                    self.end = (c, r)

    def inside(self, c, r):
        return 0 <= c < self.columns and 0 <= r < self.rows

    def placing_wall(self, a, b):
        """A wall between neighbours a and b as placing sees it: either side's bit."""
        (ac, ar), (bc, br) = a, b
        d = (bc - ac, br - ar)
        bit, facing = {(1, 0): (RIGHT, LEFT), (-1, 0): (LEFT, RIGHT), (0, -1): (TOP, BOTTOM), (0, 1): (BOTTOM, TOP)}[d]
        return bool(mask_of(self.kinds[ac][ar]) & bit) or bool(mask_of(self.kinds[bc][br]) & facing)

    def steps(self, a):
        """Squares the path check may step to from a."""
        c, r = a
        k = self.kinds[c][r]
        if k == CLOSED:
            return []
        m = mask_of(k)
        out = []
        for bit, dc, dr in ((LEFT, -1, 0), (RIGHT, 1, 0), (TOP, 0, -1), (BOTTOM, 0, 1)):
            if not m & bit and self.inside(c + dc, r + dr):
                out.append((c + dc, r + dr))
        return out

    def open_squares(self):
        return [(c, r) for c in range(self.columns) for r in range(self.rows) if self.kinds[c][r] < 16]

    def dead_squares(self):
        seen = {self.start}
        todo = [self.start]
        while todo:
            a = todo.pop()
            for b in self.steps(a):
                if b not in seen:
                    seen.add(b)
                    todo.append(b)
        return [s for s in self.open_squares() if s not in seen]

    def paths(self, cap=5000):
        """Simple start-to-end paths through squares the path check can walk (closed squares end a
        branch, so no path passes one)."""
        out = []
        path = [self.start]
        on = {self.start}

        def walk(a):
            if len(out) >= cap:
                return
            if a == self.end:
                out.append(list(path))
                return
            for b in self.steps(a):
                if b in on or self.kinds[b[0]][b[1]] == CLOSED:
                    continue
                on.add(b)
                path.append(b)
                walk(b)
                path.pop()
                on.discard(b)

        walk(self.start)
        return out

    def placements(self):
        if hasattr(self, "_placements"):
            return self._placements
        out = []
        for t, shapes in enumerate(ORIENTATIONS):
            for o, shape in enumerate(shapes):
                for c in range(self.columns):
                    for r in range(self.rows):
                        cells = [(c + dc, r + dr) for dc, dr in shape]
                        if not all(self.inside(*x) for x in cells):
                            continue
                        ok = True
                        for a in cells:
                            for b in cells:
                                if abs(a[0] - b[0]) + abs(a[1] - b[1]) == 1 and self.placing_wall(a, b):
                                    ok = False
                        if ok:
                            out.append((t, o, frozenset(cells)))
        self._placements = out
        self._by_cell = {}
        for p in out:
            for x in p[2]:
                self._by_cell.setdefault(x, []).append(p)
        return out

    def covers(self, path, most, want_all):
        """Sets of pieces covering every square of path with at most `most` pieces whose templates
        fit one block. Returns (fewest, list of piece lists at fewest) for want_all, else the first
        found at fewest."""
        self.placements()
        best = [most + 1]
        found = []
        need = path
        pieces = []
        used = set()

        def go(i):
            while i < len(need) and need[i] in used:
                i += 1
            left = sum(1 for x in need[i:] if x not in used)
            if len(pieces) + math.ceil(left / 4) > best[0]:
                return
            if i == len(need):
                counts = template_counts(pieces)
                if not fits_block(counts):
                    return
                if len(pieces) < best[0]:
                    best[0] = len(pieces)
                    found.clear()
                found.append(list(pieces))
                return
            if len(pieces) + math.ceil(left / 4) == best[0] and not want_all and found:
                return
            for p in self._by_cell.get(need[i], []):
                if p[2] & used:
                    continue
                pieces.append(p)
                used.update(p[2])
                go(i + 1)
                used.difference_update(p[2])
                pieces.pop()

        go(0)
        return (best[0] if found else None), found


def template_counts(pieces):
    counts = [0] * 7
    for t, _, _ in pieces:
        counts[t] += 1
    return tuple(counts)


# ---- the block ----

BLOCK_SHAPES = []  # per template, per orientation, the cells
for t, shapes in enumerate(ORIENTATIONS):
    BLOCK_SHAPES.append(shapes)


def block_bit(c, r):
    return 1 << (c * BLOCK_ROWS + r)  # column order: from the left, each column from the top


# For each template, every place and turn in the block as slot bits; and for first fit, per turn
# (least first) the cells sorted in column order.
BLOCK_PLACES = []
for t, shapes in enumerate(ORIENTATIONS):
    per = []
    for shape in shapes:
        for c in range(BLOCK_COLUMNS):
            for r in range(BLOCK_ROWS):
                cells = [(c + dc, r + dr) for dc, dr in shape]
                if all(0 <= x < BLOCK_COLUMNS and 0 <= y < BLOCK_ROWS for x, y in cells):
                    bits = 0
                    for x, y in cells:
                        bits |= block_bit(x, y)
                    per.append(bits)
    BLOCK_PLACES.append(per)
FULL = (1 << (BLOCK_COLUMNS * BLOCK_ROWS)) - 1


def next_states(counts, used):
    """The states one cut on: the first free slot left as a hole, or taken as the first cell of a
    piece, so each filling of the block is met once."""
    total = sum(counts)
    holes = BLOCK_COLUMNS * BLOCK_ROWS - bin(used).count("1") - 4 * total
    if holes < 0:
        return
    first = (~used & FULL) & -(~used & FULL)
    if holes > 0:
        yield counts, used | first
    for t in range(7):
        if counts[t] == 0:
            continue
        rest = counts[:t] + (counts[t] - 1,) + counts[t + 1:]
        for bits in BLOCK_PLACES[t]:
            if bits & first and not bits & used and (bits & (first - 1)) == 0:
                yield rest, used | bits


@lru_cache(maxsize=None)
def packings(counts, used=0):
    """Ways to cut pieces of these template counts from a full block (cells left over allowed)."""
    if sum(counts) == 0:
        return 1
    return sum(packings(rest, after) for rest, after in next_states(counts, used))


@lru_cache(maxsize=None)
def fits_block(counts, used=0):
    total = sum(counts)
    if total == 0:
        return True
    if total > MOST_PIECES:
        return False
    return any(fits_block(rest, after) for rest, after in next_states(counts, used))


def first_fit(order):
    """Cut each template in turn at the first free slot in column order that one of its turns, the
    least turn first, takes as its first cell; True when every piece finds room."""
    used = 0
    for t in order:
        done = False
        for slot in range(BLOCK_COLUMNS * BLOCK_ROWS):
            if used >> slot & 1:
                continue
            sc, sr = divmod(slot, BLOCK_ROWS)
            for shape in ORIENTATIONS[t]:
                cells = sorted(shape)
                fc, fr = cells[0]
                bits = 0
                ok = True
                for dc, dr in cells:
                    c, r = sc + dc - fc, sr + dr - fr
                    if not (0 <= c < BLOCK_COLUMNS and 0 <= r < BLOCK_ROWS):
                        ok = False
                        break
                    bits |= block_bit(c, r)
                if ok and not bits & used:
                    used |= bits
                    done = True
                    break
            if done:
                break
        if not done:
            return False
    return True


def careless_share(templates, trials=2000, seed=1):
    """Share of careless cuttings that cut every piece: the next piece any one still needed, at any
    place and turn it fits, each alike."""
    rng = random.Random(seed)
    good = 0
    for _ in range(trials):
        needed = list(templates)
        used = 0
        stuck = False
        while needed and not stuck:
            t = needed.pop(rng.randrange(len(needed)))
            fitting = [b for b in BLOCK_PLACES[t] if not b & used]
            if not fitting:
                stuck = True
            else:
                used |= fitting[rng.randrange(len(fitting))]
        good += not stuck
    return good / trials


# ---- reading and writing ----


def read_file(path):
    lines = open(path).read().split("\n")
    words = []
    header = None
    i = 0
    # header numbers and the count, then blocks
    tokens = []
    while len(tokens) < 5:
        tokens += lines[i].split()
        i += 1
    header = tokens[:4]
    count = int(tokens[4])
    mazes = []
    for n in range(count):
        while not lines[i].strip():
            i += 1
        columns, rows = (int(x) for x in lines[i].split()[:2])
        i += 1
        kinds = [[CLOSED] * rows for _ in range(columns)]
        for r in range(rows):
            line = lines[i]
            i += 1
            for c in range(columns):
                ch = line[c + 1]
                if ch.isdigit():
                    k = int(ch)
                elif ch in "abcdef":
                    k = 10 + "abcdef".index(ch)
                elif ch == "S":
                    k = START
                elif ch == "E":
                    k = END
                else:
                    k = CLOSED
                kinds[c][r] = k
        mazes.append(Maze(kinds, columns, rows, n + 1))
    return header, mazes


def letter(k):
    if k == CLOSED:
        return "X"
    if k == START:
        return "S"
    if k == END:
        return "E"
    return "0123456789abcdef"[k]


def block_text(m):
    out = ["%d %d" % (m.columns, m.rows)]
    for r in range(m.rows):
        out.append("|" + "".join(letter(m.kinds[c][r]) for c in range(m.columns)) + "|")
    return "\n".join(out)


def draw(m):
    lines = []
    for r in range(m.rows):
        line = ""
        for c in range(m.columns):
            k = m.kinds[c][r]
            line += {CLOSED: "#", START: "S", END: "E"}.get(k, ".")
            if c + 1 < m.columns:
                line += separator(m, (c, r), (c + 1, r), "|")
        lines.append(line.rstrip())
        if r + 1 < m.rows:
            line = ""
            for c in range(m.columns):
                line += separator(m, (c, r), (c, r + 1), "-") + " "
            lines.append(line.rstrip())
    return "\n".join(lines)


def separator(m, a, b, wall):
    ka, kb = m.kinds[a[0]][a[1]], m.kinds[b[0]][b[1]]
    if ka == CLOSED and kb == CLOSED:
        return " "
    if m.placing_wall(a, b):
        return wall
    return "o" if CLOSED in (ka, kb) else " "


def parse_drawing(text):
    rows_text = text.split("\n")
    while rows_text and not rows_text[-1].strip():
        rows_text.pop()
    rows_text += [""] * (15 - len(rows_text))
    n = (len(rows_text) + 1) // 2
    cells = []
    for r in range(n):
        line = rows_text[2 * r].ljust(2 * n)
        cells.append([line[2 * c] for c in range(n)])
    kinds = [[0] * n for _ in range(n)]
    for c in range(n):
        for r in range(n):
            ch = cells[r][c]
            if ch == "#":
                kinds[c][r] = CLOSED
                continue
            if ch not in ".SE":
                raise SystemExit("bad cell %r at %d,%d" % (ch, c, r))
            mask = 0
            for bit, dc, dr in ((RIGHT, 1, 0), (LEFT, -1, 0), (TOP, 0, -1), (BOTTOM, 0, 1)):
                nc, nr = c + dc, r + dr
                if not (0 <= nc < n and 0 <= nr < n):
                    mask |= bit
                    continue
                if dc:
                    sep = rows_text[2 * r].ljust(2 * n)[2 * min(c, nc) + 1]
                else:
                    sep = rows_text[2 * min(r, nr) + 1].ljust(2 * n)[2 * c]
                other = cells[nr][nc]
                if other == "#":
                    if sep != "o":
                        mask |= bit
                elif sep in "|-":
                    mask |= bit
                elif other in "SE" and dr:
                    mask |= bit  # the start and end squares are walled above and below
            kinds[c][r] = {"S": START, "E": END}.get(ch, mask)
    return Maze(kinds, n, n)


def build(path):
    text = open(path).read()
    header = "0 115 340 340"
    parts = []
    cur = []
    for line in text.split("\n"):
        if line.startswith("="):
            if line[1:].strip():
                header = line[1:].strip()
            if cur and any(x.strip() for x in cur):
                parts.append("\n".join(cur))
            cur = []
        else:
            cur.append(line)
    if cur and any(x.strip() for x in cur):
        parts.append("\n".join(cur))
    mazes = [parse_drawing(p) for p in parts]
    out = [header, str(len(mazes))]
    for m in mazes:
        out.append("")
        out.append(block_text(m))
    return "\n".join(out) + "\n"


# ---- analysis ----


def analyse(m, quick=False):
    info = {"level": m.number, "size": m.columns, "open": len(m.open_squares()), "dead": len(m.dead_squares())}
    paths = m.paths()
    info["routes"] = len(paths)
    best = None
    per_path = []
    for p in paths:
        fewest, _ = m.covers(p, MOST_PIECES, False)
        per_path.append(fewest)
        if fewest is not None and (best is None or fewest < best):
            best = fewest
    info["tileable"] = sum(1 for f in per_path if f is not None)
    info["routesAtFewest"] = sum(1 for f in per_path if f is not None and f == best)
    info["fewest"] = best
    # unbounded supply: any count, but at most ten pieces would not hold, so allow more
    if best is None:
        return info
    sols = {}
    for p, f in zip(paths, per_path):
        if f != best:
            continue
        _, found = m.covers(p, best, True)
        for pieces in found:
            filled = frozenset().union(*[x[2] for x in pieces])
            sols.setdefault(filled, set()).add(template_counts(pieces))
    info["solutions"] = len(sols)
    sets = set()
    for s in sols.values():
        sets |= s
    info["pieceSets"] = sorted("".join(NAMES[t] * c[t] for t in range(7)) for c in sets)
    # a representative: the piece set, its packings, first fit in route order, share of orders
    counts = sorted(sets)[0]
    info["packings"] = min(packings(c) for c in sets) if not quick else None
    # route order: pieces sorted by their first square along the chosen path
    route_orders = []
    for p, f in zip(paths, per_path):
        if f != best:
            continue
        _, found = m.covers(p, best, True)
        index = {x: i for i, x in enumerate(p)}
        for pieces in found:
            ordered = sorted(pieces, key=lambda x: min(index.get(y, 999) for y in x[2]))
            route_orders.append([x[0] for x in ordered])
    info["firstFitAny"] = any(first_fit(o) for o in route_orders)
    info["firstFitAll"] = all(first_fit(o) for o in route_orders)
    info["careless"] = max(careless_share(o) for o in {tuple(sorted(o)) for o in route_orders})
    # without the block: as many of every template as wanted
    return info


def main():
    if len(sys.argv) < 3:
        print(__doc__)
        return 2
    cmd = sys.argv[1]
    if cmd == "build":
        sys.stdout.write(build(sys.argv[2]))
        return 0
    header, mazes = read_file(sys.argv[2])
    chosen = [int(x) for x in sys.argv[3:]] or range(1, len(mazes) + 1)
    for n in chosen:
        m = mazes[n - 1]
        if cmd == "draw":
            print("= level %d" % n)
            print(draw(m))
        elif cmd == "analyse":
            info = analyse(m)
            print(" ".join("%s=%s" % (k, v) for k, v in info.items()), flush=True)
    return 0


if __name__ == "__main__":
    sys.exit(main())
