#!/usr/bin/env python3
"""voidrake-trace: its JSON lines agree with an evaluation of the script done
here, from the rules as the checker reads them and the sensors as the trace
prints them; memory and heading carry from line to line as the lines say;
a destroyed ship's replacement is followed, and what destroyed it is named;
the text table and the JSON tell the same story, also when no tick falls in
the window; bad arguments and faulty scripts are refused."""

import json
import os
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SENSORS = ["TreasureDir", "PlanetDir", "ShipDir", "PlayerDir", "LaserDir", "MissileDir",
           "TreasureDist", "PlanetDist", "ShipDist", "PlayerDist", "LaserDist", "MissileDist",
           "BuyPlanet", "SellPlanet", "Money", "Cargo", "Damage", "V1", "V2"]
TARGETS = ["Treasure", "Planet", "Ship", "Player", "Laser", "Missile"]


def gene(rules, speed=1, turn_speed=1, weapon=0):
    return ("Speed=%d TurnSpeed=%d Weapon=%d Shields=0 RuleCount=%d\n" %
            (speed, turn_speed, weapon, len(rules))) + "".join(r + "\n" for r in rules)


SCRIPTS = {
    "memory": gene(["0=0 V1=5", "V1=5 Fire=1 V1=-1", "V1=4 Left=2", "V2<3 V2=-1",
                    "V2<-40 V2=0 Right=7"]),
    "steering": gene(["0=0 Planet+0=3", "0=0 Player+4=2", "ShipDir@0 Ship+0=1 Fire=1",
                      "PlanetDist<60 Planet+4=9"], speed=2, turn_speed=2),
    "near": gene(["PlanetDir@7 Left=4", "7@PlanetDir Right=3", "PlayerDir@0 Forwards=2",
                  "0@ShipDir & ShipDir@7 Fire=5", "TreasureDir@6 Forwards=1", "0=0 Forwards=1"]),
    "no-rules": gene([]),
    "two-genes": gene(["0=0 Left=1", "PlanetDist<50 Planet+4=5"]) +
                 gene(["0=0 Right=1", "PlayerDist<300 Player+0=5 Fire=1"], speed=0, weapon=2),
    # Flies into the nearest planet: the ships are soon lost and replaced.
    "crash": gene(["0=0 Planet+0=5"], speed=2, turn_speed=2),
    # Hunts the nearest ship with the proton gun, clear of the planets: the
    # ships shoot each other down.
    "gunners": gene(["0=0 Ship+0=3", "ShipDir=0 & ShipDist<100 Fire=1", "PlanetDist<60 Planet+4=9"],
                    weapon=1),
}


def tool(name):
    return os.path.join(harness.build_dir(), name)


def run(*args, cwd=None):
    return subprocess.run([tool("voidrake-trace"), *args], capture_output=True, text=True,
                          timeout=300, cwd=cwd)


def i32(v):
    v &= 0xFFFFFFFF
    return v - (1 << 32) if v >= 1 << 31 else v


def operand(o, sensors):
    return sensors[SENSORS.index(o)] if isinstance(o, str) else o


def holds(c, sensors):
    a, b = operand(c["left"], sensors), operand(c["right"], sensors)
    op = c["op"]
    if op == "@":
        return abs(a - b) <= 1 or (min(a, b) == 0 and max(a, b) == 7)
    return {"=": a == b, "!": a != b, ">": a > b, "<": a < b, "}": a >= b, "{": a <= b}[op]


def evaluate(rules, sensors):
    """The rules run in order on a copy of the sensors; V1/V2 change at once."""
    s = list(sensors)
    totals = [0, 0, 0, 0]
    fired = []
    for i, r in enumerate(rules):
        if not all(holds(c, s) for c in r["conditions"]):
            continue
        fired.append(i)
        for k, name in enumerate(("left", "right", "forwards", "fire")):
            totals[k] = i32(totals[k] + r[name])
        if r["steer"]:
            d = (s[TARGETS.index(r["steer"]["target"])] + r["steer"]["offset"]) & 7
            k = 2 if d == 0 else 1 if d <= 3 else 0
            totals[k] = i32(totals[k] + r["steer"]["amount"])
        for memory, index in (("v1", 17), ("v2", 18)):
            if r[memory] == -1:
                s[index] = i32(s[index] - 1)
            elif r[memory] is not None:
                s[index] = r[memory]
    return fired, totals, s[17], s[18]


def turn_of(totals):
    left, right, forwards = totals[:3]
    if left > right and left > forwards:
        return "left"
    return "right" if right > forwards else "straight"


class TraceTest(harness.GameTestCase):

    def script_file(self, name):
        path = os.path.join(self.temp_dir(), name.upper() + ".BRN")
        with open(path, "w") as f:
            f.write(SCRIPTS[name])
        return path

    def genes_of(self, path):
        check = subprocess.run([tool("voidrake-check"), "--json", path], capture_output=True,
                               text=True, timeout=60)
        self.assertEqual(check.returncode, 0, check.stdout)
        return json.loads(check.stdout)["genes"]

    def trace_json_all(self, *args):
        """The run's line, then every line after it."""
        result = run("--json", *args)
        self.assertEqual(result.returncode, 0, result.stderr)
        lines = [json.loads(line) for line in result.stdout.splitlines()]
        self.assertIn("pilot", lines[0])
        return lines[0], lines[1:]

    def trace_json(self, *args):
        """The lines of the evaluations."""
        return [line for line in self.trace_json_all(*args)[1] if "sensors" in line]

    def losses(self, *args):
        """What destroyed the followed ships, by tick: from the text and from
        the JSON, which must agree."""
        text = run(*args)
        self.assertEqual(text.returncode, 0, text.stderr)
        told = {}
        for row in text.stdout.splitlines():
            if row.startswith("# tick ") and " was " in row:
                tick, rest = row[len("# tick "):].split(": ", 1)
                told[int(tick)] = rest.split(" was ", 1)[1].split(";", 1)[0]
        causes = {line["tick"]: line["destroyed"] for line in self.trace_json_all(*args)[1]
                  if "destroyed" in line}
        self.assertEqual(sorted(told), sorted(causes))
        return told, causes

    def check_against_the_script(self, name, slot, ticks=1500):
        path = self.script_file(name)
        genes = self.genes_of(path)
        lines = self.trace_json("--slot", str(slot), "--ticks", str(ticks), "--seed", "3", path)
        self.assertGreater(len(lines), 0)
        previous = None
        for line in lines:
            try:
                self.assertEqual(line["slot"], slot)
                self.assertEqual(line["gene"], slot % len(genes))
                g = genes[line["gene"]]
                self.assertEqual(len(line["sensors"]), 19)
                fired, totals, v1, v2 = evaluate(g["rules"], line["sensors"])
                self.assertEqual(line["fired"], fired)
                self.assertEqual(line["totals"], totals)
                self.assertEqual([line["v1"], line["v2"]], [v1, v2])
                self.assertEqual(line["turn"], turn_of(totals))
                if line["fire"]:
                    # A shot needs a fire vote and a ship dead ahead within 100 pixels.
                    self.assertGreater(totals[3], 0)
                    self.assertEqual(line["sensors"][2], 0)
                    self.assertLess(line["sensors"][8], 100)
                    self.assertIn("fired", line["events"])
                same_ship = (previous is not None and previous["tick"] == line["tick"] - 1
                             and not any(e.startswith("replaces") for e in line["events"]))
                if same_ship:
                    # The memory carries over, and the heading moved as the line said.
                    self.assertEqual(line["sensors"][17:19], [previous["v1"], previous["v2"]])
                    step = {"left": -1, "right": 1, "straight": 0}[line["turn"]]
                    self.assertEqual(line["heading"],
                                     (previous["heading"] + step * (g["turn_speed"] + 1)) % 256)
                for v in (line["x"], line["y"]):
                    self.assertTrue(0 <= v < 4096)
            except AssertionError as fault:
                # The first line that disagrees tells the story; the rest would repeat it.
                raise AssertionError("%s, slot %d, tick %d: %s" % (name, slot, line["tick"], fault))
            previous = line
        return lines

    def test_lines_agree_with_an_evaluation_of_the_script(self):
        for name in ("memory", "steering", "near", "no-rules"):
            lines = self.check_against_the_script(name, slot=0)
            if name == "memory":
                # V1 set to 5 and tested in the same evaluation: rule 1 fires every time.
                self.assertTrue(all(line["fired"][:2] == [0, 1] for line in lines))
            if name == "no-rules":
                self.assertTrue(all(line["fired"] == [] and line["totals"] == [0, 0, 0, 0]
                                    for line in lines))

    def test_two_genes_are_dealt_over_the_slots(self):
        for slot in (0, 1, 6, 15):
            lines = self.check_against_the_script("two-genes", slot=slot, ticks=400)
            self.assertEqual({line["gene"] for line in lines}, {slot % 2})

    def test_a_destroyed_ship_is_followed_by_its_replacement(self):
        lines = self.check_against_the_script("crash", slot=5, ticks=6000)
        replacements = [i for i, line in enumerate(lines)
                        if any(e.startswith("replaces the ship destroyed at tick")
                               for e in line["events"])]
        self.assertGreaterEqual(len(replacements), 2)
        for i in replacements:
            lost_at = int(lines[i]["events"][0].rsplit(" ", 1)[1])
            self.assertLess(lines[i - 1]["tick"], lost_at + 1)
            self.assertGreater(lines[i]["tick"], lost_at)
            # A new ship: the money it starts with and what it found on its way.
            found = sum(int(e.split("$")[1]) for e in lines[i]["events"]
                        if e.startswith("treasure $"))
            self.assertEqual(lines[i]["sensors"][14], 100 + found)
        # The text says so too, at the tick of the loss, and by what.
        told, causes = self.losses("--slot", "5", "--ticks", "6000", "--seed", "3", self.script_file("crash"))
        self.assertIn(lost_at, told)
        self.assertEqual(set(told.values()), {"destroyed on a planet"})
        self.assertEqual(list(causes.values())[0], {"kind": "planet"})

    def test_a_ship_shot_down_is_named_with_the_weapon_and_the_shooter(self):
        told, causes = self.losses("--slot", "3", "--ticks", "6000", self.script_file("gunners"))
        self.assertGreaterEqual(len(told), 1)
        shooters = {"player": "the player's ship", "departed": "a ship since destroyed"}
        shooters.update({"slot %d" % k: "the ship of slot %d" % k for k in range(16) if k != 3})
        for tick, cause in causes.items():
            with self.subTest(tick=tick):
                self.assertEqual(sorted(cause), ["from", "kind", "weapon"])
                self.assertEqual((cause["kind"], cause["weapon"]), ("shot", "proton gun"))
                self.assertEqual(told[tick], "destroyed by a proton gun shot from " + shooters[cause["from"]])

    def test_an_empty_window_still_prints_the_run(self):
        args = ["--ticks", "50", "--from", "100", "--to", "200", "--slot", "4", "Novice"]
        run_line, rest = self.trace_json_all(*args)
        self.assertEqual(rest, [])
        self.assertEqual(run_line, {"pilot": "Novice", "slot": 4, "gene": 0, "genes": 1, "seed": 1, "ticks": 50,
                                    "from": 100, "to": 200, "invisible": False, "invulnerable": False})
        text = run(*args)
        self.assertEqual(text.returncode, 0, text.stderr)
        rows = text.stdout.splitlines()
        self.assertTrue(rows[0].startswith("# Novice, slot 4 (gene 0 of 1), seed 1, 50 ticks"), rows)
        self.assertEqual(rows[-1].split()[:5], ["tick", "gene", "x", "y", "hdg"])

    def test_the_table_shows_the_json_lines(self):
        args = ["--ticks", "3000", "--seed", "2", "--from", "1000", "--to", "2999", "Guru"]
        lines = self.trace_json(*args)
        self.assertEqual(lines[0]["tick"] >= 1000 and lines[-1]["tick"] <= 2999, True)
        text = run(*args)
        self.assertEqual(text.returncode, 0, text.stderr)
        rows = [r for r in text.stdout.splitlines() if not r.startswith("#")]
        header, rows = rows[0].split(), rows[1:]
        self.assertEqual(header[:5], ["tick", "gene", "x", "y", "hdg"])
        self.assertEqual(len(rows), len(lines))
        used = header[5:header.index("fired")]
        self.assertIn("PlayerDir", used)
        for row, line in zip(rows, lines):
            cells = row.split()
            self.assertEqual([int(c) for c in cells[:5]],
                             [line["tick"], line["gene"], line["x"], line["y"], line["heading"]])
            self.assertEqual([int(c) for c in cells[5:5 + len(used)]],
                             [line["sensors"][SENSORS.index(s)] for s in used])
            rest = cells[5 + len(used):]
            fired = ",".join(str(r) for r in line["fired"]) or "-"
            self.assertEqual(rest[0], fired)
            self.assertEqual([int(c) for c in rest[1:5]], line["totals"])
            self.assertEqual(rest[5], line["turn"])
            self.assertEqual([int(c) for c in rest[7:9]], [line["v1"], line["v2"]])
        # Guru fires at the player's ship over 3000 ticks, and says so.
        self.assertTrue(any("fired" in line["events"] for line in lines))

    def test_bad_arguments_and_faulty_scripts_are_refused(self):
        broken = os.path.join(self.temp_dir(), "BROKEN.BRN")
        with open(broken, "w") as f:
            f.write("Speed=0 TurnSpeed=0 Weapon=0 Shields=0 RuleCount=1\n0=0 Jump=1\n")
        fifo = os.path.join(self.temp_dir(), "FIFO.BRN")
        os.mkfifo(fifo)   # read as the game reads scripts: refused, never waited on
        checker = subprocess.run([tool("voidrake-check"), broken], capture_output=True, text=True)
        cases = [
            ([], "name the pilot to trace"),
            (["--slot", "16", "Guru"], "--slot needs a gene slot from 0 to 15"),
            (["--ticks", "0", "Guru"], "--ticks needs a number of ticks from 1"),
            (["--from", "9", "--to", "3", "Guru"], "--to comes before --from"),
            (["--frobnicate", "Guru"], "unknown option --frobnicate"),
            (["Guru", "Novice"], "one pilot only"),
            (["/nonexistent/X.BRN"], "is neither a preset nor a readable file"),
            ([fifo], "is neither a preset nor a readable file"),
            ([broken], checker.stdout.strip()),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                result = run(*args)
                self.assertEqual(result.returncode, 2)
                self.assertIn(message, result.stderr)
                self.assertEqual(result.stdout, "")


if __name__ == "__main__":
    harness.main()
