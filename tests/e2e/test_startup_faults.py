#!/usr/bin/env python3
"""The start-up fault table, end to end: the real game started without a
display, without a sound device, and with voidrake.dat missing, empty, cut
short at many offsets, with single bytes changed, with objects missing,
moved or of the wrong type, and with damaged tunes. Every case ends with its
message and status 1, or, where the file is still valid, plays: it reaches
the title screen and quits with status 0. None ends with a signal or hangs.

The damaged files are made here from the build's own voidrake.dat by walking
its objects (the datafile layout: "slh." "ALL.", a count, then per object
its properties, a four-letter type, the stored size, the unpacked size and
the stored bytes), so the cases hit the structure's fields exactly. Offsets
are sampled, not every byte: each field of the first objects, one byte in
the contents of every object, and evenly spaced cuts."""

import concurrent.futures
import os
import struct
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

DATA_FILE_ERROR = "Fatal error loading voidrake.dat!\n"
SOUND_ERROR = "Error setting up sound hardware (check sound.cfg settings)\n"
NO_SOUND_NOTE = "voidrake: no sound device could be opened; playing without sound\n"
# Games at once, each with its own X server for its keys, also on a machine
# of two cores: a case spends its time waiting in real time, mostly for the
# title's fade-in, and takes a fraction of a second of processor time (under
# the sanitizers too; measured with taskset -c 0,1).
WORKERS = 6
EVEN_CUTS = 24       # truncations spread over the whole file


# --- the data file's objects ------------------------------------------------

class DataObject:
    """One object of a datafile: where it starts, where its type, sizes and
    contents stand, and where it ends."""

    def __init__(self, start, type_at, end):
        self.start = start
        self.type_at = type_at
        self.sizes_at = type_at + 4
        self.contents_at = type_at + 12
        self.end = end


def quit_with_escape(game, deadline, pause):
    """Holds Esc again and again until the game has gone or the deadline
    passes; whether it went, and how, is for the caller to judge."""
    while game.running() and time.monotonic() < deadline:
        try:
            game.hold_key("Escape", 0.3)
        except harness.HarnessError:
            break
        time.sleep(pause)


def be32(data, pos):
    return struct.unpack_from(">i", data, pos)[0]


def walk(data):
    if data[:8] != b"slh.ALL.":
        raise AssertionError("the build's voidrake.dat is not an unpacked datafile")
    count = be32(data, 8)
    pos = 12
    objects = []
    for _ in range(count):
        start = pos
        while data[pos:pos + 4] == b"prop":
            pos += 8
            pos += 4 + be32(data, pos)
        type_at = pos
        stored = be32(data, pos + 4)
        pos += 12 + stored
        objects.append(DataObject(start, type_at, pos))
    if pos != len(data):
        raise AssertionError("the walk of voidrake.dat did not end at its end")
    return objects


def rebuild(data, objects, order):
    """A datafile holding the objects in `order` (indexes; repeats allowed)."""
    body = b"".join(data[objects[i].start:objects[i].end] for i in order)
    return data[:8] + struct.pack(">i", len(order)) + body


def with_type(data, obj, new_type):
    return data[:obj.type_at] + new_type + data[obj.type_at + 4:]


def flipped(data, offset):
    return data[:offset] + bytes([data[offset] ^ 0xFF]) + data[offset + 1:]


def object_cases(data, objects):
    """(what, bytes, may_play): objects missing, moved, doubled or retyped."""
    n = len(objects)
    everything = list(range(n))
    cases = [
        ("without object 0", rebuild(data, objects, everything[1:]), False),
        ("without the palette, object 20", rebuild(data, objects, everything[:20] + everything[21:]), False),
        ("without the last object", rebuild(data, objects, everything[:-1]), False),
        ("only the first object", rebuild(data, objects, [0]), False),
        ("objects 19 and 20 swapped (a font and a palette)",
         rebuild(data, objects, everything[:19] + [20, 19] + everything[21:]), False),
        ("objects 9 and 10 swapped (a picture and the farewell text)",
         rebuild(data, objects, everything[:9] + [10, 9] + everything[11:]), False),
        ("objects 12 and 13 swapped (a sample and a tune)",
         rebuild(data, objects, everything[:12] + [13, 12] + everything[14:]), False),
        ("every object in reverse order", rebuild(data, objects, everything[::-1]), False),
        # Extra objects after the fortieth are not read: the file still plays.
        ("an extra copy of object 0 at the end", rebuild(data, objects, everything + [0]), True),
    ]
    # Found by the data file fuzzer: the byte in front of a font's range
    # (mono 1, colour 0), the fifth of the packed contents of either font,
    # set to a kind Allegro's loader cannot handle.
    for number in (1, 19):
        at = objects[number].contents_at + 4
        if data[at] == 1:
            for kind in (2, 8):
                cases.append(("font %d with a range of kind %d" % (number, kind),
                              data[:at] + bytes([kind]) + data[at + 1:], False))
    retypes = [(0, b"DATA"), (1, b"DATA"), (8, b"BMP "), (10, b"FONT"), (13, b"SAMP"),
               (20, b"DATA"), (26, b"BMP "), (34, b"PAL "), (36, b"MIDX"), (39, b"FILE")]
    for number, new_type in retypes:
        if number < n:
            cases.append(("object %d retyped as %s" % (number, new_type.decode().strip()),
                          with_type(data, objects[number], new_type), False))
    return cases


TUNES = (13, 14, 36)   # the death, game and title tunes


def with_contents(data, obj, contents):
    """The file with one object's contents replaced, stored unpacked."""
    return data[:obj.sizes_at] + struct.pack(">ii", len(contents), len(contents)) + contents + data[obj.end:]


def tune(first_track, divisions=96):
    """A tune's contents: the divisions, then 32 tracks, all but the first empty."""
    return struct.pack(">hi", divisions, len(first_track)) + first_track + bytes(4 * 31)


def tune_cases(data, objects):
    """(what, bytes, may_play): each tune replaced by a short whole one, and
    by damaged ones that used to stop the game inside Allegro's MIDI player
    (a division by zero, a read beyond the track, a title that ignores Esc)."""
    end_of_track = b"\x00\xff\x2f\x00"
    note = b"\x00\x90\x3c\x64\x60\x3c\x00"   # on, then off a beat later by running status
    noise = bytes((k * 151 + 17) % 256 for k in range(200))
    tunes = [
        ("one note", tune(note + end_of_track), True),
        ("0 divisions a beat", tune(note + end_of_track, divisions=0), False),
        ("a track of bytes 0xFF", tune(b"\xff" * 200), False),
        ("a track of zeros", tune(bytes(200)), False),
        ("a track of noise", tune(noise), False),
        ("a track without its end", tune(note), False),
        ("no time at all", tune(end_of_track), False),
    ]
    return [("tune %d: %s" % (number, what), with_contents(data, objects[number], contents), may_play)
            for number in TUNES for what, contents, may_play in tunes]


def truncation_offsets(data, objects):
    """Every field boundary of the header and the first two objects, one
    byte into each field of a middle and of the last object, and evenly
    spaced cuts."""
    offsets = set(range(0, 13))
    for obj in objects[:2] + [objects[len(objects) // 2], objects[-1]]:
        for at in (obj.start, obj.start + 4, obj.start + 8, obj.start + 12, obj.type_at,
                   obj.type_at + 2, obj.sizes_at, obj.sizes_at + 4, obj.contents_at,
                   obj.contents_at + 1, (obj.contents_at + obj.end) // 2, obj.end - 1):
            offsets.add(at)
    for k in range(1, EVEN_CUTS + 1):
        offsets.add(len(data) * k // (EVEN_CUTS + 1))
    return sorted(o for o in offsets if 0 <= o < len(data))


def corruption_offsets(data, objects):
    """Bytes of the header, of the structure fields of a few objects, and one
    byte in the contents of every object."""
    offsets = {0, 3, 4, 7, 8, 11}
    for obj in objects[:2] + [objects[20], objects[-1]]:
        for at in (obj.start, obj.start + 7, obj.start + 11, obj.type_at, obj.type_at + 3,
                   obj.sizes_at, obj.sizes_at + 3, obj.sizes_at + 4, obj.sizes_at + 7):
            offsets.add(at)
    for obj in objects:
        offsets.add((obj.contents_at + obj.end) // 2)
    return sorted(o for o in offsets if 0 <= o < len(data))


# --- running the game ---------------------------------------------------------

def title_reached(game):
    """Whether the title screen is up: something drawn in its picture band."""
    shot = game.screenshot()
    return any(shot.pixel(x, y) != (0, 0, 0) for x in range(0, 640, 16) for y in range(0, 128, 8))


def run_case(case_dir, data, may_play, xserver, patches):
    """Runs the game on `data` (None: no file). Returns (outcome, details):
    'refused' for status 1 with the data file message, 'played' for a game
    that reached the title and quit with 0 on Esc, anything else a fault."""
    executable = harness.copy_game(case_dir, data_bytes=data if not callable(data) else None)
    if callable(data):
        data(os.path.join(case_dir, "voidrake.dat"))   # makes something else in the file's place
    if patches:
        os.symlink(patches, os.path.join(case_dir, "patches.dat"))
    game = harness.Game(executable=executable, display=xserver)
    game.start()
    try:
        # Loading and the sprites take a few seconds; a hang is a fault.
        deadline = time.monotonic() + 60
        while game.running() and time.monotonic() < deadline:
            if "Drawing explosions" in game.output and title_reached(game):
                break
            time.sleep(0.1)
        if not game.running():
            status = game.wait_exit(10)
            details = "status %s, messages %r, stderr %r" % (status, game.messages(), game.errors[-500:])
            if status == 1 and game.messages() == [DATA_FILE_ERROR] and "voidrake.dat" in game.errors and \
                    DATA_FILE_ERROR in game.errors:
                return "refused", details
            return "status %s" % status, details
        if "Drawing explosions" not in game.output:
            return "hung", "still running after %s" % game.output[-200:]
        if may_play is False:
            return "played", "reached the title screen"
        quit_with_escape(game, deadline, 0.2)
        status = game.wait_exit(20)
        details = "status %s, messages %r, stderr %r" % (status, game.messages(), game.errors[-500:])
        # The farewell goes to the console; nothing is shown in a window.
        if status == 0 and game.messages() == []:
            return "played", details
        return "status %s after Esc" % status, details
    finally:
        game.stop()


class DataFileFaults(harness.GameTestCase):

    @classmethod
    def setUpClass(cls):
        real = os.path.join(harness.build_dir(), "voidrake.dat")
        with open(real, "rb") as f:
            cls.data = f.read()
        cls.objects = walk(cls.data)
        patches = os.path.join(harness.build_dir(), "patches.dat")
        cls.patches = patches if os.path.exists(patches) else None

    def run_table(self, cases):
        """Runs (what, bytes, may_play) cases, several at once, each worker
        with its own X server. may_play: True (must play), False (must be
        refused), None (either, but nothing else)."""
        work = self.temp_dir()
        servers = [harness.XServer().start() for _ in range(WORKERS)]
        for server in servers:
            self.addCleanup(server.stop)

        def worker(k):
            results = []
            for i in range(k, len(cases), WORKERS):
                what, data, may_play = cases[i]
                case_dir = os.path.join(work, "case-%03d" % i)
                results.append((what, may_play) + run_case(case_dir, data, may_play, servers[k],
                                                           self.patches))
            return results

        with concurrent.futures.ThreadPoolExecutor(WORKERS) as pool:
            results = [r for rs in pool.map(worker, range(WORKERS)) for r in rs]
        self.assertEqual(len(results), len(cases))
        for what, may_play, outcome, details in results:
            with self.subTest(what):
                allowed = {True: ["played"], False: ["refused"], None: ["refused", "played"]}[may_play]
                self.assertIn(outcome, allowed, details)
        return results

    def test_missing_empty_and_not_a_datafile(self):
        self.run_table([
            ("missing", None, False),
            ("empty", b"", False),
            ("one byte", b"s", False),
            ("the header alone", self.data[:12], False),
            ("a text file", b"Speed=1\r\n" * 100, False),
            ("a packed file's signature", b"slh!" + self.data[4:], False),
            ("zeros of the right size", bytes(len(self.data)), False),
        ])

    def test_every_file_that_crashed_the_loader_under_the_fuzzer(self):
        found = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "fuzz", "regressions-datafile")
        cases = []
        for name in sorted(os.listdir(found)):
            if name.endswith(".dat"):
                with open(os.path.join(found, name), "rb") as f:
                    cases.append((name, f.read(), False))
        self.assertTrue(cases)
        self.run_table(cases)

    def test_truncated_at_many_offsets(self):
        self.run_table([("cut at %d of %d" % (at, len(self.data)), self.data[:at], False)
                        for at in truncation_offsets(self.data, self.objects)])

    def test_objects_missing_moved_or_of_the_wrong_type(self):
        self.run_table(object_cases(self.data, self.objects))

    def test_damaged_tunes(self):
        self.run_table(tune_cases(self.data, self.objects))

    def test_something_else_in_the_data_files_place(self):
        def fifo(path):
            os.mkfifo(path)   # opening it would wait for a writer for ever
        self.run_table([
            ("a directory", os.mkdir, False),
            ("a named pipe", fifo, False),
            ("a link to /dev/zero", lambda path: os.symlink("/dev/zero", path), False),
            ("a link to /dev/null", lambda path: os.symlink("/dev/null", path), False),
            ("a dangling link", lambda path: os.symlink(path + ".gone", path), False),
            ("a link to itself", lambda path: os.symlink(path, path), False),
        ])

    def test_single_bytes_changed(self):
        results = self.run_table([("byte %d changed" % at, flipped(self.data, at), None)
                                  for at in corruption_offsets(self.data, self.objects)])
        outcomes = {outcome for _, _, outcome, _ in results}
        print("\nsingle bytes changed: %d refused, %d played"
              % (sum(r[2] == "refused" for r in results), sum(r[2] == "played" for r in results)),
              file=sys.stderr)
        # Both kinds must occur, or the sample misses what it is for.
        self.assertIn("refused", outcomes)
        self.assertIn("played", outcomes)


class StartUpFaults(harness.GameTestCase):

    def each_at_once(self, cases, check):
        """check(case) for every case at the same time (each game on an X
        server of its own, waiting in real time), judged one by one."""
        outcomes = harness.at_once([lambda case=case: check(case) for case in cases])
        for case, error in zip(cases, outcomes):
            with self.subTest(case=case):
                if error is not None:
                    raise error

    def test_no_display(self):
        game = self.start_game(display=False)
        self.assertEqual(game.wait_exit(), 1, game.errors)
        self.assertIn("no X display", game.errors)
        self.assertEqual(game.messages(), [])

    def test_an_install_directory_with_a_non_ascii_name(self):
        # Allegro converts file names between its UTF-8 text and the
        # locale's file name encoding; the data file beside the executable
        # must be found under a UTF-8 locale and under plain C alike.
        build = harness.build_dir()

        def plays(lang):
            home = os.path.join(self.temp_dir(), "pilote-\u00e9\u00e8", "voidrake")
            executable = harness.copy_game(home, data=os.path.join(build, "voidrake.dat"))
            game = self.start_game(executable=executable, env={"LANG": lang})
            deadline = time.monotonic() + 60
            game.wait_for_output_that(lambda output: "Drawing explosions" in output, timeout=60)
            quit_with_escape(game, deadline, 0.3)
            status = game.wait_exit(20)
            self.assertEqual(status, 0, "%r %r %r" % (game.output[-300:], game.messages(), game.errors[-500:]))
            self.assertIn("Drawing explosions", game.output)
        self.each_at_once(("C.UTF-8", "C"), plays)

    def sound_case(self, patches, forced_card):
        """The game under an ALSA configuration with no device at all (the
        harness's "none"), with or without a MIDI patch set beside it, and
        with Allegro left to detect a driver or forced to ALSA."""
        work = self.temp_dir()
        build = harness.build_dir()
        home = os.path.join(work, "game")
        executable = harness.copy_game(home, data=os.path.join(build, "voidrake.dat"))
        if patches and os.path.exists(os.path.join(build, "patches.dat")):
            os.symlink(os.path.join(build, "patches.dat"), os.path.join(home, "patches.dat"))
        env = {}
        if forced_card:
            allegro_dir = os.path.join(work, "allegro")
            os.makedirs(allegro_dir)
            with open(os.path.join(allegro_dir, "allegro.cfg"), "w") as f:
                f.write("[sound]\ndigi_card = ALSA\nmidi_card = ALSA\n")
            env["ALLEGRO"] = allegro_dir
        xserver = harness.XServer().start()
        self.addCleanup(xserver.stop)
        game = self.start_game(executable=executable, sound="none", env=env, display=xserver)
        return game

    def test_no_sound_device(self):
        def plays(patches):
            game = self.sound_case(patches, forced_card=False)
            deadline = time.monotonic() + 90
            quit_with_escape(game, deadline, 0.3)
            status = game.wait_exit(20)
            # Allegro falls back to its silent drivers: the game plays,
            # and of the drivers' complaints the player reads one line.
            self.assertEqual(status, 0, game.errors[-1000:])
            self.assertIn("\nLoading ", game.output)
            self.assertEqual(game.errors, NO_SOUND_NOTE)
        self.each_at_once((False, True), plays)

    def test_a_sound_driver_that_cannot_start(self):
        game = self.sound_case(patches=False, forced_card=True)
        status = game.wait_exit(30)
        self.assertEqual(status, 1, game.errors[-1000:])
        self.assertEqual(game.messages(), [SOUND_ERROR])
        self.assertNotIn("Loading", game.output)
        self.assertNotIn(NO_SOUND_NOTE, game.errors)


if __name__ == "__main__":
    harness.main()
