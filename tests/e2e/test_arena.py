#!/usr/bin/env python3
"""voidrake-arena: the table in text, CSV and JSON with counts that add up,
the same results whether the arenas run one after another or in parallel,
a script file flying as its preset does, the four presets ranked in their
intended order over a few seeds, and clear refusals of bad arguments."""

import csv
import io
import json
import os
import shutil
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PRESETS = ["Novice", "Pilot", "Master", "Guru"]


def arena(*args, cwd=None):
    tool = os.path.join(harness.build_dir(), "voidrake-arena")
    return subprocess.run([tool, *args], capture_output=True, text=True, timeout=600, cwd=cwd)


def arena_json(*args, cwd=None):
    run = arena("--json", *args, cwd=cwd)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    return json.loads(run.stdout)


class ArenaTest(harness.GameTestCase):

    def test_the_counts_add_up(self):
        result = arena_json("--ticks", "20000", "--seeds", "2", "--invulnerable", *PRESETS)
        self.assertEqual(result["arenas"], 2)
        self.assertEqual([s["slot"] for s in result["slots"]], list(range(16)))
        for row in result["slots"] + result["pilots"]:
            self.assertEqual(row["lost"], row["lost_to_shots"] + row["lost_to_planets"], row)
            self.assertLessEqual(row["lost"], row["ships"])
            self.assertLessEqual(row["hits"], row["shots"])
            self.assertEqual(row["player_hits"], 0)   # shots pass through it
            self.assertEqual(row["harm"], 0)
            self.assertEqual(row["trade_income"] % 10, 0)
        # Slot k flies pilot k mod 4, and a pilot's row adds up its slots.
        for p, pilot in enumerate(result["pilots"]):
            self.assertEqual(pilot["pilot"], PRESETS[p])
            mine = [s for s in result["slots"] if s["slot"] % 4 == p]
            self.assertTrue(all(s["pilot"] == PRESETS[p] for s in mine))
            for field in ("ships", "lost", "shots", "hits", "treasure", "trade_income", "repairs",
                          "harm"):
                self.assertEqual(pilot[field], sum(s[field] for s in mine), field)
        # Two arenas of 16 ships at the start, then one more for each lost.
        self.assertEqual(sum(s["ships"] for s in result["slots"]),
                         32 + sum(s["lost"] for s in result["slots"]))

    def test_text_and_csv_show_the_same_table(self):
        args = ["--ticks", "5000", "--seed", "7", "Master", "Guru"]
        text = arena(*args)
        table = arena("--csv", *args)
        self.assertEqual(text.returncode, 0, text.stderr)
        rows = list(csv.DictReader(io.StringIO(table.stdout)))
        self.assertEqual(len(rows), 16 + 2)
        lines = text.stdout.splitlines()
        self.assertIn("1 arena of 5000 ticks, seeds 7..7", lines[0])
        for row in rows[:16]:
            line = next(l for l in lines if l.startswith("slot %s " % row["slot"]))
            self.assertEqual(line.split()[2:6],
                             [row["pilot"], row["ships"], row["lost"], row["lost_to_shots"]])
        self.assertEqual({r["pilot"] for r in rows[16:]}, {"Master", "Guru"})
        self.assertEqual(sorted(r["rank"] for r in rows[16:]), ["1", "2"])

    def test_a_row_per_gene_adds_up_the_slots_that_fly_it(self):
        directory = self.temp_dir()
        with open(os.path.join(directory, "THREE.BRN"), "w") as f:
            for weapon in (1, 2, 0):
                f.write("Speed=1 TurnSpeed=1 Weapon=%d Shields=0 RuleCount=3\n0=0 Ship+0=3\n"
                        "ShipDir=0 & ShipDist<100 Fire=1\nPlanetDist<60 Planet+4=9\n" % weapon)
        fields = ("ships", "lost", "harm", "hits", "shots", "player_hits")
        # (pilots, the script's slots, which gene each of them flies)
        cases = [
            (["THREE.BRN"], range(16), lambda k: k % 3),
            # Two pilots: the script flies the even slots, and slot k flies gene k mod 3.
            (["THREE.BRN", "Guru"], range(0, 16, 2), lambda k: k % 3),
        ]
        for pilots, slots, gene_of in cases:
            with self.subTest(pilots=pilots):
                result = arena_json("--ticks", "4000", "--genes", *pilots, cwd=directory)
                genes = [g for g in result["genes"] if g["pilot"] == "THREE.BRN"]
                self.assertEqual([g["gene"] for g in genes], [0, 1, 2])
                for g in genes:
                    mine = [s for s in result["slots"] if s["slot"] in slots and gene_of(s["slot"]) == g["gene"]]
                    for field in fields:
                        self.assertEqual(g[field], sum(s[field] for s in mine), (g["gene"], field))
                pilot = next(p for p in result["pilots"] if p["pilot"] == "THREE.BRN")
                for field in fields:
                    self.assertEqual(pilot[field], sum(g[field] for g in genes), field)
                self.assertEqual([g["gene"] for g in result["genes"] if g["pilot"] == "Guru"],
                                 [0] if "Guru" in pilots else [])
        # The text and the CSV show the same rows; without --genes there are none.
        args = ["--ticks", "4000", "THREE.BRN"]
        text = arena("--genes", *args, cwd=directory).stdout.splitlines()
        rows = [r for r in csv.DictReader(io.StringIO(arena("--genes", "--csv", *args, cwd=directory).stdout))
                if r["slot"].startswith("gene ")]
        self.assertEqual([r["slot"] for r in rows], ["gene 0", "gene 1", "gene 2"])
        for row in rows:
            line = next(l for l in text if l.startswith(row["slot"] + " "))
            self.assertEqual(line.split()[3:5], [row["ships"], row["lost"]])
        self.assertFalse(any(l.startswith("gene ") for l in arena(*args, cwd=directory).stdout.splitlines()))
        self.assertNotIn("genes", arena_json(*args, cwd=directory))

    def test_parallel_arenas_give_what_one_after_another_gives(self):
        args = ["--ticks", "8000", "--seeds", "5", "--csv", "Pilot", "Guru"]
        one = arena("--jobs", "1", *args)
        many = arena("--jobs", "3", *args)
        more_than_seeds = arena("--jobs", "8", *args)
        every_core = arena("--jobs", "0", *args)
        self.assertEqual(one.returncode, 0, one.stderr)
        self.assertEqual(one.stdout, many.stdout)
        self.assertEqual(one.stdout, more_than_seeds.stdout)
        self.assertEqual(one.stdout, every_core.stdout)
        self.assertNotEqual(one.stdout, arena("--seed", "2", *args).stdout)

    def test_a_script_file_flies_as_its_preset(self):
        directory = self.temp_dir()
        shutil.copy(os.path.join(SOURCE, "assets", "pilots", "MASTER.BRN"), directory)
        from_file = arena_json("--ticks", "6000", "MASTER.BRN", cwd=directory)
        preset = arena_json("--ticks", "6000", "Master")
        self.assertEqual(from_file["pilots"][0]["pilot"], "MASTER.BRN")
        for a, b in zip(from_file["slots"], preset["slots"]):
            a.pop("pilot")
            b.pop("pilot")
            self.assertEqual(a, b)

    def test_the_presets_rank_in_their_intended_order(self):
        result = arena_json("--ticks", "50000", "--seeds", "4", "--jobs", "0", *PRESETS)
        ranks = {p["pilot"]: p["rank"] for p in result["pilots"]}
        self.assertEqual(ranks, {"Guru": 1, "Master": 2, "Pilot": 3, "Novice": 4},
                         json.dumps(result["pilots"], indent=1))

    def test_only_a_visible_player_is_shot_at(self):
        def harm(*args):
            result = arena_json("--ticks", "5000", *args, "Guru")
            pilot = result["pilots"][0]
            self.assertLessEqual(pilot["player_hits"], pilot["hits"])
            return pilot["harm"]
        seen = harm()
        self.assertGreater(seen, 0)
        self.assertLess(harm("--invisible"), seen / 10)   # only stray shots
        self.assertEqual(harm("--invulnerable"), 0)

    def test_the_player_flies_by_the_behaviour_asked_for(self):
        runs = arena_json("--ticks", "6000", "--seeds", "2", "--player", "all", "Novice")
        self.assertEqual([r["player"] for r in runs], ["sit", "cruise", "circle", "flee", "fight"])
        for run in runs:
            pilot = run["pilots"][0]
            minutes = 2 * 6000 / 3000
            self.assertAlmostEqual(pilot["harm_per_minute"], pilot["harm"] / minutes, places=3)
            if pilot["harm"]:
                self.assertAlmostEqual(pilot["seconds_to_100"] * pilot["harm_per_minute"], 6000, places=0)
            else:
                self.assertEqual(pilot["seconds_to_100"], -1)
            self.assertAlmostEqual(pilot["kills_per_minute"], pilot["kills"] / minutes, places=3)
            self.assertLessEqual(pilot["kills"], pilot["lost_to_shots"])
        # Only a ship that shoots back kills, and it does against Novices.
        kills = {run["player"]: run["pilots"][0]["kills"] for run in runs}
        self.assertEqual([kills[b] for b in ("sit", "cruise", "circle", "flee")], [0, 0, 0, 0])
        self.assertGreater(kills["fight"], 0)
        # A ship on the move is not where a sitting one is.
        harm = {run["player"]: run["pilots"][0]["harm"] for run in
                arena_json("--ticks", "6000", "--player", "sit", "--player", "circle", "Guru")}
        self.assertNotEqual(harm["sit"], harm["circle"])
        text = arena("--ticks", "3000", "--player", "flee", "Pilot")
        self.assertIn("1 arena of 3000 ticks, seeds 1..1, player flee", text.stdout.splitlines()[0])

    def test_bad_arguments_are_refused(self):
        directory = self.temp_dir()
        with open(os.path.join(directory, "BAD.BRN"), "w") as f:
            f.write("Speed=7\n")
        cases = [
            ([], "name at least one pilot"),
            (["--ticks", "0", "Guru"], "--ticks needs a number of ticks from 1"),
            (["--ticks", "ten", "Guru"], "--ticks needs"),
            (["--seeds"], "--seeds needs"),
            (["--jobs", "-1", "Guru"], "--jobs needs"),
            (["--fast", "Guru"], "unknown option --fast"),
            (["--csv", "--json", "Guru"], "--csv or --json, not both"),
            (["NOSUCH.BRN"], "NOSUCH.BRN is neither a preset nor a readable file"),
            (["Guru"] * 17, "at most 16 pilots"),
            (["BAD.BRN"], "BAD.BRN: the script cannot be used"),
            (["--player", "dance", "Guru"], "--player needs sit, cruise, circle, flee, fight or all, not dance"),
            (["Guru", "--player"], "--player needs"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = arena(*args, cwd=directory)
                self.assertEqual(run.returncode, 2, run.stdout)
                self.assertIn(message, run.stderr)
                self.assertEqual(run.stdout, "")


if __name__ == "__main__":
    harness.main()
