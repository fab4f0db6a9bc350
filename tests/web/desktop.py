"""The desktop game beside the page: under an X server of its own, driven by xdotool, seen through
ImageMagick's import, so that the page's tests can hold the page to the desktop's pictures and lines.

    with DesktopGame(game_binary, folder) as game:
        game.wait_for_line("Loaded texture ./img/splash.jpg")
        picture = game.screenshot()
"""
import io
import os
import subprocess
import tempfile
import time

from PIL import Image


class DesktopGame:
    def __init__(self, game, folder, timeout=30):
        self.timeout = timeout
        self.scratch = tempfile.mkdtemp(prefix="orvandel-desktop-")
        self.progress = os.path.join(self.scratch, "progress")
        read, write = os.pipe()
        self.xvfb = subprocess.Popen(["Xvfb", "-displayfd", str(write), "-screen", "0", "1024x768x24", "-nolisten", "tcp",
                                      "-noreset"], pass_fds=(write,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write)
        with os.fdopen(read) as display:
            number = display.readline().strip()
        if not number:
            raise RuntimeError("Xvfb did not start")
        self.env = dict(os.environ, DISPLAY=":" + number, SDL_AUDIODRIVER="dummy", ORVANDEL_PROGRESS_FILE=self.progress)
        self.log = open(os.path.join(self.scratch, "output"), "w+")
        self.game = subprocess.Popen([game], cwd=folder, env=self.env, stdout=self.log, stderr=subprocess.STDOUT)
        self.window = self._wait(lambda: self._xdotool("search", "--name", "^Orvandel$").split(), "the game's window")[0]
        # freeglut puts the window a pixel off the screen's corner, where a screenshot would cut it.
        self._xdotool("windowmove", "--sync", self.window, "0", "0")

    def _xdotool(self, *args):
        return subprocess.run(["xdotool", *args], env=self.env, capture_output=True, text=True).stdout

    def _wait(self, probe, what):
        deadline = time.time() + self.timeout
        while True:
            value = probe()
            if value:
                return value
            if self.game.poll() is not None:
                raise AssertionError("the desktop game ended while waiting for %s:\n%s" % (what, self.output()))
            if time.time() > deadline:
                raise AssertionError("waited %d s for %s" % (self.timeout, what))
            time.sleep(0.05)

    def output(self):
        self.log.flush()
        with open(self.log.name) as f:
            return f.read()

    def lines(self):
        return self.output().splitlines()

    def wait_for_line(self, line):
        self._wait(lambda: line in self.lines(), "the line " + repr(line))

    def records(self):
        """The lines the game has added to its records ("start 2 <key>", "solved 1 <key>", "end")."""
        if not os.path.exists(self.progress):
            return []
        with open(self.progress) as f:
            return f.read().splitlines()

    def wait_for_record(self, record):
        """Waits for a record that starts with these words ("start 2")."""
        self._wait(lambda: any(line == record or line.startswith(record + " ") for line in self.records()),
                   "the record " + repr(record))

    def click(self, x, y):
        # The server takes the move before the press: no wait for it between.
        self._xdotool("mousemove", "--window", self.window, str(x), str(y), "click", "1")

    def move(self, x, y):
        self._xdotool("mousemove", "--window", self.window, str(x), str(y))

    def carry(self, x, y):
        """Moves the pointer there and waits for a frame drawn after it: the game cuts and lays
        where it last drew the shape in hand. The matter moves in every frame, so two pictures
        unlike the one before the move mean a whole frame since."""
        before = self.screenshot().tobytes()
        self.move(x, y)
        seen = [before]
        self._wait(lambda: seen.append(self.screenshot().tobytes()) or len(set(seen)) >= 3, "a frame after a move")

    def key(self, name):
        self._xdotool("key", name)  # to the window under the pointer: there is no window manager to focus one

    def screenshot(self):
        """The window's 800 x 600 picture as an RGB image."""
        png = subprocess.run(["import", "-window", self.window, "png:-"], env=self.env, capture_output=True).stdout
        return Image.open(io.BytesIO(png)).convert("RGB")

    def close(self):
        for process in (self.game, self.xvfb):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(10)
                except subprocess.TimeoutExpired:
                    process.kill()
                    process.wait()
        self.log.close()
        subprocess.run(["rm", "-rf", self.scratch])

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.close()
