"""The installed launcher, driven as a player and a level author drive it: help and version without a
window or music, one line and status 2 for every wrong command line, --levels / --from playing the
levels asked for from a scratch folder that is gone when the game ends, the player's place kept by
each level's own squares across edits and new campaigns, and the window's title naming the level.

Usage (under an X server): launcher.py ROOT --version V --app-id ID --window-class CLASS --fixtures DIR
    --moves PLAYER_MOVES [--bindir games --libexecdir libexec --datadir share/games]
ROOT is the package unpacked with dpkg-deb -x, or with the folders given, a `cmake --install` prefix.
PLAYER_MOVES prints the level tool's solution of a level as clicks and key presses."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import time
import unittest

import common

ARGS = common.arguments(["--fixtures", "--moves", "--bindir", "--libexecdir", "--datadir"])
ROOT = ARGS.paths[0]
PREFIX = ROOT if ARGS.bindir else os.path.join(ROOT, "usr")
LAUNCHER = os.path.join(PREFIX, ARGS.bindir or "games", "orvandel")
TOOL = os.path.join(PREFIX, ARGS.bindir or "games", "orvandel-levels")
GAME = os.path.join(PREFIX, ARGS.libexecdir or "libexec", "orvandel/orvandel")
SUPERVISOR = os.path.join(PREFIX, ARGS.libexecdir or "libexec", "orvandel/orvandel-run")
DATA = os.path.join(PREFIX, ARGS.datadir or "share/games", "orvandel")
THREE = os.path.join(ARGS.fixtures, "three.txt")
# The header and the first block share a line, and the second block has no start, so the game
# leaves it out.
LEFT_OUT = os.path.join(ARGS.fixtures, "left-out.txt")


def read(path):
    with open(path, errors="replace") as f:
        return f.read()


def runs_game(pid):
    try:
        return os.readlink("/proc/%d/exe" % pid) == os.path.realpath(GAME)
    except OSError:  # ended already, as the level tool's runs of --random do
        return False


def lines_from(path, first):
    """The file's text from line `first` (counted from 1) to its end."""
    with open(path) as f:
        return "".join(f.readlines()[first - 1:])


# The game's window, whatever its title says of the level on screen.
GAME_WINDOW = "Orvandel( - .*)?"


def game_window(timeout=20):
    return common.find_window(GAME_WINDOW, timeout)


def title_of(window):
    """The window's title as the window manager reads it (WM_NAME)."""
    r = common.run(["xprop", "-id", window, "WM_NAME"])
    value = r.stdout.partition(" = ")[2].strip()
    return value[1:-1] if value.startswith('"') else None


def fnv(data):
    """FNV-1a, 64 bits, as 16 hex digits: how a saved place tells levels and files apart."""
    h = 14695981039346656037
    for byte in data:
        h = ((h ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def level_keys(path):
    """Each playable level of a level file as (number, key), read here as the game reads a file:
    the key is the hash of the level's block as the level writer writes it, its columns and rows,
    then each row between bars, a closed square as X."""
    with open(path, encoding="latin-1") as f:
        text = f.read()
    at = 0

    def word():
        nonlocal at
        while at < len(text) and text[at] in " \t\r\n":
            at += 1
        start = at
        while at < len(text) and text[at] not in " \t\r\n":
            at += 1
        return text[start:at]

    def line():
        nonlocal at
        end = text.find("\n", at)
        end = len(text) if end < 0 else end
        got, at = text[at:end].rstrip("\r"), end + 1
        return got

    for _ in range(4):
        word()
    levels = []
    for number in range(1, int(word()) + 1):
        columns, rows = int(word()), int(word())
        line()
        grid = []
        for _ in range(rows):
            row = line()
            cells = [row[i] if i + 1 < len(row) else "X" for i in range(1, columns + 1)]
            grid.append("".join(c if c in "0123456789abcdefSE" else "X" for c in cells))
        block = "\n%d %d\n" % (columns, rows) + "".join("|%s|\n" % r for r in grid)
        if any("S" in r for r in grid) and any("E" in r for r in grid):
            levels.append((number, fnv(block.encode())))
    return levels


def key_of(path, number):
    return dict(level_keys(path))[number]


def place_text(path, solved, last=None, file=None):
    """A saved place of the second format for the level file at path, with the levels numbered in
    `solved` solved (and the keys in `solved` that are not numbers), as the launcher writes it."""
    levels = level_keys(path)
    keys = [k for _, k in levels]
    done = {k for n, k in levels if n in solved} | {k for k in solved if isinstance(k, str)}
    lines = ["orvandel progress 2", "file " + os.path.realpath(file or path),
             "levels " + fnv("".join(k + "\n" for k in keys).encode())]
    lines += ["solved " + k for k in sorted(done)]
    lines += ["seen " + k for k in sorted(set(keys) - done)]
    lines += ["last " + last] if last else []
    return "\n".join(lines) + "\n"


SANITIZERS = ("ASAN_OPTIONS", "LSAN_OPTIONS", "UBSAN_OPTIONS", "ASAN_SYMBOLIZER_PATH", "LD_PRELOAD")


def mount_namespace(test):
    """The command that runs a command in a mount namespace of its own, where a test may mount a
    small or read-only folder without touching anything outside."""
    unshare = ["unshare", "-m"] if os.getuid() == 0 else ["unshare", "-r", "-m"]
    if common.run(unshare + ["true"]).returncode != 0:
        test.skipTest("no mount namespace here (unshare -m)")
    return unshare


class Scratch(unittest.TestCase):
    """Each test has its own TMPDIR, which must be empty again at the end, and a folder to work in."""

    def setUp(self):
        self.base = tempfile.mkdtemp()
        self.tmp = os.path.join(self.base, "tmp")
        self.work = os.path.join(self.base, "work")
        os.mkdir(self.tmp)
        os.mkdir(self.work)
        self.audio = os.path.join(self.base, "audio.raw")

    def tearDown(self):
        shutil.rmtree(self.base)

    def env(self, display=True):
        # The disk driver writes the sound to a file, so a started game leaves one behind.
        env = {"PATH": "/usr/bin:/bin", "HOME": self.base, "TMPDIR": self.tmp,
               "SDL_AUDIODRIVER": "disk", "SDL_DISKAUDIOFILE": self.audio}
        if display:
            env.update({k: os.environ[k] for k in ("DISPLAY", "XAUTHORITY") if k in os.environ})
        # A sanitizer build's settings (its leak suppressions) reach the programs it built.
        env.update({k: os.environ[k] for k in SANITIZERS if k in os.environ})
        for name, value in getattr(self, "extra_env", {}).items():
            if value is None:
                env.pop(name, None)
            else:
                env[name] = value
        return env

    def run_launcher(self, args, display=False):
        return subprocess.run([LAUNCHER] + args, capture_output=True, text=True, env=self.env(display),
                              cwd=self.work, timeout=20)


class WithoutPlaying(Scratch):
    def test_help_and_version_print_and_exit_without_window_or_music(self):
        for args, wanted in [(["--help"], "--levels FILE"), (["-h"], "--from N"), (["--help"], "--progress"),
                             (["--version"], "orvandel %s\n" % ARGS.version)]:
            with self.subTest(args=args):
                r = self.run_launcher(args)
                self.assertEqual((r.returncode, r.stderr), (0, ""))
                self.assertIn(wanted, r.stdout)
                self.assertFalse(os.path.exists(self.audio), "the music started")
        self.assertEqual(self.run_launcher(["--version"]).stdout, "orvandel %s\n" % ARGS.version)

    def test_each_wrong_command_line_gets_one_line_and_status_2(self):
        os.mkfifo(os.path.join(self.work, "fifo.txt"))
        os.mkdir(os.path.join(self.work, "folder.txt"))
        only_says = "--progress only says what is solved; it takes no --new, --from, --random or --seed"
        accepted = "accepted: --levels FILE, --from N, --new, --progress, --random, --seed S, --help, --version"
        cases = [
            (["--bogus"], "unknown option '--bogus'; " + accepted),
            (["level.txt"], "unknown option 'level.txt'; " + accepted),
            (["--levels"], "--levels needs a level file; " + accepted),
            (["--from"], "--from needs a level number; " + accepted),
            (["--from", "0"], "--from needs a level number (1, 2, ...), not '0'"),
            (["--from", "x"], "--from needs a level number (1, 2, ...), not 'x'"),
            (["--from", "-1"], "--from needs a level number (1, 2, ...), not '-1'"),
            (["--from", "2.5"], "--from needs a level number (1, 2, ...), not '2.5'"),
            (["--from="], "--from needs a level number (1, 2, ...), not ''"),
            (["--levels", "missing.txt"], "cannot read the level file 'missing.txt'"),
            (["--levels", "folder.txt"], "cannot read the level file 'folder.txt'"),
            (["--levels", "fifo.txt"], "cannot read the level file 'fifo.txt'"),
            (["--levels="], "--levels needs a level file; " + accepted),
            (["--levels", THREE, "--from", "4"], "%s has levels 1 to 3, not 4" % THREE),
            (["--levels", THREE, "--from", "99999999999999999999"],
             "%s has levels 1 to 3, not 99999999999999999999" % THREE),
            (["--seed"], "--seed needs a number; " + accepted),
            (["--seed", "5"], "--seed goes with --random"),
            (["--random", "--seed", "x"], "--seed needs a number (0 to 999999999), not 'x'"),
            (["--random", "--seed", "1000000000"], "--seed needs a number (0 to 999999999), not '1000000000'"),
            (["--random", "--levels", THREE], "--random plays new levels; it takes no --levels, --from or --new"),
            (["--random", "--new"], "--random plays new levels; it takes no --levels, --from or --new"),
            (["--new", "--from", "2"], "--new and --from both say where to start; give one of them"),
            (["--progress", "--new"], only_says),
            (["--progress", "--from", "2"], only_says),
            (["--progress", "--random"], only_says),
            (["--progress", "--levels", "missing.txt"], "cannot read the level file 'missing.txt'"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                r = self.run_launcher(args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (2, "", "orvandel: %s\n" % message))
                self.assertFalse(os.path.exists(self.audio), "the game started")
                self.assertEqual(os.listdir(self.tmp), [], "a scratch folder was left behind")


class Game(Scratch):
    """Starts the launcher as a player does and finds the game it starts."""

    def start(self, args):
        log = open(os.path.join(self.base, "game.log"), "wb")
        launcher = subprocess.Popen(getattr(self, "wrap", []) + [getattr(self, "launcher", LAUNCHER)] + args, stdout=log,
                                    stderr=subprocess.STDOUT, env=self.env(), cwd=self.work)
        log.close()
        self.addCleanup(lambda: launcher.poll() is None and (launcher.kill(), launcher.wait()))
        game = common.wait_for(lambda: [p for p in common.children(launcher.pid) if runs_game(p)], 10)
        self.assertTrue(game, "the launcher started no game")
        folder = os.readlink("/proc/%d/cwd" % game[0])
        with open("/proc/%d/environ" % game[0], "rb") as f:
            told = dict(v.decode(errors="replace").partition("=")[::2] for v in f.read().split(b"\0") if v)
        # What the launcher told the game, and nothing it did not.
        self.told = {k: v for k, v in told.items() if k.startswith("ORVANDEL_")}
        # The game started its music, so a launcher that starts none is seen to start none.
        self.assertTrue(common.wait_for(lambda: os.path.exists(self.audio), 10), "no music")
        return launcher, folder

    def quit(self, launcher):
        window = game_window()
        self.assertIsNotNone(window, "no game window")
        common.run(["xdotool", "mousemove", "--window", window, "400", "300"])
        common.run(["xdotool", "key", "Escape"])
        return launcher.wait(timeout=15)

    def check_game(self, folder, level_file, name, levels):
        """The scratch folder holds the installed pictures and sounds, and the game is told which
        file to read, its name and the levels to play (None: every level)."""
        self.assertEqual(os.path.dirname(folder), self.tmp)
        for name_ in ("img", "sounds"):
            self.assertEqual(os.path.realpath(os.path.join(folder, name_)), os.path.realpath(os.path.join(DATA, name_)))
        self.assertLessEqual(set(os.listdir(folder)), {"img", "sounds", "progress"})
        self.assertEqual(self.told.get("ORVANDEL_LEVEL_FILE"), os.path.realpath(level_file))
        self.assertEqual(self.told.get("ORVANDEL_LEVEL_NAME"), name)
        self.assertEqual(self.told.get("ORVANDEL_LEVELS"), levels)
        self.assertEqual(self.told.get("ORVANDEL_PROGRESS_FILE"), os.path.join(folder, "progress"))

    # What the game records: a level started, a level solved, the closing picture.
    def into_play(self, folder):
        """Past the splash and the instructions; the lines the game then records."""
        window = game_window()
        self.assertIsNotNone(window, "no game window")
        for _ in range(2):
            common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
            common.wait_for(lambda: False, 0.5)
        self.assertTrue(common.wait_for(lambda: self.records(folder), 10), "play never started:\n" + self.log())
        return self.records(folder)

    def records(self, folder):
        try:
            with open(os.path.join(folder, "progress")) as f:
                return [l for l in f.read().split("\n") if l]
        except OSError:
            return []

    def log(self):
        with open(os.path.join(self.base, "game.log"), errors="replace") as f:
            return f.read()


class Playing(Game):
    def test_levels_and_from_play_just_the_levels_asked_for(self):
        # An awkward name: spaces, quotes, a leading dash and shell syntax, all taken literally.
        awkward = "-lev els $(touch pwned) 'q'.txt"
        shutil.copy(THREE, os.path.join(self.work, awkward))
        mine = os.path.join(self.work, awkward)
        cases = [
            # the command line, the file, its name in the game's lines, the levels the game is told
            # to play, and the first level it starts
            (["--levels", THREE], THREE, THREE, None, 1),
            (["--levels", THREE, "--from", "1"], THREE, THREE, None, 1),
            (["--levels", THREE, "--from", "2"], THREE, THREE, "2-", 2),
            (["--levels=" + awkward, "--from=3"], mine, awkward, "3-", 3),
            (["--levels", LEFT_OUT, "--from", "1"], LEFT_OUT, LEFT_OUT, None, 1),
            # level 2 is left out, so the first level from 2 on is 3
            (["--levels", LEFT_OUT, "--from", "2"], LEFT_OUT, LEFT_OUT, "3-", 3),
        ]
        # What the player's shell has set is not the game's to hear.
        self.extra_env = {"ORVANDEL_LEVELS": "2", "ORVANDEL_TITLE_NOTE": "from the shell"}
        for args, level_file, name, levels, first in cases:
            with self.subTest(args=args):
                launcher, folder = self.start(args)
                self.check_game(folder, level_file, name, levels)
                self.assertNotIn("ORVANDEL_TITLE_NOTE", self.told)
                self.assertEqual(self.into_play(folder), ["start %d %s" % (first, key_of(level_file, first))])
                self.assertEqual(self.quit(launcher), 0)
                self.assertFalse(os.path.exists(folder))
                self.assertEqual(os.listdir(self.tmp), [])
        self.assertFalse(os.path.exists(os.path.join(self.work, "pwned")))

    def test_from_starts_later_in_the_campaign(self):
        campaign = os.path.join(DATA, "level.txt")
        launcher, folder = self.start(["--from", "2"])
        self.check_game(folder, campaign, "level.txt", "2-")
        self.assertEqual(self.into_play(folder), ["start 2 %s" % key_of(campaign, 2)])
        self.assertEqual(self.quit(launcher), 0)

    def test_a_signal_to_the_launcher_ends_the_game_and_removes_the_folder(self):
        for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
            with self.subTest(signal=sig.name):
                launcher, folder = self.start(["--levels", THREE])
                self.assertIsNotNone(common.find_window("Orvandel", 20))
                game = common.children(launcher.pid)
                launcher.send_signal(sig)
                self.assertEqual(launcher.wait(timeout=15), 128 + sig)
                self.assertFalse(os.path.exists(folder))
                self.assertTrue(all(not os.path.exists("/proc/%d" % p) for p in game), "the game is still running")


def campaign_file():
    return os.path.join(DATA, "level.txt")


def campaign_bytes():
    with open(campaign_file(), "rb") as f:
        return f.read()


def campaign_count():
    return int(campaign_bytes().split()[4])


class WithPlace(Game):
    """The player's place, kept under XDG_STATE_HOME (here HOME/.local/state, the default)."""

    def state_file(self, name="campaign"):
        return os.path.join(self.base, ".local/state/orvandel/%s.progress" % name)

    def write_state(self, text, name="campaign"):
        os.makedirs(os.path.dirname(self.state_file(name)), exist_ok=True)
        with open(self.state_file(name), "w") as f:
            f.write(text)

    def saved(self, next_level, level_file=None):
        """A place of the first format, at `next_level` of the campaign as it is installed."""
        level_file = level_file or campaign_file()
        with open(level_file, "rb") as f:
            bytes_hash = fnv(f.read())
        return "orvandel progress 1\nfile %s\nlevels %s\nnext %d\n" % (os.path.realpath(level_file), bytes_hash,
                                                                     next_level)

    def place(self, solved, last=None):
        """The campaign's place as the launcher writes it, the levels numbered in `solved` solved."""
        return place_text(campaign_file(), solved, key_of(campaign_file(), last) if last else None)

    def started(self, number, level_file=None):
        return "start %d %s" % (number, key_of(level_file or campaign_file(), number))

    def solved(self, number, level_file=None):
        return "solved %d %s" % (number, key_of(level_file or campaign_file(), number))

    def solve(self, folder, level_file, number):
        """Plays level `number` of level_file with the level tool's solution, as clicks and presses
        of Z, and waits for the game to start the level after it (or its end screen); the lines
        the game recorded meanwhile."""
        moves = common.run([ARGS.moves, level_file, str(number)])
        self.assertEqual(moves.returncode, 0, moves.stderr)
        window = game_window()
        before = len(self.records(folder))
        for move in moves.stdout.splitlines():
            what = move.split()
            if what[0] == "click":
                # The shape in hand follows the pointer at the next frame; the click comes after it.
                common.run(["xdotool", "mousemove", "--window", window, what[1], what[2]])
                time.sleep(0.1)
                common.run(["xdotool", "click", "1"])
                time.sleep(0.25)
            else:
                common.run(["xdotool", "key", what[1]])
                time.sleep(0.05)

        def moved_on():
            after = self.records(folder)[before:]
            return len(after) >= 2 and after[0].startswith("solved ")
        self.assertTrue(common.wait_for(moved_on, 10),
                        "level %d of %s stayed unsolved:\n%s" % (number, level_file, self.log()))
        return self.records(folder)[before:]

    def said(self, line):
        """How many times the launcher said the line."""
        return self.log().count("orvandel: " + line + "\n")

    def title_becomes(self, window, title):
        self.assertTrue(common.wait_for(lambda: title_of(window) == title, 5),
                        "the title is %r, not %r" % (title_of(window), title))


class Place(WithPlace):
    def test_each_bad_saved_place_gets_one_line_and_play_from_level_1(self):
        where = self.state_file()
        count = campaign_count()
        cases = [
            ("damaged", lambda: self.write_state("orvandel progress one\n"), {},
             "the saved place %s is damaged; starting at level 1" % where),
            ("cut short", lambda: self.write_state(self.saved(3)[:-9]), {},
             "the saved place %s is damaged; starting at level 1" % where),
            ("second format, cut short", lambda: self.write_state(self.place([1, 2])[:-9]), {},
             "the saved place %s is damaged; starting at level 1" % where),
            ("second format, a stray line", lambda: self.write_state(self.place([1, 2]) + "next 3\n"), {},
             "the saved place %s is damaged; starting at level 1" % where),
            ("newer", lambda: self.write_state("orvandel progress 9\nplace 4\n"), {},
             "the saved place %s is from a newer Orvandel; starting at level 1 and leaving it as it is" % where),
            ("a folder", lambda: os.makedirs(where), {},
             "cannot read the saved place %s (cannot be read); starting at level 1" % where),
            ("a fifo", lambda: (os.makedirs(os.path.dirname(where)), os.mkfifo(where)), {},
             "cannot read the saved place %s (not a regular file); starting at level 1" % where),
            ("past the end", lambda: self.write_state(self.saved(count + 1)), {},
             "the saved place, level %d, is past the last level of the campaign (%d); starting at level 1"
             % (count + 1, count)),
            ("unwritable", lambda: open(os.path.join(self.base, "state"), "w").close(),
             {"XDG_STATE_HOME": os.path.join(self.base, "state")},
             "cannot keep your place in %s/state/orvandel (Not a directory); playing on without keeping it" % self.base),
            ("no home", lambda: None, {"HOME": None},
             "neither XDG_STATE_HOME nor HOME names a folder; playing without keeping your place"),
        ]
        for name, make, env, line in cases:
            with self.subTest(case=name):
                shutil.rmtree(os.path.join(self.base, ".local"), ignore_errors=True)
                make()
                before = read(where) if name == "newer" else None
                self.extra_env = env
                launcher, folder = self.start([])
                self.assertEqual(self.into_play(folder), [self.started(1)])
                self.assertEqual(self.quit(launcher), 0)
                self.assertEqual(self.said(line), 1, self.log())
                self.assertNotIn("where you left off", self.log())
                if name == "newer":
                    self.assertEqual(read(where), before)
                elif not env and name not in ("a folder", "a fifo"):
                    self.assertEqual(read(where), self.place([]))
                if os.path.isdir(where):
                    os.rmdir(where)

    def test_a_killed_game_leaves_the_place_whole_and_the_next_start_goes_on(self):
        self.write_state(self.place([1], last=1))
        for _ in range(2):
            launcher, folder = self.start([])
            self.assertEqual(self.said("level 2 of the campaign, where you left off; orvandel --new starts over"), 1,
                             self.log())
            self.assertEqual(self.into_play(folder), [self.started(2)])
            game = common.children(launcher.pid)
            os.kill(game[0], signal.SIGKILL)
            self.assertEqual(launcher.wait(timeout=15), 128 + signal.SIGKILL)
            self.assertEqual(read(self.state_file()), self.place([1], last=1))
            self.assertEqual(os.listdir(self.tmp), [])

    def test_new_starts_over_and_keeps_the_place_from_there(self):
        self.write_state(self.place([1, 2], last=2))
        launcher, folder = self.start(["--new"])
        self.assertNotIn("ORVANDEL_LEVELS", self.told)
        self.assertEqual(self.into_play(folder), [self.started(1)])
        self.assertEqual(self.quit(launcher), 0)
        self.assertNotIn("where you left off", self.log())
        self.assertEqual(read(self.state_file()), self.place([]))

    def test_a_full_or_read_only_state_folder_gets_one_line_and_play(self):
        # A folder of its own, mounted in a mount namespace of the launcher's alone.
        unshare = mount_namespace(self)
        state = os.path.join(self.base, "state")
        os.mkdir(state)
        cases = [
            ("full", 'mount -t tmpfs -o size=4k orvandel-state "$STATE" && mkdir "$STATE/orvandel" && '
                     '{ head -c 1048576 /dev/zero > "$STATE/orvandel/filler" 2>/dev/null; true; }',
             "No space left on device"),
            ("read-only", 'mount -t tmpfs -o ro orvandel-state "$STATE"', "Read-only file system"),
        ]
        for name, mount, reason in cases:
            with self.subTest(case=name):
                self.extra_env = {"XDG_STATE_HOME": state, "STATE": state}
                self.wrap = unshare + ["sh", "-c", mount + ' && exec "$0" "$@"']
                launcher, folder = self.start([])
                self.assertEqual(self.into_play(folder), [self.started(1)])
                self.assertEqual(self.quit(launcher), 0)
                line = "cannot keep your place in %s/orvandel (%s); playing on without keeping it" % (state, reason)
                self.assertEqual(self.said(line), 1, self.log())
                self.assertEqual(os.listdir(state), [], "the folder was written outside its mount")

    def test_with_every_level_solved_the_next_start_plays_them_again(self):
        every = range(1, campaign_count() + 1)
        self.write_state(self.place(every))
        launcher, folder = self.start([])
        self.assertEqual(self.said("every level of the campaign is solved; playing it again from level 1"), 1,
                         self.log())
        self.assertEqual(self.into_play(folder), [self.started(1)])
        self.assertEqual(self.quit(launcher), 0)


class Solving(WithPlace):
    """Levels solved through the game's window, with the level tool's solutions."""

    def test_a_solved_level_is_kept_and_the_next_start_shows_the_next_level(self):
        campaign = campaign_file()
        launcher, folder = self.start([])
        self.assertNotIn("ORVANDEL_LEVELS", self.told)
        self.assertEqual(self.into_play(folder), [self.started(1)])
        self.assertEqual(self.solve(folder, campaign, 1), [self.solved(1), self.started(2)])
        self.assertEqual(read(self.state_file()), self.place([1], last=1))
        self.assertEqual(self.quit(launcher), 0)
        launcher, folder = self.start([])
        self.assertEqual(self.said("level 2 of the campaign, where you left off; orvandel --new starts over"), 1,
                         self.log())
        self.assertEqual(self.told["ORVANDEL_LEVELS"], "2-%d" % campaign_count())
        self.assertEqual(self.into_play(folder), [self.started(2)])
        self.assertEqual(self.solve(folder, campaign, 2), [self.solved(2), self.started(3)])
        self.assertEqual(read(self.state_file()), self.place([1, 2], last=2))
        self.assertEqual(self.quit(launcher), 0)
        # --new: level 1 again, nothing solved, and the place is kept from there.
        launcher, folder = self.start(["--new"])
        self.check_game(folder, campaign, "level.txt", None)
        self.assertEqual(self.into_play(folder), [self.started(1)])
        self.assertEqual(read(self.state_file()), self.place([]))
        self.assertEqual(self.solve(folder, campaign, 1), [self.solved(1), self.started(2)])
        self.assertEqual(read(self.state_file()), self.place([1], last=1))
        self.assertEqual(self.quit(launcher), 0)
        self.assertNotIn("where you left off", self.log())

    def test_solving_the_last_level_brings_the_next_start_back_to_level_1(self):
        campaign = campaign_file()
        last = campaign_count()
        launcher, folder = self.start(["--from", str(last)])
        self.assertEqual(self.into_play(folder), [self.started(last)])
        self.assertEqual(read(self.state_file()), self.place([]))
        self.assertEqual(self.solve(folder, campaign, last), [self.solved(last), "end"])
        self.assertEqual(read(self.state_file()), self.place([last]))
        self.assertEqual(self.quit(launcher), 0)
        launcher, folder = self.start([])
        self.assertEqual(self.into_play(folder), [self.started(1)])
        self.assertEqual(self.quit(launcher), 0)
        self.assertNotIn("where you left off", self.log())

    def test_the_first_random_level_played_leads_to_the_second(self):
        launcher, folder = self.start(["--random", "--seed", "7"])
        levels = os.path.join(self.base, "random.txt")
        shutil.copy(os.path.join(folder, "level.txt"), levels)
        self.assertEqual(self.into_play(folder), [self.started(1, levels)])
        self.assertEqual(self.solve(folder, levels, 1), [self.solved(1, levels), self.started(2, levels)])
        self.assertEqual(self.quit(launcher), 0)
        self.assertFalse(os.path.exists(os.path.join(self.base, ".local")), "a random set kept a place")


def edited(path, out, insert=(), append=(), remove=(), change=None):
    """A copy of the level file at path with the level blocks `insert` (before-number, block) put in,
    `append` added at its end, the levels numbered in `remove` taken out, and `change` (number, old
    row, new row) applied; the header's count follows."""
    with open(path) as f:
        text = f.read()
    head, _, body = text.partition("\n\n")
    blocks = body.strip("\n").split("\n\n")
    if change:
        number, old, new = change
        assert old in blocks[number - 1]
        blocks[number - 1] = blocks[number - 1].replace(old, new, 1)
    before = dict(insert)
    made = []
    for n, block in enumerate(blocks, 1):
        if n in before:
            made.append(before[n])
        if n not in remove:
            made.append(block)
    made += list(append)
    header = head.split("\n")
    with open(out, "w") as f:
        f.write("%s\n%d\n\n" % (header[0], len(made)) + "\n\n".join(made) + "\n")
    return out


# Levels of the campaign's grid that are not in it, each solved with one straight piece.
NEW_LEVEL = "8 8\n" + "|XXXXXXXX|\n" * 4 + "|XSaaEXXX|\n" + "|XXXXXXXX|\n" * 3
ANOTHER_LEVEL = "8 8\n" + "|XXXXXXXX|\n" * 2 + "|XXXXSaaE|\n" + "|XXXXXXXX|\n" * 5


class NewCampaign(WithPlace):
    """The campaign of a package that changed it, in a copy of the installed tree whose launcher,
    supervisor and game are the installed ones."""

    def setUp(self):
        super().setUp()
        tree = os.path.join(self.base, "tree")
        bindir = os.path.join(tree, os.path.relpath(os.path.dirname(LAUNCHER), PREFIX))
        libexec = os.path.join(tree, os.path.relpath(os.path.dirname(GAME), PREFIX))
        self.data = os.path.join(tree, os.path.relpath(DATA, PREFIX))
        for folder in (bindir, libexec, self.data):
            os.makedirs(folder)
        shutil.copy(LAUNCHER, bindir)
        os.symlink(TOOL, os.path.join(bindir, "orvandel-levels"))
        for program in (GAME, SUPERVISOR):
            os.symlink(program, os.path.join(libexec, os.path.basename(program)))
        for name in ("img", "sounds"):
            os.symlink(os.path.join(DATA, name), os.path.join(self.data, name))
        shutil.copy(campaign_file(), self.data)
        self.launcher = os.path.join(bindir, "orvandel")
        self.campaign = os.path.join(self.data, "level.txt")

    def progress(self, args=()):
        r = subprocess.run([self.launcher, "--progress"] + list(args), capture_output=True, text=True,
                           env=self.env(False), cwd=self.work, timeout=20)
        self.assertEqual(r.returncode, 0, r.stderr)
        return r.stdout.splitlines()

    def test_a_place_at_level_12_survives_a_level_inserted_before_it_and_one_appended(self):
        old = os.path.join(self.base, "old.txt")
        shutil.copy(self.campaign, old)
        count = campaign_count()
        self.write_state(place_text(old, range(1, 12), key_of(old, 11), file=self.campaign))
        edited(old, self.campaign, insert=[(5, NEW_LEVEL)], append=[ANOTHER_LEVEL])
        self.assertEqual(key_of(self.campaign, 13), key_of(old, 12))
        launcher, folder = self.start([])
        change = "the campaign has new levels; you have solved 11 of %d" % (count + 2)
        self.assertEqual(self.said(change), 1, self.log())
        self.assertEqual(self.said("level 5 of the campaign, where you left off; orvandel --new starts over"), 1)
        # The new level, then past the solved ones to the old level 12, now 13.
        self.assertEqual(self.told["ORVANDEL_LEVELS"], "5,13-%d" % (count + 2))
        self.assertEqual(self.into_play(folder), [self.started(5, self.campaign)])
        window = game_window()
        self.title_becomes(window, "Orvandel - level 5 of %d - %s" % (count + 2, change))
        self.assertEqual(self.solve(folder, self.campaign, 5),
                         [self.solved(5, self.campaign), self.started(13, self.campaign)])
        self.title_becomes(window, "Orvandel - level 13 of %d" % (count + 2))
        self.assertEqual(self.quit(launcher), 0)
        self.assertEqual(read(self.state_file()),
                         place_text(self.campaign, [1, 2, 3, 4, 5] + list(range(6, 13)), key_of(self.campaign, 5)))
        # The change is told once; the next start goes on at the first level not yet solved.
        launcher, folder = self.start([])
        self.assertNotIn("new levels", self.log())
        self.assertEqual(self.said("level 13 of the campaign, where you left off; orvandel --new starts over"), 1)
        self.assertEqual(self.into_play(folder), [self.started(13, self.campaign)])
        self.assertEqual(self.quit(launcher), 0)

    def test_a_first_format_place_is_carried_over_once(self):
        count = campaign_count()
        changed = edited(campaign_file(), os.path.join(self.base, "changed.txt"), insert=[(2, NEW_LEVEL)])
        cases = [
            # the campaign, the saved place, what --progress says
            ("as it was saved", campaign_file(), self.saved(12),
             ["solved 11 of %d: 1-11" % count, "not yet solved: 12-%d" % count, "the next start plays level 12"]),
            ("changed since", changed, self.saved(12),
             ["the campaign has changed since your place was saved; levels 1 to 11 count as solved",
              "solved 11 of %d: 1-11" % (count + 1), "not yet solved: 12-%d" % (count + 1),
              "the next start plays level 12"]),
            ("changed since, at level 1", changed, self.saved(1),
             ["the campaign has changed since your place was saved; starting at level 1",
              "solved 0 of %d: none" % (count + 1), "not yet solved: 1-%d" % (count + 1),
              "the next start plays level 1"]),
        ]
        for name, level_file, saved, said in cases:
            with self.subTest(case=name):
                shutil.copy(level_file, self.campaign)
                self.write_state(saved)
                shown = self.progress()
                self.assertEqual(shown[1:-1], said)
                self.assertEqual(shown[0], "the campaign, " + os.path.realpath(self.campaign))
                self.assertEqual(shown[-1], "kept in " + self.state_file())
                self.assertEqual(read(self.state_file()), saved, "--progress wrote the place")
        # A start carries the place over, once: it is kept in the second format from then on.
        shutil.copy(changed, self.campaign)
        self.write_state(self.saved(12))
        launcher, folder = self.start([])
        self.assertEqual(self.said("the campaign has changed since your place was saved; "
                                   "levels 1 to 11 count as solved"), 1, self.log())
        self.assertEqual(self.into_play(folder), [self.started(12, self.campaign)])
        self.title_becomes(game_window(), "Orvandel - level 12 of %d - the campaign has changed; "
                           "you have solved 11 of %d" % (count + 1, count + 1))
        self.assertEqual(self.quit(launcher), 0)
        self.assertEqual(read(self.state_file()), place_text(self.campaign, range(1, 12), key_of(self.campaign, 11)))
        self.assertEqual(self.progress()[1], "solved 11 of %d: 1-11" % (count + 1))

    def test_progress_says_what_is_solved_after_each_kind_of_change(self):
        old = os.path.join(self.base, "old.txt")
        shutil.copy(self.campaign, old)
        count = campaign_count()
        row = "|XXSaaEXX|"  # level 1's one open row
        cases = [
            # the campaign now, what the saved place had solved (numbers of the old campaign), and
            # what --progress says
            ("as it was", old, [1, 2, 4], None,
             ["solved 3 of %d: 1-2, 4" % count, "not yet solved: 3, 5-%d" % count, "the next start plays level 3"]),
            ("nothing solved", old, [], None,
             ["solved 0 of %d: none" % count, "not yet solved: 1-%d" % count, "the next start plays level 1"]),
            ("a level removed", edited(old, os.path.join(self.base, "removed.txt"), remove=[2]), [1, 2, 3], None,
             ["the campaign has changed; you have solved 2 of %d" % (count - 1), "solved 2 of %d: 1-2" % (count - 1),
              "not yet solved: 3-%d" % (count - 1), "the next start plays level 3"]),
            ("a level edited", edited(old, os.path.join(self.base, "edit.txt"), change=(1, row, "|XSaaEXXX|")),
             [1, 2], None,
             ["the campaign has new levels; you have solved 1 of %d" % count, "solved 1 of %d: 2" % count,
              "not yet solved: 1, 3-%d" % count, "the next start plays level 1"]),
            ("every level solved, the last one last", old, range(1, count + 1), count,
             ["solved %d of %d: 1-%d" % (count, count, count), "not yet solved: none",
              "the next start plays level 1"]),
            ("every level solved, level 5 last", old, range(1, count + 1), 5,
             ["solved %d of %d: 1-%d" % (count, count, count), "not yet solved: none",
              "the next start plays level 6"]),
        ]
        for name, level_file, solved, last, said in cases:
            with self.subTest(case=name):
                shutil.copy(level_file, self.campaign)
                self.write_state(place_text(old, solved, key_of(old, last) if last else None, file=self.campaign))
                self.assertEqual(self.progress()[1:-1], said)


class Lifetime(Game):
    def test_a_launcher_killed_outright_takes_the_game_and_the_next_start_its_folder(self):
        launcher, folder = self.start(["--levels", THREE])
        game = common.children(launcher.pid)
        launcher.kill()
        launcher.wait()
        def gone():
            try:  # a zombie is gone too: it runs nothing and only waits to be reaped
                return all(read("/proc/%d/stat" % p).rsplit(")", 1)[1].split()[0] == "Z" for p in game)
            except OSError:
                return all(not os.path.exists("/proc/%d" % p) for p in game)
        self.assertTrue(common.wait_for(gone, 1.0, 0.02), "the game outlived its launcher by a second")
        self.assertEqual(os.listdir(self.tmp), [os.path.basename(folder)])
        launcher, second = self.start(["--levels", THREE])
        self.assertEqual(os.listdir(self.tmp), [os.path.basename(second)])
        self.assertEqual(self.quit(launcher), 0)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_other_signals_end_the_game_and_remove_the_folder(self):
        for sig in (signal.SIGQUIT, signal.SIGUSR1, signal.SIGUSR2, signal.SIGALRM):
            with self.subTest(signal=sig.name):
                launcher, folder = self.start([])
                game = common.children(launcher.pid)
                launcher.send_signal(sig)
                self.assertEqual(launcher.wait(timeout=15), 128 + sig)
                self.assertFalse(os.path.exists(folder))
                self.assertTrue(all(not os.path.exists("/proc/%d" % p) for p in game), "the game is still running")

    def test_a_relative_tmpdir_is_taken_from_the_current_folder(self):
        os.mkdir(os.path.join(self.work, "rel"))
        self.extra_env = {"TMPDIR": "rel"}
        launcher, folder = self.start(["--levels", THREE])
        self.assertEqual(os.path.dirname(folder), os.path.join(self.work, "rel"))
        self.assertEqual(self.quit(launcher), 0)
        self.assertEqual(os.listdir(os.path.join(self.work, "rel")), [])

    def test_a_tmpdir_that_cannot_hold_the_folder_gets_one_line_and_status_1(self):
        missing = os.path.join(self.base, "missing")
        env = self.env(False)
        env["TMPDIR"] = missing
        r = subprocess.run([LAUNCHER], capture_output=True, text=True, env=env, cwd=self.work, timeout=20)
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertEqual(r.stderr, "orvandel: cannot make a scratch folder in %s (No such file or directory); "
                                   "set TMPDIR to a folder you may write in\n" % missing)
        self.assertFalse(os.path.exists(self.audio), "the game started")

    def test_a_full_tmpdir_gets_one_line_and_status_1(self):
        full = os.path.join(self.base, "full")
        os.mkdir(full)
        env = self.env(False)
        env["TMPDIR"] = full
        fill = 'mount -t tmpfs -o size=4k orvandel-tmp "$TMPDIR" && { head -c 1048576 /dev/zero > "$TMPDIR/filler" 2>/dev/null; ' \
               'exec "$0" "$@"; }'
        r = subprocess.run(mount_namespace(self) + ["sh", "-c", fill, LAUNCHER, "--levels", THREE, "--from", "2"],
                           capture_output=True, text=True, env=env, cwd=self.work, timeout=20)
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertEqual(r.stderr, "orvandel: cannot make a scratch folder in %s (No space left on device); "
                                   "set TMPDIR to a folder you may write in\n" % full)
        self.assertFalse(os.path.exists(self.audio), "the game started")


class PlayersFile(WithPlace):
    def test_the_games_lines_name_the_players_file_with_its_own_numbers(self):
        bad = os.path.join(self.work, "bad.txt")
        lines = lines_from(THREE, 1).split("\n")
        lines[20] = "|XX"  # line 21, the second row of level 3
        with open(bad, "w") as f:
            f.write("\n".join(lines))
        check = common.run([TOOL, "check", bad])
        wanted = [l for l in check.stdout.splitlines() if "row" in l]
        self.assertEqual(len(wanted), 1, check.stdout)
        for args in ([], ["--from", "2"], ["--from", "3"]):
            with self.subTest(args=args):
                launcher, folder = self.start(["--levels", bad, "--new"] if not args else ["--levels", bad] + args)
                self.into_play(folder)
                self.assertTrue(common.wait_for(lambda: wanted[0] in self.log(), 10), self.log())
                self.assertEqual(self.quit(launcher), 0)
                self.assertNotIn("level.txt", self.log())

    def test_a_header_counting_too_few_levels_is_told_with_the_files_count(self):
        # Three blocks under a count of two: the game's warning counts the file's levels.
        short = os.path.join(self.work, "short.txt")
        with open(short, "w") as f:
            f.write(lines_from(THREE, 1).replace("\n3\n", "\n2\n", 1))
        check = common.run([TOOL, "check", short])
        wanted = [l for l in check.stdout.splitlines() if "the header counts 2 levels" in l]
        self.assertEqual(len(wanted), 1, check.stdout)
        for args in (["--new"], ["--from", "2"]):
            with self.subTest(args=args):
                launcher, folder = self.start(["--levels", short] + args)
                self.into_play(folder)
                self.assertEqual(self.quit(launcher), 0)
                said = [l for l in self.log().splitlines() if "the header counts" in l]
                self.assertEqual(said, [wanted[0]], self.log())

    def test_a_file_is_read_afresh_at_each_new_game(self):
        # No playable level: the closing picture comes at once, and a click after it starts a new game.
        path = os.path.join(self.work, "draft.txt")
        with open(path, "w") as f:
            f.write("0 100 240 240\n1\n5 5\n|XXXXX|\n|XXXXX|\n|XaaEX|\n|XXXXX|\n|XXXXX|\n")
        launcher, folder = self.start(["--levels", path])
        window = game_window()
        for _ in range(2):
            common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
            common.wait_for(lambda: False, 0.5)
        self.assertTrue(common.wait_for(lambda: "%s: no playable level" % path in self.log(), 10), self.log())
        with open(path, "w") as f:
            f.write("0 100 240 240\n1\n5 5\n|XXXXX|\n|XXXXX|\n|XaaEX|\n|XXX|\n|XXXXX|\n")
        common.wait_for(lambda: False, 4)  # the closing picture waits a few seconds for a click
        common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
        self.assertTrue(common.wait_for(lambda: "%s:7: level 1, row 4:" % path in self.log(), 10), self.log())
        self.assertEqual(self.quit(launcher), 0)

    def test_an_edit_made_while_a_later_level_is_played_shows_at_the_next_new_game(self):
        draft = os.path.join(self.work, "draft.txt")
        shutil.copy(THREE, draft)
        launcher, folder = self.start(["--levels", draft, "--from", "3"])
        self.assertEqual(self.into_play(folder), [self.started(3, THREE)])
        # Level 1 gets a short row while level 3 is played; the game's next new game reads the
        # file again, and its line names the file with the file's own numbers.
        lines = lines_from(THREE, 1).split("\n")
        lines[4] = "|XX"
        with open(draft, "w") as f:
            f.write("\n".join(lines))
        check = common.run([TOOL, "check", draft])
        wanted = [l for l in check.stdout.splitlines() if "row" in l]
        self.assertEqual(len(wanted), 1, check.stdout)
        self.assertEqual(self.solve(folder, THREE, 3), [self.solved(3, THREE), "end"])
        window = game_window()
        common.wait_for(lambda: False, 4)  # the closing picture waits a few seconds for a click
        common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
        self.assertTrue(common.wait_for(lambda: wanted[0] in self.log(), 10), self.log())
        self.assertEqual(self.quit(launcher), 0)

    def test_an_edited_file_keeps_the_progress_of_the_levels_it_still_holds(self):
        # Level 3 is solved; level 1 is edited while the closing picture shows, and the new level 1
        # solved in the game's next new game. Both are kept, by what they are.
        draft = os.path.join(self.work, "draft.txt")
        shutil.copy(THREE, draft)
        launcher, folder = self.start(["--levels", draft, "--from", "3"])
        self.into_play(folder)
        self.assertEqual(self.solve(folder, draft, 3), [self.solved(3, draft), "end"])
        old = os.path.join(self.base, "old.txt")
        shutil.copy(draft, old)
        edited(old, draft, change=(1, "|SaaEX|", "|XSaaE|"))
        window = game_window()
        common.wait_for(lambda: False, 4)  # the closing picture waits a few seconds for a click
        before = len(self.records(folder))
        common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
        self.assertTrue(common.wait_for(lambda: len(self.records(folder)) > before, 10), self.log())
        self.assertEqual(self.records(folder)[before:], [self.started(1, draft)])
        self.assertEqual(self.solve(folder, draft, 1), [self.solved(1, draft), self.started(2, draft)])
        self.assertEqual(self.quit(launcher), 0)
        name = "draft.txt-%s" % fnv(os.path.realpath(draft).encode())
        self.assertEqual(read(self.state_file(name)).split("\n")[3:5],
                         ["solved " + k for k in sorted([key_of(draft, 1), key_of(draft, 3)])])
        launcher, folder = self.start(["--levels", draft])
        self.assertEqual(self.said("%s has changed; you have solved 2 of 3" % draft), 1, self.log())
        self.assertEqual(self.said("level 2 of %s, where you left off; orvandel --new starts over" % draft), 1)
        self.assertEqual(self.into_play(folder), [self.started(2, draft)])
        self.assertEqual(self.quit(launcher), 0)

    def test_a_level_file_past_the_size_limit_gets_the_games_line_at_once(self):
        big = os.path.join(self.work, "big.txt")
        with open(big, "wb") as f:
            f.truncate(1 << 30)
        r = self.run_launcher(["--levels", big, "--from", "2"])
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertEqual(r.stderr, "orvandel: %s: larger than 16 MB, the most a level file may hold\n" % big)
        self.assertEqual(os.listdir(self.tmp), [])

    def test_a_large_file_plays_its_last_level(self):
        # 2000 levels in 15 MB: the game reads past the first 1999 without building them.
        many = os.path.join(self.work, "many.txt")
        write_many(many)
        launcher, folder = self.start(["--levels", many, "--from", "2000"])
        self.assertEqual(self.told["ORVANDEL_LEVELS"], "2000-")
        self.assertEqual(self.into_play(folder), [self.started(2000, many)])
        self.assertEqual(self.quit(launcher), 0)


def write_many(path, count=2000):
    """`count` small levels padded to 15 MB."""
    block = "5 5\n|XXXXX|%s\n|XXXXX|%s\n|SaaaE|%s\n|XXXXX|%s\n|XXXXX|%s\n"
    padding = " " * 1500
    with open(path, "w") as f:
        f.write("0 100 240 240\n%d\n" % count + (block % ((padding,) * 5)) * count)


class Reading(Scratch):
    """The supervisor on large and hostile level files: the installed supervisor with a stand-in
    for the game that keeps what it was told, under a hard time limit and an address-space limit,
    its peak memory read from the kernel."""

    def supervise(self, levels, from_level):
        game = os.path.join(self.base, "game.sh")
        with open(game, "w") as f:
            f.write('#!/bin/sh\nenv | grep "^ORVANDEL_LEVEL" | sort > "$KEPT"\n')
        os.chmod(game, 0o755)
        kept = os.path.join(self.base, "kept.txt")
        env = self.env(False)
        env["KEPT"] = kept
        peak = os.path.join(self.base, "peak")
        # GNU time forks the run from itself, so the peak is the run's, not this test's.
        # An address-space limit as well, but not for a sanitizer build, which maps terabytes of shadow.
        limit = [] if "ASAN_OPTIONS" in os.environ else ["prlimit", "--as=%d" % (512 << 20)]
        argv = ["/usr/bin/time", "-f", "%M", "-o", peak] + limit + [SUPERVISOR, DATA, game, TOOL, "--levels", levels]
        argv += ["--from", str(from_level)] if from_level else []
        out, err = os.path.join(self.base, "out"), os.path.join(self.base, "err")
        with open(out, "w") as o, open(err, "w") as e:
            run = subprocess.Popen(argv, stdout=o, stderr=e, cwd=self.work, env=env, start_new_session=True)
        try:
            run.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(run.pid, signal.SIGKILL)
            run.wait()
            self.fail("the supervisor took more than 20 s on %s" % levels)
        with open(peak) as f:
            peak = int(f.read().split()[-1]) * 1024
        self.assertEqual(os.listdir(self.tmp), [], "a scratch folder was left behind")
        told = read(kept) if os.path.exists(kept) else None
        if os.path.exists(kept):
            os.unlink(kept)
        return run.returncode, read(out), read(err), told, peak

    def test_each_file_is_read_or_refused_in_bounded_time_and_memory(self):
        big_levels = os.path.join(self.work, "many.txt")
        write_many(big_levels)
        sparse = os.path.join(self.work, "sparse.txt")
        with open(sparse, "wb") as f:
            f.truncate(1 << 30)
        over = os.path.join(self.work, "over.txt")
        with open(over, "w") as f:
            f.write("0 100 240 240\n1\n5 5\n|XXXXX|\n|XXXXX|\n|SaaaE|\n|XXXXX|\n|XXXXX|\n")
            f.write(" " * (16 * 1024 * 1024 + 1 - f.tell()))
        refused = "orvandel: %s: larger than 16 MB, the most a level file may hold\n"
        told = ("ORVANDEL_LEVELS=%s\nORVANDEL_LEVEL_FILE=" + os.path.realpath(big_levels) + "\nORVANDEL_LEVEL_NAME=" +
                big_levels + "\n")
        mb = 1 << 20
        cases = [
            # name, file, --from, status, standard error, what the game was told, and the memory
            # the supervisor may take beyond a small file's: a few buffers, far less than the file
            ("1 GB sparse, --from 2", sparse, 2, 1, refused % sparse, None, 4 * mb),
            ("16 MB and a byte, --from 2", over, 2, 1, refused % over, None, 4 * mb),
            ("15 MB of levels, --from the last", big_levels, 2000, 0, "", told % "2000-", 4 * mb),
            ("15 MB of levels, --from 2", big_levels, 2, 0, "", told % "2-", 4 * mb),
            ("15 MB of levels, from the start", big_levels, None, 0, "",
             "ORVANDEL_LEVEL_FILE=%s\nORVANDEL_LEVEL_NAME=%s\n" % (os.path.realpath(big_levels), big_levels), 4 * mb),
        ]
        # What the supervisor takes to read a small file: its libraries and the game's data.
        base = self.supervise(THREE, 2)[4]
        for name, path, start, status, err, game_told, most in cases:
            with self.subTest(case=name):
                got = self.supervise(path, start)
                self.assertEqual(got[:3], (status, "", err))
                self.assertEqual(got[3], game_told)
                self.assertLess(got[4], base + most, "peak memory %.1f MB, %.1f MB for a small file"
                                % (got[4] / mb, base / mb))


class Random(Game):
    def levels(self, args):
        launcher, folder = self.start(args)
        with open(os.path.join(folder, "level.txt")) as f:
            text = f.read()
        self.assertEqual(self.quit(launcher), 0)
        log = self.log()
        said = [l for l in log.splitlines() if l.startswith("orvandel: random puzzles")]
        self.assertEqual(len(said), 1)
        self.assertNotIn("draft", log, "the level tool's progress reached the player")
        seed = said[0].split()[5].rstrip(";")
        self.assertEqual(self.told["ORVANDEL_TITLE"], "Orvandel - random puzzles, seed " + seed)
        return text, seed

    def test_a_seed_gives_the_same_ten_levels_and_the_seed_is_said(self):
        first, seed = self.levels(["--random"])
        self.assertEqual(first.split()[4], "10")
        again, said = self.levels(["--random", "--seed", seed])
        self.assertEqual((again, said), (first, seed))
        other, _ = self.levels(["--random", "--seed", str((int(seed) + 1) % 1000000000)])
        self.assertNotEqual(other, first)
        self.assertFalse(os.path.exists(os.path.join(self.base, ".local")), "a random set kept a place")


class Titles(WithPlace):
    """The window's title on a desktop of its own: an X server and a real window manager."""

    def desktop(self, manager, size):
        read_end, write_end = os.pipe()
        server = subprocess.Popen(["Xvfb", "-displayfd", str(write_end), "-screen", "0", size + "x24",
                                   "-nolisten", "tcp", "-noreset"], pass_fds=[write_end],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.addCleanup(lambda: (server.kill(), server.wait()))
        with os.fdopen(read_end) as numbers:
            display = ":" + numbers.readline().strip()
        self.assertNotEqual(display, ":", "Xvfb named no display")
        old = os.environ.get("DISPLAY")
        os.environ["DISPLAY"] = display
        self.addCleanup(lambda: os.environ.__setitem__("DISPLAY", old) if old else os.environ.pop("DISPLAY"))
        args = ["-use_titlebar", "no"] if manager == "matchbox-window-manager" else []
        wm = subprocess.Popen([manager] + args, stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        self.addCleanup(lambda: (wm.kill(), wm.wait()))
        self.assertTrue(common.wait_for(lambda: common.run(["wmctrl", "-m"]).returncode == 0, 10),
                        manager + " did not start")

    def test_the_title_names_the_level_on_the_play_screen_alone(self):
        # matchbox fills the screen with the window, so its screen is the window's size, where the
        # level tool's clicks land.
        for manager, size in (("openbox", "1280x1024"), ("matchbox-window-manager", "800x600")):
            with self.subTest(manager=manager):
                self.desktop(manager, size)
                launcher, folder = self.start(["--levels", THREE, "--from", "2"])
                window = common.find_window("Orvandel", 20)
                self.assertIsNotNone(window, "no window titled Orvandel on the start screen")
                self.assertEqual(self.into_play(folder), [self.started(2, THREE)])
                self.title_becomes(window, "Orvandel - three.txt - level 2 of 3")
                self.assertEqual(self.solve(folder, THREE, 2), [self.solved(2, THREE), self.started(3, THREE)])
                self.title_becomes(window, "Orvandel - three.txt - level 3 of 3")
                self.assertEqual(self.solve(folder, THREE, 3), [self.solved(3, THREE), "end"])
                self.title_becomes(window, "Orvandel")
                self.assertEqual(self.quit(launcher), 0)
                self.doCleanups()


class GameAlone(Scratch):
    """The installed game without its launcher writes no file and keeps its plain title, unless it
    is told otherwise."""

    def files(self):
        return sorted(os.path.join(d, f) for d, _, names in os.walk(self.base) for f in names)

    def play(self, folder, env, log):
        """The game started in folder, taken past its splash and instructions; its window."""
        with open(log, "wb") as out:
            game = subprocess.Popen([GAME], cwd=folder, env=env, stdout=out, stderr=subprocess.STDOUT)
        self.addCleanup(lambda: game.poll() is None and (game.kill(), game.wait()))
        window = common.find_window("Orvandel", 20)
        self.assertIsNotNone(window, read(log))
        for _ in range(2):
            common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
            time.sleep(0.5)
        # Play has started once the play screen's pictures are loaded.
        self.assertTrue(common.wait_for(lambda: "shape7.png" in read(log), 10), read(log))
        return game, window

    def test_the_game_writes_nothing_and_keeps_its_title_unless_told(self):
        folder = os.path.join(self.work, "game")
        os.mkdir(folder)
        for name in ("img", "sounds"):
            os.symlink(os.path.join(DATA, name), os.path.join(folder, name))
        os.symlink(THREE, os.path.join(folder, "level.txt"))
        record = os.path.join(self.tmp, "record")
        log = os.path.join(self.base, "game.log")
        for asked in (False, True):
            with self.subTest(asked=asked):
                env = self.env()
                if asked:
                    env["ORVANDEL_PROGRESS_FILE"] = record
                before = self.files()
                game, window = self.play(folder, env, log)
                if asked:
                    self.assertTrue(common.wait_for(lambda: os.path.exists(record), 10), read(log))
                # Long enough for a title to have been set, were one to be.
                time.sleep(0.5)
                self.assertEqual(title_of(window), "Orvandel")
                common.run(["xdotool", "key", "Escape"])
                self.assertEqual(game.wait(timeout=15), 0)
                made = sorted(set(self.files()) - set(before) - {log, self.audio})
                self.assertEqual(made, [record] if asked else [])
                if asked:
                    self.assertEqual(read(record), "start 1 %s\n" % key_of(THREE, 1))

    def test_the_game_plays_the_file_levels_and_title_it_is_told(self):
        folder = os.path.join(self.work, "game")
        os.mkdir(folder)
        for name in ("img", "sounds"):
            os.symlink(os.path.join(DATA, name), os.path.join(folder, name))
        record = os.path.join(self.tmp, "record")
        log = os.path.join(self.base, "game.log")
        env = self.env()
        env.update({"ORVANDEL_LEVEL_FILE": THREE, "ORVANDEL_LEVEL_NAME": "my levels", "ORVANDEL_LEVELS": "1,3",
                    "ORVANDEL_TITLE": "Orvandel - mine", "ORVANDEL_TITLE_NOTE": "a note",
                    "ORVANDEL_PROGRESS_FILE": record})
        game, window = self.play(folder, env, log)
        self.assertTrue(common.wait_for(lambda: title_of(window) == "Orvandel - mine - level 1 of 3 - a note", 5),
                        title_of(window))
        self.assertEqual(read(record), "start 1 %s\n" % key_of(THREE, 1))
        common.run(["xdotool", "key", "Escape"])
        self.assertEqual(game.wait(timeout=15), 0)
        self.assertEqual(sorted(os.listdir(folder)), ["img", "sounds"])


class DesktopActions(unittest.TestCase):
    def test_new_game_and_random_puzzles_run_the_launcher_with_their_option(self):
        import configparser
        parser = configparser.RawConfigParser(interpolation=None, delimiters=("=",))
        parser.optionxform = str
        parser.read(os.path.join(PREFIX, "share/applications/%s.desktop" % ARGS.app_id), encoding="utf-8")
        main = common.exec_argv(parser["Desktop Entry"]["Exec"])
        self.assertEqual(parser["Desktop Entry"]["Actions"], "new-game;random-puzzles;")
        for action, name, option in [("new-game", "New game", "--new"), ("random-puzzles", "Random puzzles", "--random")]:
            group = parser["Desktop Action " + action]
            self.assertEqual(group["Name"], name)
            self.assertEqual(common.exec_argv(group["Exec"]), main + [option])


if __name__ == "__main__":
    # LAUNCHER_TESTS="Solving Place.test_new_starts_over..." runs only those.
    unittest.main(argv=[sys.argv[0], "-v"] + os.environ.get("LAUNCHER_TESTS", "").split())
