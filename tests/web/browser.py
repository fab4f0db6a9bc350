"""A headless Chromium driven through chromedriver's W3C WebDriver protocol, and a server for the
page on 127.0.0.1: just what the page's tests need, with Python's own library and Debian's
chromium and chromium-driver.

    with PageServer(folder) as server, Browser() as browser:
        browser.open(server.url("index.html"))
"""
import base64
import http.server
import json
import os
import shutil
import socket
import subprocess
import tempfile
import threading
import time
import urllib.error
import urllib.request


def free_port():
    with socket.socket() as s:
        s.bind(("127.0.0.1", 0))
        return s.getsockname()[1]


class PageServer:
    """Serves a folder, and any extra files by name, on 127.0.0.1 at a free port."""

    def __init__(self, folder, extra=None):
        self.folder = folder
        self.extra = extra if extra is not None else {}
        self.requests = []
        server = self

        class Handler(http.server.SimpleHTTPRequestHandler):
            extensions_map = {**http.server.SimpleHTTPRequestHandler.extensions_map,
                              ".wasm": "application/wasm", ".js": "text/javascript", ".data": "application/octet-stream"}

            def __init__(self, *args, **kwargs):
                super().__init__(*args, directory=server.folder, **kwargs)

            def do_GET(self):
                path = self.path.split("?", 1)[0]
                server.requests.append(path)
                if path in server.extra:
                    body = server.extra[path]
                    self.send_response(200)
                    self.send_header("Content-Type", "text/plain")
                    self.send_header("Content-Length", str(len(body)))
                    self.end_headers()
                    self.wfile.write(body)
                    return
                super().do_GET()

            def log_message(self, *args):
                pass

        self.httpd = http.server.ThreadingHTTPServer(("127.0.0.1", 0), Handler)
        self.thread = threading.Thread(target=self.httpd.serve_forever, daemon=True)

    def url(self, path):
        return "http://127.0.0.1:%d/%s" % (self.httpd.server_address[1], path)

    def __enter__(self):
        self.thread.start()
        return self

    def __exit__(self, *exc):
        self.httpd.shutdown()
        self.httpd.server_close()


class WebDriverError(RuntimeError):
    pass


def chromium_path():
    """Chromium as the player's PATH finds it, or ORVANDEL_CHROMIUM."""
    path = os.environ.get("ORVANDEL_CHROMIUM") or shutil.which("chromium") or shutil.which("chromium-browser")
    if not path:
        raise WebDriverError("no chromium on PATH: run scripts/setup.sh --test")
    return path


class Browser:
    """One headless Chromium with a fresh profile, a window of the given size."""

    def __init__(self, width=1024, height=860, extra_args=()):
        driver = os.environ.get("ORVANDEL_CHROMEDRIVER") or shutil.which("chromedriver")
        if not driver:
            raise WebDriverError("no chromedriver on PATH: run scripts/setup.sh --test")
        self.profile = tempfile.mkdtemp(prefix="orvandel-chromium-")
        self.port = free_port()
        self.log = open(os.path.join(self.profile, "chromedriver.log"), "w+")
        self.driver = subprocess.Popen([driver, "--port=%d" % self.port], stdout=self.log, stderr=subprocess.STDOUT)
        self.base = "http://127.0.0.1:%d" % self.port
        self.session = None
        deadline = time.time() + 30
        while True:
            try:
                if self._call("GET", "/status").get("ready"):
                    break
            except (OSError, WebDriverError):
                pass
            if time.time() > deadline or self.driver.poll() is not None:
                self.quit()
                raise WebDriverError("chromedriver did not start")
            time.sleep(0.1)
        # The closed network refuses Chromium's own connections: none are made. Sound waits for the
        # page's first click or key, as in a browser a player starts. WebGL is drawn in software,
        # which Chromium asks to be let do; a container's small /dev/shm is not used. Chromium will
        # not start as root without --no-sandbox, which a player never needs.
        args = ["--headless", "--disable-gpu", "--disable-quic", "--no-first-run", "--disable-background-networking",
                "--disable-component-update", "--disable-sync", "--user-data-dir=" + os.path.join(self.profile, "profile"),
                "--window-size=%d,%d" % (width, height), "--autoplay-policy=document-user-activation-required",
                "--enable-unsafe-swiftshader", "--disable-dev-shm-usage"] + list(extra_args)
        if hasattr(os, "geteuid") and os.geteuid() == 0:
            args.append("--no-sandbox")
        capabilities = {"browserName": "chrome", "goog:chromeOptions": {"binary": chromium_path(), "args": args},
                        "pageLoadStrategy": "normal"}
        try:
            answer = self._call("POST", "/session", {"capabilities": {"alwaysMatch": capabilities}})
        except WebDriverError:
            self.quit()
            raise
        self.session = "/session/" + answer["sessionId"]

    def _call(self, method, path, body=None):
        data = None if body is None else json.dumps(body).encode()
        request = urllib.request.Request(self.base + path, data=data, method=method,
                                         headers={"Content-Type": "application/json"})
        try:
            with urllib.request.urlopen(request, timeout=120) as response:
                return json.loads(response.read() or b"{}").get("value")
        except urllib.error.HTTPError as error:
            detail = json.loads(error.read() or b"{}").get("value", {})
            raise WebDriverError("%s %s: %s" % (method, path, detail.get("message", error)))

    def command(self, method, path, body=None):
        return self._call(method, self.session + path, body)

    def open(self, url):
        self.command("POST", "/url", {"url": url})

    def run(self, script, *args):
        """The value of a function body run in the page."""
        return self.command("POST", "/execute/sync", {"script": script, "args": list(args)})

    def run_async(self, script, *args):
        """Runs a function body whose last argument is a callback; the value it is called with."""
        return self.command("POST", "/execute/async", {"script": script, "args": list(args)})

    def wait_for(self, script, what, timeout=60, step=0.05):
        """Runs the script until it returns something true, and returns that."""
        deadline = time.time() + timeout
        while True:
            value = self.run(script)
            if value:
                return value
            if time.time() > deadline:
                raise AssertionError("waited %d s for %s" % (timeout, what))
            time.sleep(step)

    def screenshot(self):
        """The page as PNG bytes."""
        return base64.b64decode(self.command("GET", "/screenshot"))

    def click(self, x, y):
        """A press and release of the left button at (x, y) of the page's viewport."""
        self.pointer([{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport", "duration": 0},
                      {"type": "pointerDown", "button": 0}, {"type": "pointerUp", "button": 0}])

    def move(self, x, y):
        self.pointer([{"type": "pointerMove", "x": int(x), "y": int(y), "origin": "viewport", "duration": 0}])

    def pointer(self, steps):
        self.command("POST", "/actions", {"actions": [
            {"type": "pointer", "id": "mouse", "parameters": {"pointerType": "mouse"}, "actions": steps}]})

    def key(self, value):
        """A press and release of one key."""
        self.command("POST", "/actions", {"actions": [
            {"type": "key", "id": "keyboard", "actions": [{"type": "keyDown", "value": value},
                                                          {"type": "keyUp", "value": value}]}]})

    def quit(self):
        if self.session:
            try:
                self._call("DELETE", self.session)
            except (OSError, WebDriverError):
                pass
            self.session = None
        if self.driver.poll() is None:
            self.driver.terminate()
            try:
                self.driver.wait(10)
            except subprocess.TimeoutExpired:
                self.driver.kill()
        self.log.close()
        shutil.rmtree(self.profile, ignore_errors=True)

    def __enter__(self):
        return self

    def __exit__(self, *exc):
        self.quit()
