"""The page in a real headless Chromium, served on 127.0.0.1: played by clicks and keys as a player
plays it and held to the desktop game's pictures and lines.

Run by ctest with ORVANDEL_WEB_PAGE (the page's folder, from scripts/web.sh), ORVANDEL_GAME (the
desktop game), ORVANDEL_PAGE_MOVES (the level tool's solutions as clicks) and ORVANDEL_SOURCE_DIR.
"""
import base64
import json
import os
import shutil
import struct
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from browser import Browser, PageServer  # noqa: E402
from desktop import DesktopGame  # noqa: E402
from pictures import moving, union, unlikeness  # noqa: E402

PAGE = os.environ.get("ORVANDEL_WEB_PAGE", "")
GAME = os.environ.get("ORVANDEL_GAME", "")
MOVES = os.environ.get("ORVANDEL_PAGE_MOVES", "")
SOURCE = os.environ.get("ORVANDEL_SOURCE_DIR", os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", ".."))
CAMPAIGN = os.path.join(SOURCE, "data", "level.txt")

# The page and the desktop draw through different GL rasterizers and JPEG decoders: their pixels
# differ by a small fraction of a level on average, and on a few edges by more.
MOST_MEAN_DIFFERENCE = 1.0
MOST_FAR_SHARE = 0.002


def campaign_count():
    """The campaign's level count, from its header."""
    with open(CAMPAIGN) as f:
        return int(f.read().split()[4])


def moves(levels, path=CAMPAIGN):
    """The level tool's solution of each level as ("click", x, y) and ("key", k) at 800 x 600 pixels."""
    out = subprocess.run([MOVES, path] + [str(n) for n in levels], capture_output=True, text=True, check=True).stdout
    steps = []
    for line in out.splitlines():
        word = line.split()
        steps.append(("click", int(word[1]), int(word[2])) if word[0] == "click" else ("key", word[1]))
    return steps


class Page:
    """The page as a player sees it: its picture at 800 x 600 pixels, clicks and keys in those pixels."""

    def __init__(self, browser, url=None):
        """Opens the url, or takes the page the browser is opening."""
        self.browser = browser
        if url:
            browser.open(url)
        self.wait_for_line("Loaded texture ./img/splash.jpg")
        self.fit_to_desktop()

    def fit_to_desktop(self):
        # The window is made just large enough for an 800 x 600 picture, the desktop window's size.
        for _ in range(3):
            width, height = self.browser.run("var s = document.getElementById('stage'); return [s.clientWidth, s.clientHeight]")
            if width == 800 and height >= 600:
                break
            rect = self.browser.command("GET", "/window/rect")
            self.browser.command("POST", "/window/rect", {"width": rect["width"] + 800 - width,
                                                          "height": rect["height"] + max(0, 600 - height) + 4})
        self.browser.wait_for("var c = document.getElementById('canvas'); var r = c.getBoundingClientRect();"
                              "return c.width == 800 && c.height == 600 && r.width == 800 && r.height == 600",
                              "an 800 x 600 picture")
        self.left, self.top = self.browser.run("var r = document.getElementById('canvas').getBoundingClientRect();"
                                               "return [r.left, r.top]")

    def lines(self):
        return self.browser.run("return window.orvandelLines")

    def wait_for_line(self, line, timeout=60):
        self.browser.wait_for("return window.orvandelLines.indexOf(%s) >= 0" % json.dumps(line), repr(line), timeout)

    def text(self, element):
        return self.browser.run("return document.getElementById(%s).textContent" % json.dumps(element))

    def wait_for_text(self, element, text):
        self.browser.wait_for("return document.getElementById(%s).textContent.indexOf(%s) >= 0"
                              % (json.dumps(element), json.dumps(text)), "%r in #%s" % (text, element))

    def click(self, x, y):
        self.browser.click(self.left + x + 0.5, self.top + y + 0.5)

    def carry(self, x, y):
        """Moves the pointer there and waits for a frame drawn after it: the game cuts and lays
        where it last drew the shape in hand."""
        self.browser.move(self.left + x + 0.5, self.top + y + 0.5)
        self.browser.run_async("var done = arguments[0]; requestAnimationFrame(function () { requestAnimationFrame(done); });")

    def key(self, name):
        self.browser.key(name)

    def screenshot(self):
        from PIL import Image
        import io
        shot = Image.open(io.BytesIO(self.browser.screenshot())).convert("RGB")
        return shot.crop((int(self.left), int(self.top), int(self.left) + 800, int(self.top) + 600))

    def audio(self):
        return self.browser.run("var a = Module.orvandelAudio; return a ? {state: a.context.state, level: a.level()} : null")


def solved(browser):
    """How many levels the campaign's place kept in the browser's storage counts solved."""
    text = browser.run("return localStorage.getItem('orvandel:place:campaign.progress')") or ""
    return sum(1 for line in text.splitlines() if line.startswith("solved "))


def play(side, steps):
    """Each piece is three clicks, on its shape's button, over the block and over the maze, with
    quarter turns between; the last two act where the shape in hand was last drawn."""
    clicks = 0
    for step in steps:
        if step[0] == "click":
            if clicks % 3:
                side.carry(step[1], step[2])
            side.click(step[1], step[2])
            clicks += 1
        else:
            side.key(step[1])


class PageTest(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        if not PAGE or not os.path.exists(os.path.join(PAGE, "index.html")):
            raise unittest.SkipTest("no page in ORVANDEL_WEB_PAGE: scripts/web.sh builds it")
        cls.extra = {}
        cls.server = PageServer(PAGE, cls.extra).__enter__()

    @classmethod
    def tearDownClass(cls):
        cls.server.__exit__(None, None, None)

    def setUp(self):
        self.browser = Browser(840, 860)
        self.addCleanup(self.browser.quit)

    def open(self, query=""):
        return Page(self.browser, self.server.url("index.html" + query))

    def assertAlike(self, page, desktop, what, mask=None):
        mean, far = unlikeness(page, desktop, mask)
        if mean > MOST_MEAN_DIFFERENCE or far > MOST_FAR_SHARE:
            folder = tempfile.mkdtemp(prefix="orvandel-unlike-")
            page.save(os.path.join(folder, "page.png"))
            desktop.save(os.path.join(folder, "desktop.png"))
            self.fail("%s: the page differs from the desktop by %.2f on average, %.2f%% of it by more than 40; "
                      "both pictures are in %s" % (what, mean, 100 * far, folder))
        return mean, far


class PlayTest(PageTest):
    """Levels 1 to 3 by clicks and key presses, side by side with the desktop game. The pictures
    catch what the browser's GL did to the page: emulation that starts the texture matrix at
    zero (every picture one colour), WebGL's clear of the canvas after each frame landing after
    the still layer's copy (a grey play screen), and pictures whose sides are not powers of two
    (the start and end squares' picture) drawn black."""

    def test_first_levels_play_as_on_the_desktop(self):
        page = self.open()
        with DesktopGame(GAME, os.path.join(SOURCE, "data")) as desktop:
            desktop.wait_for_line("Loaded texture ./img/splash.jpg")
            self.compare_until_alike(page, desktop, "the splash screen")
            for side in (page, desktop):
                side.click(400, 300)
            page.wait_for_line("Loaded texture ./img/instructions.jpg")
            desktop.wait_for_line("Loaded texture ./img/instructions.jpg")
            self.compare_until_alike(page, desktop, "the instructions")
            for side in (page, desktop):
                side.click(400, 300)
            for level in range(1, 4):
                page.wait_for_text("place", "Level %d" % level)
                desktop.wait_for_record("start %d" % level)
                self.compare_until_alike(page, desktop, "level %d before its first piece" % level, masked=True)
                steps = moves([level])
                play(page, steps)
                play(desktop, steps)
            page.wait_for_text("place", "Level 4")
            desktop.wait_for_record("start 4")
            self.compare_until_alike(page, desktop, "level 4 once level 3 is solved", masked=True)
        self.assertEqual(solved(self.browser), 3)

    def compare_until_alike(self, page, desktop, what, masked=False, timeout=20):
        """Waits for both sides to show the same screen, leaving out the moving matter."""
        deadline = time.time() + timeout
        while True:
            first = page.screenshot(), desktop.screenshot()
            mask = None
            if masked:
                second = page.screenshot(), desktop.screenshot()
                mask = union(moving(first[0], second[0]), moving(first[1], second[1]))
            mean, far = unlikeness(first[0], first[1], mask)
            if (mean <= MOST_MEAN_DIFFERENCE and far <= MOST_FAR_SHARE) or time.time() > deadline:
                mean, far = self.assertAlike(first[0], first[1], what, mask)
                print("%s: %.2f apart on average, %.3f%% by more than 40" % (what, mean, 100 * far), file=sys.stderr)
                return mean, far
            time.sleep(0.2)


class WindowTest(PageTest):
    def test_the_shape_in_hand_is_drawn_where_the_pointer_is(self):
        # emscripten's GLUT handed a motion callback the pointer's previous place: the shape in
        # hand would stand where the pointer was one move before.
        page = self.open()
        with DesktopGame(GAME, os.path.join(SOURCE, "data")) as desktop:
            desktop.wait_for_line("Loaded texture ./img/splash.jpg")
            for side in (page, desktop):
                side.click(400, 300)
                side.click(400, 300)
            page.wait_for_text("place", "Level 1")
            desktop.wait_for_record("start 1")
            button = moves([1])[0]
            for side in (page, desktop):
                side.carry(button[1], button[2])
                side.click(button[1], button[2])
                side.carry(400, 250)
            PlayTest.compare_until_alike(self, page, desktop, "the shape in hand over the maze", masked=True)

    def test_a_click_on_the_page_beside_the_picture_is_not_a_click_in_the_game(self):
        page = self.open()
        self.browser.run("var r = document.getElementById('controls').getBoundingClientRect();"
                         "window.beside = [r.left + 5, r.top + r.height / 2]")
        self.browser.click(*self.browser.run("return window.beside"))
        page.click(400, 300)
        page.wait_for_line("Loaded texture ./img/instructions.jpg")
        self.assertNotIn("Loaded texture ./img/shape7.png", page.lines(), "the click beside the picture went to the game")

    def test_escape_leaves_the_game_playing(self):
        page = self.open()
        page.key("\ue00c")  # WebDriver's Escape
        page.click(400, 300)
        page.wait_for_line("Loaded texture ./img/instructions.jpg")

    def test_the_picture_follows_the_window(self):
        # The page sizes the canvas; the game's own resize request, answered inside GLUT's resize,
        # called itself back until the stack ran out.
        page = self.open()
        rect = self.browser.command("GET", "/window/rect")
        self.browser.command("POST", "/window/rect", {"width": rect["width"] - 200, "height": rect["height"] - 150})
        width = self.browser.wait_for("var c = document.getElementById('canvas'); var r = c.getBoundingClientRect();"
                                      "return c.width < 800 && c.width == r.width && Math.abs(c.height * 4 - c.width * 3) < 4"
                                      " && c.width", "a smaller picture at 4:3")
        page.left, page.top = self.browser.run("var r = document.getElementById('canvas').getBoundingClientRect();"
                                               "return [r.left, r.top]")
        scale = width / 800
        self.browser.click(page.left + 400 * scale, page.top + 300 * scale)
        page.wait_for_line("Loaded texture ./img/instructions.jpg")
        self.assertEqual([line for line in page.lines() if "stack" in line.lower() or "abort" in line.lower()], [])


class SoundTest(PageTest):
    def test_sound_starts_after_the_first_click(self):
        page = self.open()
        page.wait_for_line("Loaded Sound bg")
        audio = page.audio()
        self.assertEqual(audio["state"], "suspended", "the browser lets no page make sound before a click")
        self.assertEqual(audio["level"], 0)
        page.click(400, 300)
        self.browser.wait_for("var a = Module.orvandelAudio; return a.context.state == 'running' && a.level() > 0.001",
                              "the background track to be heard")


class PlaceTest(PageTest):
    def test_a_reload_keeps_the_place_and_start_over_forgets_it(self):
        page = self.open()
        page.click(400, 300)
        page.click(400, 300)
        page.wait_for_text("place", "Level 1")
        play(page, moves([1]))
        page.wait_for_text("place", "Level 2")
        page = self.reopened("location.reload()")
        self.assertIn("level 2 of the campaign, where you left off; Start over plays from level 1", page.text("place"))
        self.assertEqual(self.browser.run("return document.title"), "Orvandel")
        page.click(400, 300)
        page.click(400, 300)
        page.wait_for_text("place", "Level 2")
        # The tab's title says the level, as the desktop's window title does.
        self.assertEqual(self.browser.run("return document.title"),
                         "Orvandel - level 2 of %d - where you left off" % campaign_count())
        page = self.reopened("document.getElementById('over').click()")
        self.assertEqual(page.text("place"), "")
        page.click(400, 300)
        page.click(400, 300)
        page.wait_for_text("place", "Level 1")

    def reopened(self, script):
        """The page again, once the script has had the browser load it anew."""
        self.browser.run("window.leaving = true; " + script)
        self.browser.wait_for("return !window.leaving && window.orvandelLines && "
                              "window.orvandelLines.indexOf('Loaded texture ./img/splash.jpg') >= 0", "the page again")
        return Page(self.browser)

    def test_from_starts_at_a_level_and_says_what_it_takes(self):
        count = campaign_count()
        page = self.open("?from=%d" % count)
        page.click(400, 300)
        page.click(400, 300)
        page.wait_for_text("place", "Level %d" % count)
        for query, problem in (("?from=%d" % (count + 1), "level.txt has levels 1 to %d, not %d" % (count, count + 1)),
                               ("?from=three", "?from=three: a level number is wanted, as in ?from=3")):
            self.browser.open(self.server.url("index.html" + query))
            self.browser.wait_for("return document.getElementById('problems').textContent.indexOf(%s) >= 0"
                                  % json.dumps(problem), repr(problem))


class LevelFileTest(PageTest):
    # A level without its end, then a row too short, as a level author might write them.
    MISTAKES = b"0 115 340 340\n3\n\n4 1\n|S00E|\n\n3 1\n|S00|\n\n4 2\n|S00E|\n|00|\n"

    def test_a_level_file_with_mistakes_shows_the_desktops_lines(self):
        folder = tempfile.mkdtemp(prefix="orvandel-levels-")
        self.addCleanup(shutil.rmtree, folder)
        for name in ("img", "sounds"):
            os.symlink(os.path.join(SOURCE, "data", name), os.path.join(folder, name))
        with open(os.path.join(folder, "level.txt"), "wb") as f:
            f.write(self.MISTAKES)
        with DesktopGame(GAME, folder) as desktop:
            desktop.wait_for_line("Loaded texture ./img/splash.jpg")
            desktop.click(400, 300)
            desktop.click(400, 300)
            desktop.wait_for_line("Loaded texture ./img/shape7.png")
            expected = [line.replace("level.txt:", "mine.txt:", 1) for line in desktop.lines() if line.startswith("level.txt:")]
        self.assertGreaterEqual(len(expected), 2, "the fixture has two mistakes")
        self.extra["/mine.txt"] = self.MISTAKES
        page = self.open("?levels=mine.txt")
        page.click(400, 300)
        page.click(400, 300)
        page.wait_for_line("Loaded texture ./img/shape7.png")
        self.assertEqual(page.text("problems").splitlines(), expected)
        self.assertEqual([line for line in page.lines() if line.startswith("mine.txt:")], expected)

    def test_a_level_file_that_cannot_be_fetched_says_so(self):
        self.browser.open(self.server.url("index.html?levels=missing.txt"))
        self.browser.wait_for("return document.getElementById('problems').textContent.indexOf("
                              "'missing.txt: cannot fetch it (the server answered 404') == 0", "the fetch to fail")


# Planted in place of a file: a device that never ends, as /dev/urandom is.
DEVICE = object()


def plant(browser, files):
    """Puts files (bytes, or DEVICE) in the page's file system in place of the game's own before
    the game starts: a script run before the page's own catches the page's Module and holds the
    game back until its data is in place."""
    encoded = {path: ({"device": True} if target is DEVICE else base64.b64encode(target).decode())
               for path, target in files.items()}
    source = """
(function () {
  var files = %s, module;
  Object.defineProperty(window, 'Module', {configurable: true, get: function () { return module; }, set: function (m) {
    module = m;
    if (!m || m.planting)
      return;
    m.planting = true;
    m.preRun.push(function () {
      var fs = m.orvandelFS;
      m.addRunDependency('plant');
      (function put() {
        if (!fs.analyzePath('/data/img/splash.jpg').exists)
          return setTimeout(put, 10);
        Object.keys(files).forEach(function (path) {
          fs.unlink(path);
          if (files[path].device)
            fs.mkdev(path, 438, fs.makedev(1, 8)); // the page's /dev/urandom
          else
            fs.writeFile(path, Uint8Array.from(atob(files[path]), function (c) { return c.charCodeAt(0); }));
        });
        m.removeRunDependency('plant');
      })();
    });
  }});
})();""" % json.dumps(encoded)
    return browser.command("POST", "/goog/cdp/execute", {"cmd": "Page.addScriptToEvaluateOnNewDocument",
                                                           "params": {"source": source}})["identifier"]


def one_hertz_wav():
    data = bytes(200)
    fmt = struct.pack("<HHIIHH", 1, 1, 1, 2, 2, 16)
    body = b"WAVE" + b"fmt " + struct.pack("<I", len(fmt)) + fmt + b"data" + struct.pack("<I", len(data)) + data
    return b"RIFF" + struct.pack("<I", len(body)) + body


class HostileFilesTest(PageTest):
    """The files the desktop refuses, in place of the game's own in the page: the same lines."""

    @classmethod
    def setUpClass(cls):
        super().setUpClass()
        cls.made = tempfile.mkdtemp(prefix="orvandel-hostile-")
        subprocess.run(["/usr/bin/python3", os.path.join(SOURCE, "tests", "scripts", "make_hostile_files.py"), cls.made],
                       check=True)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.made)
        super().tearDownClass()

    def made_file(self, name):
        with open(os.path.join(self.made, name), "rb") as f:
            return f.read()

    def test_hostile_pictures_and_sounds_get_the_desktops_lines(self):
        cases = [
            ({"/data/img/splash.jpg": self.made_file("pictures/palette-past.png"),
              "/data/sounds/level.wav": one_hertz_wav(),
              "/data/sounds/bg.mp3": DEVICE,
              "/data/sounds/cut.wav": self.made_file("sounds/adpcm-extensible.wav")},
             ["Couldn't load texture ./img/splash.jpg (a pixel of colour 200 in a palette of 16 colours)",
              "Couldn't load sound ./sounds/level.wav (a sample rate of 1 Hz, outside 8 to 192 kHz)",
              "Couldn't load sound ./sounds/bg.mp3 (not a regular file)",
              "Couldn't load sound ./sounds/cut.wav (1048 s long; a sound played once lasts at most 120 s)"]),
            ({"/data/img/splash.jpg": self.made_file("pictures/scans.jpg")},
             ["Couldn't load texture ./img/splash.jpg (more than 16 scans, the most a 4096 x 4096 JPEG may have)"]),
            ({"/data/img/splash.jpg": self.made_file("pictures/bad-adler.png")}, ["Couldn't load texture ./img/splash.jpg"]),
            ({"/data/img/splash.jpg": self.made_file("pictures/half-stream.png")}, ["Couldn't load texture ./img/splash.jpg"]),
        ]
        for files, lines in cases:
            script = plant(self.browser, files)
            self.browser.open(self.server.url("index.html"))
            for line in lines:
                self.browser.wait_for("return (window.orvandelLines || []).indexOf(%s) >= 0" % json.dumps(line), repr(line))
            self.browser.command("POST", "/goog/cdp/execute", {"cmd": "Page.removeScriptToEvaluateOnNewDocument",
                                                               "params": {"identifier": script}})

    def test_a_level_file_past_16_mb_is_refused_as_on_the_desktop(self):
        self.extra["/huge.txt"] = self.made_file("levels/over-16-mb.txt")
        page = self.open("?levels=huge.txt")
        page.click(400, 300)
        page.click(400, 300)
        page.wait_for_line("huge.txt: larger than 16 MB, the most a level file may hold")
        page.wait_for_line("huge.txt: no playable level, showing the end screen")


if __name__ == "__main__":
    unittest.main()
