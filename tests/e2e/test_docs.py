#!/usr/bin/env python3
"""The figures of the guides come from the commands named beside them: the
traces of the worked examples in docs/writing-pilots.md are what
voidrake-trace prints for them, the preset table of docs/playing.md is what
voidrake-arena measures, and so is the ranking in docs/tools.md. When a
change of the rules moves them, this fails until they are made again with
those commands."""

import json
import os
import re
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PRESETS = ["Novice", "Pilot", "Master", "Guru"]
BEHAVIOURS = ["sit", "cruise", "circle", "flee", "fight"]


def doc(name):
    with open(os.path.join(SOURCE, "docs", name), encoding="utf-8") as f:
        return f.read()


def tool(name, *args):
    done = subprocess.run([os.path.join(harness.build_dir(), name), *args], capture_output=True,
                          text=True, timeout=600, cwd=SOURCE)
    if done.returncode != 0:
        raise AssertionError("%s %s: %s" % (name, " ".join(args), done.stderr[-2000:]))
    return done.stdout


class Docs(harness.GameTestCase):

    def test_the_worked_examples_show_what_the_trace_prints(self):
        text = doc("writing-pilots.md")
        # "`voidrake-trace ARGS`:" then a blank line and the indented lines shown.
        shown = re.findall(r"`voidrake-trace ([^`]+)`:\n\n((?:    .*\n)+)", text)
        self.assertEqual(len(shown), 3, "three worked examples with their traces")
        for args, block in shown:
            with self.subTest(args):
                printed = tool("voidrake-trace", *args.split()).splitlines()
                lines = [line[4:] for line in block.splitlines() if line.strip() != "..."]
                for line in lines:
                    self.assertIn(line, printed)
                # Each example's script is the file the command reads.
                script = args.split()[0]
                with open(os.path.join(SOURCE, script)) as f:
                    self.assertIn("".join("    " + l for l in f), text)

    def test_the_preset_table_is_what_the_arena_measures(self):
        text = doc("playing.md")
        self.assertIn("`voidrake-arena --player all --ticks 15000 --seeds 8 PILOT`", text)
        rows = {}
        for line in text.splitlines():
            cells = [c.strip() for c in line.strip("|").split("|")]
            if cells and cells[0] in PRESETS:
                rows[cells[0]] = cells[1:]
        self.assertEqual(sorted(rows), sorted(PRESETS))
        for preset in PRESETS:
            with self.subTest(preset):
                tables = json.loads(tool("voidrake-arena", "--player", "all", "--ticks", "15000",
                                         "--seeds", "8", "--jobs", "0", "--quiet", "--json", preset))
                pilot = {t["player"]: t["pilots"][0] for t in tables}
                measured = ["%.0f s" % pilot[b]["seconds_to_100"] for b in BEHAVIOURS]
                measured.append("%.2f" % pilot["fight"]["kills_per_minute"])
                self.assertEqual(rows[preset], measured)

    def test_the_ranking_in_the_tools_guide_is_what_the_arena_measures(self):
        text = doc("tools.md")
        found = re.search(r"ranks Guru first \(harm (\d+)\), then Master \((\d+)\), Pilot \((\d+)\) and\s+"
                          r"Novice \((\d+)\)", text)
        self.assertIsNotNone(found)
        result = json.loads(tool("voidrake-arena", "--ticks", "50000", "--seeds", "4", "--jobs", "0",
                                 "--quiet", "--json", *PRESETS))
        harm = {p["pilot"]: p["harm"] for p in result["pilots"]}
        self.assertEqual([harm[p] for p in ("Guru", "Master", "Pilot", "Novice")],
                         [int(h) for h in found.groups()])


if __name__ == "__main__":
    harness.main()
