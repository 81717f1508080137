#!/usr/bin/env python3
"""The game's own command line: --help and --version answer with status 0,
and anything else is refused with status 2, all without a display: the
command line is read before Allegro starts, so no window opens for it."""

import os
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

USAGE_START = "usage: voidrake [--help] [--version]\n"

# arguments, status, what standard output starts with, the first line on
# standard error
CASES = [
    (["--help"], 0, USAGE_START, None),
    (["-h"], 0, USAGE_START, None),
    (["--version"], 0, "voidrake ", None),
    (["--bogus"], 2, "", "voidrake: unknown option --bogus"),
    (["-x", "--help"], 0, USAGE_START, None),
    (["game.rpl"], 2, "", "voidrake: the game takes no arguments: game.rpl"),
    (["--", "--help"], 2, "", "voidrake: the game takes no arguments: --help"),
]


class CommandLineTest(harness.GameTestCase):
    def test_answers_without_a_display(self):
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        game = os.path.join(harness.build_dir(), "voidrake")
        for args, status, out, err in CASES:
            with self.subTest(args=args):
                result = harness.run([game] + args, env=env, capture_output=True, text=True,
                                     timeout=30, stdin=harness.subprocess.DEVNULL)
                self.assertEqual(result.returncode, status, result.stderr)
                self.assertTrue(result.stdout.startswith(out), result.stdout)
                if err is None:
                    self.assertEqual(result.stderr, "")
                else:
                    self.assertEqual(result.stderr.splitlines()[0], err)
                    self.assertIn(USAGE_START, result.stderr)


if __name__ == "__main__":
    harness.main()
