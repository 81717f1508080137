#!/usr/bin/env python3
"""voidrake-breed: a fixed seed gives the same run twice and for every
--jobs, a run stopped by Ctrl-C and resumed ends as one that was not
stopped, every script it writes passes voidrake-check, and bad arguments
and faulty state are refused with a message and status 2. Runs are kept
small: a few candidates, a few generations, short games."""

import os
import signal
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PILOTS = os.path.join(SOURCE, "tests", "pilots")
# Small runs: two opponents, short games, a short final league.
SMALL = ["--from-scratch", "--population", "6", "--ticks", "600", "--final-seeds", "2",
         "--final-ticks", "600", "--against", "Guru",
         "--against", os.path.join(PILOTS, "RUSHER.BRN"), "--seed", "11"]
OUTPUTS = ("best.BRN", "log.csv", "curve.svg", "league.txt")


def tool(name):
    return os.path.join(harness.build_dir(), name)


def breed(*args, **options):
    return subprocess.run([tool("voidrake-breed"), *args], capture_output=True, text=True,
                          timeout=600, **options)


def files_of(directory):
    """Every output that must not depend on how the run went, by name."""
    found = {}
    for name in sorted(os.listdir(directory)):
        if name.startswith("best-") or name in OUTPUTS:
            with open(os.path.join(directory, name), "rb") as f:
                found[name] = f.read()
    return found


def log_rows(directory):
    try:
        with open(os.path.join(directory, "log.csv")) as f:
            return len(f.read().splitlines()) - 1
    except OSError:
        return 0


class BreedTest(harness.GameTestCase):

    def run_ok(self, *args):
        run = breed(*args)
        self.assertEqual(run.returncode, 0, run.stderr)
        return run

    def test_a_fixed_seed_gives_the_same_run_for_every_jobs(self):
        runs = []
        for jobs in ("1", "1", "4"):
            out = os.path.join(self.temp_dir(), "run")
            run = self.run_ok("--out", out, "--generations", "3", "--jobs", jobs, *SMALL)
            runs.append((run.stdout, files_of(out)))
        self.assertEqual(runs[1], runs[0])
        self.assertEqual(runs[2], runs[0])
        stdout, files = runs[0]
        self.assertEqual(sorted(n for n in files if n.startswith("best-")),
                         ["best-0001.BRN", "best-0002.BRN", "best-0003.BRN"])
        self.assertEqual(files["best.BRN"], files["best-0003.BRN"])
        log = files["log.csv"].decode().splitlines()
        self.assertEqual(log[0], "generation,best,mean,worst,best_out_harmed,rules,game_seconds")
        self.assertEqual([row.split(",")[0] for row in log[1:]], ["1", "2", "3"])
        # The final league: the best and both opponents.
        for name in ("best.BRN", "Guru", "RUSHER.BRN"):
            self.assertIn(name, stdout)
        self.assertEqual(files["league.txt"].decode(), stdout)
        self.assertTrue(files["curve.svg"].startswith(b"<svg "))

    def test_every_script_it_writes_passes_the_checker(self):
        out = os.path.join(self.temp_dir(), "run")
        # From the presets, so the scripts have rules from the first generation on.
        self.run_ok("--out", out, "--generations", "4", "--final-seeds", "0", "--population", "8",
                    "--ticks", "300", "--against", "Novice", "Guru", "Master")
        scripts = sorted(os.path.join(out, n) for n in os.listdir(out) if n.endswith(".BRN"))
        self.assertEqual(len(scripts), 5)
        check = subprocess.run([tool("voidrake-check"), *scripts], capture_output=True, text=True,
                               timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_the_benchmark_pilots_pass_the_checker(self):
        scripts = sorted(os.path.join(PILOTS, n) for n in os.listdir(PILOTS))
        self.assertGreaterEqual(len(scripts), 3)
        check = subprocess.run([tool("voidrake-check"), *scripts], capture_output=True, text=True,
                               timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout + check.stderr)

    def test_the_class_rule_holds_for_starts_and_opponents(self):
        big = os.path.join(self.temp_dir(), "BIG.BRN")
        with open(big, "w") as f:
            f.write("Speed=1\r\nTurnSpeed=2\r\nWeapon=2\r\nShields=100000\r\nRuleCount=1\r\n0=0 Fire=1\r\n")
        out = os.path.join(self.temp_dir(), "run")
        run = self.run_ok("--out", out, "--generations", "2", "--population", "4", "--ticks", "200",
                          "--final-seeds", "0", "--against", big, "--against", "Guru", big)
        self.assertIn("BIG.BRN: Shields capped at 3 by the class rule", run.stderr)
        self.assertIn("held to the class rule", run.stderr)
        for name in ("best-0001.BRN", "best-0002.BRN"):
            with open(os.path.join(out, name)) as f:
                shields = [int(line.split("=")[1]) for line in f.read().splitlines()
                           if line.startswith("Shields=")]
            self.assertTrue(shields and max(shields) <= 3, (name, shields))

    def test_a_run_stopped_by_ctrl_c_and_resumed_ends_as_one_not_stopped(self):
        stopped = os.path.join(self.temp_dir(), "stopped")
        process = subprocess.Popen([tool("voidrake-breed"), "--out", stopped,
                                    "--generations", "1000000", "--jobs", "2", *SMALL],
                                   stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        self.addCleanup(lambda: (process.poll() is None and process.kill(), process.wait()))
        deadline = time.monotonic() + 300
        while log_rows(stopped) < 2:
            self.assertIsNone(process.poll(), "the run ended by itself")
            self.assertLess(time.monotonic(), deadline, "no second generation")
            time.sleep(0.05)
        process.send_signal(signal.SIGINT)
        err = process.communicate(timeout=30)[1].decode()
        self.assertEqual(process.returncode, 130, err)
        self.assertIn("go on with --resume", err)
        done = log_rows(stopped)
        target = str(done + 2)
        resumed = self.run_ok("--resume", stopped, "--generations", target, "--jobs", "3")
        whole = os.path.join(self.temp_dir(), "whole")
        uninterrupted = self.run_ok("--out", whole, "--generations", target, "--jobs", "1", *SMALL)
        self.assertEqual(resumed.stdout, uninterrupted.stdout)
        self.maxDiff = None
        a, b = files_of(stopped), files_of(whole)
        for name in sorted(set(a) | set(b)):
            self.assertEqual(a.get(name), b.get(name), name)
        self.assertEqual(log_rows(whole), done + 2)

    def test_bad_arguments_and_faulty_state_are_refused(self):
        empty = self.temp_dir()
        faulty = self.temp_dir()
        with open(os.path.join(faulty, "state"), "w") as f:
            f.write("voidrake-breed state 1\nseed 1\npopulation banana\n")
        out = os.path.join(self.temp_dir(), "run")
        cases = [
            (["--from-scratch", "--generations", "1"], "--out needs a directory"),
            (["--out", out, "--generations", "1"], "start --from-scratch or from pilots"),
            (["--out", out, "--generations", "1", "--from-scratch", "Guru"],
             "start --from-scratch or from pilots"),
            (["--out", out, "--from-scratch"], "say when to stop"),
            (["--out", out, "--generations", "1", "NOSUCH.BRN"], "NOSUCH.BRN is neither"),
            (["--out", out, "--generations", "1", "--from-scratch", "--against", "Ace"],
             "Ace is neither"),
            (["--out", out, "--generations", "0", "--from-scratch"], "--generations needs"),
            (["--out", out, "--minutes", "-1", "--from-scratch"], "--minutes needs"),
            (["--out", out, "--generations", "1", "--from-scratch", "--player", "dance"],
             "--player needs"),
            (["--resume", empty], "nothing to resume"),
            (["--resume", faulty], "a faulty line"),
            (["--resume", faulty, "--seed", "4"], "--resume takes the run's own options"),
        ]
        for args, message in cases:
            run = breed(*args)
            self.assertEqual(run.returncode, 2, (args, run.stderr))
            self.assertIn(message, run.stderr, args)
        self.assertFalse(os.path.exists(out))
        # A script the game refuses, as an opponent.
        bad = os.path.join(empty, "BAD.BRN")
        with open(bad, "w") as f:
            f.write("Speed=9")
        run = breed("--out", out, "--generations", "1", "--from-scratch", "--against", bad)
        self.assertEqual(run.returncode, 2, run.stderr)
        self.assertIn("BAD.BRN: the script cannot be used", run.stderr)


if __name__ == "__main__":
    harness.main()
