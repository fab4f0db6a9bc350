"""The Debian package holds the game in the Debian games layout, stripped, with every library it
links named in Depends, and its metadata, manuals, copyright and changelog agree with the build.

Usage: package_contents.py DEB ROOT --version V --app-id ID --window-class CLASS --changelog FILE
ROOT is DEB unpacked with dpkg-deb -x."""

import gzip
import os
import re
import subprocess
import sys
import unittest
import xml.etree.ElementTree as ET

from PIL import Image

import common

ARGS = common.arguments(["--changelog"])
DEB, ROOT = ARGS.paths
ID = ARGS.app_id
ICON_SIZES = (16, 32, 48, 64, 128, 256)
ELF = ("usr/libexec/orvandel/orvandel", "usr/games/orvandel-levels")


def field(name):
    return subprocess.run(["dpkg-deb", "-f", DEB, name], capture_output=True, text=True, check=True).stdout.strip()


def at(path):
    return os.path.join(ROOT, path)


class Layout(unittest.TestCase):
    def test_files_stand_where_debian_and_desktops_look(self):
        expected = [
            ("usr/games/orvandel", "launcher"),
            ("usr/games/orvandel-levels", "level tool"),
            ("usr/libexec/orvandel/orvandel", "game binary"),
            ("usr/share/games/orvandel/level.txt", "campaign"),
            ("usr/share/games/orvandel/img/splash.jpg", "pictures"),
            ("usr/share/games/orvandel/sounds/bg.mp3", "sounds"),
            ("usr/share/applications/%s.desktop" % ID, "desktop entry"),
            ("usr/share/metainfo/%s.metainfo.xml" % ID, "metainfo"),
            ("usr/share/man/man6/orvandel.6.gz", "manual"),
            ("usr/share/man/man6/orvandel-levels.6.gz", "manual"),
            ("usr/share/doc/orvandel/copyright", "copyright"),
            ("usr/share/doc/orvandel/changelog.gz", "changelog"),
        ] + [("usr/share/icons/hicolor/%dx%d/apps/%s.png" % (s, s, ID), "icon") for s in ICON_SIZES]
        for path, what in expected:
            with self.subTest(path=path):
                self.assertTrue(os.path.isfile(at(path)), "%s missing" % what)
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                with Image.open(at("usr/share/icons/hicolor/%dx%d/apps/%s.png" % (size, size, ID))) as icon:
                    self.assertEqual((icon.size, icon.mode), ((size, size), "RGBA"))

    def test_nothing_outside_usr_and_no_stray_files(self):
        listing = subprocess.run(["dpkg-deb", "-c", DEB], capture_output=True, text=True, check=True).stdout
        paths = [line.split()[-1] for line in listing.splitlines()]
        self.assertTrue(all(p.startswith("./usr/") or p == "./" for p in paths), paths)
        # Only what the game reads is installed beside it.
        data = sorted(os.listdir(at("usr/share/games/orvandel")))
        self.assertEqual(data, ["img", "level.txt", "sounds"])
        owners = {line.split()[1] for line in listing.splitlines()}
        self.assertEqual(owners, {"root/root"})

    def test_programs_are_executable_and_the_binaries_stripped(self):
        for path in ("usr/games/orvandel",) + ELF:
            with self.subTest(path=path):
                self.assertEqual(os.stat(at(path)).st_mode & 0o777, 0o755)
        with open(at("usr/games/orvandel"), "rb") as f:
            self.assertEqual(f.readline(), b"#!/bin/sh\n")
        for path in ELF:
            with self.subTest(path=path):
                sections = subprocess.run(["readelf", "-S", "-W", at(path)], capture_output=True, text=True,
                                          check=True).stdout
                self.assertNotIn(".symtab", sections)
                self.assertNotIn(".debug_", sections)


class Programs(unittest.TestCase):
    def test_installed_programs_tell_this_version(self):
        for program in ("usr/games/orvandel", "usr/games/orvandel-levels"):
            with self.subTest(program=program):
                r = common.run([at(program), "--version"], env={"PATH": "/usr/bin:/bin"}, cwd="/")
                self.assertEqual((r.returncode, r.stdout, r.stderr),
                                 (0, "%s %s\n" % (os.path.basename(program), ARGS.version), ""))


class Control(unittest.TestCase):
    def test_fields(self):
        self.assertEqual(field("Package"), "orvandel")
        self.assertEqual(field("Version"), ARGS.version)
        self.assertEqual(field("Section"), "games")
        self.assertEqual(field("Priority"), "optional")
        arch = subprocess.run(["dpkg", "--print-architecture"], capture_output=True, text=True).stdout.strip()
        self.assertEqual(os.path.basename(DEB), "orvandel_%s_%s.deb" % (ARGS.version, arch))

    def test_every_linked_library_is_a_dependency(self):
        depends = {d.strip().split()[0] for d in field("Depends").split(",")}
        needed = set()
        for path in ELF:
            dynamic = subprocess.run(["readelf", "-d", at(path)], capture_output=True, text=True, check=True).stdout
            needed |= set(re.findall(r"\(NEEDED\)\s+Shared library: \[(.+?)\]", dynamic))
        self.assertTrue(any(n.startswith("libglut.so") for n in needed), needed)
        # The packages that hold the libraries on this machine, as dpkg knows them.
        found = subprocess.run(["dpkg", "-S"] + ["*/" + n for n in sorted(needed)], capture_output=True,
                               text=True).stdout
        for soname in sorted(needed):
            owners = {line.split(":")[0] for line in found.splitlines() if line.rstrip().endswith("/" + soname)}
            with self.subTest(library=soname):
                self.assertTrue(owners & depends, "%s (from %s) is in no dependency: %s" % (soname, owners, depends))


class Documents(unittest.TestCase):
    def test_changelog_is_the_sources_and_names_this_version(self):
        with gzip.open(at("usr/share/doc/orvandel/changelog.gz"), "rt") as f:
            shipped = f.read()
        with open(ARGS.changelog) as f:
            self.assertEqual(shipped, f.read())
        self.assertTrue(shipped.startswith("orvandel (%s) " % ARGS.version), shipped.splitlines()[0])

    def test_copyright_is_machine_readable_and_covers_the_generated_content(self):
        with open(at("usr/share/doc/orvandel/copyright")) as f:
            text = f.read()
        paragraphs = [p for p in text.split("\n\n") if p.strip()]
        self.assertTrue(paragraphs[0].startswith(
            "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        files = {}
        licences = {}
        for p in paragraphs[1:]:
            head = dict(re.findall(r"^([A-Za-z-]+): ?(.*)$", p, re.M))
            if "Files" in head:
                for pattern in head["Files"].split():
                    files[pattern] = head["License"]
            elif "License" in head:
                licences[head["License"]] = p
        for pattern in ("*", "data/img/*", "data/sounds/*", "packaging/icons/*"):
            with self.subTest(files=pattern):
                self.assertEqual(files.get(pattern), "Expat")
        self.assertIn("Permission is hereby granted, free of charge", licences["Expat"])
        self.assertIn("Copyright: 2", text)
        self.assertIn("the Orvandel developers", text)


class Metadata(unittest.TestCase):
    def test_one_id_names_the_entry_the_metainfo_and_the_icon(self):
        entry = common.desktop_entry(at("usr/share/applications/%s.desktop" % ID))
        self.assertEqual(entry["Icon"], ID)
        self.assertEqual(entry["StartupWMClass"], ARGS.window_class)
        self.assertEqual(common.exec_argv(entry["Exec"]), ["/usr/games/orvandel"])
        for key in ("GenericName", "Keywords", "Comment", "Categories"):
            self.assertTrue(entry.get(key), key)
        meta = ET.parse(at("usr/share/metainfo/%s.metainfo.xml" % ID)).getroot()
        self.assertEqual(meta.findtext("id"), ID)
        self.assertEqual(meta.findtext("launchable"), ID + ".desktop")
        self.assertEqual(meta.find("launchable").get("type"), "desktop-id")
        self.assertEqual(meta.findtext("project_license"), "MIT")
        # The desktop entry and the metainfo share their categories and keywords.
        self.assertEqual([c.text for c in meta.iter("category")], entry["Categories"].rstrip(";").split(";"))
        self.assertEqual([k.text for k in meta.iter("keyword")], entry["Keywords"].rstrip(";").split(";"))

    def test_metainfo_has_what_software_centres_show(self):
        meta = ET.parse(at("usr/share/metainfo/%s.metainfo.xml" % ID)).getroot()
        releases = [r.get("version") for r in meta.iter("release")]
        self.assertEqual(releases[0], ARGS.version, "the newest release entry is this version")
        self.assertEqual(meta.find("content_rating").get("type"), "oars-1.1")
        self.assertEqual({c.text for c in meta.find("supports").iter("control")}, {"pointing", "keyboard"})
        shots = [s.findtext("image") for s in meta.iter("screenshot")]
        self.assertEqual([os.path.basename(s) for s in shots], ["play.png", "start.png", "instructions.png", "end.png"])
        self.assertGreaterEqual(len(meta.find("description").findall("p")), 1)

    def test_metainfo_has_what_flathub_asks_for(self):
        path = at("usr/share/metainfo/%s.metainfo.xml" % ID)
        meta = ET.parse(path).getroot()
        developer = meta.find("developer")
        self.assertRegex(developer.get("id") or "", r"^[a-z0-9]+(\.[a-z0-9-]+)+$")
        self.assertTrue(developer.findtext("name"))
        self.assertEqual(meta.findtext("developer_name"), developer.findtext("name"))
        urls = {u.get("type"): u.text for u in meta.iter("url")}
        self.assertTrue(urls.get("vcs-browser", "").startswith("https://"), urls)
        colours = {c.get("scheme_preference"): c.text for c in meta.find("branding").iter("color")
                   if c.get("type") == "primary"}
        self.assertEqual(set(colours), {"light", "dark"})
        for scheme, colour in colours.items():
            with self.subTest(scheme=scheme):
                self.assertRegex(colour, r"^#[0-9a-f]{6}$")
        # Flathub's linter warns past 35 characters.
        self.assertLessEqual(len(meta.findtext("summary")), 35)
        with open(ROOT + "/usr/share/doc/orvandel/copyright") as f:
            holder = re.search(r"^Copyright: (.+)$", f.read(), re.M).group(1)
        with open(path) as f:
            self.assertIn("<!-- Copyright %s -->" % holder, f.read())

    def test_one_summary_for_the_entry_the_metainfo_and_the_package(self):
        entry = common.desktop_entry(at("usr/share/applications/%s.desktop" % ID))
        meta = ET.parse(at("usr/share/metainfo/%s.metainfo.xml" % ID)).getroot()
        synopsis = field("Description").splitlines()[0]
        self.assertEqual({entry["Comment"], meta.findtext("summary")}, {synopsis})

    def test_changelog_is_signed_by_the_maintainer(self):
        signer = subprocess.run(["dpkg-parsechangelog", "-l", ARGS.changelog, "-SMaintainer"],
                                capture_output=True, text=True, check=True).stdout.strip()
        self.assertEqual(signer, field("Maintainer"))


if __name__ == "__main__":
    unittest.main(argv=[sys.argv[0], "-v"])
