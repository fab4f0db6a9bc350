"""`cmake --install` of a build made for the Debian games layout, into a prefix of its own whose
name needs quoting, puts the desktop entry, metainfo, icons and manuals where desktops look
(share/, not the games data folder), and the entry's Exec starts the installed launcher without
the prefix's bin folder on PATH.

Usage: install_layout.py BUILD --bindir games --datadir share/games --version V --app-id ID ..."""

import os
import shutil
import subprocess
import sys
import tempfile
import unittest

import common

ARGS = common.arguments(["--bindir", "--datadir"])
BUILD = ARGS.paths[0]
ID = ARGS.app_id


class InstallLayout(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.scratch = tempfile.mkdtemp()
        cls.prefix = os.path.join(cls.scratch, "Orvandel's games & more")
        r = common.run(["cmake", "--install", BUILD, "--prefix", cls.prefix])
        assert r.returncode == 0, r.stdout + r.stderr

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.scratch)

    def at(self, path):
        return os.path.join(self.prefix, path)

    def test_desktop_files_go_where_desktops_look(self):
        for path in ["share/applications/%s.desktop" % ID, "share/metainfo/%s.metainfo.xml" % ID,
                     "share/man/man6/orvandel.6.gz", "share/man/man6/orvandel-levels.6.gz"] + \
                    ["share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, ID) for s in (16, 32, 48, 64, 128, 256)]:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(self.at(path)))
        # The games layout moves only the game's own data.
        self.assertTrue(os.path.isfile(self.at(os.path.join(ARGS.datadir, "orvandel", "level.txt"))))
        self.assertFalse(os.path.exists(self.at(os.path.join(ARGS.datadir, "applications"))))

    def test_documents_go_in_the_packages_docs_folder(self):
        for name in ("copyright", "changelog.gz"):
            with self.subTest(name=name):
                self.assertTrue(os.path.isfile(self.at(os.path.join("share/doc/orvandel", name))))
        self.assertEqual(os.listdir(self.at("share/doc")), ["orvandel"])

    def test_manuals_name_the_data_folder_at_this_prefix(self):
        data = self.at(os.path.join(ARGS.datadir, "orvandel"))
        game = common.manual(self.at("share/man/man6/orvandel.6.gz"))
        self.assertIn("lead to those in its data folder, %s:" % data, " ".join(game.split()))
        tool = common.manual(self.at("share/man/man6/orvandel-levels.6.gz"))
        self.assertIn("The campaign that comes with the game is %s/level.txt." % data, " ".join(tool.split()))
        # The example runs as written, in a shell, on the installed campaign.
        example = next(line for line in common.manual_section(tool, "EXAMPLES").splitlines()
                       if " solve " in line)
        r = subprocess.run(example, shell=True, capture_output=True, text=True,
                           env={"PATH": self.at(ARGS.bindir) + ":/usr/bin:/bin"})
        self.assertEqual(r.returncode, 0, example + "\n" + r.stderr)
        self.assertTrue(r.stdout, example)

    def test_entry_is_valid_and_its_exec_runs_the_installed_launcher(self):
        entry_path = self.at("share/applications/%s.desktop" % ID)
        r = common.run(["desktop-file-validate", entry_path])
        self.assertEqual((r.returncode, r.stdout + r.stderr), (0, ""))
        argv = common.exec_argv(common.desktop_entry(entry_path)["Exec"])
        self.assertEqual(argv, [self.at(os.path.join(ARGS.bindir, "orvandel"))])
        env = {"PATH": "/usr/bin:/bin", "HOME": self.scratch}
        r = subprocess.run(argv + ["--version"], capture_output=True, text=True, env=env, cwd="/")
        self.assertEqual((r.returncode, r.stdout, r.stderr), (0, "orvandel %s\n" % ARGS.version, ""))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
