#!/usr/bin/env python3
"""Output that cannot be written is said, never lost in silence: a tool
whose output goes to a full disk names the file and the error with status 2;
the game goes on when its recording cannot be written and says so, when a
second game records into the same file at the same time (it writes beside
it), and when the reader of its standard output has gone away. A pilot
file whose name is not UTF-8 still gets its JSON table."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
REPLAYS = os.path.join(SOURCE, "tests", "replays")
PILOTS = os.path.join(SOURCE, "tests", "pilots")
FULL = "cannot write /dev/full: No space left on device"


def tool(name):
    return os.path.join(harness.build_dir(), name)


def run(args, stdout=subprocess.PIPE, timeout=300):
    return subprocess.run(args, stdout=stdout, stderr=subprocess.PIPE, timeout=timeout)


class ToolOutputTest(harness.GameTestCase):

    def test_output_to_a_full_disk_is_said_with_status_2(self):
        fighter = os.path.join(PILOTS, "FIGHTER.BRN")
        mines = os.path.join(REPLAYS, "mines.rpl")
        cases = [
            ["voidrake-check", fighter],
            ["voidrake-check", "--json", fighter],
            ["voidrake-trace", "--ticks", "50", "Novice"],
            ["voidrake-trace", "--ticks", "50", "--json", "Novice"],
            ["voidrake-arena", "--ticks", "50", "Novice"],
            ["voidrake-arena", "--ticks", "50", "--json", "Novice"],
            ["voidrake-replay", mines],
            ["voidrake-replay", mines, "--verify"],
            ["voidrake-check", "--help"],
        ]
        with open("/dev/full", "w") as full:
            for args in cases:
                with self.subTest(args=" ".join(args)):
                    done = run([tool(args[0])] + args[1:], stdout=full)
                    stderr = done.stderr.decode(errors="replace")
                    self.assertEqual(done.returncode, 2, stderr)
                    self.assertIn("%s: %s" % (args[0], FULL), stderr)
        # --make writes its recording to the file it is given.
        made = run([tool("voidrake-replay"), "--make", os.path.join(REPLAYS, "mines.keys"), "/dev/full"])
        self.assertEqual(made.returncode, 2, made.stderr)
        self.assertIn(b"voidrake-replay: " + FULL.encode(), made.stderr)
        self.assertEqual(made.stdout, b"")   # no word of a recording it did not write

    def test_a_pilot_file_name_that_is_not_utf8_gets_its_json_table(self):
        directory = self.temp_dir().encode()
        name = os.path.join(directory, b"\xffX.BRN")
        with open(os.path.join(PILOTS, "FIGHTER.BRN"), "rb") as source, open(name, "wb") as copy:
            copy.write(source.read())
        done = run([tool("voidrake-arena").encode(), b"--ticks", b"50", b"--json", name])
        self.assertEqual(done.returncode, 0, done.stderr)
        rows = json.loads(done.stdout)["pilots"]
        self.assertEqual(rows[0]["pilot"], os.path.join(directory, b"\\xffX.BRN").decode())


class GameOutputTest(harness.GameTestCase):

    def play_one_game(self, game):
        """A game against the Novice pilot, flown a little and ended with
        Esc; back at the title."""
        game.wait_for_title()
        self.assertTrue(game.choose_first_pilot(), "no game started")
        game.hold_keys(["Up", "space"], 0.5)
        game.press_until(lambda: game.hold_key("Escape", 0.15), lambda shot: not game.playing(shot))
        game.wait_for_title()

    def quit(self, game):
        game.hold_key_until("Escape", lambda: not game.running())
        return game.wait_exit(30)

    def test_a_recording_to_a_full_disk_is_said_and_play_goes_on(self):
        game = self.start_game(env={"VOIDRAKE_RECORD": "/dev/full"})
        self.play_one_game(game)
        errors = game.wait_for_output("the recording of this game in /dev/full is lost", stream="stderr")
        self.assertIn("voidrake: " + FULL, errors)
        self.assertEqual(self.quit(game), 0)

    def test_two_games_recording_into_one_file_keep_both_recordings(self):
        record = os.path.join(self.temp_dir(), "played.rpl")
        first = self.start_game(env={"VOIDRAKE_RECORD": record})
        second = self.start_game(env={"VOIDRAKE_RECORD": record})
        first.wait_for_title()
        self.assertTrue(first.choose_first_pilot(), "no first game")
        # While the first game records, the second starts one of its own.
        self.play_one_game(second)
        beside = record + "-2"
        second.wait_for_output("another game is recording into %s; this one is recorded into %s"
                               % (record, beside), stream="stderr")
        first.press_until(lambda: first.hold_key("Escape", 0.15), lambda shot: not first.playing(shot))
        first.wait_for_title()
        for game in (first, second):
            self.assertEqual(self.quit(game), 0)
        for path in (record, beside):
            with self.subTest(recording=os.path.basename(path)):
                verify = run([tool("voidrake-replay"), path, "--verify"])
                self.assertEqual(verify.returncode, 0, verify.stdout[-2000:] + verify.stderr)
                self.assertRegex(verify.stdout.decode(), r"verify: all \d+ hashes match")

    def test_a_closed_standard_output_does_not_end_the_game(self):
        game = self.start_game(stdout_closed=True)
        self.play_one_game(game)
        self.assertEqual(self.quit(game), 0, game.errors[-2000:])


if __name__ == "__main__":
    harness.main()
