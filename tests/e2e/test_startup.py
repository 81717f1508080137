#!/usr/bin/env python3
"""Start-up and shutdown of the real game: the console lines, the data file
found beside the executable from anywhere, quitting from the first title
screen, and the fatal errors (each with its message and status 1, never a
signal)."""

import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

DATA_FILE_ERROR = "Fatal error loading voidrake.dat!\n"
SOUND_ERROR = "Error setting up sound hardware (check sound.cfg settings)\n"
JOYSTICK_LINE = "\nJoystick not present"


def quit_from_title(game, timeout=90.0):
    """Holds Esc until the game ends: the title screen reads held keys, and
    only once the sprite preparation and its fade-in are over."""
    game.hold_key_until("Escape", lambda: not game.running(), timeout)
    return game.wait_exit(10)


def nested_directory(root, total_length):
    """A directory below root whose path is at least total_length bytes,
    made of names well inside the 255-byte limit of one name."""
    path = root
    while len(path) < total_length:
        path = os.path.join(path, "install-dir-%d-" % len(path) + "x" * 90)
    os.makedirs(path)
    return path


def patch_set(build, work_dir):
    """The build's MIDI patch set, or a one-instrument one made with pat2dat:
    its presence is what makes Allegro's sound set-up fail without a digital
    device."""
    built = os.path.join(build, "patches.dat")
    if os.path.exists(built):
        return built
    source = os.path.join(work_dir, "patches")
    os.makedirs(source)
    piano = "/usr/share/midi/freepats/Tone_000/000_Acoustic_Grand_Piano.pat"
    os.symlink(piano, os.path.join(source, "piano.pat"))
    with open(os.path.join(source, "default.cfg"), "w") as f:
        f.write("1 piano.pat\n")
    made = os.path.join(work_dir, "patches.dat")
    subprocess.run(["pat2dat", "-o", made, os.path.join(source, "default.cfg")],
                   check=True, capture_output=True)
    return made


def dat(*args):
    return subprocess.run(["dat"] + list(args), check=True, capture_output=True, text=True).stdout


def object_list(data_file):
    """(type, name) of every object of a datafile, in file order."""
    rows = []
    for line in dat("-l", data_file).splitlines():
        match = re.match(r"^- (\S+)\s*- (.*?)\s+- ", line)
        if match:
            rows.append((match.group(1), match.group(2)))
    return rows


def with_wrong_type(source, work_dir):
    """A copy of the data file, still of 40 objects, whose palette object 20
    is gone and a raw data object appended: every object from 20 on now
    stands one number early, the first of them a picture where the palette
    belongs."""
    copy = os.path.join(work_dir, "wrong-type.dat")
    with open(source, "rb") as f, open(copy, "wb") as g:
        g.write(f.read())
    objects = object_list(copy)
    palette_type, palette_name = objects[20]
    if palette_type != "PAL" or not palette_name:
        raise AssertionError("object 20 is not a named palette: %r" % (objects[20],))
    filler = os.path.join(work_dir, "filler.bin")
    with open(filler, "wb") as f:
        f.write(b"not a palette\0")
    dat("-n0", "-c1", copy, "-d", palette_name)
    dat("-n0", "-c1", copy, "-a", filler, "-t", "DATA")
    dat("-n0", "-c1", "-s1", copy)
    changed = object_list(copy)
    if len(changed) != len(objects) or changed[20][0] == "PAL":
        raise AssertionError("dat did not build the wrong-type file: %r" % changed)
    return copy


class StartUp(harness.GameTestCase):

    def test_loads_the_data_file_beside_itself_and_quits_from_the_title(self):
        game = self.start_game()
        status = quit_from_title(game)
        beside = os.path.join(harness.build_dir(), "voidrake.dat")
        self.assertTrue(game.output.startswith(JOYSTICK_LINE + "\nLoading %s\n" % beside),
                        game.output)
        self.assertEqual(status, 0, game.errors[-2000:])
        # The farewell is printed on the console last; no window waits for a click.
        farewell = harness.data_text(game.data_file(), 10)
        self.assertTrue(farewell)
        self.assertTrue(game.output.endswith(farewell), game.output[-300:])
        self.assertEqual(game.messages(), [])

    def test_a_long_install_path(self):
        root = self.temp_dir()
        home = nested_directory(root, 400)
        build = harness.build_dir()
        extras = [p for p in [os.path.join(build, "patches.dat")] if os.path.exists(p)]
        executable = harness.copy_game(home, data=os.path.join(build, "voidrake.dat"),
                                       extra_files=extras)
        game = self.start_game(executable=executable)
        status = quit_from_title(game)
        self.assertIn("\nLoading %s\n" % os.path.join(home, "voidrake.dat"), game.output)
        self.assertEqual(status, 0, game.errors[-2000:])
        self.assertTrue(game.output.endswith(harness.data_text(game.data_file(), 10)))

    def test_no_sound_device_with_a_patch_set_still_plays(self):
        work = self.temp_dir()
        build = harness.build_dir()
        patches = patch_set(build, work)
        home = os.path.join(work, "game")
        executable = harness.copy_game(home, data=os.path.join(build, "voidrake.dat"))
        os.symlink(patches, os.path.join(home, "patches.dat"))
        game = self.start_game(executable=executable, sound="none")
        status = quit_from_title(game)
        self.assertIn("\nLoading ", game.output)
        self.assertEqual(status, 0, game.errors[-2000:])
        self.assertTrue(game.output.endswith(harness.data_text(game.data_file(), 10)))

    def test_an_install_path_too_long_for_allegro_stops_cleanly(self):
        root = self.temp_dir()
        home = nested_directory(root, 1100)
        executable = harness.copy_game(home, data=os.path.join(harness.build_dir(), "voidrake.dat"))
        game = self.start_game(executable=executable)
        self.assertEqual(game.wait_exit(), 1)
        self.assertEqual(game.messages(), [DATA_FILE_ERROR])
        self.assertIn(DATA_FILE_ERROR, game.errors)
        self.assertIn("install path is longer than", game.errors)

    def test_a_sound_driver_that_fails_stops_before_the_data_file(self):
        game = self.start_game(sound="none", allegro_cfg="[sound]\ndigi_card = ALSA\n")
        self.assertEqual(game.wait_exit(), 1)
        self.assertEqual(game.messages(), [SOUND_ERROR])
        self.assertIn(SOUND_ERROR, game.errors)
        self.assertNotIn("Loading", game.output)

    def test_no_display(self):
        game = self.start_game(display=False)
        self.assertEqual(game.wait_exit(), 1)
        self.assertIn("no X display", game.errors)
        self.assertNotIn("Loading", game.output)


class BrokenDataFile(harness.GameTestCase):

    def test_each_broken_file_stops_with_the_data_file_message(self):
        work = self.temp_dir()
        real = os.path.join(harness.build_dir(), "voidrake.dat")
        with open(real, "rb") as f:
            contents = f.read()
        cases = [
            ("missing", None),
            ("empty", b""),
            ("only the signature", contents[:8]),
            ("cut to a quarter", contents[:len(contents) // 4]),
            ("cut in half", contents[:len(contents) // 2]),
            ("not a datafile", b"voidrake " * 200),
        ]
        with open(with_wrong_type(real, work), "rb") as f:
            cases.append(("an object of the wrong type", f.read()))

        xserver = harness.XServer().start()
        self.addCleanup(xserver.stop)
        for why, data in cases:
            with self.subTest(why):
                home = os.path.join(work, why.replace(" ", "-"))
                executable = harness.copy_game(home, data_bytes=data)
                game = self.start_game(executable=executable, display=xserver)
                status = game.wait_exit(60)
                self.assertEqual(status, 1, game.errors[-2000:])
                self.assertEqual(game.messages(), [DATA_FILE_ERROR])
                self.assertIn(DATA_FILE_ERROR, game.errors)
                self.assertIn("\nLoading %s\n" % os.path.join(home, "voidrake.dat"), game.output)


if __name__ == "__main__":
    harness.main()
