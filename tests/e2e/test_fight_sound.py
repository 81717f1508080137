#!/usr/bin/env python3
"""The mix of a crowded fight does not clip. The busiest of the golden
recordings (the one whose sounds come thickest) is played back with the
game's own sound set-up, its samples and its tune mixed by Allegro in real
time onto ALSA's default device, which the harness turns into a WAV file;
no run of samples in it may sit at the ends of the 16-bit range. Each voice
is mixed at half of Allegro's level and the samples share half of each
channel, so without those limits the same fight clipped."""

import array
import glob
import os
import struct
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
HEARD = 300.0   # the RMS of a fight that is heard at all


def wav_samples(path):
    """The 16-bit samples of a finished WAV file, both channels interleaved."""
    with open(path, "rb") as f:
        data = f.read()
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, pos)
        if chunk == b"data":
            samples = array.array("h", data[pos + 8:pos + 8 + size // 2 * 2])
            if sys.byteorder != "little":
                samples.byteswap()
            return samples
        pos += 8 + size + (size & 1)
    return array.array("h")


def clipped_runs(samples, channels=2):
    """(channel, frame) where two or more frames in a row sit at the ends of
    the range: what a clipping mixer leaves."""
    runs = []
    for channel in range(channels):
        run = 0
        for frame, value in enumerate(samples[channel::channels]):
            if value >= 32767 or value <= -32768:
                run += 1
                if run == 2:
                    runs.append((channel, frame - 1))
            else:
                run = 0
    return runs


class FightSound(harness.GameTestCase):

    def test_the_busiest_recorded_fight_does_not_clip(self):
        program = os.path.join(harness.build_dir(), "tests", "voidrake_fight_sound")
        data = os.path.join(harness.build_dir(), "voidrake.dat")
        env = dict(os.environ, VOIDRAKE_DAT=data)
        recordings = sorted(glob.glob(os.path.join(SOURCE, "tests", "replays", "*.rpl")))
        survey = subprocess.run([program, "--survey"] + recordings, capture_output=True, text=True,
                                env=env, timeout=300)
        self.assertEqual(survey.returncode, 0, survey.stderr)
        busiest, ticks = survey.stdout.split()
        ticks = int(ticks)

        # The harness starts one program without arguments: a script gives them.
        wrapper = os.path.join(self.temp_dir(), "fight")
        with open(wrapper, "w") as f:
            f.write("#!/bin/sh\nexec '%s' '%s' 0 %d\n" % (program, busiest, ticks))
        os.chmod(wrapper, 0o755)
        game = self.start_game(executable=wrapper, env={"VOIDRAKE_DAT": data})
        game.wait_for_output("played ", timeout=ticks / 50 + 120)
        self.assertEqual(game.wait_exit(), 0, game.errors[-2000:])
        self.assertIn("music on", game.output)   # the tune plays under the fight

        samples = wav_samples(game.wav_path)
        seconds = len(samples) / 2 / 44100
        # The file holds what the mixer delivered, and on a loaded machine the
        # mixer falls behind for moments (what it misses is never written), so
        # the file may be a little shorter than the fight: the check is for a
        # fight that went largely unrecorded, not for the mixer's pace.
        self.assertGreater(seconds, 0.9 * ticks / 50, "the WAV holds much less than the fight")
        rms = (sum(v * v for v in samples) / max(1, len(samples))) ** 0.5
        self.assertGreater(rms, HEARD, "the fight is not heard")
        runs = clipped_runs(samples)
        self.assertEqual(runs[:10], [], "%d clipped runs in %s, the first at %s s" % (
            len(runs), os.path.basename(busiest), ", ".join("%.2f" % (f / 44100) for _, f in runs[:5])))


if __name__ == "__main__":
    harness.main()
