"""Helpers shared by the package tests: the facts the build passes in, desktop entries, X windows."""

import argparse
import configparser
import os
import subprocess
import time


def arguments(extra=()):
    """The facts every package test is given: the version, the application id and the WM class."""
    ap = argparse.ArgumentParser()
    ap.add_argument("paths", nargs="*")
    ap.add_argument("--version", required=True)
    ap.add_argument("--app-id", required=True)
    ap.add_argument("--window-class", required=True)
    for name in extra:
        ap.add_argument(name)
    return ap.parse_args()


def desktop_entry(path):
    """The [Desktop Entry] group as a dict, keys as written."""
    parser = configparser.RawConfigParser(interpolation=None, delimiters=("=",))
    parser.optionxform = str
    parser.read(path, encoding="utf-8")
    return dict(parser["Desktop Entry"])


def exec_argv(value):
    """An Exec value split into arguments by the desktop entry rules: the string's own escapes
    first, then double quotes with backslash escapes inside."""
    unescaped, i = "", 0
    while i < len(value):
        if value[i] == "\\" and i + 1 < len(value):
            unescaped += {"s": " ", "n": "\n", "t": "\t", "r": "\r", "\\": "\\"}.get(value[i + 1], "\\" + value[i + 1])
            i += 2
        else:
            unescaped += value[i]
            i += 1
    args, current, quoted, i, started = [], "", False, 0, False
    while i < len(unescaped):
        c = unescaped[i]
        if quoted:
            if c == "\\" and i + 1 < len(unescaped) and unescaped[i + 1] in '"`$\\':
                current += unescaped[i + 1]
                i += 1
            elif c == '"':
                quoted = False
            else:
                current += c
        elif c == '"':
            quoted, started = True, True
        elif c == " ":
            if started:
                args.append(current)
            current, started = "", False
        else:
            current += c
            started = True
        i += 1
    if started:
        args.append(current)
    return [a.replace("%%", "%") for a in args]


def run(argv, **kw):
    return subprocess.run(argv, capture_output=True, text=True, **kw)


def find_window(title, timeout):
    """The id of a mapped top-level window with exactly this title, or None."""
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        r = run(["xdotool", "search", "--onlyvisible", "--name", "^%s$" % title])
        ids = r.stdout.split()
        if ids:
            return ids[0]
        time.sleep(0.1)
    return None


def children(pid):
    try:
        with open("/proc/%d/task/%d/children" % (pid, pid)) as f:
            return [int(p) for p in f.read().split()]
    except OSError:
        return []


def wait_for(predicate, timeout, step=0.1):
    end = time.monotonic() + timeout
    while time.monotonic() < end:
        value = predicate()
        if value:
            return value
        time.sleep(step)
    return predicate()


def quiet_env(state, extra=None):
    """The environment for the game: no sound device needed, and the player's place kept in the
    folder `state`, never in the home of whoever runs the tests."""
    env = dict(os.environ)
    env["SDL_AUDIODRIVER"] = "dummy"
    env["XDG_STATE_HOME"] = state
    env.update(extra or {})
    return env


def manual(page):
    """A compressed manual page as man shows it, in plain ASCII and wide enough that no paragraph
    is broken or stretched."""
    r = run(["man", "-l", page], env=dict(os.environ, LC_ALL="C", MANWIDTH="1000", MAN_KEEP_FORMATTING=""))
    assert r.returncode == 0, r.stderr
    return r.stdout


def manual_section(text, title):
    """The body of the manual section headed `title`, up to the next heading."""
    lines = text.splitlines()
    start = lines.index(title) + 1
    end = next((i for i in range(start, len(lines)) if lines[i][:1].isupper()), len(lines))
    return "\n".join(lines[start:end])
