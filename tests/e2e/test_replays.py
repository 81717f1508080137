#!/usr/bin/env python3
"""Replays: the golden recordings under tests/replays/ still play to their
stored hashes (any change to the simulation fails here, as it should; the
key scripts beside them make them again), a recording that was tampered
with or damaged is refused with its reason, and a real game in a window
with VOIDRAKE_RECORD set writes a recording per game that plays back to
the same hashes.

After a deliberate change to the simulation the golden recordings are made
again from their key scripts, from the source directory:
    for k in tests/replays/*.keys; do BUILD/voidrake-replay --make $k ${k%.keys}.rpl; done
"""

import glob
import os
import re
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

REPLAYS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "replays")


def read_text(path):
    with open(path) as f:
        return f.read()


def replay_tool():
    return os.path.join(harness.build_dir(), "voidrake-replay")


def run_replay(*args, timeout=300):
    env = dict(os.environ)
    env.setdefault("ASAN_OPTIONS", "detect_leaks=1")
    return subprocess.run([replay_tool(), *args], capture_output=True, text=True,
                          timeout=timeout, env=env)


class GoldenReplayTest(harness.GameTestCase):

    def test_every_golden_replay_verifies(self):
        recordings = sorted(glob.glob(os.path.join(REPLAYS, "*.rpl")))
        self.assertGreaterEqual(len(recordings), 4)
        for path in recordings:
            with self.subTest(replay=os.path.basename(path)):
                run = run_replay(path, "--verify")
                self.assertEqual(run.returncode, 0, run.stdout[-2000:] + run.stderr[-2000:])
                self.assertRegex(run.stdout, r"verify: all \d+ hashes match")
                # The hashes printed are the ones stored, in order.
                stored = re.findall(r"^[he] (\d+ [0-9a-f]{16})$",
                                    read_text(path), re.M)
                printed = re.findall(r"^(?:tick|end) (\d+ [0-9a-f]{16})$", run.stdout, re.M)
                self.assertEqual(printed, stored)

    def test_a_golden_replay_plays_the_same_twice(self):
        path = os.path.join(REPLAYS, "combat.rpl")
        first, second = run_replay(path), run_replay(path)
        self.assertEqual(first.returncode, 0, first.stderr)
        self.assertEqual(first.stdout, second.stdout)

    def test_changed_or_damaged_recordings_are_refused(self):
        good = read_text(os.path.join(REPLAYS, "trade.rpl"))
        first_hash = re.search(r"^h \d+ ([0-9a-f]{16})$", good, re.M).group(1)
        flipped = "%016x" % (int(first_hash, 16) ^ 1)
        one_key_more = good.replace("\nr ", "\nr +75 ", 1)
        start = re.search(r"^start .*\n", good, re.M).group(0)

        def with_counter(index, value):
            """The start line's counter `index` (0: player pass counter)
            set to value."""
            words = start.split()
            words[2 + index] = str(value)
            return good.replace(start, " ".join(words) + "\n")

        def after_start(lines):
            return good.replace(start, start + lines)

        planet_types = "line 3: at the start, planet_type_counter must be 0 to 4"
        cases = [
            # (name, text, exit status, expected text on stdout or stderr)
            ("changed hash", good.replace(first_hash, flipped), 1, "MISMATCH tick"),
            ("changed key", one_key_more, 1, "MISMATCH"),
            ("empty", "", 2, "line 0: empty file"),
            ("other file", "P6\n640 480\n", 2, "line 1: not a voidrake replay"),
            ("bad pilot", good.replace("pilot preset 0", "pilot preset 7"), 2,
             "line 2: a pilot is a preset 0 to 3"),
            ("bad key", good.replace("\nr ", "\nr +999 ", 1), 2, "a snapshot holds"),
            ("no start", re.sub(r"^start .*\n", "", good, flags=re.M), 2, "no start line"),
            ("no end", re.sub(r"^e .*\n", "", good, flags=re.M), 2, "no end hash to verify"),
            ("after the end", good + "p 1\n", 2, "nothing may follow the end"),
            ("unknown line", good.replace("\np ", "\nq ", 1), 2, "unknown line"),
            # Damage is not a different game: it is refused before playing.
            ("no header", "\n" + good.split("\n", 1)[1], 2, "line 1: not a voidrake replay"),
            ("cut inside the last hash", good.rstrip("\n")[:-3], 2,
             "a hash line holds a tick count and 16 hex digits"),
            ("faulty pilot script", good.replace("pilot preset 0", "pilot script - 537065643d31"), 2,
             "line 2: the pilot script fails at its line 1: Expecting Speed= statement"),
            # Counters the game never leaves outside their cycles would index
            # past its tables or overflow.
            ("planet type counter 5", with_counter(4, 5), 2, planet_types),
            ("planet type counter -9", with_counter(4, -9), 2, planet_types),
            ("planet type counter 1000", with_counter(4, 1000), 2, planet_types),
            ("planet type counter 2147483647", with_counter(4, 2147483647), 2, planet_types),
            ("radar phase 2147483647", with_counter(3, 2147483647), 2,
             "line 3: at the start, radar_phase must be 1 to 15"),
            ("radar phase 0", with_counter(3, 0), 2, "radar_phase must be 1 to 15"),
            ("alarm countdown -1", with_counter(6, -1), 2, "alarm_countdown must be 0 to 2"),
            ("engine countdown 7", with_counter(5, 7), 2, "engine_sound_countdown must be 0 to 6"),
            ("radar age -1", with_counter(2, -1), 2, "radar_age must be 0 to 2147483647"),
            # A few bytes may ask for many passes or snapshots: a count costs
            # no memory, and one beyond any game is refused.
            ("a run of 100,000,000 passes", after_start("P 2x100000000\n"), 2, "too many passes"),
            ("a pass of twice 99,999,999 snapshots", after_start("p 2\nr *99999999\nr *99999999\n"), 2,
             "line 6: too many snapshots in one pass"),
            ("1,000 passes of 99,999,999 snapshots", after_start("p 2\nr *99999999\n" * 1000), 1,
             "MISMATCH"),
        ]
        directory = self.temp_dir()
        for name, text, status, wanted in cases:
            with self.subTest(case=name):
                path = os.path.join(directory, name.replace(" ", "_") + ".rpl")
                with open(path, "w") as f:
                    f.write(text)
                run = run_replay(path, "--verify")
                self.assertEqual(run.returncode, status, run.stdout[-1500:] + run.stderr)
                self.assertIn(wanted, run.stdout + run.stderr)

    def test_special_files_are_refused_at_once(self):
        fifo = os.path.join(self.temp_dir(), "waiting.rpl")
        os.mkfifo(fifo)   # opening it would wait for a writer for ever
        for path in (fifo, "/dev/zero", self.temp_dir()):
            with self.subTest(path=path):
                run = run_replay(path, "--verify", timeout=60)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn("not a plain file", run.stderr)
        # A key script, and the pilot script it names, are read the same way.
        pilot_in_a_pipe = os.path.join(self.temp_dir(), "keys")
        with open(pilot_in_a_pipe, "w") as f:
            f.write("pilot %s\npass 2 10\n" % fifo)
        for keys in (fifo, pilot_in_a_pipe):
            with self.subTest(keys=keys):
                run = run_replay("--make", keys, os.path.join(self.temp_dir(), "made.rpl"), timeout=60)
                self.assertEqual(run.returncode, 2, run.stderr)

    def test_every_golden_key_script_makes_its_recording(self):
        """Byte for byte; under the sanitizers the steering of hunt, fly and
        ram runs too, and stops the build's tool at undefined behaviour."""
        directory = self.temp_dir()
        for keys in sorted(glob.glob(os.path.join(REPLAYS, "*.keys"))):
            name = os.path.basename(keys)[:-len(".keys")]
            with self.subTest(keys=name):
                out = os.path.join(directory, name + ".rpl")
                made = run_replay("--make", keys, out)
                self.assertEqual(made.returncode, 0, made.stderr[-3000:])
                self.assertEqual(read_text(out), read_text(os.path.join(REPLAYS, name + ".rpl")))

    def test_faulty_key_scripts_are_refused_with_their_line(self):
        cases = [
            # (script, message)
            ("pass -5 3\n", "line 1: pass: TICKS must be 0 to 1000000, not -5"),
            ("pass 99999999999 2\n", "line 1: pass: TICKS must be 0 to 1000000, not 99999999999"),
            ("pass 2 99999999999\n", "line 1: pass: COUNT must be 1 to 100000000, not 99999999999"),
            ("pass 2 0\n", "line 1: pass: COUNT must be 1 to 100000000, not 0"),
            ("pilot Novice\n", "line 1: no command plays a pass"),
            ("pilot Novice\ntype cloaky\n", "line 2: no command plays a pass"),
            ("pass 2 60000000\nhunt 2 40000001\n", "line 2: more than 100000000 passes in all"),
            ("pass 2\n", "line 1: pass: COUNT is missing"),
            ("pass 2 1 SHIFT\n", "line 1: unknown key SHIFT"),
            ("fly 2 10 far\n", "line 1: fly: say any, cheap or dear"),
            ("pass 2 1\npilot Guru\n", "line 2: pilot comes before the first command that plays"),
            ("start 1x\npass 2 1\n", "line 1: start: the generator is 1 to 16 hex digits, not 1x"),
            ("jump 2\n", "line 1: unknown command jump"),
        ]
        directory = self.temp_dir()
        for number, (script, message) in enumerate(cases):
            with self.subTest(script=script):
                keys = os.path.join(directory, "%d.keys" % number)
                with open(keys, "w") as f:
                    f.write(script)
                out = os.path.join(directory, "%d.rpl" % number)
                made = run_replay("--make", keys, out)
                self.assertEqual(made.returncode, 2, made.stderr)
                self.assertIn("%s: %s" % (keys, message), made.stderr)
                self.assertFalse(os.path.exists(out))

    def test_a_key_script_makes_a_recording_that_verifies(self):
        directory = self.temp_dir()
        keys = os.path.join(directory, "short.keys")
        with open(keys, "w") as f:
            f.write("pilot Master\npass 3 40 UP SPACE\ntype cloaky\npass 0 5\n"
                    "pass 1 20 LEFT\npass 32 4\npass 2 1 P\n")
        out = os.path.join(directory, "short.rpl")
        made = run_replay("--make", keys, out)
        self.assertEqual(made.returncode, 0, made.stderr)
        text = read_text(out)
        self.assertIn("pilot preset 2", text)
        self.assertRegex(text, r"t\d+")          # the typed cheat word
        run = run_replay(out, "--verify")
        self.assertEqual(run.returncode, 0, run.stdout[-2000:])
        self.assertIn("end 270 ", run.stdout)    # 120 + 20 + 128 + 2 ticks


class RecordedGameTest(harness.GameTestCase):

    def end_game(self, game):
        """Esc, tapped until the game has ended; back at the title."""
        game.press_until(lambda: game.hold_key("Escape", 0.15), lambda shot: not game.playing(shot))
        game.wait_for_title()

    def choose_novice(self, game):
        if not game.choose_first_pilot():
            self.fail("no game started after choosing the Novice pilot")

    def test_games_played_in_a_window_replay_headless(self):
        record = os.path.join(self.temp_dir(), "played.rpl")
        game = self.start_game(env={"VOIDRAKE_RECORD": record})
        game.wait_for_title()
        self.choose_novice(game)
        game.hold_keys(["Up", "space"], 1.0)
        game.hold_key("Left", 0.5)
        game.type_text("cloaky")
        game.hold_keys(["Up", "Right", "space"], 1.0)
        game.pause()                     # a pause, written as one run of passes ...
        time.sleep(0.5)
        game.resume()                    # ... and on again
        game.hold_keys(["Up", "space"], 0.8)
        self.end_game(game)
        # A second game of the same run goes to a file of its own.
        self.choose_novice(game)
        game.hold_keys(["Down", "Left", "space"], 1.0)
        self.end_game(game)
        game.hold_key_until("Escape", lambda: not game.running())   # and quit from the title
        self.assertEqual(game.wait_exit(30), 0)

        first = read_text(record)
        self.assertTrue(first.startswith("voidrake-replay 1\npilot preset 0\nstart "))
        self.assertRegex(first, r"\ne \d+ [0-9a-f]{16}\n$")
        ticks = int(re.search(r"\ne (\d+) ", first).group(1))
        self.assertGreater(ticks, 150)   # about four seconds of play at 50 ticks a second
        self.assertRegex(first, r"\nr \*\d+\n")   # the pause's waiting, written short
        second = read_text(record + ".2")
        # The second game starts where the first left the generator and the
        # counters, moved on by the title screen in between.
        start = lambda text: re.search(r"^start .*$", text, re.M).group(0)
        self.assertNotEqual(start(first), start(second))
        for path in (record, record + ".2"):
            with self.subTest(recording=os.path.basename(path)):
                run = run_replay(path, "--verify")
                self.assertEqual(run.returncode, 0, run.stdout[-3000:] + run.stderr[-2000:])
                self.assertRegex(run.stdout, r"verify: all \d+ hashes match")


if __name__ == "__main__":
    harness.main()
