"""The installed launcher, driven as a player and a level author drive it: help and version without a
window or music, one line and status 2 for every wrong command line, and --levels / --from playing
in a scratch folder that holds just the levels asked for and is gone when the game ends.

Usage (under an X server): launcher.py ROOT --version V --app-id ID --window-class CLASS --fixtures DIR
ROOT is the package unpacked with dpkg-deb -x."""

import os
import shutil
import signal
import subprocess
import sys
import tempfile
import unittest

import common

ARGS = common.arguments(["--fixtures"])
ROOT = ARGS.paths[0]
LAUNCHER = os.path.join(ROOT, "usr/games/orvandel")
GAME = os.path.join(ROOT, "usr/libexec/orvandel/orvandel")
DATA = os.path.join(ROOT, "usr/share/games/orvandel")
THREE = os.path.join(ARGS.fixtures, "three.txt")
# The header and the first block share a line, and the second block has no start, so the game
# leaves it out.
LEFT_OUT = os.path.join(ARGS.fixtures, "left-out.txt")


def lines_from(path, first):
    """The file's text from line `first` (counted from 1) to its end."""
    with open(path) as f:
        return "".join(f.readlines()[first - 1:])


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
        accepted = "accepted: --levels FILE, --from N, --help, --version"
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
        ]
        for args, message in cases:
            with self.subTest(args=args):
                r = self.run_launcher(args)
                self.assertEqual((r.returncode, r.stdout, r.stderr), (2, "", "orvandel: %s\n" % message))
                self.assertFalse(os.path.exists(self.audio), "the game started")
                self.assertEqual(os.listdir(self.tmp), [], "a scratch folder was left behind")


class Playing(Scratch):
    def start(self, args):
        log = open(os.path.join(self.base, "game.log"), "wb")
        launcher = subprocess.Popen([LAUNCHER] + args, stdout=log, stderr=subprocess.STDOUT, env=self.env(),
                                    cwd=self.work)
        log.close()
        self.addCleanup(lambda: launcher.poll() is None and (launcher.kill(), launcher.wait()))
        game = common.wait_for(lambda: [p for p in common.children(launcher.pid)
                                        if os.path.realpath("/proc/%d/exe" % p) == os.path.realpath(GAME)], 10)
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

    def test_levels_and_from_play_just_the_levels_asked_for(self):
        # An awkward name: spaces, quotes, a leading dash and shell syntax, all taken literally.
        awkward = "-lev els $(touch pwned) 'q'.txt"
        shutil.copy(THREE, os.path.join(self.work, awkward))
        three = lines_from(THREE, 1)
        cases = [
            (["--levels", THREE], three),
            (["--levels", THREE, "--from", "1"], three),
            (["--levels", THREE, "--from", "2"], "0 100 240 240\n2\n" + lines_from(THREE, 12)),
            (["--levels=" + awkward, "--from=3"], "0 100 240 240\n1\n" + lines_from(THREE, 19)),
            (["--levels", LEFT_OUT, "--from", "1"], lines_from(LEFT_OUT, 1)),
            (["--levels", LEFT_OUT, "--from", "2"], "0 100 240 240\n1\n" + lines_from(LEFT_OUT, 13)),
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
            sliced = f.read()
        first, second, rest = sliced.split("\n", 2)
        self.assertEqual(first.split(), header[:4])
        self.assertEqual(int(second), int(header[4]) - 1)
        # The rest is the campaign from the start of a line, one level shorter.
        self.assertTrue(campaign.endswith(rest) and campaign[:-len(rest)].endswith("\n"))
        self.assertLess(len(rest), len(campaign.split("\n", 2)[2]))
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


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
