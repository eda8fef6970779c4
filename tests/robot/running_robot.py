"""One `velmora serve` run as a real process by the robot's Python tests: started
on a free loopback port, its first line read for the port, stopped, killed,
and what it wrote to stderr kept for the failure messages. Also the tests'
common command line and the run that leaves no robot behind.
"""
import contextlib
import os
import pathlib
import select
import shutil
import signal
import subprocess
import sys
import time
import unittest

# Every wait is bounded: a robot that hangs fails the test instead of holding it.
FIRST_LINE_SECONDS = 20
EXIT_SECONDS = 20

# Set only for a robot that is to kill itself at that point while storing.
KILL_AT = "VELMORA_ROBOT_KILL_AT"

# Every robot this run started, so that none outlives it whatever fails.
ROBOTS = []


class RunningRobot:
    """One `velmora serve` process on a free loopback port, its stderr in WORK/NAME.stderr.

    `storage` are the arguments that say where it stores (--data, --db), `period`
    those that come after --listen; with `kill_at` it kills itself there. With
    `sigterm_first` finish() asks it to end before it kills it."""

    def __init__(self, velmora, name, work, storage, period, kill_at=None, sigterm_first=False):
        self.name = name
        self.port = None
        self.sigterm_first = sigterm_first
        environment = dict(os.environ)
        # A kill point left in the caller's environment must not kill a robot not meant to die.
        environment.pop(KILL_AT, None)
        if kill_at:
            environment[KILL_AT] = kill_at
        self.error_path = work / f"{name}.stderr"
        with open(self.error_path, "wb") as errors:
            self.process = subprocess.Popen(
                [velmora, "serve", *storage, "--listen", "127.0.0.1:0", *period],
                stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=errors, env=environment, bufsize=0)
        ROBOTS.append(self)

    def wait_listening(self):
        """Reads the first line for the port; a robot that never says it fails here."""
        line = b""
        deadline = time.monotonic() + FIRST_LINE_SECONDS
        while b"\n" not in line:
            left = deadline - time.monotonic()
            if left <= 0:
                raise AssertionError(f"{self.name}: no first line in {FIRST_LINE_SECONDS} s{self.errors()}")
            ready, _, _ = select.select([self.process.stdout], [], [], left)
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    self.process.wait(EXIT_SECONDS)
                    raise AssertionError(f"{self.name}: ended with {self.process.returncode} before listening"
                                         f"{self.errors()}")
                line += chunk
        self.output = line
        first = line.split(b"\n")[0].decode()
        prefix = "velmora serve: listening on http://127.0.0.1:"
        assert first.startswith(prefix) and first.endswith("/"), f"{self.name}: first line {first!r}"
        self.port = int(first[len(prefix):-1])
        return self

    def opening_lines(self, count):
        """The first `count` lines it printed (after wait_listening), waiting a little for them."""
        deadline = time.monotonic() + FIRST_LINE_SECONDS
        while self.output.count(b"\n") < count and time.monotonic() < deadline:
            ready, _, _ = select.select([self.process.stdout], [], [], deadline - time.monotonic())
            if ready:
                chunk = os.read(self.process.stdout.fileno(), 4096)
                if not chunk:
                    break
                self.output += chunk
        return self.output.decode().split("\n")[:count]

    def stderr_text(self):
        return self.error_path.read_text(errors="replace") if self.error_path.exists() else ""

    def errors(self):
        """What it wrote to stderr, to end a failure message with."""
        text = self.stderr_text()
        return f"\n{self.name} wrote:\n{text}" if text else ""

    def stop(self):
        """SIGTERM, as an operator stops it: it must end cleanly and by itself."""
        self.process.send_signal(signal.SIGTERM)
        try:
            self.process.wait(EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name}: still running {EXIT_SECONDS} s after SIGTERM") from None
        assert self.process.returncode == 0, \
            f"{self.name}: SIGTERM ended it with {self.process.returncode}{self.errors()}"

    def assert_killed(self):
        """The robot must have died of SIGKILL, not ended any other way."""
        try:
            self.process.wait(EXIT_SECONDS)
        except subprocess.TimeoutExpired:
            raise AssertionError(f"{self.name}: still running, it was to kill itself") from None
        assert self.process.returncode == -signal.SIGKILL, \
            f"{self.name}: ended with {self.process.returncode}, not by SIGKILL{self.errors()}"

    def kill(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait(EXIT_SECONDS)

    def finish(self):
        """Ends it whatever state it is in; SIGKILL when SIGTERM is not enough."""
        if self.sigterm_first and self.process.poll() is None:
            # A timeout here only means SIGKILL next.
            with contextlib.suppress(Exception):
                self.process.send_signal(signal.SIGTERM)
                self.process.wait(EXIT_SECONDS)
        with contextlib.suppress(Exception):
            self.kill()
        with contextlib.suppress(Exception):
            self.process.stdout.close()


def finish_all():
    while ROBOTS:
        with contextlib.suppress(Exception):
            ROBOTS.pop().finish()


def command_line(parser):
    """--velmora, --example and --work, resolved; and the options left for unittest."""
    parser.add_argument("--velmora", required=True, type=pathlib.Path)
    parser.add_argument("--example", required=True, type=pathlib.Path)
    parser.add_argument("--work", required=True, type=pathlib.Path)
    args, rest = parser.parse_known_args()
    args.velmora = args.velmora.resolve()
    args.example = args.example.resolve()
    args.work = args.work.resolve()
    return args, rest


def run_tests(work, rest):
    """The calling script's tests in a new, empty `work`; no robot outlives them."""
    shutil.rmtree(work, ignore_errors=True)
    work.mkdir(parents=True)
    try:
        unittest.main(argv=[sys.argv[0], *rest], verbosity=2)
    finally:
        finish_all()
