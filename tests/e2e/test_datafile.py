"""The generated data file and the music patch set, as the build makes them.

The data file must come out byte for byte the same from every build, and the
patch set beside the executable must be what makes the tunes audible.
"""

import concurrent.futures
import filecmp
import os
import subprocess
import sys
import tempfile
import time
import unittest

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
ASSETS = os.path.join(SOURCE, "assets")


def burning(shot):
    return sum(1 for x in range(0, 640, 4) if shot.pixel(x, 470) != (0, 0, 0)) > 20


class DataFileBuildTest(unittest.TestCase):
    def test_a_second_generation_gives_the_same_bytes(self):
        build = harness.build_dir()
        generator = os.path.join(build, "assets", "voidrake_assets")
        with tempfile.TemporaryDirectory() as work:
            objects = os.path.join(work, "objects")
            os.mkdir(objects)
            subprocess.run([generator, objects, os.path.join(ASSETS, "pilots")], check=True)
            packed = os.path.join(work, "voidrake.dat")
            subprocess.run(["cmake", "-DDAT=dat", "-DTIDY=" + generator,
                            "-DLIST=" + os.path.join(objects, "objects.lst"), "-DOUT=" + packed,
                            "-P", os.path.join(ASSETS, "datafile_pack.cmake")],
                           check=True, stdout=subprocess.DEVNULL)
            self.assertTrue(filecmp.cmp(packed, os.path.join(build, "voidrake.dat"), shallow=False),
                            "voidrake.dat differs from a second generation")


# Four seconds of what the game plays, as the harness's WAV captures it:
# 44100 frames a second of two 16-bit channels.
FOUR_SECONDS = 4 * 44100 * 4


def captured(game):
    """Bytes of sound captured so far."""
    try:
        return os.path.getsize(game.wav_path)
    except FileNotFoundError:
        return 0


class MusicTest(harness.GameTestCase):
    def title_sound(self, heard, **options):
        """Starts the game and, once the title's flames burn, waits until
        heard(rms of the sound so far) or until four seconds more of sound
        have been captured; quits from the title and returns that RMS."""
        game = self.start_game(**options)
        game.wait_for_screen(burning, timeout=60)
        start = captured(game)
        deadline = time.monotonic() + 60
        while not heard(game.sound_rms()) and captured(game) < start + FOUR_SECONDS:
            if time.monotonic() > deadline or not game.running():
                self.fail("the game played no four seconds of sound on its title")
            time.sleep(0.1)
        rms = game.sound_rms()
        game.hold_key_until("Escape", lambda: not game.running())
        self.assertEqual(game.wait_exit(), 0)
        return rms

    def test_the_title_theme_plays_through_the_patch_set_beside_the_game(self):
        build = harness.build_dir()
        if not os.path.exists(os.path.join(build, "patches.dat")):
            self.skipTest("built without freepats: no patches.dat")
        data = os.path.join(build, "voidrake.dat")
        with_patches = harness.copy_game(os.path.join(self.temp_dir(), "with"), data=data,
                                         extra_files=[os.path.join(build, "patches.dat")])
        without = harness.copy_game(os.path.join(self.temp_dir(), "without"), data=data)
        # The two games side by side, each in its own X server.
        with concurrent.futures.ThreadPoolExecutor(2) as pool:
            audible = pool.submit(self.title_sound, lambda rms: rms > 300.0, executable=with_patches)
            # Without the patch set Allegro finds no instruments, and the
            # title is silent for all of its four seconds.
            silent = pool.submit(self.title_sound, lambda rms: False, executable=without)
            self.assertGreater(audible.result(), 300.0)
            self.assertLess(silent.result(), 50.0)


if __name__ == "__main__":
    harness.main()
