#!/usr/bin/env python3
"""Arena and trace games recorded: voidrake-arena --record DIR writes one
recording per seed and behaviour, DIR/SEED-BEHAVIOUR.rpl, every one of
which voidrake-replay verifies and watches to its end with every hash
matching; voidrake-trace --record FILE does the same for its game; neither
tool's output changes for recording; a directory that cannot be made is
refused."""

import glob
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
SCRIPT = os.path.join(SOURCE, "tests", "pilots", "RUSHER.BRN")


def tool(name, *args):
    return subprocess.run([os.path.join(harness.build_dir(), name), *args], capture_output=True,
                          text=True, timeout=600)


class ArenaRecordingTest(harness.GameTestCase):

    def verify_whole(self, path):
        run = tool("voidrake-replay", path, "--verify")
        self.assertEqual(run.returncode, 0, run.stdout[-2000:] + run.stderr)
        with open(path) as f:
            stored = len(re.findall(r"^[he] ", f.read(), re.M))
        self.assertIn("verify: all %d hashes match" % stored, run.stdout)

    def test_an_arena_record_directory_verifies_and_watches_whole(self):
        out = os.path.join(self.temp_dir(), "fights")   # made by the arena
        game = ["--ticks", "1500", "--seeds", "2", "--seed", "5", "--player", "fight",
                "--player", "sit", "--invisible", "Guru", SCRIPT]
        plain = tool("voidrake-arena", "--jobs", "1", *game)
        recorded = tool("voidrake-arena", "--jobs", "2", "--record", out, *game)
        self.assertEqual(recorded.returncode, 0, recorded.stderr)
        self.assertEqual(recorded.stdout, plain.stdout)
        names = sorted(os.path.basename(p) for p in glob.glob(os.path.join(out, "*")))
        self.assertEqual(names, ["5-fight.rpl", "5-sit.rpl", "6-fight.rpl", "6-sit.rpl"])
        for name in names:
            with self.subTest(recording=name):
                self.verify_whole(os.path.join(out, name))
        # Watched, the arena's passes are drawn, which its game never did:
        # the drawing must leave every hash as it was. From --start 11 the
        # viewer goes on from its copy of the arena at 10 s, and plays the
        # rest to the same hashes.
        with harness.XServer() as xserver:
            for name, start in (("5-fight.rpl", "0"), ("6-sit.rpl", "0"), ("5-fight.rpl", "11")):
                with self.subTest(watched=name, start=start):
                    viewer = self.start_game(
                        executable=os.path.join(harness.build_dir(), "voidrake-replay"), sound="none",
                        display=xserver, args=["--watch", os.path.join(out, name), "--speed", "max",
                                               "--start", start, "--quit-at-end"])
                    self.assertEqual(viewer.wait_exit(120), 0, viewer.output[-2000:])
                    self.assertNotIn("MISMATCH", viewer.output)
                    self.assertTrue(viewer.output.endswith("watched to tick 1500 of 1500\n"))

    def test_a_trace_records_its_game(self):
        path = os.path.join(self.temp_dir(), "trace.rpl")
        game = [SCRIPT, "--ticks", "1200", "--slot", "2", "--invulnerable"]
        plain = tool("voidrake-trace", *game)
        recorded = tool("voidrake-trace", *game, "--record", path)
        self.assertEqual(recorded.returncode, 0, recorded.stderr)
        self.assertEqual(recorded.stdout, plain.stdout)
        self.verify_whole(path)

    def test_a_record_directory_that_cannot_be_made_is_refused(self):
        blocker = os.path.join(self.temp_dir(), "a-file")
        with open(blocker, "w") as f:
            f.write("not a directory\n")
        for target in (blocker, os.path.join(blocker, "below")):
            with self.subTest(target=target):
                run = tool("voidrake-arena", "--ticks", "10", "--record", target, "Novice")
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn("voidrake-arena: ", run.stderr)
                self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    harness.main()
