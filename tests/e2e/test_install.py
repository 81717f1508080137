#!/usr/bin/env python3
"""The installed game: `cmake --install` into a temporary prefix, then the
game started by its installed path from another directory finds its data
file and patch set under <prefix>/share/games/voidrake, shows its title
screen with its music and quits with Esc and status 0; the installed tools
are on <prefix>/bin and read the installed preset pilots; the menu entry
and the AppStream metainfo pass their validators; and every tool keeps the
command-line conventions (--help, --version, a bad argument)."""

import glob
import os
import re
import shutil
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

TOOLS = ["voidrake-check", "voidrake-arena", "voidrake-replay", "voidrake-trace", "voidrake-league",
         "voidrake-breed"]
ICON_SIZES = [16, 32, 48, 64, 128, 256]


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n" or head[12:16] != b"IHDR":
        return None
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


class InstalledGame(harness.GameTestCase):

    @classmethod
    def setUpClass(cls):
        cls.prefix = tempfile.mkdtemp(prefix="voidrake-install-")
        done = harness.run(["cmake", "--install", harness.build_dir(), "--prefix", cls.prefix],
                           capture_output=True, text=True)
        if done.returncode != 0:
            shutil.rmtree(cls.prefix, ignore_errors=True)
            raise AssertionError("cmake --install failed: " + done.stdout + done.stderr)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.prefix, ignore_errors=True)

    def installed(self, *parts):
        return os.path.join(self.prefix, *parts)

    def test_the_installed_game_plays_its_title_and_quits(self):
        game = self.start_game(executable=self.installed("games", "voidrake"))
        game.wait_for_title()
        self.assertIn(os.path.join("share", "games", "voidrake", "voidrake.dat"), game.output)
        if os.path.exists(self.installed("share", "games", "voidrake", "patches.dat")):
            # The title theme is heard: the patch set beside the data file was found.
            deadline = time.monotonic() + 30
            while not game.played_sound(300.0):
                self.assertLess(time.monotonic(), deadline, "the installed game plays no music")
                time.sleep(0.2)
        game.hold_key_until("Escape", lambda: not game.running())
        self.assertEqual(game.wait_exit(), 0, game.errors[-1000:])

    def test_the_installed_checker_reads_an_installed_preset(self):
        elsewhere = self.temp_dir()
        for name in ("NOVICE", "PILOT", "MASTER", "GURU"):
            with self.subTest(name):
                script = self.installed("share", "doc", "voidrake", "examples", name + ".BRN")
                done = harness.run([self.installed("bin", "voidrake-check"), script], cwd=elsewhere,
                                   capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
                self.assertRegex(done.stdout, r"^.*%s\.BRN: ok, \d+ genes?\n$" % name)

    def test_the_installed_arena_finds_the_installed_data(self):
        done = harness.run([self.installed("bin", "voidrake-arena"), "--ticks", "200", "--quiet", "Novice"],
                           cwd=self.temp_dir(), capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertIn("Novice", done.stdout)

    @unittest.skipUnless(shutil.which("desktop-file-validate") and shutil.which("appstreamcli"),
                         "desktop-file-utils and appstream are in tools/packages.sh")
    def test_the_menu_entry_icons_and_metainfo(self):
        entry = self.installed("share", "applications", "voidrake.desktop")
        done = harness.run(["desktop-file-validate", entry], capture_output=True, text=True)
        self.assertEqual((done.returncode, done.stdout + done.stderr), (0, ""))
        with open(entry) as f:
            text = f.read()
        self.assertIn("\nCategories=Game;ArcadeGame;\n", text)
        self.assertRegex(text, r"\nExec=/\S*/games/voidrake\n")
        metainfo = self.installed("share", "metainfo", "invalid.voidrake.voidrake.metainfo.xml")
        done = harness.run(["appstreamcli", "validate", "--no-net", metainfo], capture_output=True, text=True)
        self.assertEqual(done.returncode, 0, done.stdout + done.stderr)
        for size in ICON_SIZES:
            with self.subTest(icon=size):
                icon = self.installed("share", "icons", "hicolor", "%dx%d" % (size, size), "apps", "voidrake.png")
                self.assertEqual(png_size(icon), (size, size))
        for page in ["man6/voidrake.6.gz", "man5/voidrake-pilot.5.gz"] + ["man1/%s.1.gz" % tool for tool in TOOLS]:
            self.assertTrue(os.path.isfile(self.installed("share", "man", page)), page)

    @unittest.skipUnless(shutil.which("man"), "man-db is in tools/packages.sh")
    def test_man_reads_every_installed_page_without_a_warning(self):
        pages = sorted(os.path.basename(p)[:-len(".N.gz")]
                       for p in glob.glob(self.installed("share", "man", "man*", "*.gz")))
        self.assertIn("voidrake-pilot", pages)
        for page in pages:
            with self.subTest(page):
                done = harness.run(["man", "--warnings", "-M", self.installed("share", "man"), page],
                                   capture_output=True, text=True, env=dict(os.environ, MANWIDTH="80"))
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertTrue(done.stdout.startswith(page.upper() + "("), done.stdout[:200])

    def test_the_documents_are_installed_with_their_links_whole(self):
        docs = self.installed("share", "doc", "voidrake")
        pages = [os.path.join(docs, "README.md")] + [
            os.path.join(docs, "docs", name) for name in
            ("playing.md", "writing-pilots.md", "tools.md", "development.md")]
        for page in pages:
            self.assertTrue(os.path.isfile(page), page)
        for page in glob.glob(os.path.join(docs, "**", "*.md"), recursive=True):
            with open(page, encoding="utf-8") as f:
                text = f.read()
            for target in re.findall(r"\]\(([^)#]+)(?:#[^)]*)?\)", text):
                if "://" in target:
                    continue
                with self.subTest(page=os.path.relpath(page, docs), link=target):
                    self.assertTrue(os.path.exists(os.path.join(os.path.dirname(page), target)))

    def test_the_copyright_names_the_patches_licence_as_their_package_states_it(self):
        with open(self.installed("share", "doc", "voidrake", "copyright"), encoding="utf-8") as f:
            ours = f.read()
        self.assertTrue(ours.startswith("Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/\n"))
        self.assertIn("\nFiles: *\nCopyright: 2026 the voidrake developers\nLicense: Expat\n", ours)
        self.assertIn("\nFiles: usr/share/games/voidrake/patches.dat\n", ours)
        theirs = "/usr/share/doc/freepats/copyright"
        if not os.path.exists(theirs):
            self.skipTest("freepats is not installed")
        with open(theirs, encoding="utf-8") as f:
            notice = f.read()
        # Every line of the patches' licence, from "This patch set" to the
        # end of the exception, stands in ours (indented as a licence text).
        start = notice.index("This patch set is free software")
        end = notice.index("delete this exception statement from your version.") + len("delete this exception statement from your version.")
        ours_lines = [line.strip() for line in ours.splitlines()]
        for line in notice[start:end].splitlines():
            if line.strip():
                self.assertIn(line.strip(), ours_lines)

    def test_every_tool_keeps_the_command_line_conventions(self):
        for tool in TOOLS:
            path = self.installed("bin", tool)
            with self.subTest(tool):
                done = harness.run([path, "--help"], capture_output=True, text=True)
                self.assertEqual((done.returncode, done.stderr), (0, ""))
                self.assertTrue(done.stdout.startswith("usage: " + tool), done.stdout)
                usage = done.stdout.splitlines()[0]
                done = harness.run([path, "--version"], capture_output=True, text=True)
                self.assertEqual(done.returncode, 0)
                self.assertRegex(done.stdout, r"^%s \d+\.\d+\.\d+\n$" % tool)
                done = harness.run([path, "--no-such-option"], capture_output=True, text=True)
                self.assertEqual((done.returncode, done.stdout), (2, ""))
                self.assertIn(usage, done.stderr)

    def test_a_double_dash_ends_the_options_of_every_tool(self):
        here = self.temp_dir()
        shutil.copy(self.installed("share", "doc", "voidrake", "examples", "NOVICE.BRN"),
                    os.path.join(here, "-odd.BRN"))
        source = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "replays", "trade.rpl")
        shutil.copy(source, os.path.join(here, "-odd.rpl"))
        runs = {
            "voidrake-check": (["--", "-odd.BRN"], "-odd.BRN: ok, 1 gene\n"),
            "voidrake-trace": (["--ticks", "2", "--", "-odd.BRN"], "# -odd.BRN, slot 0"),
            "voidrake-arena": (["--ticks", "10", "--quiet", "--", "-odd.BRN"], "slot 0   -odd.BRN"),
            "voidrake-replay": (["--verify", "--", "-odd.rpl"], "end "),
            "voidrake-league": (["--seeds", "1", "--player", "sit", "--ticks", "200", "--quiet", "--",
                                 "-odd.BRN", "Novice"], "-odd.BRN"),
            "voidrake-breed": (["--out", os.path.join(here, "bred"), "--generations", "1", "--population", "3",
                                "--ticks", "200", "--seeds", "1", "--final-seeds", "1", "--final-ticks", "200",
                                "--against", "Novice", "--player", "sit", "--quiet", "--", "-odd.BRN"], "Novice"),
        }
        self.assertEqual(sorted(runs), sorted(TOOLS))
        for tool, (args, shown) in runs.items():
            with self.subTest(tool):
                done = harness.run([self.installed("bin", tool)] + args, cwd=here, capture_output=True, text=True)
                self.assertEqual(done.returncode, 0, done.stderr[-1000:])
                self.assertIn(shown, done.stdout)
                # Without the "--" the same name is an unknown option.
                done = harness.run([self.installed("bin", tool)] + [a for a in args if a != "--"], cwd=here,
                                   capture_output=True, text=True)
                self.assertEqual((done.returncode, done.stdout), (2, ""))


if __name__ == "__main__":
    harness.main()
