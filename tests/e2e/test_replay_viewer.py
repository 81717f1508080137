#!/usr/bin/env python3
"""voidrake-replay --watch in a real window: every golden recording watched
at the most the machine can draw checks each stored hash as it passes and
ends at its last tick; the keys seek where they say; a damaged recording is
refused as --verify refuses it, before any window opens; a hash that
differs is named on standard output and in red on the screen, and the
viewer goes on; the screenshot shows the game's view and the timeline.

The screenshot is written to screenshots/viewer.png in the build directory,
or with VOIDRAKE_UPDATE_SCREENSHOTS=1 to docs/screenshots/ (the docs show it)."""

import concurrent.futures
import glob
import os
import re
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402
from test_screenshots import shots_dir  # noqa: E402

REPLAYS = os.path.join(os.path.dirname(os.path.dirname(os.path.abspath(__file__))), "replays")

# The timeline strip over the bottom edge, and the colours it is drawn in
# (game palette entries).
STRIP_TOP = 466
BAR_LEFT, BAR_RIGHT = 240, 632
BACKGROUND, TRACK, PLAYED, TEXT, POSITION, MISMATCH = 71, 75, 107, 164, 64, 15
TEXT_BOX = (4, STRIP_TOP + 2, 230, 480)
MISMATCH_BOX = (0, STRIP_TOP - 13, 200, STRIP_TOP)
WORLD_VIEW = (0, 0, 560, STRIP_TOP - 14)


def read_text(path):
    with open(path) as f:
        return f.read()


def stored_hashes(path):
    """The (tick, hash) pairs of a recording's h lines and its e line, in order."""
    return [(int(t), h) for t, h in re.findall(r"^[he] (\d+) ([0-9a-f]{16})$", read_text(path), re.M)]


def last_tick(path):
    return int(re.search(r"^e (\d+) ", read_text(path), re.M).group(1))


def tool():
    return os.path.join(harness.build_dir(), "voidrake-replay")


def at_ticks(output):
    return [int(t) for t in re.findall(r"^at tick (\d+)$", output, re.M)]


class ReplayViewerTest(harness.GameTestCase):

    def watch(self, *args, **options):
        return self.start_game(executable=tool(), args=["--watch"] + list(args), sound="none",
                               **options)

    def test_every_golden_recording_is_watched_to_its_last_tick(self):
        recordings = sorted(glob.glob(os.path.join(REPLAYS, "*.rpl")))
        self.assertGreaterEqual(len(recordings), 4)
        with harness.XServer() as xserver:
            for path in recordings:
                with self.subTest(replay=os.path.basename(path)):
                    viewer = self.watch(path, "--speed", "max", "--quit-at-end", display=xserver)
                    self.assertEqual(viewer.wait_exit(120), 0, viewer.errors[-2000:])
                    lines = viewer.output.splitlines()
                    printed = [re.fullmatch(r"tick (\d+) hash ([0-9a-f]{16}) (ok|MISMATCH)", line)
                               for line in lines[:-1]]
                    self.assertTrue(all(printed), lines)
                    self.assertEqual([(int(m.group(1)), m.group(2), m.group(3)) for m in printed],
                                     [(t, h, "ok") for t, h in stored_hashes(path)])
                    m = last_tick(path)
                    self.assertEqual(lines[-1], "watched to tick %d of %d" % (m, m))

    def test_keys_and_clicks_seek_where_they_say(self):
        path = os.path.join(REPLAYS, "destroyed.rpl")
        m = last_tick(path)   # a game of 48.92 s, in passes of two ticks
        viewer = self.watch(path, "--paused")
        viewer.wait_for_output("at tick 0\n")

        def answer(send, again=False):
            """The tick of the next "at tick" line after send(). With again,
            send() is repeated until the line comes: for an input that lands
            the same however often, sent before the window may take keys."""
            seen = len(at_ticks(viewer.output))
            while True:
                send()
                if viewer.wait_for_output_that(lambda out: len(at_ticks(out)) > seen,
                                               2.0 if again else 30.0):
                    return at_ticks(viewer.output)[seen]
                if not again or not viewer.running():
                    self.fail("no \"at tick\" line came\nstdout: %r\nstderr: %r"
                              % (viewer.output, viewer.errors))

        def press(key, again=False):
            return answer(lambda: viewer.tap_key(key), again)

        # key, the tick it leads to
        steps = [
            ("End", m), ("Home", 0), ("End", m), ("Left", m - 500), ("Right", m),
            ("Home", 0), ("Right", 500), ("Prior", m), ("Next", 0),   # PgUp, PgDn: 60 s
        ]
        self.assertEqual(press("End", again=True), m)
        for key, tick in steps[1:]:
            self.assertEqual((key, press(key)), (key, tick))
        # The markers: N goes on to later ones, P comes back; "." steps one
        # pass of two ticks.
        first = press("n")
        second = press("n")
        self.assertLess(0, first)
        self.assertLess(first, second)
        self.assertEqual(press("p"), first)
        self.assertEqual(press("period"), first + 2)
        # A click on the middle of the bar: about the middle of the game.
        middle = answer(lambda: viewer.click((BAR_LEFT + BAR_RIGHT) // 2, STRIP_TOP + 6))
        self.assertLessEqual(abs(middle - m / 2), m / (BAR_RIGHT - BAR_LEFT) + 2)
        viewer.tap_key("Escape")
        self.assertEqual(viewer.wait_exit(30), 0)
        self.assertEqual(viewer.output.splitlines()[-1], "watched to tick %d of %d" % (middle, m))

    def test_sound_plays_at_1x_only_and_s_turns_it_off(self):
        # The combat's last five seconds: the laser fires all the time.
        path = os.path.join(REPLAYS, "combat.rpl")
        # options, keys typed once the viewer stands at its start, sound heard
        cases = [
            (["--speed", "1"], [], True),
            (["--speed", "2"], [], False),
            (["--speed", "1", "--paused"], ["s", "space"], False),
        ]

        def watch(options, keys):
            viewer = self.start_game(executable=tool(), sound="capture",
                                     args=["--watch", path, "--start", "55", "--quit-at-end"] + options)
            viewer.wait_for_output("at tick 2750\n")
            for key in keys:
                viewer.tap_key(key)
            return viewer.wait_exit(60), viewer.errors[-2000:], viewer.sound_rms()

        # The cases side by side, each viewer in its own X server: each
        # plays its seconds in real time.
        with concurrent.futures.ThreadPoolExecutor(len(cases)) as pool:
            runs = [pool.submit(watch, options, keys) for options, keys, _ in cases]
            for (options, keys, audible), run in zip(cases, runs):
                with self.subTest(options=options, keys=keys):
                    status, errors, rms = run.result()
                    self.assertEqual(status, 0, errors)
                    if audible:
                        self.assertGreater(rms, 50.0)
                    else:
                        self.assertLess(rms, 1.0)

    def test_a_damaged_recording_is_refused_as_verify_refuses_it(self):
        work = self.temp_dir()
        good = read_text(os.path.join(REPLAYS, "trade.rpl"))
        cases = {
            "not-a-recording.rpl": "hello\n",
            "no-start.rpl": "\n".join(good.splitlines()[:2]) + "\n",
            "no-end.rpl": re.sub(r"^e .*\n", "", good, flags=re.M),
            "bad-line.rpl": good.replace("\nP ", "\nQ ", 1),
        }
        paths = []
        for name, text in cases.items():
            path = os.path.join(work, name)
            with open(path, "w") as f:
                f.write(text)
            paths.append(path)
        paths += [os.path.join(work, "missing.rpl"), work]
        env = {k: v for k, v in os.environ.items() if k != "DISPLAY"}
        for path in paths:
            with self.subTest(recording=os.path.basename(path)):
                verify = harness.run([tool(), path, "--verify"], env=env, capture_output=True,
                                     text=True, timeout=60)
                watch = harness.run([tool(), "--watch", path], env=env, capture_output=True,
                                    text=True, timeout=60)
                self.assertEqual(verify.returncode, 2, verify.stderr)
                self.assertEqual(watch.returncode, 2, watch.stderr)
                self.assertEqual(watch.stderr, verify.stderr)
                self.assertEqual(watch.stdout, "")

    def test_the_screen_shows_the_view_the_timeline_and_a_mismatch(self):
        good = read_text(os.path.join(REPLAYS, "destroyed.rpl"))
        stored = re.search(r"^h 1000 ([0-9a-f]{16})$", good, re.M).group(1)
        changed = os.path.join(self.temp_dir(), "changed.rpl")
        with open(changed, "w") as f:
            f.write(good.replace("h 1000 " + stored, "h 1000 %016x" % (int(stored, 16) ^ 1)))
        m = last_tick(changed)
        at = 1500

        for path, name in ((os.path.join(REPLAYS, "destroyed.rpl"), "viewer.png"),
                           (changed, None)):
            with self.subTest(recording=os.path.basename(path)):
                viewer = self.watch(path, "--start", str(at // 50), "--paused")
                viewer.wait_for_output("at tick %d\n" % at)
                colour = viewer.palette_colour
                now = BAR_LEFT + (at * (BAR_RIGHT - BAR_LEFT)) // m

                def timeline_drawn(shot):
                    row = STRIP_TOP + 6   # through the track
                    played = [x for x in range(BAR_LEFT, BAR_RIGHT) if shot.near(x, row, colour(PLAYED))]
                    track = [x for x in range(BAR_LEFT, BAR_RIGHT) if shot.near(x, row, colour(TRACK))]
                    return (all(shot.near(x, STRIP_TOP + 1, colour(BACKGROUND)) for x in (2, 120, 236, 636))
                            and len(played) > (now - BAR_LEFT) * 2 // 3 and max(played) < now
                            and len(track) > (BAR_RIGHT - now) * 2 // 3 and min(track) > now
                            and shot.near(now, STRIP_TOP + 2, colour(POSITION))
                            and shot.count(colour(TEXT), box=TEXT_BOX) > 50)

                def view_drawn(shot):
                    return viewer.playing(shot) and any(
                        shot.pixel(x, y) != (0, 0, 0)
                        for y in range(WORLD_VIEW[1], WORLD_VIEW[3], 8)
                        for x in range(WORLD_VIEW[0], WORLD_VIEW[2], 8))

                shot = viewer.wait_for_screen(lambda s: timeline_drawn(s) and view_drawn(s))
                red = shot.count(colour(MISMATCH), box=MISMATCH_BOX)
                behind = shot.count(colour(BACKGROUND), box=MISMATCH_BOX)
                if name:
                    self.assertLess(behind, 20)
                    # The inspector too, for the picture in the docs, once its
                    # ship has thought: "." steps on a pass at a time.
                    inspector_ink = lambda s: s.count(colour(234), box=(0, 300, 560, STRIP_TOP))
                    shot = viewer.press_until(lambda: viewer.tap_key("F1"), lambda s: inspector_ink(s) > 40)
                    for step in range(1, 11):
                        viewer.tap_key("period")
                        viewer.wait_for_output("at tick %d\n" % (at + 2 * step))
                    shot = viewer.wait_for_screen(lambda s: inspector_ink(s) > 80)
                    os.makedirs(shots_dir(), exist_ok=True)
                    shot.save(os.path.join(shots_dir(), name))
                    viewer.tap_key("Escape")
                    self.assertEqual(viewer.wait_exit(30), 0)
                else:
                    self.assertGreater(red, 30)
                    self.assertGreater(behind, 100)
                    self.assertIn("tick 1000 hash %s MISMATCH\n" % stored, viewer.output)
                    viewer.tap_key("Escape")
                    self.assertEqual(viewer.wait_exit(30), 1)
                    self.assertEqual(viewer.output.count("MISMATCH"), 1)


if __name__ == "__main__":
    harness.main()
