#!/usr/bin/env python3
"""What the real game plays, captured from its ALSA output into a WAV file
that fills in real time: the title theme and the game tune through
Allegro's MIDI player (with the patches.dat built beside the executable),
and, with MIDI switched off so that only the samples are heard, silence at
rest, laser shots while fire is held and the low boom of explosions when
Guru pilots hit the ship.

The windows of the capture are taken by the WAV's length at the moments the
test acts, so a window holds what the game played between two actions."""

import array
import math
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

RATE = 44100
WINDOW = RATE // 10          # 100 ms windows
SILENT = 50.0                # RMS of 16-bit samples below which a window is quiet
PLAYING = 300.0              # RMS of a window in which something is heard
BOOM_CUTOFF = 150.0          # Hz: an explosion's weight lies below, a laser's above
FREEPATS_CFG = "/etc/timidity/freepats.cfg"


def freepats_configuration():
    """The freepats configuration the build made its patches.dat from (the
    build's cache setting; Debian's place when the cache does not say)."""
    try:
        with open(os.path.join(harness.build_dir(), "CMakeCache.txt")) as f:
            for line in f:
                if line.startswith("VOIDRAKE_FREEPATS_CFG:"):
                    return line.split("=", 1)[1].strip()
    except FileNotFoundError:
        pass
    return FREEPATS_CFG


class Capture:
    """The game's WAV, read as mono frames (the average of both channels)."""

    def __init__(self, path):
        self.path = path

    def _data_start(self, data):
        pos = 12
        while pos + 8 <= len(data):
            chunk, size = struct.unpack_from("<4sI", data, pos)
            if chunk == b"data":
                return pos + 8
            pos += 8 + size + (size & 1)
        return None

    def frames(self):
        """Every frame written so far (a header still being written counts
        as none)."""
        try:
            with open(self.path, "rb") as f:
                data = f.read()
        except FileNotFoundError:
            return []
        start = self._data_start(data)
        if start is None:
            return []
        body = data[start:]
        values = array.array("h", body[:len(body) // 4 * 4])
        if sys.byteorder != "little":
            values.byteswap()
        return [(values[i] + values[i + 1]) / 2 for i in range(0, len(values), 2)]

    def mark(self):
        """The number of frames written so far: a moment of the capture
        (from the file's size, as frames() would count them)."""
        try:
            with open(self.path, "rb") as f:
                header = f.read(4096)
                size = os.fstat(f.fileno()).st_size
        except FileNotFoundError:
            return 0
        start = self._data_start(header)
        return 0 if start is None else (size - start) // 4

    def wait_until_it_holds(self, since, seconds, timeout=30.0):
        """Waits until the capture holds `seconds` of sound after the mark
        `since`; returns the mark then. The mixer on a loaded machine falls
        behind the clock for moments, so the capture's own length is waited
        for, not the time."""
        deadline = time.monotonic() + timeout
        while True:
            now = self.mark()
            if now >= since + int(seconds * RATE):
                return now
            if time.monotonic() > deadline:
                raise harness.HarnessError("the capture did not grow by %s s within %s s"
                                           % (seconds, timeout))
            time.sleep(0.05)


def rms(frames):
    return math.sqrt(sum(v * v for v in frames) / len(frames)) if frames else 0.0


def low_band_rms(frames, cutoff=BOOM_CUTOFF):
    """RMS after a one-pole low-pass filter: what lies below `cutoff`."""
    k = 1 - math.exp(-2 * math.pi * cutoff / RATE)
    y, total = 0.0, 0.0
    for v in frames:
        y += k * (v - y)
        total += y * y
    return math.sqrt(total / len(frames)) if frames else 0.0


def windows(frames, size=WINDOW):
    return [frames[i:i + size] for i in range(0, len(frames) - size + 1, size)]


def is_boom(window):
    """A loud window whose energy lies mostly below the cutoff: the
    explosion's rumble and thump, not a shot's tone."""
    level = rms(window)
    return level > PLAYING and low_band_rms(window) > 0.55 * level


class GameSoundTest(harness.GameTestCase):

    def enter_game(self, game, pilot):
        """From the title through the dialog into a game with `pilot`;
        returns the capture's mark at the first frame of the title and at
        the start of the game."""
        game.wait_for_screen(
            lambda s: sum(1 for x in range(0, 640, 4) if s.pixel(x, 128) != (0, 0, 0)) > 20,
            timeout=120)
        capture = Capture(game.wav_path)
        title = capture.mark()
        title_end = capture.wait_until_it_holds(title, 2.5)
        if game.choose_pilot(pilot):
            return capture, (title, title_end), capture.mark()
        self.fail("no game started\nstdout: %r\nstderr: %r" % (game.output, game.errors[-2000:]))

    def first_heard(self, capture, since, timeout=10.0):
        """The first frame of the first window after `since` in which
        something is heard, once the capture holds one."""
        deadline = time.monotonic() + timeout
        while True:
            for i, window in enumerate(windows(capture.frames()[since:])):
                if rms(window) > PLAYING:
                    return since + i * WINDOW
            if time.monotonic() > deadline:
                self.fail("nothing heard within %s s" % timeout)
            time.sleep(0.1)

    def assertMostlyPlaying(self, frames, what):
        levels = [rms(w) for w in windows(frames)]
        self.assertGreater(len(levels), 5, what)
        heard = sum(1 for level in levels if level > PLAYING)
        self.assertGreaterEqual(heard, len(levels) * 9 // 10,
                                "%s: too many quiet windows: %r" % (what, [round(v) for v in levels]))

    def test_title_theme_and_game_tune_play(self):
        if not os.path.exists(os.path.join(harness.build_dir(), "patches.dat")):
            if os.path.exists(freepats_configuration()):
                self.fail("freepats is installed but no patches.dat was built beside the game")
            self.skipTest("no freepats, so no patches.dat and no MIDI synthesizer")
        game = self.start_game()
        capture, (title, title_end), start = self.enter_game(game, "1")
        # The title plays nothing but its theme, and it is heard throughout.
        frames = capture.frames()
        self.assertMostlyPlaying(frames[title:title_end], "title theme")
        # The Novice pilots are far away and the ship sits still: what the
        # first seconds of the game hold is the game tune.
        capture.wait_until_it_holds(start, 2.0)
        frames = capture.frames()
        self.assertMostlyPlaying(frames[start:start + 2 * RATE], "game tune")
        game.hold_key("Escape", 0.3)
        self.assertTrue(game.running())

    def test_shots_and_explosions_over_silence(self):
        # No MIDI driver: only the samples reach the capture, and the title
        # is silent.
        game = self.start_game(allegro_cfg="[sound]\nmidi_card = 0\n")
        capture, (title, title_end), start = self.enter_game(game, "4")
        calm_end = capture.wait_until_it_holds(start, 0.8)
        game.key_down("space")
        try:
            # From the first shot heard: a loaded machine may see the key late.
            fire_start = self.first_heard(capture, calm_end)
            time.sleep(1.5)
        finally:
            game.key_up("space")
        fire_end = capture.mark()
        frames = capture.frames()
        self.assertLess(rms(frames[title:title_end]), SILENT, "the title played a sample")

        # At rest, before the Guru pilots arrive, next to nothing plays (an
        # enemy's shot far off at most); held fire plays a laser shot after
        # shot, a tone with little weight in the low band.
        calm = rms(frames[start:calm_end])
        loud = rms(frames[fire_start:fire_end])
        self.assertGreater(loud, 1000.0, "firing is not heard")
        self.assertLess(calm, loud / 8, "sound while the ship sat still")
        firing = windows(frames[fire_start:fire_end])
        levels = [rms(w) for w in firing]
        self.assertGreaterEqual(sum(1 for v in levels if v > PLAYING), len(levels) * 8 // 10,
                                "gaps in the firing: %r" % [round(v) for v in levels])
        shots = sorted(low_band_rms(w) / rms(w) for w in firing if rms(w) > PLAYING)
        self.assertLess(shots[len(shots) // 2], 0.45, "the shots sound like booms")

        # The Guru pilots hit the ship until it breaks up: explosions, heard
        # as windows whose weight lies in the low band.
        deadline = time.monotonic() + 40
        checked = fire_end
        while True:
            frames = capture.frames()
            if any(is_boom(w) for w in windows(frames[checked:])):
                break
            checked = max(checked, len(frames) - WINDOW)
            if time.monotonic() > deadline:
                self.fail("no explosion heard\nstdout: %r" % game.output)
            time.sleep(0.5)


if __name__ == "__main__":
    harness.main()
