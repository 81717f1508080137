#!/usr/bin/env python3
"""voidrake-league: the four presets rated in their order with intervals
apart; one output for every --jobs and for shards merged; the counts agree
with each other; the Shields cap and its mark; the HTML page parses as XML
and each of its four plots draws when rendered; progress on standard error;
Ctrl-C stops it at once; bad arguments, faulty scripts and bad shards are
refused before any game."""

import json
import os
import pty
import select
import shutil
import signal
import subprocess
import sys
import time
import xml.etree.ElementTree as ET

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SOURCE = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
PRESETS = ["Novice", "Pilot", "Master", "Guru"]
SVG = "{http://www.w3.org/2000/svg}"
# A small league: three pilots, two behaviours, three seeds, short games.
SMALL = ["--seeds", "3", "--ticks", "4000", "--player", "sit", "--player", "fight",
         "Novice", "Master", "Guru"]


def shots_dir():
    """The build tree, unless VOIDRAKE_UPDATE_SCREENSHOTS=1 asks to renew
    the pictures in docs/screenshots/."""
    if os.environ.get("VOIDRAKE_UPDATE_SCREENSHOTS") == "1":
        return os.path.join(SOURCE, "docs", "screenshots")
    return os.path.join(harness.build_dir(), "screenshots")


def tool():
    return os.path.join(harness.build_dir(), "voidrake-league")


def league(*args, cwd=None):
    return subprocess.run([tool(), *args], capture_output=True, text=True, timeout=600, cwd=cwd)


def league_json(*args, cwd=None):
    run = league("--json", "--quiet", *args, cwd=cwd)
    if run.returncode != 0:
        raise AssertionError(run.stderr)
    return json.loads(run.stdout)


def write_tank(directory, shields):
    """Guru's script with every gene's Shields set to `shields`."""
    with open(os.path.join(SOURCE, "assets", "pilots", "GURU.BRN")) as f:
        lines = f.read().splitlines()
    lines = ["Shields=%d" % shields if l.startswith("Shields=") else l for l in lines]
    with open(os.path.join(directory, "TANK.BRN"), "w") as f:
        f.write("\n".join(lines) + "\n")


def png_pixels(png):
    """The (r, g, b) of every pixel of a PNG."""
    ppm = subprocess.run(["convert", "png:-", "ppm:-"], input=png, capture_output=True,
                         check=True).stdout
    width, height, rgb = harness._parse_ppm(ppm)
    return {tuple(rgb[i:i + 3]) for i in range(0, width * height * 3, 3)}


def hex_colour(text):
    return tuple(int(text[i:i + 2], 16) for i in (1, 3, 5))


class LeagueTest(harness.GameTestCase):

    def test_the_presets_rate_in_their_order_with_intervals_apart(self):
        directory = self.temp_dir()
        page = os.path.join(directory, "league.html")
        result = league_json("--jobs", "0", "--html", page, *PRESETS)
        self.assertEqual([p["pilot"] for p in result["pilots"]], ["Guru", "Master", "Pilot", "Novice"],
                         json.dumps(result["pilots"], indent=1))
        for upper, lower in zip(result["pilots"], result["pilots"][1:]):
            self.assertGreater(lower["rating"], 0)
            self.assertGreater(upper["low"], lower["high"], (upper["pilot"], lower["pilot"]))
            self.assertFalse(upper["overlaps_next"])
        novice = result["pilots"][-1]
        self.assertEqual((novice["rating"], novice["low"], novice["high"]), (1000, 1000, 1000))
        # The pictures of the docs: the page's ratings and pairwise plots,
        # as rsvg-convert draws them.
        plots = {svg.get("id"): svg for svg in ET.parse(page).getroot().iter(SVG + "svg")}
        os.makedirs(shots_dir(), exist_ok=True)
        for name in ("ratings", "pairwise"):
            subprocess.run(["rsvg-convert", "-f", "png", "-o",
                            os.path.join(shots_dir(), "league-%s.png" % name)],
                           input=ET.tostring(plots[name]), check=True)

    def test_every_way_of_running_prints_the_same(self):
        directory = self.temp_dir()
        outputs = {}
        for name, extra in (("one", ["--jobs", "1"]), ("many", ["--jobs", "4"])):
            page = os.path.join(directory, name + ".html")
            for form in ([], ["--csv"], ["--json"]):
                run = league("--quiet", "--html", page, *extra, *form, *SMALL)
                self.assertEqual(run.returncode, 0, run.stderr)
                outputs.setdefault(name, []).append(run.stdout)
            with open(page) as f:
                outputs[name].append(f.read())
        shards = []
        for k in (1, 2, 3):
            run = league("--quiet", "--jobs", "2", "--shard", "%d/3" % k, *SMALL)
            self.assertEqual(run.returncode, 0, run.stderr)
            shards.append(os.path.join(directory, "part%d.json" % k))
            with open(shards[-1], "w") as f:
                f.write(run.stdout)
        page = os.path.join(directory, "merged.html")
        for form in ([], ["--csv"], ["--json"]):
            # Any order of the files.
            run = league("--html", page, *form, "--merge", *reversed(shards))
            self.assertEqual(run.returncode, 0, run.stderr)
            outputs.setdefault("merged", []).append(run.stdout)
        with open(page) as f:
            outputs["merged"].append(f.read())
        self.assertEqual(outputs["one"], outputs["many"])
        self.assertEqual(outputs["one"], outputs["merged"])
        self.assertNotEqual(outputs["one"][0], league("--quiet", "--seed", "9", *SMALL).stdout)

    def test_the_counts_agree(self):
        result = league_json(*SMALL)
        seeds, behaviours, pilots = 3, 2, 3
        self.assertEqual(result["games"], 3 * seeds * behaviours * 2)
        names = [p["pilot"] for p in result["pilots"]]
        for p in result["pilots"]:
            # Every pilot meets every other, both ways round.
            self.assertEqual(p["games"], (pilots - 1) * seeds * behaviours * 2)
            self.assertEqual(p["lost"], sum(p["lost_to"].values()), p)
            minutes = p["games"] * 4000 / 3000
            self.assertAlmostEqual(p["harm_per_minute"], p["harm"] / minutes, places=6)
            self.assertAlmostEqual(sum(p["harm_per_minute_in_time"]) / 20, p["harm_per_minute"],
                                   places=6)
            self.assertEqual(sorted(p["out_harmed"]), sorted(n for n in names if n != p["pilot"]))
        by_name = {p["pilot"]: p for p in result["pilots"]}
        for a in names:
            for b in names:
                if a != b:
                    self.assertAlmostEqual(by_name[a]["out_harmed"][b] + by_name[b]["out_harmed"][a], 1)
        # A destroyed player's ship took 100 harm, from the last blow's pilot
        # and anyone before it.
        self.assertLessEqual(100 * sum(p["player_ships_destroyed"] for p in result["pilots"]),
                             sum(p["harm"] for p in result["pilots"]))
        self.assertGreater(sum(p["player_ships_destroyed"] for p in result["pilots"]), 0)
        # Rival ships destroyed are the ships the others lost to a rival.
        self.assertEqual(sum(p["rival_ships_destroyed"] for p in result["pilots"]),
                         sum(p["lost_to"]["rival"] for p in result["pilots"]))
        ratings = [p["rating"] for p in result["pilots"]]
        self.assertEqual(ratings, sorted(ratings, reverse=True))
        self.assertEqual([p["rank"] for p in result["pilots"]], [1, 2, 3])

    def test_shields_are_capped_and_marked_unless_the_league_is_open(self):
        directory = self.temp_dir()
        write_tank(directory, 100000)
        args = ["--quiet", "--seeds", "2", "--ticks", "3000", "--player", "sit", "TANK.BRN", "Guru"]
        capped = league(*args, cwd=directory)
        self.assertEqual(capped.returncode, 0, capped.stderr)
        lines = capped.stdout.splitlines()
        self.assertEqual(lines[1], "Class rule: Shields at most 3, the highest of the presets; "
                                   "* marks a capped pilot.")
        self.assertTrue(any(l.split()[1:2] == ["TANK.BRN*"] for l in lines), capped.stdout)
        self.assertFalse(any("Guru*" in l for l in lines))
        # Capped, the tank is Guru: each wins half of their shared arenas.
        result = league_json(*args[1:], cwd=directory)
        self.assertEqual([p["capped"] for p in result["pilots"]].count(True), 1)
        self.assertEqual(result["pilots"][0]["out_harmed"].popitem()[1], 0.5)
        self.assertEqual(result["class_rule"], {"open": False, "shields_cap": 3})
        opened = league_json("--open", *args[1:], cwd=directory)
        self.assertEqual([p["capped"] for p in opened["pilots"]], [False, False])
        self.assertEqual(opened["class_rule"], {"open": True, "shields_cap": None})
        self.assertIn("Open class", league("--open", *args, cwd=directory).stdout.splitlines()[1])
        # Shields the presets reach are left alone.
        write_tank(directory, 3)
        self.assertIn("no pilot was capped", league(*args, cwd=directory).stdout.splitlines()[1])

    def test_each_game_is_recorded_as_it_was_flown(self):
        directory = self.temp_dir()
        write_tank(directory, 100000)
        args = ["--quiet", "--seeds", "1", "--seed", "4", "--ticks", "1500", "--player", "fight",
                "--jobs", "2", "TANK.BRN", "Novice"]
        plain = league(*args, cwd=directory)
        recorded = league("--record", "games", *args, cwd=directory)
        self.assertEqual(recorded.returncode, 0, recorded.stderr)
        self.assertEqual(recorded.stdout, plain.stdout)
        self.assertEqual(sorted(os.listdir(os.path.join(directory, "games"))),
                         ["4-fight-1v2.rpl", "4-fight-2v1.rpl"])
        # The tank flew capped, and its recordings play back as it flew.
        replay = os.path.join(harness.build_dir(), "voidrake-replay")
        for name in ("4-fight-1v2.rpl", "4-fight-2v1.rpl"):
            with self.subTest(recording=name):
                run = subprocess.run([replay, "--verify", os.path.join(directory, "games", name)],
                                     capture_output=True, text=True, timeout=120)
                self.assertEqual(run.returncode, 0, run.stdout + run.stderr)
                self.assertRegex(run.stdout, r"verify: all \d+ hashes match")
        with open(os.path.join(directory, "plain"), "w") as f:
            f.write("not a directory\n")
        refused = league("--record", "plain", *args, cwd=directory)
        self.assertEqual(refused.returncode, 2)
        self.assertIn("voidrake-league: plain is not a directory", refused.stderr)

    def test_the_page_parses_and_each_plot_draws(self):
        directory = self.temp_dir()
        page = os.path.join(directory, "league.html")
        run = league("--quiet", "--html", page, *SMALL)
        self.assertEqual(run.returncode, 0, run.stderr)
        with open(page, "rb") as f:
            text = f.read()
        root = ET.fromstring(text)   # XML, or this raises
        self.assertNotIn(b"<script", text)
        self.assertNotIn(b"http://", text.replace(b"http://www.w3.org/", b""))
        plots = {svg.get("id"): svg for svg in root.iter(SVG + "svg")}
        self.assertEqual(sorted(plots), ["deaths", "harm-over-time", "pairwise", "ratings"])
        pilot_colours = [hex_colour(c) for c in ("#d62728", "#1f77b4", "#2ca02c")]
        planet_colour = hex_colour("#2ca02c")
        must_show = {
            "ratings": pilot_colours,                     # each pilot's interval
            "harm-over-time": pilot_colours,              # each pilot's line
            "pairwise": [],                               # checked below: red and blue cells
            "deaths": [planet_colour],
        }
        for name, svg in plots.items():
            with self.subTest(plot=name):
                rendered = subprocess.run(["rsvg-convert", "-f", "png"], input=ET.tostring(svg),
                                          capture_output=True, check=True).stdout
                colours = png_pixels(rendered)
                self.assertGreater(len(colours), 8)   # more than a blank page and some text
                for colour in must_show[name]:
                    self.assertIn(colour, colours)
                if name == "pairwise":
                    self.assertTrue(any(r == 255 and g < 200 and b < 200 for r, g, b in colours))
                    self.assertTrue(any(b == 255 and r < 200 and g < 200 for r, g, b in colours))

    def test_an_odd_file_name_keeps_every_output_whole(self):
        directory = self.temp_dir()
        odd = b"o\n<\xff>.BRN"
        shutil.copy(os.path.join(SOURCE, "assets", "pilots", "GURU.BRN"),
                    os.path.join(directory.encode(), odd))
        args = [b"--quiet", b"--seeds", b"1", b"--ticks", b"1000", b"--player", b"sit",
                b"--html", b"page.html", odd, b"Novice"]
        run = subprocess.run([tool().encode(), *args], capture_output=True, cwd=directory)
        self.assertEqual(run.returncode, 0, run.stderr)
        rows = [l for l in run.stdout.splitlines() if l.split()[:1] in ([b"1"], [b"2"])]
        self.assertEqual(len(rows), 2, run.stdout)
        self.assertTrue(any(b"o\\n<\\xff>.BRN" in r for r in rows), rows)
        root = ET.parse(os.path.join(directory, "page.html")).getroot()
        self.assertIn("o\\n<\\xff>.BRN", "".join(root.itertext()))
        csv_run = subprocess.run([tool().encode(), b"--csv", *args], capture_output=True, cwd=directory)
        self.assertEqual(len(csv_run.stdout.splitlines()), 3)

    def test_progress_is_a_line_or_a_bar(self):
        run = league(*SMALL)
        self.assertEqual(run.returncode, 0, run.stderr)
        lines = run.stderr.splitlines()
        self.assertEqual(lines[-1], "voidrake-league: 36/36 games, done")
        self.assertEqual(league("--quiet", *SMALL).stderr, "")
        # On a terminal: a bar that ends full.
        controller, terminal = pty.openpty()
        process = subprocess.Popen([tool(), *SMALL], stdout=subprocess.DEVNULL, stderr=terminal,
                                   stdin=subprocess.DEVNULL)
        os.close(terminal)
        seen = b""
        while True:
            ready, _, _ = select.select([controller], [], [], 60)
            self.assertTrue(ready, "no progress on the terminal")
            try:
                chunk = os.read(controller, 4096)
            except OSError:   # the terminal closed with the tool
                break
            if not chunk:
                break
            seen += chunk
        os.close(controller)
        self.assertEqual(process.wait(timeout=60), 0)
        self.assertIn(b"[" + b"#" * 30 + b"] 36/36 games, done", seen)

    def test_ctrl_c_stops_at_once(self):
        for number in (signal.SIGINT, signal.SIGTERM):
            with self.subTest(signal=number):
                # Games that would never end by themselves.
                process = subprocess.Popen([tool(), "--jobs", "3", "--ticks", "1000000000", *PRESETS],
                                           stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
                self.addCleanup(lambda: (process.poll() is None and process.kill(), process.wait()))
                # The first progress line comes once the games are under way.
                self.assertIn("games", process.stderr.readline())
                process.send_signal(number)
                sent = time.monotonic()
                out, err = process.communicate(timeout=2)
                self.assertLess(time.monotonic() - sent, 2)
                self.assertEqual(process.returncode, 128 + number)
                self.assertEqual(out, "")
                self.assertIn("stopped by signal %d; no table for unfinished games" % number, err)

    def test_bad_input_is_refused_before_any_game(self):
        directory = self.temp_dir()
        with open(os.path.join(directory, "BAD.BRN"), "w") as f:
            f.write("Speed=7\n")
        with open(os.path.join(directory, "junk.json"), "w") as f:
            f.write("{\"not\": \"a shard\"}\n")
        shards = {}
        for name, args in (("a", SMALL), ("b", ["--seed", "5"] + SMALL)):
            for k in (1, 2):
                path = os.path.join(directory, "%s%d.json" % (name, k))
                with open(path, "w") as f:
                    f.write(league("--quiet", "--shard", "%d/2" % k, *args).stdout)
                shards[name + str(k)] = path
        # Parts of a league whose script changed between them.
        for k, preset in ((1, "GURU.BRN"), (2, "MASTER.BRN")):
            shutil.copy(os.path.join(SOURCE, "assets", "pilots", preset), os.path.join(directory, "X.BRN"))
            with open(os.path.join(directory, "x%d.json" % k), "w") as f:
                f.write(league("--quiet", "--seeds", "1", "--ticks", "1000", "--shard", "%d/2" % k,
                               "X.BRN", "Novice", cwd=directory).stdout)
        cases = [
            ([], "name at least two pilots"),
            (["--merge", "x1.json", "x2.json"], "x2.json: a shard of another league than x1.json's"),
            (["Guru"], "name at least two pilots"),
            (["--ticks", "5", "Guru", "Novice"], "--ticks needs a number of ticks from 20"),
            (["--seeds", "0", "Guru", "Novice"], "--seeds needs"),
            (["--jobs", "-1", "Guru", "Novice"], "--jobs needs"),
            (["--player", "dance", "Guru", "Novice"], "--player needs sit, cruise, circle, flee, fight or all, not dance"),
            (["--fast", "Guru", "Novice"], "unknown option --fast"),
            (["--csv", "--json", "Guru", "Novice"], "--csv or --json, not both"),
            (["NOSUCH.BRN", "Guru"], "NOSUCH.BRN is neither a preset nor a readable file"),
            (["BAD.BRN", "Guru"], "voidrake-league: BAD.BRN:1: Expecting integer 0-2"),
            (["--shard", "0/3", "Guru", "Novice"], "--shard needs K/N"),
            (["--shard", "4/3", "Guru", "Novice"], "--shard needs K/N"),
            (["--shard", "1", "Guru", "Novice"], "--shard needs K/N"),
            (["--shard", "1/2", "--csv", "Guru", "Novice"], "a shard is written as JSON"),
            (["--merge"], "--merge needs the shard files"),
            (["--record", "d", "--merge", "x1.json"], "--record plays games; --merge plays none"),
            (["--merge", shards["a1"]], "part 2 of 2 is missing"),
            (["--merge", shards["a1"], shards["a1"]], "part 1 of 2 twice"),
            (["--merge", shards["a1"], shards["b2"]], "a shard of another league"),
            (["--merge", "junk.json", shards["a1"]], "junk.json: not a shard of voidrake-league"),
            (["--merge", "BAD.BRN"], "BAD.BRN: not a shard of voidrake-league"),
            (["--merge", "missing.json"], "missing.json: cannot be read"),
        ]
        for args, message in cases:
            with self.subTest(args=args):
                run = league(*args, cwd=directory)
                self.assertEqual(run.returncode, 2, run.stderr)
                self.assertIn(message, run.stderr)
                self.assertNotIn("games, ", run.stderr)   # no progress: no game began
                self.assertEqual(run.stdout, "")
        # A shard whose game was changed on the way is refused as well.
        with open(shards["a2"]) as f:
            shard = json.load(f)
        shard["games"][0] = shard["games"][0] + " 1"
        with open(os.path.join(directory, "bent.json"), "w") as f:
            json.dump(shard, f)
        run = league("--merge", shards["a1"], "bent.json", cwd=directory)
        self.assertEqual(run.returncode, 2)
        self.assertIn("part 2 of 2 holds a game that cannot be read", run.stderr)

    def test_help_version_and_the_end_of_options(self):
        self.assertIn("usage: voidrake-league", league("--help").stdout)
        self.assertEqual(league("--version").returncode, 0)
        self.assertRegex(league("--version").stdout, r"^voidrake-league \S+\n$")
        directory = self.temp_dir()
        shutil.copy(os.path.join(SOURCE, "assets", "pilots", "GURU.BRN"),
                    os.path.join(directory, "--open"))
        run = league("--quiet", "--seeds", "1", "--ticks", "1000", "--player", "sit", "--", "--open",
                     "Novice", cwd=directory)
        self.assertEqual(run.returncode, 0, run.stderr)
        self.assertIn("--open", run.stdout)
        self.assertIn("Class rule", run.stdout)


if __name__ == "__main__":
    harness.main()
