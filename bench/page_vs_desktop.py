#!/usr/bin/python3
"""The page in headless Chromium against the desktop game under Xvfb, in one run on one machine:
the page's size (each file, and gzipped as a server would send it), the start to the splash, and
on the play screen left alone the frames a second and the CPU of every process of each.

usage: bench/page_vs_desktop.py PAGE_FOLDER DESKTOP_GAME [SECONDS]
Run it under taskset to hold both to some of the machine's cores (taskset -c 0,1 ...).
"""
import gzip
import os
import subprocess
import sys
import time

here = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(here, "..", "tests", "web"))
from browser import Browser, PageServer  # noqa: E402
from desktop import DesktopGame  # noqa: E402
from page_test import Page  # noqa: E402

DATA = os.path.join(here, "..", "data")


def processes_under(root):
    """root and every process descended from it."""
    parents = {}
    for name in os.listdir("/proc"):
        if name.isdigit():
            try:
                with open("/proc/%s/stat" % name) as f:
                    parents[int(name)] = int(f.read().rsplit(")", 1)[1].split()[1])
            except OSError:
                pass
    found, grown = {root}, True
    while grown:
        grown = False
        for pid, parent in parents.items():
            if parent in found and pid not in found:
                found.add(pid)
                grown = True
    return found


def cpu_seconds(pids):
    total = 0
    for pid in pids:
        try:
            with open("/proc/%d/stat" % pid) as f:
                fields = f.read().rsplit(")", 1)[1].split()
            total += int(fields[11]) + int(fields[12])
        except OSError:
            pass
    return total / os.sysconf("SC_CLK_TCK")


def share_of_a_core(root, seconds):
    pids = processes_under(root)
    before, start = cpu_seconds(pids), time.time()
    time.sleep(seconds)
    return (cpu_seconds(pids) - before) / (time.time() - start)


def sizes(folder):
    print("page files:")
    total = zipped = 0
    for name in sorted(os.listdir(folder)):
        with open(os.path.join(folder, name), "rb") as f:
            data = f.read()
        packed = len(gzip.compress(data, 9))
        total += len(data)
        zipped += packed
        print("  %-16s %9d bytes, %9d gzipped" % (name, len(data), packed))
    print("  %-16s %9d bytes, %9d gzipped" % ("all", total, zipped))


def page_figures(folder, seconds):
    with PageServer(folder) as server, Browser(820, 760) as browser:
        browser.command("POST", "/goog/cdp/execute", {"cmd": "Page.addScriptToEvaluateOnNewDocument", "params": {
            "source": "var log = console.log; console.log = function (line) {"
                      " if (String(line).indexOf('Loaded texture ./img/splash.jpg') == 0 && !window.splashAt)"
                      " window.splashAt = performance.now(); return log.apply(console, arguments); };"}})
        # The picture at 800 x 600, as the desktop's window opens.
        page = Page(browser, server.url("index.html"))
        splash = browser.wait_for("return window.splashAt", "the splash")
        size = browser.run("var s = document.getElementById('canvas'); return [s.width, s.height]")
        for _ in range(2):
            page.click(400, 300)
        browser.wait_for("return window.orvandelLines.indexOf('Loaded texture ./img/shape7.png') >= 0", "the play screen")
        time.sleep(2)
        browser.run("window.frames = 0; (function count() { ++window.frames; requestAnimationFrame(count); })();"
                    "window.counting = performance.now();")
        share = share_of_a_core(browser.driver.pid, seconds)
        fps = browser.run("return window.frames / (performance.now() - window.counting) * 1000")
        return splash, share, fps, size


def desktop_figures(game, seconds):
    start = time.time()
    with DesktopGame(game, DATA) as desktop:
        desktop.wait_for_line("Loaded texture ./img/splash.jpg")
        splash = (time.time() - start) * 1000
        desktop.click(400, 300)
        desktop.click(400, 300)
        desktop.wait_for_line("Loaded texture ./img/shape7.png")
        time.sleep(2)
        share = share_of_a_core(desktop.game.pid, seconds)
        return splash, share


def main():
    if len(sys.argv) < 3:
        sys.exit(__doc__.strip().splitlines()[-2])
    folder, game = sys.argv[1], os.path.abspath(sys.argv[2])
    seconds = float(sys.argv[3]) if len(sys.argv) > 3 else 10
    print("cores: %d of %d" % (len(os.sched_getaffinity(0)), os.cpu_count()))
    sizes(folder)
    page_splash, page_share, fps, size = page_figures(folder, seconds)
    desktop_splash, desktop_share = desktop_figures(game, seconds)
    print("start to the splash: page %.0f ms (navigation start to its line), desktop %.0f ms (process start to its line)"
          % (page_splash, desktop_splash))
    print("play screen, %d x %d: page %.1f frames a second, %.0f%% of a core (Chromium, all processes); "
          "desktop %.0f%% of a core" % (size[0], size[1], fps, 100 * page_share, 100 * desktop_share))
    print("figure page_cpu_over_desktop %.1f x report" % (page_share / max(desktop_share, 1e-6)))


if __name__ == "__main__":
    main()
