"""One source built twice in two folders makes the same package, byte for byte: the package made
here, and one scripts/package.sh makes in a folder of its own. Every file in it carries the time
of the newest changelog entry, and none holds the path of the source or of a build folder.

Usage: package_twice.py DEB SOURCE AGAIN --changelog FILE --version V --app-id ID --window-class C
DEB is the package made in this build; AGAIN the folder for the second build."""

import filecmp
import gzip
import io
import os
import shutil
import subprocess
import sys
import tarfile
import unittest

import common

ARGS = common.arguments(["--changelog"])
DEB, SOURCE, AGAIN = ARGS.paths


def changelog_time():
    return int(subprocess.run(["dpkg-parsechangelog", "-l", ARGS.changelog, "-STimestamp"], capture_output=True,
                              text=True, check=True).stdout)


def members(deb):
    """(name, mtime, bytes or None) of every member of the package's control and data archives."""
    found = []
    for part in ("--ctrl-tarfile", "--fsys-tarfile"):
        tar = subprocess.run(["dpkg-deb", part, deb], capture_output=True, check=True).stdout
        with tarfile.open(fileobj=io.BytesIO(tar)) as archive:
            for m in archive.getmembers():
                data = archive.extractfile(m).read() if m.isfile() else None
                found.append((part + ":" + m.name, m.mtime, data))
    return found


class Twice(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        shutil.rmtree(AGAIN, ignore_errors=True)
        env = dict(os.environ)
        # The script stamps the changelog's time itself; a time given to the first build is kept.
        if env.get("SOURCE_DATE_EPOCH") == str(changelog_time()):
            del env["SOURCE_DATE_EPOCH"]
        r = subprocess.run([os.path.join(SOURCE, "scripts/package.sh"), "--build-dir", AGAIN], env=env,
                           capture_output=True, text=True)
        assert r.returncode == 0, r.stdout[-3000:] + r.stderr[-3000:]
        cls.second = os.path.join(AGAIN, "package", os.path.basename(DEB))

    def test_the_second_build_is_the_same_bytes(self):
        if filecmp.cmp(DEB, self.second, shallow=False):
            return
        first = {name: (mtime, data) for name, mtime, data in members(DEB)}
        second = {name: (mtime, data) for name, mtime, data in members(self.second)}
        differ = sorted(n for n in first.keys() | second.keys() if first.get(n) != second.get(n))
        self.fail("%s and %s differ; members that differ: %s" % (DEB, self.second, differ or "none (order?)"))

    def test_every_file_carries_the_changelogs_time(self):
        expected = int(os.environ.get("SOURCE_DATE_EPOCH") or changelog_time())
        late = [(name, mtime) for name, mtime, _ in members(DEB) if mtime != expected]
        self.assertEqual(late, [], "made with SOURCE_DATE_EPOCH=%d? scripts/package.sh sets it" % expected)

    def test_no_file_holds_a_build_or_source_path(self):
        build = os.path.dirname(os.path.dirname(DEB))
        paths = {os.path.realpath(p).encode() for p in (SOURCE, build, AGAIN)}
        holding = []
        for name, _, data in members(self.second):
            if data is not None:
                text = gzip.decompress(data) if name.endswith(".gz") else data  # the manuals
                holding += [(name, p.decode()) for p in paths if p in text]
        self.assertEqual(holding, [])

if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
