"""Runs the built voidrake-check on small scripts: its text and JSON reports
and its exit statuses. The tool needs no display."""
import argparse
import json
import os
import subprocess
import sys
import tempfile
import unittest

BUILD = None

EXAMPLE = (b"Speed=1\r\nTurnSpeed=2\r\nWeapon=1\r\nShields=2\r\nRuleCount=4\r\n"
           b"PlanetDist<40 & SellPlanet=0 Planet+4=5\r\n"
           b"Cargo>0 Planet+0=2\r\n"
           b"ShipDist<100 & ShipDir@0 Fire=1 V1=-1\r\n"
           b"0=0 Forwards=1 V2=3\r\n")

TWO_GENES = (b"Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=0\r\n"
             b"Speed=2 TurnSpeed=1 Weapon=2 Shields=9 RuleCount=1\r\n5<Money Left=-7\r\n")


def blank_rule(**fields):
    rule = {"conditions": [], "left": 0, "right": 0, "forwards": 0, "fire": 0,
            "steer": None, "v1": None, "v2": None}
    rule.update(fields)
    return rule


def cond(left, op, right):
    return {"left": left, "op": op, "right": right}


EXAMPLE_GENE = {
    "speed": 1, "turn_speed": 2, "weapon": 1, "shields": 2,
    "rules": [
        blank_rule(conditions=[cond("PlanetDist", "<", 40), cond("SellPlanet", "=", 0)],
                   steer={"target": "Planet", "offset": 4, "amount": 5}),
        blank_rule(conditions=[cond("Cargo", ">", 0)],
                   steer={"target": "Planet", "offset": 0, "amount": 2}),
        blank_rule(conditions=[cond("ShipDist", "<", 100), cond("ShipDir", "@", 0)], fire=1, v1=-1),
        blank_rule(conditions=[cond(0, "=", 0)], forwards=1, v2=3),
    ],
}


class CheckTool(unittest.TestCase):
    def setUp(self):
        self.tool = os.path.join(BUILD, "voidrake-check")
        self.dir = tempfile.TemporaryDirectory()
        self.addCleanup(self.dir.cleanup)
        # No display: the tool must not need one.
        self.env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}

    def script(self, name, data):
        path = os.path.join(self.dir.name, name)
        with open(path, "wb") as f:
            f.write(data)
        return name

    def run_tool(self, *args):
        done = subprocess.run([self.tool, *args], cwd=self.dir.name, env=self.env,
                              capture_output=True, timeout=60)
        return done.returncode, done.stdout.decode(), done.stderr.decode()

    def test_text_report_of_good_and_bad_scripts(self):
        good = self.script("GOOD.BRN", EXAMPLE)
        two = self.script("TWO.BRN", TWO_GENES)
        short = self.script("SHORT.BRN", EXAMPLE.replace(b"RuleCount=4", b"RuleCount=5"))
        space = self.script("SPACE.BRN", EXAMPLE.replace(b"Fire=1 V1=-1", b"Fire=1 V1=-1 "))
        empty = self.script("EMPTY.BRN", b" \r\n\r\n")

        self.assertEqual(self.run_tool(good, two), (0, "GOOD.BRN: ok, 1 gene\nTWO.BRN: ok, 2 genes\n", ""))
        status, out, err = self.run_tool(good, short, space, empty)
        self.assertEqual(status, 1)
        self.assertEqual(out.splitlines(), [
            "GOOD.BRN: ok, 1 gene",
            "SHORT.BRN:10: Unexpected end of script",
            "SPACE.BRN:8: Illegal Value",
            "EMPTY.BRN:3: No gene definitions",
        ])
        self.assertEqual(err, "")

    def test_json_report(self):
        good = self.script("GOOD.BRN", EXAMPLE)
        two = self.script("TWO.BRN", TWO_GENES)
        bad = self.script("BAD.BRN", EXAMPLE.replace(b"Weapon=1", b"Weapon=3"))
        status, out, _ = self.run_tool("--json", good, two, bad)
        self.assertEqual(status, 1)
        lines = out.splitlines()
        self.assertEqual(len(lines), 3)
        reports = [json.loads(line) for line in lines]
        self.assertEqual(reports[0], {"file": "GOOD.BRN", "ok": True, "genes": [EXAMPLE_GENE]})
        self.assertEqual(list(reports[0]), ["file", "ok", "genes"])
        # The genes of the script itself, not the sixteen slots they fill.
        self.assertEqual(reports[1]["genes"], [
            {"speed": 0, "turn_speed": 0, "weapon": 0, "shields": 0, "rules": []},
            {"speed": 2, "turn_speed": 1, "weapon": 2, "shields": 9,
             "rules": [blank_rule(conditions=[cond(5, "<", "Money")], left=-7)]},
        ])
        self.assertEqual(reports[2], {"file": "BAD.BRN", "ok": False, "line": 3,
                                      "message": "Expecting integer 0-2"})

    def test_the_line_an_editor_shows_whatever_the_line_ends(self):
        faulty = b"Speed=1|TurnSpeed=2|Weapon=9|Shields=2|RuleCount=0|"
        for name, end in (("LF", b"\n"), ("CRLF", b"\r\n"), ("CR", b"\r")):
            with self.subTest(name):
                path = self.script(name + ".BRN", faulty.replace(b"|", end))
                self.assertEqual(self.run_tool(path), (1, "%s:3: Expecting integer 0-2\n" % path, ""))

    def test_a_name_prints_on_one_line_with_its_odd_bytes_escaped(self):
        rows = [
            (b"two\nlines.BRN", "two\\nlines.BRN"),
            (b"caf\xe9.BRN", "caf\\xe9.BRN"),
            (b"tab\t\\.BRN", "tab\\t\\\\.BRN"),
            ("na\u00efve.BRN".encode(), "na\u00efve.BRN"),
        ]
        for name, shown in rows:
            with self.subTest(shown):
                with open(os.path.join(self.dir.name.encode(), name), "wb") as f:
                    f.write(EXAMPLE.replace(b"Weapon=1", b"Weapon=7"))
                done = subprocess.run([self.tool, name], cwd=self.dir.name, env=self.env,
                                      capture_output=True, timeout=60)
                self.assertEqual((done.returncode, done.stdout.decode()), (1, shown + ":3: Expecting integer 0-2\n"))
                os.remove(os.path.join(self.dir.name.encode(), name))
                done = subprocess.run([self.tool, name], cwd=self.dir.name, env=self.env,
                                      capture_output=True, timeout=60)
                self.assertEqual((done.returncode, done.stderr.decode()),
                                 (2, "voidrake-check: %s: Error opening\n" % shown))

    def test_unreadable_file_is_status_two_and_the_others_are_still_checked(self):
        good = self.script("GOOD.BRN", EXAMPLE)
        bad = self.script("BAD.BRN", b"Speed =1")
        status, out, err = self.run_tool("MISSING.BRN", good, bad)
        self.assertEqual(status, 2)
        self.assertEqual(out, "GOOD.BRN: ok, 1 gene\nBAD.BRN:1: Expecting Speed= statement\n")
        self.assertIn("MISSING.BRN", err)
        status, out, err = self.run_tool("--json", ".")
        self.assertEqual((status, out), (2, ""))
        self.assertIn(".", err)

    def test_files_the_dialog_would_not_read_are_status_two_with_its_words(self):
        os.mkfifo(os.path.join(self.dir.name, "PIPE.BRN"))   # opening it must not wait
        large = self.script("LARGE.BRN", b"")
        os.truncate(os.path.join(self.dir.name, large), 100 << 20)
        self.script("LIMIT.BRN", EXAMPLE + b" " * ((4 << 20) - len(EXAMPLE)))
        cases = [
            ("PIPE.BRN", "Error opening"),
            ("/dev/zero", "Error opening"),
            (".", "Error opening"),
            ("MISSING.BRN", "Error opening"),
            (large, "Error reading: Too large for a pilot script"),
        ]
        for name, words in cases:
            with self.subTest(name=name):
                status, out, err = self.run_tool(name)
                self.assertEqual((status, out), (2, ""))
                self.assertEqual(err, "voidrake-check: %s: %s\n" % (name, words))
        # 4 MiB is still a script.
        self.assertEqual(self.run_tool("LIMIT.BRN")[:2], (0, "LIMIT.BRN: ok, 1 gene\n"))

    def test_wrong_arguments_are_status_two(self):
        good = self.script("GOOD.BRN", EXAMPLE)
        for args in ([], ["--json"], ["--jsno", good]):
            with self.subTest(args=args):
                status, out, err = self.run_tool(*args)
                self.assertEqual((status, out), (2, ""))
                self.assertIn("usage", err)

    def test_any_bytes_get_a_report(self):
        rows = [
            ("BINARY.BRN", bytes(range(256)) * 64, "BINARY.BRN:1: Expecting Speed= statement"),
            ("NULS.BRN", EXAMPLE.replace(b"Cargo>0", b"Car\0go>0"), "NULS.BRN:7: Illegal Value"),
            ("DIGITS.BRN", EXAMPLE.replace(b"Shields=2", b"Shields=" + b"9" * 1000), "DIGITS.BRN: ok, 1 gene"),
            ("TOKEN.BRN", EXAMPLE + b"Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=1\r\n" + b"x" * 30,
             "TOKEN.BRN:11: Illegal Value"),
        ]
        for name, data, line in rows:
            with self.subTest(name=name):
                self.script(name, data)
                status, out, _ = self.run_tool(name)
                self.assertEqual(out, line + "\n")
                self.assertEqual(status, 0 if "ok" in line else 1)
        # A file name that is not UTF-8 still gives valid JSON.
        odd = os.fsdecode(b"P\xe9.BRN")
        self.script(odd, EXAMPLE)
        status, out, _ = self.run_tool("--json", odd)
        self.assertEqual(status, 0)
        self.assertTrue(json.loads(out)["ok"])


def main():
    global BUILD
    parser = argparse.ArgumentParser()
    parser.add_argument("--build", required=True)
    args, rest = parser.parse_known_args()
    BUILD = os.path.abspath(args.build)
    unittest.main(argv=[sys.argv[0]] + rest)


if __name__ == "__main__":
    main()
