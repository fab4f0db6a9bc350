"""The package's manuals and dated files agree with the programs and with each other: each exit
status the installed programs give is the one their manual's EXIT STATUS section names for that
case, and the manuals, the metainfo and the changelog carry one release date.

Usage: manuals.py ROOT --version V --app-id ID --window-class CLASS --release-date YYYY-MM-DD
  --changelog FILE
ROOT is the package unpacked with dpkg-deb -x."""

import email.utils
import gzip
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import common

ARGS = common.arguments(["--release-date", "--changelog"])
ROOT = ARGS.paths[0]
MAN = os.path.join(ROOT, "usr/share/man/man6")
CAMPAIGN = os.path.join(ROOT, "usr/share/games/orvandel/level.txt")
with open(CAMPAIGN) as f:
    PAST_THE_LAST = str(int(f.read().split()[4]) + 1)  # the header's fifth number counts the levels


def at(path):
    return os.path.join(ROOT, path)


def statuses(page):
    """The manual's EXIT STATUS entries: {status: its text, lines joined}."""
    section = common.manual_section(common.manual(os.path.join(MAN, page)), "EXIT STATUS")
    entries = {}
    for block in re.split(r"\n\s*\n", section):
        m = re.match(r"\s*(\d+)\s+(.*)", block, re.S)
        if m:
            entries[int(m.group(1))] = " ".join(m.group(2).split())
    return entries


class ExitStatus(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp()

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def check(self, page, program, cases):
        """cases: (argv, status the program must give, words the manual's entry for it holds)."""
        manual = statuses(page)
        env = common.quiet_env(os.path.join(self.scratch, "state"), {"TMPDIR": self.scratch})
        env.pop("DISPLAY", None)
        env.pop("WAYLAND_DISPLAY", None)
        for argv, status, words in cases:
            with self.subTest(argv=argv):
                r = subprocess.run([at(program)] + argv, capture_output=True, text=True, env=env,
                                   cwd=self.scratch, timeout=120)
                self.assertEqual(r.returncode, status, r.stderr)
                self.assertIn(status, manual, "%s names no exit status %d" % (page, status))
                self.assertIn(words, manual[status])

    def test_the_launcher_gives_the_status_its_manual_names(self):
        self.check("orvandel.6.gz", "usr/games/orvandel", [
            ([], 1, "No X display could be opened"),
            (["--version"], 0, "--version was given"),
            (["--from", "0"], 2, "a level number that is not a whole number from 1"),
            (["--from", PAST_THE_LAST], 2, "a level past the last one"),
            (["--bogus"], 2, "an unknown option"),
        ])

    def test_the_level_tool_gives_the_status_its_manual_names(self):
        self.check("orvandel-levels.6.gz", "usr/games/orvandel-levels", [
            (["solve", CAMPAIGN, "1"], 0, "solve: a solution was printed"),
            (["grade", CAMPAIGN, "1"], 0, "grade: every level (or the one given) was graded"),
            (["generate", "--size", "5", "--pieces", "1"], 0,
             "generate: every level asked for was found and the file was written"),
            (["generate", "--size", "5", "--pieces", "1", "--output", os.path.join(self.scratch, "no", "such")],
             1, "the file could not be written"),
            (["--version"], 0, "--version: always"),
            (["solve", CAMPAIGN, PAST_THE_LAST], 2, "given a level number outside 1 to the file's level count"),
            (["grade", CAMPAIGN, PAST_THE_LAST], 2, "given a level number outside 1 to the file's level count"),
            (["grade", "--bogus", CAMPAIGN], 2, "The command line is wrong"),
        ])

    def test_an_unknown_level_is_told_alike_by_solve_and_grade(self):
        said = []
        for command in ("solve", "grade"):
            r = common.run([at("usr/games/orvandel-levels"), command, CAMPAIGN, PAST_THE_LAST])
            said.append((r.returncode, r.stdout, r.stderr))
        self.assertEqual(said[0], said[1])
        self.assertIn("no level %s" % PAST_THE_LAST, said[0][2])


class ReleaseDate(unittest.TestCase):
    def test_changelog_metainfo_and_manuals_carry_the_release_date(self):
        date = subprocess.run(["dpkg-parsechangelog", "-l", ARGS.changelog, "-SDate"], capture_output=True,
                              text=True, check=True).stdout.strip()
        self.assertEqual(email.utils.parsedate_to_datetime(date).date().isoformat(), ARGS.release_date,
                         "the newest changelog entry is dated the release date")
        meta = ET.parse(at("usr/share/metainfo/%s.metainfo.xml" % ARGS.app_id)).getroot()
        newest = next(meta.iter("release"))
        self.assertEqual((newest.get("version"), newest.get("date")), (ARGS.version, ARGS.release_date))
        for page in ("orvandel.6.gz", "orvandel-levels.6.gz"):
            with self.subTest(page=page):
                with gzip.open(os.path.join(MAN, page), "rt") as f:
                    title = f.readline().split()
                self.assertEqual(title[:4], [".TH", title[1], "6", ARGS.release_date])


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
