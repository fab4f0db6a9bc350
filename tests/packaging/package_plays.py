"""The unpacked package, started the way its desktop entry starts it, shows its splash screen in a
window that names itself as the entry expects and carries the installed icon.

Usage (under an X server): package_plays.py ROOT --version V --app-id ID --window-class CLASS
ROOT is the package unpacked with dpkg-deb -x."""

import io
import os
import subprocess
import sys
import tempfile
import unittest

from PIL import Image, ImageChops, ImageStat

import common

ARGS = common.arguments()
ROOT = ARGS.paths[0]
SHARE = os.path.join(ROOT, "usr/share")
DATA = os.path.join(SHARE, "games/orvandel")


def grab(window):
    shot = subprocess.run(["import", "-window", window, "png:-"], capture_output=True, check=True).stdout
    return Image.open(io.BytesIO(shot)).convert("RGB")


def shown_as_full_screen(name):
    """A 1024 x 1024 screen picture as the game shows it: 800 x 800 units, so the middle 768 rows
    fill the 800 x 600 window."""
    return Image.open(os.path.join(DATA, "img", name)).convert("RGB").crop((0, 128, 1024, 896))


def difference(shot, picture):
    """Mean absolute difference per channel, 0 to 255, of both seen at 200 x 150, where the way
    a texture is filtered and where an edge falls within a pixel no longer count."""
    size = (200, 150)
    a, b = shot.resize(size, Image.BOX), picture.resize(size, Image.BOX)
    return sum(ImageStat.Stat(ImageChops.difference(a, b)).mean) / 3


def net_wm_icons(window):
    """The images of _NET_WM_ICON as {size: [ARGB, ...]}."""
    out = common.run(["xprop", "-id", window, "-notype", "32c", "_NET_WM_ICON"]).stdout
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    icons = {}
    while values:
        w, h = values[0], values[1]
        icons[(w, h)] = values[2:2 + w * h]
        values = values[2 + w * h:]
    return icons


def argb(png):
    with Image.open(png) as img:
        return [a << 24 | r << 16 | g << 8 | b for (r, g, b, a) in img.convert("RGBA").getdata()]


class PackagePlays(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.entry = common.desktop_entry(os.path.join(SHARE, "applications", ARGS.app_id + ".desktop"))
        argv = common.exec_argv(cls.entry["Exec"])
        # The entry names the installed path; in the scratch root it lies under ROOT.
        cls.log = tempfile.TemporaryFile()
        cls.state = tempfile.TemporaryDirectory()
        cls.launcher = subprocess.Popen([ROOT + argv[0]] + argv[1:], stdout=cls.log, stderr=subprocess.STDOUT,
                                        env=common.quiet_env(cls.state.name), cwd="/")
        cls.window = common.find_window("Orvandel", 30)

    @classmethod
    def tearDownClass(cls):
        if cls.launcher.poll() is None:
            cls.launcher.kill()
            cls.launcher.wait()
        cls.log.close()
        cls.state.cleanup()

    def test_1_splash_is_on_screen(self):
        self.assertIsNotNone(self.window, "no window titled Orvandel")
        splash = shown_as_full_screen("splash.jpg")
        other = shown_as_full_screen("instructions.jpg")
        # Wait until a frame shows the splash; the first frames may still be the clear colour.
        seen = common.wait_for(lambda: difference(grab(self.window), splash) < 8, 20, 0.3)
        shot = grab(self.window)
        self.assertTrue(seen, "the splash never showed: differs by %.1f" % difference(shot, splash))
        # The measure tells the screens apart by far (about 3 against 25 or more).
        self.assertGreater(difference(shot, other), 20)

    def test_2_window_class_is_the_entrys(self):
        out = common.run(["xprop", "-id", self.window, "WM_CLASS"]).stdout
        self.assertEqual(out.strip(), 'WM_CLASS(STRING) = "orvandel", "%s"' % ARGS.window_class)
        self.assertEqual(self.entry["StartupWMClass"], ARGS.window_class)

    def test_3_window_icon_is_the_installed_icon(self):
        icons = net_wm_icons(self.window)
        self.assertGreaterEqual(set(icons), {(16, 16), (32, 32), (48, 48)})
        for (w, h), pixels in sorted(icons.items()):
            with self.subTest(size=w):
                png = os.path.join(SHARE, "icons/hicolor/%dx%d/apps/%s.png" % (w, h, self.entry["Icon"]))
                self.assertTrue(os.path.exists(png), "no installed icon of that size")
                self.assertEqual(pixels, argb(png), "window icon and installed icon differ")

    def test_4_escape_quits_with_status_0(self):
        common.run(["xdotool", "mousemove", "--window", self.window, "400", "300"])
        common.run(["xdotool", "key", "Escape"])
        try:
            status = self.launcher.wait(timeout=15)
        except subprocess.TimeoutExpired:
            self.fail("the game did not quit on Escape")
        self.log.seek(0)
        self.assertEqual(status, 0, self.log.read().decode(errors="replace"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
