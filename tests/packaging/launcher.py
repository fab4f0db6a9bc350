"""The installed launcher, driven as a player and a level author drive it: help and version without a
window or music, one line and status 2 for every wrong command line, and --levels / --from playing
in a scratch folder that holds just the levels asked for and is gone when the game ends.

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
        for args, wanted in [(["--help"], "--levels FILE"), (["-h"], "--from N"),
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
        accepted = "accepted: --levels FILE, --from N, --new, --random, --seed S, --help, --version"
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
        launcher = subprocess.Popen(getattr(self, "wrap", []) + [LAUNCHER] + args, stdout=log,
                                    stderr=subprocess.STDOUT, env=self.env(), cwd=self.work)
        log.close()
        self.addCleanup(lambda: launcher.poll() is None and (launcher.kill(), launcher.wait()))
        game = common.wait_for(lambda: [p for p in common.children(launcher.pid) if runs_game(p)], 10)
        self.assertTrue(game, "the launcher started no game")
        folder = os.readlink("/proc/%d/cwd" % game[0])
        # The game started its music, so a launcher that starts none is seen to start none.
        self.assertTrue(common.wait_for(lambda: os.path.exists(self.audio), 10), "no music")
        return launcher, folder

    def quit(self, launcher):
        window = common.find_window("Orvandel", 20)
        self.assertIsNotNone(window, "no game window")
        common.run(["xdotool", "mousemove", "--window", window, "400", "300"])
        common.run(["xdotool", "key", "Escape"])
        return launcher.wait(timeout=15)

    def check_folder(self, folder, level_text):
        self.assertEqual(os.path.dirname(folder), self.tmp)
        with open(os.path.join(folder, "level.txt")) as f:
            self.assertEqual(f.read(), level_text)
        for name in ("img", "sounds"):
            self.assertEqual(os.path.realpath(os.path.join(folder, name)), os.path.realpath(os.path.join(DATA, name)))
        self.assertEqual(sorted(os.listdir(folder)), ["img", "level.txt", "sounds"])


class Playing(Game):
    def test_levels_and_from_play_just_the_levels_asked_for(self):
        # An awkward name: spaces, quotes, a leading dash and shell syntax, all taken literally.
        awkward = "-lev els $(touch pwned) 'q'.txt"
        shutil.copy(THREE, os.path.join(self.work, awkward))
        three = lines_from(THREE, 1)
        # A slice keeps each of the file's lines on its line number: the header up to its count, blank
        # lines where the levels before the first one asked for stood, then the file as written.
        cases = [
            (["--levels", THREE], three),
            (["--levels", THREE, "--from", "1"], three),
            (["--levels", THREE, "--from", "2"], "0 100 240 240\n2" + "\n" * 10 + lines_from(THREE, 12)),
            (["--levels=" + awkward, "--from=3"], "0 100 240 240\n1" + "\n" * 17 + lines_from(THREE, 19)),
            (["--levels", LEFT_OUT, "--from", "1"], lines_from(LEFT_OUT, 1)),
            (["--levels", LEFT_OUT, "--from", "2"], "0 100 240 240 1" + "\n" * 12 + lines_from(LEFT_OUT, 13)),
        ]
        for args, text in cases:
            with self.subTest(args=args):
                launcher, folder = self.start(args)
                self.check_folder(folder, text)
                self.assertEqual(self.quit(launcher), 0)
                self.assertFalse(os.path.exists(folder))
                self.assertEqual(os.listdir(self.tmp), [])
        self.assertFalse(os.path.exists(os.path.join(self.work, "pwned")))

    def test_from_starts_later_in_the_campaign(self):
        with open(os.path.join(DATA, "level.txt")) as f:
            campaign = f.read()
        header = campaign.split()[:5]
        launcher, folder = self.start(["--from", "2"])
        with open(os.path.join(folder, "level.txt")) as f:
            sliced = f.read().split("\n")
        self.assertEqual(sliced[0].split(), header[:4])
        self.assertEqual(int(sliced[1]), int(header[4]) - 1)
        # Every other line is blank or the campaign's own line on the same line number, and the
        # campaign's last lines are all there.
        lines = campaign.split("\n")
        self.assertEqual(len(sliced), len(lines))
        self.assertTrue(all(a in ("", b) for a, b in zip(sliced[2:], lines[2:])))
        self.assertEqual(sliced[-8:], lines[-8:])
        self.assertLess(len("".join(sliced)), len("".join(lines)))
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


def fnv(data):
    """FNV-1a, 64 bits, as 16 hex digits: how a saved place tells its level file's bytes."""
    h = 14695981039346656037
    for byte in data:
        h = ((h ^ byte) * 1099511628211) & 0xFFFFFFFFFFFFFFFF
    return "%016x" % h


def campaign_bytes():
    with open(os.path.join(DATA, "level.txt"), "rb") as f:
        return f.read()


class WithPlace(Game):
    """The player's place, kept under XDG_STATE_HOME (here HOME/.local/state, the default)."""

    def state_file(self):
        return os.path.join(self.base, ".local/state/orvandel/campaign.progress")

    def write_state(self, text):
        os.makedirs(os.path.dirname(self.state_file()), exist_ok=True)
        with open(self.state_file(), "w") as f:
            f.write(text)

    def saved(self, next_level):
        return "orvandel progress 1\nfile %s\nlevels %s\nnext %d\n" % (
            os.path.realpath(os.path.join(DATA, "level.txt")), fnv(campaign_bytes()), next_level)

    def log(self):
        with open(os.path.join(self.base, "game.log"), errors="replace") as f:
            return f.read()

    def into_play(self, launcher, folder):
        """Past the splash and the instructions; the levels the game then reports starting."""
        window = common.find_window("Orvandel", 20)
        self.assertIsNotNone(window, "no game window")
        for _ in range(2):
            common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
            common.wait_for(lambda: False, 0.5)
        record = os.path.join(folder, "progress")
        self.assertTrue(common.wait_for(lambda: os.path.exists(record), 10), "play never started:\n" + self.log())
        with open(record) as f:
            return f.read().split()

    def records(self, folder):
        try:
            with open(os.path.join(folder, "progress")) as f:
                return f.read().split()
        except OSError:
            return []

    def solve(self, folder, level_file, number):
        """Plays the game's level `number` of level_file with the level tool's solution, as clicks
        and presses of Z, and waits for the game to start the level after it (or its end screen)."""
        moves = common.run([ARGS.moves, level_file, str(number)])
        self.assertEqual(moves.returncode, 0, moves.stderr)
        window = common.find_window("Orvandel", 20)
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
        self.assertTrue(common.wait_for(lambda: len(self.records(folder)) > before, 10),
                        "level %d of %s stayed unsolved:\n%s" % (number, level_file, self.log()))
        return self.records(folder)[before:]



class Place(WithPlace):
    def test_each_bad_saved_place_gets_one_line_and_play_from_level_1(self):
        where = self.state_file()
        count = int(campaign_bytes().split()[4])
        cases = [
            ("damaged", lambda: self.write_state("orvandel progress one\n"), {},
             "the saved place %s is damaged; starting at level 1" % where),
            ("cut short", lambda: self.write_state(self.saved(3)[:-9]), {},
             "the saved place %s is damaged; starting at level 1" % where),
            ("newer", lambda: self.write_state("orvandel progress 9\nplace 4\n"), {},
             "the saved place %s is from a newer Orvandel; starting at level 1 and leaving it as it is" % where),
            ("a folder", lambda: os.makedirs(where), {},
             "cannot read the saved place %s (cannot be read); starting at level 1" % where),
            ("a fifo", lambda: (os.makedirs(os.path.dirname(where)), os.mkfifo(where)), {},
             "cannot read the saved place %s (not a regular file); starting at level 1" % where),
            ("changed", lambda: self.write_state(self.saved(3).replace(fnv(campaign_bytes()), "0" * 16)), {},
             "the campaign has changed since your place was saved; starting at level 1"),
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
                self.assertEqual(self.into_play(launcher, folder), ["1"])
                self.assertEqual(self.quit(launcher), 0)
                self.assertEqual(self.log().count("orvandel: " + line + "\n"), 1, self.log())
                self.assertNotIn("where you left off", self.log())
                if name == "newer":
                    self.assertEqual(read(where), before)
                elif not env and name not in ("a folder", "a fifo"):
                    self.assertEqual(read(where), self.saved(1))
                if os.path.isdir(where):
                    os.rmdir(where)

    def test_a_killed_game_leaves_the_place_whole_and_the_next_start_goes_on(self):
        self.write_state(self.saved(2))
        for _ in range(2):
            launcher, folder = self.start([])
            self.assertIn("orvandel: level 2 of the campaign, where you left off; orvandel --new starts over\n",
                          self.log())
            self.assertEqual(self.into_play(launcher, folder), ["1"])
            game = common.children(launcher.pid)
            os.kill(game[0], signal.SIGKILL)
            self.assertEqual(launcher.wait(timeout=15), 128 + signal.SIGKILL)
            with open(self.state_file()) as f:
                self.assertEqual(f.read(), self.saved(2))
            self.assertEqual(os.listdir(self.tmp), [])

    def test_new_starts_over_and_keeps_the_place_from_there(self):
        self.write_state(self.saved(3))
        launcher, folder = self.start(["--new"])
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        self.assertEqual(self.quit(launcher), 0)
        self.assertNotIn("where you left off", self.log())
        with open(self.state_file()) as f:
            self.assertEqual(f.read(), self.saved(1))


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
                self.assertEqual(self.into_play(launcher, folder), ["1"])
                self.assertEqual(self.quit(launcher), 0)
                line = "orvandel: cannot keep your place in %s/orvandel (%s); playing on without keeping it\n" % (
                    state, reason)
                self.assertEqual(self.log().count(line), 1, self.log())
                self.assertEqual(os.listdir(state), [], "the folder was written outside its mount")


def campaign_count():
    return int(campaign_bytes().split()[4])


class Solving(WithPlace):
    """Levels solved through the game's window, with the level tool's solutions."""

    def test_a_solved_level_is_kept_and_the_next_start_shows_the_next_level(self):
        campaign = os.path.join(DATA, "level.txt")
        launcher, folder = self.start([])
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        self.assertEqual(self.solve(folder, campaign, 1), ["2"])
        self.assertEqual(read(self.state_file()), self.saved(2))
        self.assertEqual(self.quit(launcher), 0)
        # Level 2 shows: the campaign's level 2 solution solves the first level the game plays.
        launcher, folder = self.start([])
        self.assertEqual(self.log().count(
            "orvandel: level 2 of the campaign, where you left off; orvandel --new starts over\n"), 1, self.log())
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        self.assertEqual(self.solve(folder, campaign, 2), ["2"])
        self.assertEqual(read(self.state_file()), self.saved(3))
        self.assertEqual(self.quit(launcher), 0)
        # --new: level 1 again, and the place is kept from there.
        launcher, folder = self.start(["--new"])
        self.assertEqual(os.path.realpath(os.path.join(folder, "level.txt")), os.path.realpath(campaign))
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        self.assertEqual(read(self.state_file()), self.saved(1))
        self.assertEqual(self.solve(folder, campaign, 1), ["2"])
        self.assertEqual(read(self.state_file()), self.saved(2))
        self.assertEqual(self.quit(launcher), 0)
        self.assertNotIn("where you left off", self.log())

    def test_solving_the_last_level_brings_the_next_start_back_to_level_1(self):
        campaign = os.path.join(DATA, "level.txt")
        last = campaign_count()
        launcher, folder = self.start(["--from", str(last)])
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        self.assertEqual(read(self.state_file()), self.saved(last))
        self.assertEqual(self.solve(folder, campaign, last), ["end"])
        self.assertEqual(read(self.state_file()), self.saved(1))
        self.assertEqual(self.quit(launcher), 0)
        launcher, folder = self.start([])
        self.assertEqual(os.path.realpath(os.path.join(folder, "level.txt")), os.path.realpath(campaign))
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        self.assertEqual(self.quit(launcher), 0)
        self.assertNotIn("where you left off", self.log())

    def test_the_first_random_level_played_leads_to_the_second(self):
        launcher, folder = self.start(["--random", "--seed", "7"])
        levels = os.path.join(self.base, "random.txt")
        shutil.copy(os.path.join(folder, "level.txt"), levels)
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        self.assertEqual(self.solve(folder, levels, 1), ["2"])
        self.assertEqual(self.quit(launcher), 0)
        self.assertFalse(os.path.exists(os.path.join(self.base, ".local")), "a random set kept a place")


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
        self.assertEqual(r.stderr, "orvandel: cannot write the levels into the scratch folder (No space left on device)\n")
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
                self.into_play(launcher, folder)
                self.assertTrue(common.wait_for(lambda: wanted[0] in self.log(), 10), self.log())
                self.assertEqual(self.quit(launcher), 0)
                self.assertNotIn("level.txt", self.log())

    def test_a_header_counting_too_few_levels_is_told_with_the_files_count(self):
        # Three blocks under a count of two: the game's warning counts the file's levels, not the slice's.
        short = os.path.join(self.work, "short.txt")
        with open(short, "w") as f:
            f.write(lines_from(THREE, 1).replace("\n3\n", "\n2\n", 1))
        check = common.run([TOOL, "check", short])
        wanted = [l for l in check.stdout.splitlines() if "the header counts 2 levels" in l]
        self.assertEqual(len(wanted), 1, check.stdout)
        for args in (["--new"], ["--from", "2"]):
            with self.subTest(args=args):
                launcher, folder = self.start(["--levels", short] + args)
                self.into_play(launcher, folder)
                self.assertEqual(self.quit(launcher), 0)
                said = [l for l in self.log().splitlines() if "the header counts" in l]
                self.assertEqual(said, [wanted[0]], self.log())

    def test_a_file_is_read_afresh_at_each_new_game(self):
        # No playable level: the closing picture comes at once, and a click after it starts a new game.
        path = os.path.join(self.work, "draft.txt")
        with open(path, "w") as f:
            f.write("0 100 240 240\n1\n5 5\n|XXXXX|\n|XXXXX|\n|XaaEX|\n|XXXXX|\n|XXXXX|\n")
        launcher, folder = self.start(["--levels", path])
        window = common.find_window("Orvandel", 20)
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

    def test_an_edit_made_while_a_slice_is_played_shows_at_the_next_new_game(self):
        draft = os.path.join(self.work, "draft.txt")
        shutil.copy(THREE, draft)
        launcher, folder = self.start(["--levels", draft, "--from", "3"])
        self.assertEqual(self.into_play(launcher, folder), ["1"])
        # Level 1 gets a short row while the slice's level is played; the game's next new game reads
        # the file itself, and its line names the file with the file's own numbers.
        lines = lines_from(THREE, 1).split("\n")
        lines[4] = "|XX"
        with open(draft, "w") as f:
            f.write("\n".join(lines))
        check = common.run([TOOL, "check", draft])
        wanted = [l for l in check.stdout.splitlines() if "row" in l]
        self.assertEqual(len(wanted), 1, check.stdout)
        self.assertEqual(self.solve(folder, THREE, 3), ["end"])
        window = common.find_window("Orvandel", 20)
        common.wait_for(lambda: False, 4)  # the closing picture waits a few seconds for a click
        common.run(["xdotool", "mousemove", "--window", window, "400", "300", "click", "1"])
        self.assertTrue(common.wait_for(lambda: wanted[0] in self.log(), 10), self.log())
        self.assertEqual(self.quit(launcher), 0)

    def test_a_level_file_past_the_size_limit_gets_the_games_line_at_once(self):
        big = os.path.join(self.work, "big.txt")
        with open(big, "wb") as f:
            f.truncate(1 << 30)
        r = self.run_launcher(["--levels", big, "--from", "2"])
        self.assertEqual((r.returncode, r.stdout), (1, ""))
        self.assertEqual(r.stderr, "orvandel: %s: larger than 16 MB, the most a level file may hold\n" % big)
        self.assertEqual(os.listdir(self.tmp), [])


class Slicing(Scratch):
    """The launcher's slicer on large and hostile level files: the installed supervisor with a
    stand-in for the game that keeps the level file it was given, under a hard time limit and an
    address-space limit, its peak memory read from the kernel."""

    def supervise(self, levels, from_level):
        game = os.path.join(self.base, "game.sh")
        with open(game, "w") as f:
            f.write('#!/bin/sh\ncat level.txt > "$KEPT"\n')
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
            self.fail("the slicer took more than 20 s on %s" % levels)
        with open(peak) as f:
            peak = int(f.read().split()[-1]) * 1024
        self.assertEqual(os.listdir(self.tmp), [], "a scratch folder was left behind")
        text = read(kept) if os.path.exists(kept) else None
        if os.path.exists(kept):
            os.unlink(kept)
        return run.returncode, read(out), read(err), text, peak

    def test_each_file_is_sliced_or_refused_in_bounded_time_and_memory(self):
        block = "5 5\n|XXXXX|%s\n|XXXXX|%s\n|SaaaE|%s\n|XXXXX|%s\n|XXXXX|%s\n"
        padding = " " * 1500
        many = 2000
        big_levels = os.path.join(self.work, "many.txt")
        with open(big_levels, "w") as f:
            f.write("0 100 240 240\n%d\n" % many + (block % ((padding,) * 5)) * many)
        sparse = os.path.join(self.work, "sparse.txt")
        with open(sparse, "wb") as f:
            f.truncate(1 << 30)
        over = os.path.join(self.work, "over.txt")
        with open(over, "w") as f:
            f.write("0 100 240 240\n1\n" + block % (("",) * 5))
            f.write(" " * (16 * 1024 * 1024 + 1 - f.tell()))
        last_line = 2 + (many - 1) * 6 + 1
        refused = "orvandel: %s: larger than 16 MB, the most a level file may hold\n"
        mb = 1 << 20
        cases = [
            # name, file, --from, status, standard error, the slice the game was given, and the
            # memory it may take beyond a small file's: a few buffers, far less than the file
            ("1 GB sparse, --from 2", sparse, 2, 1, refused % sparse, None, 4 * mb),
            ("16 MB and a byte, --from 2", over, 2, 1, refused % over, None, 4 * mb),
            ("15 MB of levels, --from the last", big_levels, many, 0, "",
             "0 100 240 240\n1" + "\n" * (last_line - 2) + lines_from(big_levels, last_line), 4 * mb),
            ("15 MB of levels, --from 2", big_levels, 2, 0, "",
             "0 100 240 240\n%d" % (many - 1) + "\n" * 7 + lines_from(big_levels, 9), 4 * mb),
            ("15 MB of levels, linked", big_levels, None, 0, "", read(big_levels), 4 * mb),
        ]
        # What the supervisor takes to read a small file: its libraries and the game's data.
        base = self.supervise(THREE, 2)[4]
        for name, path, start, status, err, slice_text, most in cases:
            with self.subTest(case=name):
                got = self.supervise(path, start)
                self.assertEqual(got[:3], (status, "", err))
                self.assertEqual(got[3], slice_text)
                self.assertLess(got[4], base + most, "peak memory %.1f MB, %.1f MB for a small file"
                                % (got[4] / mb, base / mb))


class Random(Game):
    def levels(self, args):
        launcher, folder = self.start(args)
        with open(os.path.join(folder, "level.txt")) as f:
            text = f.read()
        self.assertEqual(self.quit(launcher), 0)
        with open(os.path.join(self.base, "game.log")) as f:
            log = f.read()
        said = [l for l in log.splitlines() if l.startswith("orvandel: random puzzles")]
        self.assertEqual(len(said), 1)
        self.assertNotIn("draft", log, "the level tool's progress reached the player")
        return text, said[0].split()[5].rstrip(";")

    def test_a_seed_gives_the_same_ten_levels_and_the_seed_is_said(self):
        first, seed = self.levels(["--random"])
        self.assertEqual(first.split()[4], "10")
        again, said = self.levels(["--random", "--seed", seed])
        self.assertEqual((again, said), (first, seed))
        other, _ = self.levels(["--random", "--seed", str((int(seed) + 1) % 1000000000)])
        self.assertNotEqual(other, first)
        self.assertFalse(os.path.exists(os.path.join(self.base, ".local")), "a random set kept a place")


class GameAlone(Scratch):
    """The installed game without its launcher writes no file, unless it is named a record file."""

    def files(self):
        return sorted(os.path.join(d, f) for d, _, names in os.walk(self.base) for f in names)

    def test_the_game_records_the_levels_it_starts_only_when_asked(self):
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
                if asked:
                    self.assertTrue(common.wait_for(lambda: os.path.exists(record), 10), read(log))
                common.run(["xdotool", "key", "Escape"])
                self.assertEqual(game.wait(timeout=15), 0)
                made = sorted(set(self.files()) - set(before) - {log, self.audio})
                self.assertEqual(made, [record] if asked else [])
                if asked:
                    self.assertEqual(read(record), "1\n")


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
