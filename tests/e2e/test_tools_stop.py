#!/usr/bin/env python3
"""SIGINT and SIGTERM stop the tools in the middle of their work within two
seconds, with status 128 + the signal's number: voidrake-arena ends the
arenas it started, voidrake-replay and voidrake-trace leave what they have
printed or recorded so far flushed, ending with a whole line."""

import os
import signal
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import harness  # noqa: E402

SIGNALS = (signal.SIGINT, signal.SIGTERM)
# Enough sitting still for far longer than any test waits.
ENDLESS_KEYS = "pilot Novice\npass 32 100000000\n"


def tool(name):
    return os.path.join(harness.build_dir(), name)


def children_of(pid):
    found = []
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open("/proc/%s/stat" % entry) as f:
                fields = f.read().rsplit(")", 1)[1].split()
        except OSError:
            continue
        if int(fields[1]) == pid:
            found.append(int(entry))
    return found


def threads_of(pid):
    try:
        return len(os.listdir("/proc/%d/task" % pid))
    except OSError:
        return 0


def gone(pid):
    try:
        with open("/proc/%d/stat" % pid) as f:
            return f.read().rsplit(")", 1)[1].split()[0] == "Z"
    except OSError:
        return True


def wait_for(condition, timeout=60.0, what="the condition"):
    deadline = time.monotonic() + timeout
    while not condition():
        if time.monotonic() > deadline:
            raise harness.HarnessError("%s was not met within %s s" % (what, timeout))
        time.sleep(0.05)


class ToolStopTest(harness.GameTestCase):

    def start(self, args, **options):
        # Unbuffered: a line read before the signal leaves nothing behind
        # in a buffer that communicate() would not see.
        process = subprocess.Popen(args, stdin=subprocess.DEVNULL, bufsize=0, **options)
        self.addCleanup(lambda: (process.poll() is None and process.kill(), process.wait()))
        return process

    def stop(self, process, number):
        """Sends the signal and returns the rest of the tool's output; it is
        read meanwhile, since a tool blocked on a full pipe cannot stop."""
        process.send_signal(number)
        sent = time.monotonic()
        out, err = process.communicate(timeout=2.0)
        self.assertLess(time.monotonic() - sent, 2.0)
        self.assertEqual(process.returncode, 128 + number)
        return out or b"", err or b""

    def endless_recording(self, directory, number):
        """Records an endless key script until `number` stops it; returns
        the recording as far as it got."""
        keys = os.path.join(directory, "endless.keys")
        with open(keys, "w") as f:
            f.write(ENDLESS_KEYS)
        recording = os.path.join(directory, "endless.rpl")
        maker = self.start([tool("voidrake-replay"), "--make", keys, recording],
                           stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        # Some 200 kB hold more passes than a playback reads in a second.
        wait_for(lambda: os.path.exists(recording) and os.path.getsize(recording) > 200000,
                 what="the recording growing")
        self.stop(maker, number)
        with open(recording) as f:
            return f.read()

    def test_the_arena_ends_the_arenas_it_started(self):
        for number in SIGNALS:
            with self.subTest(signal=number.name):
                arena = self.start([tool("voidrake-arena"), "--ticks", "100000000", "--seeds", "4",
                                    "--jobs", "2", "Novice", "Pilot"],
                                   stdout=subprocess.PIPE, stderr=subprocess.PIPE)
                # The arenas run in threads of the one process: the main
                # flow, the stop signals' watchdog and a worker per job.
                wait_for(lambda: threads_of(arena.pid) == 4, what="two arenas running")
                self.assertEqual(children_of(arena.pid), [])
                out, err = self.stop(arena, number)
                self.assertEqual(out, b"")
                self.assertIn(b"voidrake-arena: stopped by signal %d" % number, err)

    def test_the_replay_tool_flushes_what_it_has(self):
        for number in SIGNALS:
            with self.subTest(signal=number.name), tempfile.TemporaryDirectory() as directory:
                recording = self.endless_recording(directory, number)
                self.assertTrue(recording.startswith("voidrake-replay 1\n"))
                self.assertTrue(recording.endswith("\n"), recording[-80:])

                # Played back, the recording stops in the middle too.
                player = self.start([tool("voidrake-replay"), os.path.join(directory, "endless.rpl")],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                printed = player.stdout.readline()
                printed += self.stop(player, number)[0]
                self.assertTrue(printed.endswith(b"\n"), printed[-80:])
                for line in printed.splitlines():
                    self.assertRegex(line, rb"^tick \d+ [0-9a-f]{16}$")

    def test_the_trace_flushes_its_lines(self):
        for number in SIGNALS:
            with self.subTest(signal=number.name):
                tracer = self.start([tool("voidrake-trace"), "--ticks", "100000000", "Guru"],
                                    stdout=subprocess.PIPE, stderr=subprocess.DEVNULL)
                printed = tracer.stdout.readline()
                printed += self.stop(tracer, number)[0]
                self.assertGreater(printed.count(b"\n"), 1)
                self.assertTrue(printed.endswith(b"\n"), printed[-80:])


if __name__ == "__main__":
    harness.main()
