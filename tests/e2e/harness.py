"""Harness for end-to-end tests: the real voidrake in a private X server.

Each test script is run as

    python3 tests/e2e/test_NAME.py --build out/release [unittest options]

and ends with ``harness.main()``, which reads ``--build`` and runs unittest
(nonzero exit status on any failure). ctest runs every tests/e2e/test_*.py
this way.

What a game started by the harness gets:
  * its own Xvfb (640x480x24, a free display number, -nolisten tcp), or a
    shared one (``XServer``), or none at all (``display=False``);
  * the real executable (by default BUILD/voidrake, beside its data file),
    run from a temporary directory, so it has to find voidrake.dat itself;
  * HOME in a temporary directory, so no ~/.allegrorc of the user counts;
  * a stand-in ``xmessage`` first on PATH: Allegro shows every
    allegro_message through xmessage and waits for its OK button; the
    stand-in records the text and answers OK at once (``game.messages()``);
  * ALSA's default device routed into a WAV file (``game.sound_rms()``), paced
    in real time by an allegro.cfg in $ALLEGRO with ``alsa_fragsize = 441``.
    Allegro reads $ALLEGRO/allegro.cfg only when no allegro.cfg lies beside the
    executable. ``sound="none"`` instead gives the game no sound device.

Every process the harness starts is stopped by its pid when the ``with``
block ends or the test's cleanup runs, also when the test fails.

Colours: a screenshot of the 24-bit Xvfb holds the palette's 6-bit values
widened to 8 bits exactly as ``palette_colour`` gives them (read from the data
file with the build's palette_dump tool), so ``shot.near(x, y, colour, 0)``
works; the default tolerance of 4 forgives a palette fade in progress.
In a sanitizer build the game runs with ASAN_OPTIONS=detect_leaks=0 (the sound
driver modules Allegro unloads at exit leave unattributable blocks) unless
ASAN_OPTIONS is set in the environment; memory errors and undefined behaviour
still end it with a nonzero status.

Example:

    import harness

    class QuitTest(harness.GameTestCase):
        def test_escape_quits(self):
            game = self.start_game()                # Xvfb + voidrake, stopped at cleanup
            game.wait_for_output("Drawing explosions")
            shot = game.wait_for_screen(            # the title letters have faded in
                lambda s: any(s.pixel(x, 130) != (0, 0, 0) for x in range(0, 640, 4)))
            shot.save("title.png")
            self.assertTrue(shot.near(2, 2, game.palette_colour(0, palette=37)))
            # Held (the game reads key[]), again and again until it ends: the
            # title screen looks at the keys only once it has faded in.
            game.hold_key_until("Escape", lambda: not game.running())
            self.assertEqual(game.wait_exit(), 0)
            self.assertTrue(game.output.endswith(harness.data_text(game.data_file(), 10)))

        def test_music_plays(self):
            game = self.start_game()
            time.sleep(3)
            self.assertTrue(game.played_sound())    # RMS of the captured WAV

    if __name__ == "__main__":
        harness.main()

In a game: ``game.hold_keys(["Up", "space"], 1.0)`` flies and fires,
``game.type_text("warp")`` types characters read with readkey().
An input whose effect shows on the screen is sent with
``game.press_until(lambda: game.hold_key("F1"), shown)``: repeated until
shown(shot) holds, never trusted to land once on a loaded machine
(``game.pause()``, ``game.resume()`` and ``game.type_cheat(word)`` do so).
``game.choose_pilot("3")`` goes from the title screen into a game;
``game.open_pilot_dialog()`` returns once the dialog reads keys.
From outside: ``game.signal(signal.SIGTERM)``, ``game.close_window()`` (what a
window manager's close button sends), ``game.xserver.stop()``; afterwards
``game.sound_closed()`` tells whether the game closed its sound device.
A game from elsewhere: ``harness.copy_game(dir, data_bytes=b"")`` copies the
executable beside a data file of your own; pass the result as ``executable=``.
Outside a test case: ``with harness.Game() as game: ...`` does the same.
Key names are xdotool's (X keysyms): "Escape", "space", "Return", "Left",
"Right", "Up", "Down", "Control_L", "Alt_L", "1", "a", ...
"""

import argparse
import array
import ctypes
import errno
import os
import shutil
import signal
import struct
import subprocess
import sys
import tempfile
import threading
import time
import unittest

_build_dir = None


def build_dir():
    """The build directory given with --build (default: out/release)."""
    return _build_dir or os.path.abspath(os.environ.get("VOIDRAKE_BUILD", "out/release"))


def main():
    """Reads --build, then runs the unittest tests of the calling script."""
    global _build_dir
    parser = argparse.ArgumentParser(add_help=False)
    parser.add_argument("--build", default=os.environ.get("VOIDRAKE_BUILD", "out/release"))
    args, rest = parser.parse_known_args()
    _build_dir = os.path.abspath(args.build)
    unittest.main(argv=[sys.argv[0]] + rest)


def table_workers():
    """How many games a fault table runs at once, each with its own X
    server: as many as the cores this process may use (a taskset counts),
    1 to 6. A game sleeps between its ticks and its frames, so most of a
    case is spent waiting for it in real time."""
    return max(1, min(6, len(os.sched_getaffinity(0))))


def at_once(functions):
    """Calls each function in a thread of its own, all at the same time, and
    returns what each returned or raised (the exception itself), in order.
    For games that wait in real time side by side, each on an X server of
    its own; the caller judges the outcomes in its own thread, where
    unittest's subTest works."""
    outcomes = [None] * len(functions)

    def call(i):
        try:
            outcomes[i] = functions[i]()
        except BaseException as error:   # judged by the caller
            outcomes[i] = error

    threads = [threading.Thread(target=call, args=(i,), daemon=True) for i in range(len(functions))]
    for thread in threads:
        thread.start()
    for thread in threads:
        thread.join()
    return outcomes


class HarnessError(AssertionError):
    """A wait that ran out of time, or a helper program that failed."""


# A process started while another thread has an executable open for writing
# inherits that descriptor until its own exec, and exec of the executable
# then fails with "Text file busy". So no process starts while an executable
# is being written: both happen only under this lock.
_spawn_lock = threading.Lock()


def spawn(command, **options):
    """subprocess.Popen, safe beside threads that copy executables. A child
    forked elsewhere (a test's own subprocess call in another thread) while
    an executable is written can still hold it open until its exec, so a
    start refused with ETXTBSY is tried again for a while."""
    deadline = time.monotonic() + 10
    while True:
        try:
            with _spawn_lock:
                return subprocess.Popen(command, **options)
        except OSError as error:
            if error.errno != errno.ETXTBSY or time.monotonic() > deadline:
                raise
            time.sleep(0.01)


def run(args, input=None, check=False, capture_output=False, text=False, timeout=None, **options):
    """subprocess.run, safe beside threads that copy executables."""
    if input is not None:
        options["stdin"] = subprocess.PIPE
    if capture_output:
        options["stdout"] = options["stderr"] = subprocess.PIPE
    with spawn(args, text=text, **options) as process:
        try:
            stdout, stderr = process.communicate(input, timeout=timeout)
        except BaseException:
            process.kill()
            raise
    if check and process.returncode != 0:
        raise subprocess.CalledProcessError(process.returncode, args, stdout, stderr)
    return subprocess.CompletedProcess(args, process.returncode, stdout, stderr)


def _write_executable(path, text=None, copy_of=None):
    """Writes a program file (a script's text, or a copy of a program) and
    makes it executable, with no process starting meanwhile."""
    with _spawn_lock:
        if copy_of is not None:
            shutil.copy2(copy_of, path)
        else:
            with open(path, "w") as f:
                f.write(text)
            os.chmod(path, 0o755)


def _stop_process(process, grace=5.0):
    """Ends one process we started: SIGTERM (lets it finish files such as the
    WAV header), then SIGKILL after `grace` seconds."""
    if process is None or process.poll() is not None:
        return
    try:
        process.send_signal(signal.SIGTERM)
        process.wait(timeout=grace)
    except subprocess.TimeoutExpired:
        process.kill()
        process.wait()
    except ProcessLookupError:
        pass


class XServer:
    """A private Xvfb 640x480x24 on a display number it picks itself."""

    def __init__(self, width=640, height=480):
        self.size = "%dx%dx24" % (width, height)
        self.process = None
        self.display = None

    def start(self, timeout=20.0):
        read_end, write_end = os.pipe()
        try:
            # -displayfd makes Xvfb choose a free display and report its number
            # once it accepts connections, so parallel tests never collide.
            self.process = spawn(
                ["Xvfb", "-displayfd", str(write_end), "-screen", "0", self.size,
                 "-nolisten", "tcp", "-noreset"],
                pass_fds=(write_end,), stdin=subprocess.DEVNULL,
                stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        finally:
            os.close(write_end)
        number = b""
        deadline = time.monotonic() + timeout
        with os.fdopen(read_end, "rb") as pipe:
            while not number.endswith(b"\n"):
                if time.monotonic() > deadline or self.process.poll() is not None:
                    self.stop()
                    raise HarnessError("Xvfb did not start")
                chunk = pipe.read(1)
                if not chunk:
                    self.stop()
                    raise HarnessError("Xvfb did not report a display")
                number += chunk
        self.display = ":" + number.decode().strip()
        return self

    def stop(self):
        _stop_process(self.process)
        self.process = None

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()


class Screenshot:
    """The whole X screen as 8-bit RGB, read at pixel positions. The game's
    colours arrive as the palette's 6-bit values scaled to 8 bits."""

    def __init__(self, width, height, rgb, xwd_bytes):
        self.width = width
        self.height = height
        self._rgb = rgb
        self._xwd = xwd_bytes

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self._rgb[i:i + 3])

    def near(self, x, y, colour, tolerance=4):
        """Whether the pixel at (x, y) is `colour` (r, g, b), within a few
        steps per channel for the rounding of 6-bit palette values."""
        return all(abs(a - b) <= tolerance for a, b in zip(self.pixel(x, y), colour))

    def count(self, colour, box=None, tolerance=4):
        """How many pixels in box (x0, y0, x1, y1; exclusive ends) are `colour`."""
        x0, y0, x1, y1 = box or (0, 0, self.width, self.height)
        return sum(1 for y in range(y0, y1) for x in range(x0, x1)
                   if self.near(x, y, colour, tolerance))

    def save(self, path):
        """Writes the screenshot as a PNG file."""
        run(["convert", "xwd:-", "png:" + path], input=self._xwd, check=True)


def _parse_ppm(data):
    # P6 header: magic, width, height, maxval, each separated by whitespace.
    fields = []
    pos = 0
    while len(fields) < 4:
        while data[pos:pos + 1].isspace():
            pos += 1
        if data[pos:pos + 1] == b"#":
            pos = data.index(b"\n", pos)
            continue
        end = pos
        while not data[end:end + 1].isspace():
            end += 1
        fields.append(data[pos:end])
        pos = end
    pos += 1
    if fields[0] != b"P6" or fields[3] != b"255":
        raise HarnessError("unexpected screenshot format")
    return int(fields[1]), int(fields[2]), data[pos:]


def wav_rms(path):
    """Root mean square of the 16-bit samples in a WAV file; 0.0 for a file
    without samples. Reads to the end of the file, so a WAV that is still
    being written (its header sizes not yet filled in) is read too."""
    try:
        with open(path, "rb") as f:
            data = f.read()
    except FileNotFoundError:
        return 0.0
    pos = 12
    while pos + 8 <= len(data):
        chunk, size = struct.unpack_from("<4sI", data, pos)
        if chunk == b"data":
            samples = data[pos + 8:]
            samples = samples[:len(samples) // 2 * 2]
            values = array.array("h", samples)
            if sys.byteorder != "little":
                values.byteswap()
            if not values:
                return 0.0
            return (sum(v * v for v in values) / len(values)) ** 0.5
        pos += 8 + size + (size & 1)
    return 0.0


_X_CLIENT_MESSAGE = 33   # the event type


class _ClientMessage(ctypes.Structure):
    # XClientMessageEvent, padded to the size of an XEvent (24 longs).
    _fields_ = [("type", ctypes.c_int), ("serial", ctypes.c_ulong), ("send_event", ctypes.c_int),
                ("display", ctypes.c_void_p), ("window", ctypes.c_ulong),
                ("message_type", ctypes.c_ulong), ("format", ctypes.c_int),
                ("data", ctypes.c_long * 5), ("pad", ctypes.c_long * 24)]


def _xlib():
    x = ctypes.CDLL("libX11.so.6")
    x.XOpenDisplay.restype = ctypes.c_void_p
    x.XOpenDisplay.argtypes = [ctypes.c_char_p]
    x.XDefaultRootWindow.restype = ctypes.c_ulong
    x.XDefaultRootWindow.argtypes = [ctypes.c_void_p]
    x.XInternAtom.restype = ctypes.c_ulong
    x.XInternAtom.argtypes = [ctypes.c_void_p, ctypes.c_char_p, ctypes.c_int]
    window_list = ctypes.POINTER(ctypes.c_ulong)
    x.XQueryTree.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.POINTER(ctypes.c_ulong),
                             ctypes.POINTER(ctypes.c_ulong), ctypes.POINTER(window_list),
                             ctypes.POINTER(ctypes.c_uint)]
    x.XSendEvent.argtypes = [ctypes.c_void_p, ctypes.c_ulong, ctypes.c_int, ctypes.c_long,
                             ctypes.c_void_p]
    x.XFree.argtypes = [ctypes.c_void_p]
    x.XFlush.argtypes = [ctypes.c_void_p]
    x.XCloseDisplay.argtypes = [ctypes.c_void_p]
    return x


def _send_delete_window(display_name):
    """Sends WM_DELETE_WINDOW to every child of the root window, through
    libX11 itself (no Python X library needed)."""
    x = _xlib()
    display = x.XOpenDisplay(display_name.encode())
    if not display:
        raise HarnessError("cannot open the X display " + display_name)
    try:
        root, parent = ctypes.c_ulong(), ctypes.c_ulong()
        children, count = ctypes.POINTER(ctypes.c_ulong)(), ctypes.c_uint()
        x.XQueryTree(display, x.XDefaultRootWindow(display), ctypes.byref(root),
                     ctypes.byref(parent), ctypes.byref(children), ctypes.byref(count))
        windows = [children[i] for i in range(count.value)]
        if children:
            x.XFree(children)
        protocols = x.XInternAtom(display, b"WM_PROTOCOLS", 0)
        delete = x.XInternAtom(display, b"WM_DELETE_WINDOW", 0)
        for window in windows:
            event = _ClientMessage(type=_X_CLIENT_MESSAGE, window=window, message_type=protocols, format=32)
            event.data[0] = delete   # data[1], the time, stays 0: CurrentTime
            x.XSendEvent(display, window, 0, 0, ctypes.byref(event))
        x.XFlush(display)
    finally:
        x.XCloseDisplay(display)


def wav_complete(path):
    """Whether a WAV file's header gives its true length, as the sound driver
    writes it when it is closed: after a kill it still reads as empty."""
    with open(path, "rb") as f:
        data = f.read()
    return len(data) >= 12 and struct.unpack_from("<I", data, 4)[0] == len(data) - 8


_palette_cache = {}


def load_palette(data_file, number=20, build=None):
    """PALETTE object `number` of a datafile as 256 (r, g, b) 8-bit colours,
    read with the build's palette_dump tool."""
    key = (os.path.abspath(data_file), number)
    if key not in _palette_cache:
        tool = os.path.join(build or build_dir(), "palette_dump")
        result = run([tool, data_file, str(number)], capture_output=True, text=True)
        if result.returncode != 0:
            raise HarnessError("palette_dump failed: " + result.stderr)
        entries = [tuple(int(v) for v in line.split()) for line in result.stdout.splitlines()]
        # Allegro's X driver widens 6-bit values by repeating the top bits.
        _palette_cache[key] = [tuple(c << 2 | c >> 4 for c in rgb) for rgb in entries]
    return _palette_cache[key]


def data_text(data_file, number, build=None):
    """The text of DATA object `number` of a datafile (up to its zero),
    read with the build's data_text tool."""
    tool = os.path.join(build or build_dir(), "data_text")
    result = run([tool, data_file, str(number)], capture_output=True)
    if result.returncode != 0:
        raise HarnessError("data_text failed: " + result.stderr.decode(errors="replace"))
    return result.stdout.decode(errors="replace")


# The title screen's palette object.
_TITLE_PALETTE = 37
# The panel's ink (game palette entry) and where its money is printed.
_PANEL_INK = 234
_PANEL_MONEY_BOX = (566, 81, 606, 89)
# The pilot dialog's labels (game palette entry) and where it stands, centred.
_DIALOG_LABEL = 160
_DIALOG_BOX = (186, 148, 455, 333)
# "Game Paused" over the world view, and the "cheat!" mark in its corner.
_PAUSE_COLOUR = 64
_PAUSE_TEXT = (236, 12, 324, 20)
_CHEAT_COLOUR = 32
_CHEAT_MARK = (0, 0, 48, 8)
# The apology of a game that fell more than 32 ticks behind: four lines in
# entry 255 on a cleared screen, the status panel gone too.
_APOLOGY_COLOUR = 255
_APOLOGY_BOX = (16, 20, 300, 58)
_PANEL_SAMPLES = ((600, 100), (600, 300), (620, 400))
# The middle of the player's ship, which stays in the centre of the world view.
_SHIP_MIDDLE = (268, 228, 292, 252)


def _pixels(shot, box):
    x0, y0, x1, y1 = box
    return [shot.pixel(x, y) for y in range(y0, y1) for x in range(x0, x1)]


_XMESSAGE = """#!/bin/sh
# Stand-in for xmessage: records the message (the last argument) and answers
# OK at once, so allegro_message never waits for a click.
dir='%s'
n=$(ls "$dir" | wc -l)
for text; do :; done
printf '%%s' "$text" > "$dir/$(printf %%04d "$n").txt"
exit 101
"""

_ASOUNDRC_CAPTURE = """# Everything played on the default device goes into a WAV file.
pcm.!default {
    type plug
    slave {
        pcm {
            type file
            file "%s"
            format "wav"
            slave.pcm { type null }
        }
        format S16_LE
        rate 44100
        channels 2
    }
}
"""

_ASOUNDRC_NONE = "# No sound device at all.\n"

_ALLEGRO_CFG = """# The null device does not pace the game's sound; fragments of 441 frames
# written at Allegro's mixing rate keep the WAV in real time.
[sound]
alsa_fragsize = 441
"""


def copy_game(destination, data=None, data_bytes=None, extra_files=()):
    """Puts a copy of the build's executable into `destination` (created),
    with the data file `data` (a path), or a voidrake.dat holding
    `data_bytes`, or none; `extra_files` are copied beside it too. Returns the
    path of the copied executable."""
    os.makedirs(destination, exist_ok=True)
    executable = os.path.join(destination, "voidrake")
    _write_executable(executable, copy_of=os.path.join(build_dir(), "voidrake"))
    target = os.path.join(destination, "voidrake.dat")
    if data is not None:
        shutil.copyfile(data, target)
    elif data_bytes is not None:
        with open(target, "wb") as f:
            f.write(data_bytes)
    for path in extra_files:
        shutil.copy2(path, destination)
    return executable


class Game:
    """One run of the game, with everything it needs around it.

    executable: the program (default BUILD/voidrake).
    display:    True for a private Xvfb, an XServer to share, False for none.
    sound:      "capture" (default ALSA device into a WAV file) or "none".
    env:        extra environment variables for the game.
    allegro_cfg: extra lines for the allegro.cfg in $ALLEGRO (for instance
                "[sound]\ndigi_card = ALSA\n" to insist on one sound driver).
    stdout_closed: standard output is a pipe nobody reads, closed at once
                (output is then empty).
    args:       arguments for the program (a tool such as voidrake-replay
                --watch runs in the game's window too).
    """

    def __init__(self, executable=None, display=True, sound="capture", env=None, build=None,
                 allegro_cfg="", stdout_closed=False, args=()):
        self._stdout_closed = stdout_closed
        self.build = build or build_dir()
        self.executable = executable or os.path.join(self.build, "voidrake")
        self._display_choice = display
        self._sound = sound
        self._extra_env = dict(env or {})
        self._allegro_cfg = allegro_cfg
        self._args = list(args)
        self.xserver = None
        self._own_xserver = False
        self.process = None
        self._stdout = []
        self._stderr = []
        self._changed = threading.Condition()
        self._readers = []
        self.tmp = None

    # --- starting and stopping -------------------------------------------

    def start(self):
        self.tmp = tempfile.mkdtemp(prefix="voidrake-e2e-")
        try:
            self._start()
        except BaseException:
            self.stop()
            raise
        return self

    def _start(self):
        self.run_dir = self._mkdir("run")
        self.home = self._mkdir("home")
        self.message_dir = self._mkdir("messages")
        bin_dir = self._mkdir("bin")
        allegro_dir = self._mkdir("allegro")
        self.wav_path = os.path.join(self.tmp, "sound.wav")

        xmessage = os.path.join(bin_dir, "xmessage")
        _write_executable(xmessage, _XMESSAGE % self.message_dir)
        asoundrc = os.path.join(self.tmp, "asoundrc")
        self._write(asoundrc, _ASOUNDRC_CAPTURE % self.wav_path if self._sound == "capture"
                    else _ASOUNDRC_NONE)
        self._write(os.path.join(allegro_dir, "allegro.cfg"), _ALLEGRO_CFG + self._allegro_cfg)

        env = {
            "PATH": bin_dir + os.pathsep + os.environ.get("PATH", "/usr/bin:/bin"),
            "HOME": self.home,
            "ALSA_CONFIG_PATH": asoundrc,
            "ALLEGRO": allegro_dir,
            "LANG": "C",
        }
        # In a sanitizer build, memory errors and undefined behaviour still end
        # the game with a nonzero status, but leak checking at exit is off: the
        # sound driver modules Allegro unloads leave blocks that cannot be
        # attributed, and our own leaks are caught by the in-process tests.
        env["ASAN_OPTIONS"] = "detect_leaks=0"
        for name in ("ASAN_OPTIONS", "UBSAN_OPTIONS", "LSAN_OPTIONS"):
            if name in os.environ:
                env[name] = os.environ[name]
        if isinstance(self._display_choice, XServer):
            self.xserver = self._display_choice
        elif self._display_choice:
            self.xserver = XServer().start()
            self._own_xserver = True
        if self.xserver:
            env["DISPLAY"] = self.xserver.display
        env.update(self._extra_env)
        self.env = env

        closed_end = None
        if self._stdout_closed:
            read_end, closed_end = os.pipe()
            os.close(read_end)
        self.process = spawn([self.executable] + self._args, cwd=self.run_dir, env=env, stdin=subprocess.DEVNULL,
                             stdout=closed_end if closed_end is not None else subprocess.PIPE,
                             stderr=subprocess.PIPE)
        if closed_end is not None:
            os.close(closed_end)
        streams = [(self.process.stderr, self._stderr)]
        if self.process.stdout:
            streams.append((self.process.stdout, self._stdout))
        for stream, sink in streams:
            reader = threading.Thread(target=self._collect, args=(stream, sink), daemon=True)
            reader.start()
            self._readers.append(reader)

    def stop(self):
        """Stops the game and the X server we started (by pid) and removes
        the temporary files, unless VOIDRAKE_KEEP_E2E is set."""
        _stop_process(self.process)
        for reader in self._readers:
            reader.join(timeout=5)
        if self.process:
            for pipe in (self.process.stdout, self.process.stderr):
                if pipe:
                    pipe.close()
        if self._own_xserver and self.xserver:
            self.xserver.stop()
        if self.tmp and not os.environ.get("VOIDRAKE_KEEP_E2E"):
            shutil.rmtree(self.tmp, ignore_errors=True)

    def __enter__(self):
        return self.start()

    def __exit__(self, *exc):
        self.stop()

    # --- console output and exit ----------------------------------------

    @property
    def output(self):
        """Everything the game wrote to standard output so far."""
        with self._changed:
            return b"".join(self._stdout).decode(errors="replace")

    @property
    def errors(self):
        """Everything the game wrote to standard error so far."""
        with self._changed:
            return b"".join(self._stderr).decode(errors="replace")

    def wait_for_output(self, text, timeout=30.0, stream="stdout"):
        """Waits until `text` appears on standard output (or "stderr");
        returns the whole output so far."""
        def seen():
            got = self.output if stream == "stdout" else self.errors
            return got if text in got else None
        with self._changed:
            self._changed.wait_for(lambda: seen() or self.process.poll() is not None, timeout)
        if self.process.poll() is not None:
            for reader in self._readers:   # the last words of an ended game
                reader.join(timeout=5)
        got = seen()
        if got is None:
            state = "ended with status %s" % self.process.returncode \
                if self.process.poll() is not None else "timed out after %s s" % timeout
            raise HarnessError("%r not seen on %s (%s)\nstdout: %r\nstderr: %r"
                               % (text, stream, state, self.output, self.errors[-2000:]))
        return got

    def wait_for_output_that(self, condition, timeout=30.0):
        """Waits until condition(stdout so far) is true or the game has
        ended; returns whether it is true."""
        with self._changed:
            self._changed.wait_for(lambda: condition(self.output) or self.process.poll() is not None,
                                   timeout)
        return condition(self.output)

    def wait_exit(self, timeout=30.0):
        """Waits for the game to end and returns its exit status (negative:
        killed by that signal)."""
        try:
            status = self.process.wait(timeout=timeout)
        except subprocess.TimeoutExpired:
            raise HarnessError("the game did not end within %s s\nstdout: %r\nstderr: %r"
                               % (timeout, self.output, self.errors[-2000:]))
        for reader in self._readers:
            reader.join(timeout=5)
        return status

    def running(self):
        return self.process is not None and self.process.poll() is None

    def messages(self):
        """The texts the game showed with allegro_message, oldest first."""
        texts = []
        for name in sorted(os.listdir(self.message_dir)):
            with open(os.path.join(self.message_dir, name), encoding="utf-8", errors="replace") as f:
                texts.append(f.read())
        return texts

    # --- keyboard ---------------------------------------------------------

    def _xdotool(self, *args):
        if not self.xserver:
            raise HarnessError("no X display to type on")
        result = run(["xdotool"] + list(args), env=self._x_env(), capture_output=True, text=True)
        if result.returncode != 0:
            raise HarnessError("xdotool %s failed: %s" % (" ".join(args), result.stderr))

    def key_down(self, key):
        self._xdotool("keydown", key)

    def key_up(self, key):
        self._xdotool("keyup", key)

    def hold_key(self, key, seconds=0.3):
        """Holds a key down for `seconds` (the game reads held keys on its own
        beat; a tap of a few milliseconds can be missed)."""
        self.key_down(key)
        try:
            time.sleep(seconds)
        finally:
            self.key_up(key)

    def hold_key_until(self, key, condition, timeout=60.0, seconds=0.3):
        """Holds `key` again and again until condition() is true: a screen that
        is still fading in, or busy, does not look at the keys yet."""
        deadline = time.monotonic() + timeout
        while not condition():
            if time.monotonic() > deadline:
                raise HarnessError("pressing %s did not have its effect within %s s\nstdout: %r"
                                   % (key, timeout, self.output))
            try:
                self.hold_key(key, seconds)
            except HarnessError:
                if condition():
                    break
                raise
            time.sleep(seconds)

    def hold_keys(self, keys, seconds=0.3):
        """Holds several keys together."""
        for key in keys:
            self.key_down(key)
        try:
            time.sleep(seconds)
        finally:
            for key in reversed(keys):
                self.key_up(key)

    def tap_key(self, key):
        """A press and release at once, for keys read from the keyboard
        buffer (readkey); a key read as held may miss it."""
        self._xdotool("key", key)

    def click(self, x, y, button=1):
        """Moves the pointer to (x, y) of the screen and clicks there."""
        self._xdotool("mousemove", str(x), str(y), "click", str(button))

    def type_text(self, text, delay_ms=40):
        """Types characters, as read one by one from the keyboard buffer."""
        self._xdotool("type", "--delay", str(delay_ms), text)

    # --- screen -----------------------------------------------------------

    def _x_env(self):
        env = dict(os.environ)
        env["DISPLAY"] = self.xserver.display
        return env

    def screenshot(self, save_as=None):
        """Takes a screenshot of the whole X screen; `save_as` also writes it
        as a PNG file."""
        if not self.xserver:
            raise HarnessError("no X display to take a screenshot of")
        xwd = run(["xwd", "-root", "-silent"], env=self._x_env(), capture_output=True, check=True).stdout
        ppm = run(["convert", "xwd:-", "ppm:-"], input=xwd, capture_output=True, check=True).stdout
        width, height, rgb = _parse_ppm(ppm)
        shot = Screenshot(width, height, rgb, xwd)
        if save_as:
            shot.save(save_as)
        return shot

    def wait_for_screen(self, predicate, timeout=30.0, interval=0.2):
        """Takes screenshots until predicate(shot) is true; returns that shot."""
        deadline = time.monotonic() + timeout
        while True:
            shot = self.screenshot()
            if predicate(shot):
                return shot
            if time.monotonic() > deadline:
                raise HarnessError("the screen did not show what was awaited within %s s\n"
                                   "stdout: %r\nstderr: %r"
                                   % (timeout, self.output, self.errors[-2000:]))
            if not self.running():
                raise HarnessError("the game ended (status %s) while waiting for the screen\n"
                                   "stdout: %r\nstderr: %r"
                                   % (self.process.returncode, self.output, self.errors[-2000:]))
            time.sleep(interval)

    def palette_colour(self, index, palette=20):
        """The 8-bit (r, g, b) of entry `index` of the data file's palette
        object (20: the game palette, 37: the title palette)."""
        return load_palette(self.data_file(), palette, self.build)[index]

    def data_file(self):
        """The data file beside the game's executable."""
        return os.path.join(os.path.dirname(self.executable), "voidrake.dat")

    # --- from outside -----------------------------------------------------

    def signal(self, number):
        """Sends a signal to the game."""
        self.process.send_signal(number)

    def close_window(self):
        """Asks every top-level window of the display to close, as a window
        manager does when its close button is pressed: a WM_DELETE_WINDOW
        client message (Allegro's X window is one of them)."""
        if not self.xserver:
            raise HarnessError("no X display to close a window on")
        _send_delete_window(self.xserver.display)

    # --- into a game ------------------------------------------------------

    def wait_for_title(self, timeout=120.0, left=0, top=0, scale=1):
        """Waits until the title screen shows (a row of lit pixels at y 128)
        and its fade-in has ended: the lettering the same in two screenshots
        in a row, every colour of it one of the title palette's own (a fade
        shows colours between). Returns the last screenshot. A title drawn
        elsewhere on a larger X screen, or scaled, is looked for at its
        `left`, `top` and `scale`."""
        try:
            title_colours = set(load_palette(self.data_file(), _TITLE_PALETTE, self.build))
        except (HarnessError, OSError, ValueError):
            title_colours = None     # a data file of a test's own: the lettering's stillness alone

        def at(shot, x, y):
            return shot.pixel(left + scale * x, top + scale * y)

        def lettering(shot):
            return [at(shot, x, y) for y in range(64, 192, 8) for x in range(0, 640, 4)]

        def lit(shot):
            return sum(1 for x in range(0, 640, 4) if at(shot, x, 128) != (0, 0, 0)) > 20

        deadline = time.monotonic() + timeout
        last = self.wait_for_screen(lit, timeout=timeout)
        while True:
            shot = self.screenshot()
            now = lettering(shot)
            if (lit(shot) and now == lettering(last)
                    and (title_colours is None or all(c in title_colours for c in now))):
                return shot
            if time.monotonic() > deadline:
                raise HarnessError("the title's fade-in did not end within %s s" % timeout)
            if not self.running():
                raise HarnessError("the game ended (status %s) on its way to the title\nstderr: %r"
                                   % (self.process.returncode, self.errors[-2000:]))
            last = shot
            time.sleep(0.05)

    def playing(self, shot):
        """Whether `shot` shows a game: the panel's money in its ink."""
        return shot.count(self.palette_colour(_PANEL_INK), box=_PANEL_MONEY_BOX) > 0

    def showing_dialog(self, shot):
        """Whether `shot` shows the pilot dialog: its labels in their colour."""
        return shot.count(self.palette_colour(_DIALOG_LABEL), box=_DIALOG_BOX) > 100

    def paused(self, shot):
        """Whether `shot` shows "Game Paused" over the world view."""
        return shot.count(self.palette_colour(_PAUSE_COLOUR), box=_PAUSE_TEXT) >= 10

    def pause(self):
        """P, until the pause shows. P also ends a pause, so the patience is
        long: a second press must not land on a pause that was slow to show."""
        return self.press_until(lambda: self.hold_key("p", 0.3), self.paused, patience=3.0)

    def resume(self):
        """Space, until the pause has ended."""
        return self.press_until(lambda: self.hold_key("space", 0.3), lambda shot: not self.paused(shot))

    def type_cheat(self, word):
        """Types a cheat word in flight; returns once its "cheat!" mark shows.
        A "p" of the word is the pause key too, and pauses the game if a pass
        sees it held: its later letters then wait in the key buffer while
        Space ends the pause."""
        cheated = lambda shot: shot.count(self.palette_colour(_CHEAT_COLOUR), box=_CHEAT_MARK) >= 10
        self.type_text(word)
        shot = self.wait_for_screen(lambda shot: self.paused(shot) or cheated(shot), timeout=20)
        if self.paused(shot):
            self.resume()
        return self.wait_for_screen(cheated, timeout=20)

    def too_slow(self, shot):
        """Whether `shot` shows the apology of the too-slow stop."""
        return (shot.count(self.palette_colour(_APOLOGY_COLOUR), box=_APOLOGY_BOX) > 500
                and all(shot.pixel(x, y) == (0, 0, 0) for x, y in _PANEL_SAMPLES))

    def fly_until(self, keys, effect, timeout, interval=0.2, new_course_every=None):
        """Holds `keys` in flight until effect(shot) is true; returns that
        shot. A game stalled for more than 32 ticks (a machine too loaded)
        ends with its too-slow stop, which waits for Space and Enter to be
        let go: with Enter held it would wait out the whole timeout, so the
        stop is named at once instead.

        new_course_every: seconds after which a flight that has not met its
        effect turns a little right and goes on. A straight course across the
        wrapping world closes on itself after a few crossings (at top speed a
        heading near the diagonal crosses on one line only), and one that
        meets nothing it looks for would meet nothing for ever."""
        deadline = time.monotonic() + timeout
        next_course = time.monotonic() + new_course_every if new_course_every else None
        for key in keys:
            self.key_down(key)
        try:
            while True:
                shot = self.screenshot()
                if effect(shot):
                    return shot
                if next_course and time.monotonic() > next_course:
                    self.hold_key("Right", 0.1)
                    next_course = time.monotonic() + new_course_every
                if self.too_slow(shot):
                    raise HarnessError("the game ended with its too-slow stop: the machine "
                                       "stalled it for more than 32 ticks")
                if not self.running():
                    raise HarnessError("the game ended (status %s) in flight\nstdout: %r\nstderr: %r"
                                       % (self.process.returncode, self.output, self.errors[-2000:]))
                if time.monotonic() > deadline:
                    raise HarnessError("the flight did not reach what was awaited within %s s\n"
                                       "stdout: %r" % (timeout, self.output))
                time.sleep(interval)
        finally:
            for key in reversed(keys):
                self.key_up(key)

    def turn(self, key):
        """Turns the ship a little with Left or Right, pressed until the ship
        shows a new heading that stays. The game reads the keys once a pass,
        and a pass on a loaded machine can outlast a short press; a ship that
        did not turn flies along one line of the wrapping world for ever."""
        before = _pixels(self.screenshot(), _SHIP_MIDDLE)

        def turned(shot):
            now = _pixels(shot, _SHIP_MIDDLE)
            return now != before and _pixels(self.screenshot(), _SHIP_MIDDLE) == now
        self.press_until(lambda: self.hold_key(key, 0.1), turned)

    def press_until(self, press, effect, patience=2.0, timeout=60.0):
        """Repeats an input until its effect shows: press(), then screenshots
        for up to `patience` seconds until effect(shot) is true, and again
        until `timeout`. Returns the shot that showed it. A loaded machine can
        miss one press or be slow to act on it; the patience keeps a second
        press from landing on the screen that the first one opened."""
        deadline = time.monotonic() + timeout
        while True:
            press()
            waited = time.monotonic() + patience
            while True:
                shot = self.screenshot()
                if effect(shot):
                    return shot
                if not self.running():
                    raise HarnessError("the game ended (status %s) while waiting for an input's "
                                       "effect\nstdout: %r\nstderr: %r"
                                       % (self.process.returncode, self.output, self.errors[-2000:]))
                if time.monotonic() > waited:
                    break
                time.sleep(0.1)
            if time.monotonic() > deadline:
                raise HarnessError("an input did not have its effect within %s s\nstdout: %r"
                                   % (timeout, self.output))

    def open_pilot_dialog(self):
        """From the title screen: holds Space until the pilot dialog shows,
        then returns once the dialog reads keys. The dialog is drawn before
        it waits for Space to be let go and empties the key buffer, so a key
        sent too early is lost; Tab (the focus moves) and Shift+Tab (it moves
        back), each repeated until seen, prove that moment is past and leave
        the focus where it was. Returns a screenshot of the dialog."""
        shot = self.press_until(lambda: self.hold_key("space", 0.3), self.showing_dialog, patience=5.0)
        before = _pixels(shot, _DIALOG_BOX)
        self.press_until(lambda: self.hold_key("Tab", 0.1),
                         lambda shot: _pixels(shot, _DIALOG_BOX) != before)
        return self.press_until(lambda: self.hold_keys(["Shift_L", "Tab"], 0.1),
                                lambda shot: _pixels(shot, _DIALOG_BOX) == before)

    def choose_pilot(self, key, timeout=30.0):
        """Opens the pilot dialog and types `key` ("1" to "4", a preset)
        until a game has started; True once it has, False if not within
        `timeout` seconds."""
        self.open_pilot_dialog()
        try:
            self.press_until(lambda: self.type_text(key), self.playing, patience=1.0, timeout=timeout)
        except HarnessError:
            return False
        return True

    def choose_first_pilot(self, timeout=30.0):
        """choose_pilot("1"): a game against the Novice pilot."""
        return self.choose_pilot("1", timeout)

    # --- sound ------------------------------------------------------------

    def sound_rms(self):
        """RMS of what the game has played so far (0.0: silence or nothing)."""
        return wav_rms(self.wav_path)

    def played_sound(self, threshold=50.0):
        return self.sound_rms() > threshold

    def sound_closed(self):
        """Whether the game closed its sound device before it ended."""
        return wav_complete(self.wav_path)

    # --- helpers ----------------------------------------------------------

    def _mkdir(self, name):
        path = os.path.join(self.tmp, name)
        os.makedirs(path, exist_ok=True)
        return path

    @staticmethod
    def _write(path, text):
        with open(path, "w") as f:
            f.write(text)

    def _collect(self, stream, sink):
        for chunk in iter(lambda: stream.read1(4096), b""):
            with self._changed:
                sink.append(chunk)
                self._changed.notify_all()
        with self._changed:
            self._changed.notify_all()


class GameTestCase(unittest.TestCase):
    """A TestCase whose games (and their X servers) are stopped at cleanup,
    whether the test passed or not."""

    def start_game(self, **options):
        game = Game(**options)
        self.addCleanup(game.stop)
        return game.start()

    def temp_dir(self):
        """A temporary directory removed at cleanup."""
        path = tempfile.mkdtemp(prefix="voidrake-e2e-")
        self.addCleanup(shutil.rmtree, path, True)
        return path
