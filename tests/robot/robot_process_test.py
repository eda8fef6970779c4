#!/usr/bin/python3
"""`velmora serve` run as a real process and killed where it hurts most, on
SQLite and on PostgreSQL: an entrant's upload is either whole (its row, its
bytes, the call's latest version, its receipt) or leaves no trace at all, and
the version before it stays intact. Two robots on one PostgreSQL database
serve the same entries.

  robot_process_test.py --velmora V --example LOG --work DIR [unittest options]

PostgreSQL: VELMORA_TEST_POSTGRES_HOST names the socket folder of a cluster
with the user postgres and trust authentication
(scripts/postgres-cluster.sh start FOLDER prints it). Without it the
PostgreSQL checks are skipped, but fail when CI is set: a CI run must not
pass with half of the engines untested.
"""
import argparse
import base64
import contextlib
import email
import email.policy
import hashlib
import http.client
import json
import os
import pathlib
import pty
import select
import secrets
import signal
import socket
import sqlite3
import subprocess
import sys
import threading
import time
import unittest
import urllib.parse

# The robot process code both robot tests share, found beside this file however
# it is started; no __pycache__ left in the source tree.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.dont_write_bytecode = True
from running_robot import EXIT_SECONDS, RunningRobot, command_line, finish_all, run_tests

ARGS = None
PERIOD = ["--start", "2012-03-05 08:00", "--end", "2012-03-06 08:00", "--deadline", "2030-01-01 00:00"]
CALL = "UA3XYZ"

# Every wait is bounded: a robot that hangs fails the test instead of holding it.
HTTP_SECONDS = 30
# A receipt retried after 1, 2, 4, ... s reaches a relay that came up within this.
MAIL_SECONDS = 60

# Where the robot dies while storing version 2 of a call, and whether
# version 2 is then the call's entry: only the commit makes it one.
KILL_STEPS = [
    ("bytes", False),      # the files' row written, the entry's not
    ("row", False),        # the entry's row written, the call's latest not moved
    ("latest", False),     # all three written, nothing committed
    ("committed", True),   # committed, the receipt never sent
]

class Form:
    """One upload as the form sends it: the log file and the station fields."""

    def __init__(self, file_name, data, **fields):
        self.file_name = file_name
        self.data = data
        self.fields = {"category": "A-CW", "action": "submit", **fields}
        self.sha256 = hashlib.sha256(data).hexdigest()

    def encoded(self):
        boundary = "velmora-" + secrets.token_hex(16)
        body = b""
        for name, value in self.fields.items():
            body += (f'--{boundary}\r\nContent-Disposition: form-data; name="{name}"\r\n\r\n{value}\r\n').encode()
        body += (f'--{boundary}\r\nContent-Disposition: form-data; name="log"; filename="{self.file_name}"\r\n'
                 "Content-Type: application/octet-stream\r\n\r\n").encode()
        body += self.data + f"\r\n--{boundary}--\r\n".encode()
        return f"multipart/form-data; boundary={boundary}", body


def without_last_records(log, count):
    """The ADIF log without its last `count` QSO records: another log of the same call."""
    lines = log.split(b"\n")
    records = [at for at, line in enumerate(lines) if b"<EOR>" in line.upper()]
    assert len(records) > count, "the example log has too few records"
    dropped = set(records[-count:])
    return b"\n".join(line for at, line in enumerate(lines) if at not in dropped)


class Robot(RunningRobot):
    """One `velmora serve` process on `database`, and its HTTP."""

    def __init__(self, database, name, kill_at=None, extra=()):
        super().__init__(ARGS.velmora, name, ARGS.work, [*database.serve_args(), *extra], PERIOD, kill_at=kill_at)

    # HTTP, each request on a connection of its own.

    def request(self, method, path, body=None, headers=None):
        connection = http.client.HTTPConnection("127.0.0.1", self.port, timeout=HTTP_SECONDS)
        try:
            connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, response.read()
        finally:
            connection.close()

    def json(self, path):
        status, body = self.request("GET", path)
        assert status == 200, f"{self.name}: GET {path} answered {status}: {body[:500]!r}"
        return json.loads(body)

    def submit(self, form):
        content_type, body = form.encoded()
        return self.request("POST", "/submit.json", body, {"Content-Type": content_type})

    def store(self, form):
        """Uploads `form`; it must be stored. Its receipt."""
        status, body = self.submit(form)
        assert status == 201, f"{self.name}: upload answered {status}: {body[:800]!r}"
        answer = json.loads(body)
        assert answer["accepted"] and answer["stored"], answer["errors"]
        receipt = answer["receipt"]
        assert receipt["call"] == CALL and receipt["sha256"] == form.sha256, receipt
        return receipt


# The two engines behind one face: a robot's arguments, and the stored rows
# read past the robot, as a committee member with the database would.

class SqliteDatabase:
    engine = "SQLite"

    def __init__(self, case):
        self.folder = ARGS.work / f"sqlite-{case}"
        self.folder.mkdir()

    def serve_args(self):
        return ["--data", str(self.folder)]

    def rows(self, query):
        # Read only, and only while no robot runs: a reader must not be the
        # one that recovers a killed robot's journal.
        uri = (self.folder / "robot.sqlite").resolve().as_uri() + "?mode=ro"
        with contextlib.closing(sqlite3.connect(uri, uri=True)) as database:
            return [tuple(str(value) for value in row) for row in database.execute(query)]

    def backup(self, path):
        """`velmora serve backup`, as the committee runs it beside the robot."""
        velmora_serve(["--data", str(self.folder), "backup", str(path)], "backup of")

    def restored(self, case, path):
        """A new database brought back from the backup at `path`."""
        database = SqliteDatabase(case)
        velmora_serve(["--data", str(database.folder), "restore", str(path)], "restored into")
        return database

    def drop(self):
        pass


class PostgresDatabase:
    engine = "PostgreSQL"

    def __init__(self, case):
        self.host = os.environ["VELMORA_TEST_POSTGRES_HOST"]
        self.folder = ARGS.work / f"postgres-{case}"
        self.folder.mkdir()
        # One database a case, named so that runs side by side never meet.
        self.name = f"velmora_{case}_{os.getpid()}_{secrets.token_hex(4)}"
        self.psql("postgres", f"CREATE DATABASE {self.name}")

    def psql(self, database, command):
        done = subprocess.run(
            ["psql", "-X", "-h", self.host, "-U", "postgres", "-d", database, "-v", "ON_ERROR_STOP=1",
             "-At", "-F", "\x1f", "-c", command],
            capture_output=True, timeout=60)
        assert done.returncode == 0, f"psql {command!r} ended with {done.returncode}: {done.stderr.decode()}"
        return done.stdout.decode()

    def serve_args(self):
        return ["--data", str(self.folder), "--db", self.uri()]

    def rows(self, query):
        return [tuple(line.split("\x1f")) for line in self.psql(self.name, query).splitlines()]

    def uri(self):
        return f"postgresql://postgres@/{self.name}?host={urllib.parse.quote(self.host, safe='/')}"

    def backup(self, path):
        """pg_dump, as the README tells a committee to back up."""
        run_bounded(["pg_dump", "--format=custom", "--file", str(path), self.uri()])

    def restored(self, case, path):
        database = PostgresDatabase(case)
        run_bounded(["pg_restore", "--dbname", database.uri(), str(path)])
        return database

    def drop(self):
        with contextlib.suppress(Exception):
            self.psql("postgres", f"DROP DATABASE IF EXISTS {self.name} WITH (FORCE)")


def run_bounded(command):
    done = subprocess.run(command, capture_output=True, timeout=120)
    assert done.returncode == 0, f"{command[0]} ended with {done.returncode}: {done.stderr.decode()}"
    return done.stdout.decode()


def velmora_serve(arguments, says):
    """`velmora serve ARGUMENTS` that ends by itself, saying `says`."""
    out = run_bounded([str(ARGS.velmora), "serve", *arguments])
    assert says in out, f"velmora serve {' '.join(arguments)} said {out!r}"
    return out


def postgres_ready(test_class):
    """Skips PostgreSQL without a cluster, but never in CI."""
    if os.environ.get("VELMORA_TEST_POSTGRES_HOST"):
        return
    if os.environ.get("CI"):
        raise AssertionError("VELMORA_TEST_POSTGRES_HOST is not set, and CI runs must check PostgreSQL too: "
                             "start a cluster with scripts/postgres-cluster.sh start FOLDER and set "
                             "VELMORA_TEST_POSTGRES_HOST to the socket folder it prints")
    print(f"{test_class.__name__}: skipped PostgreSQL, VELMORA_TEST_POSTGRES_HOST is not set", file=sys.stderr)
    raise unittest.SkipTest("VELMORA_TEST_POSTGRES_HOST is not set")

class Relay:
    """An SMTP relay on a loopback port (aiosmtpd), as the committee's would
    be: it keeps every message it takes, and refuses for good (550) any
    recipient whose address starts with "refused"."""

    def __init__(self, port):
        from aiosmtpd.controller import Controller
        self.messages = []
        self.controller = Controller(self, hostname="127.0.0.1", port=port)
        self.controller.start()

    async def handle_RCPT(self, server, session, envelope, address, rcpt_options):
        if address.startswith("refused"):
            return "550 5.1.1 No such mailbox here"
        envelope.rcpt_tos.append(address)
        return "250 OK"

    async def handle_DATA(self, server, session, envelope):
        self.messages.append(envelope)
        return "250 Message accepted"

    def stop(self):
        self.controller.stop()


def free_port():
    with contextlib.closing(socket.socket()) as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


class Entries:
    """What the tests of both engines do, with `Database` the engine's."""

    Database = None

    def setUp(self):
        example = ARGS.example.read_bytes()
        # Version 1 is the example; each later version is another log of the
        # same call (fewer QSOs, another sha256), so no two can be mistaken.
        self.first = Form("UA3XYZ.adi", example, name="Ivan Petrov")
        self.second = Form("UA3XYZ-v2.adi", without_last_records(example, 4), name="Ivan Petrov")
        self.databases = []
        self.robot_count = 0

    def tearDown(self):
        finish_all()
        for database in self.databases:
            database.drop()

    def database(self, case):
        database = self.Database(case)
        self.databases.append(database)
        return database

    def robot(self, database, kill_at=None):
        self.robot_count += 1
        return Robot(database, f"{self._testMethodName}-{database.engine}-{self.robot_count}", kill_at)

    def store_first_version(self, database):
        robot = self.robot(database).wait_listening()
        receipt = robot.store(self.first)
        self.assertEqual(receipt["version"], 1)
        robot.stop()
        return receipt

    def assert_latest(self, robot, receipt, form, versions):
        """`receipt` is the call's entry, whole: listed as latest, its receipt
        works and says the uploaded bytes, and the call has `versions` versions."""
        received = [row for row in robot.json("/received.json")["calls"] if row["call"] == CALL]
        self.assertEqual(len(received), 1, received)
        self.assertEqual(received[0]["version"], receipt["version"])
        self.assertEqual(received[0]["qsos"], receipt["qsos"])
        shown = robot.json(f"/receipt/{receipt['receiptCode']}.json")
        self.assertEqual(shown["receipt"]["receiptCode"], receipt["receiptCode"])
        self.assertEqual(shown["receipt"]["version"], receipt["version"])
        self.assertEqual(shown["receipt"]["sha256"], form.sha256)
        self.assertEqual([version["version"] for version in shown["versions"]], list(range(1, versions + 1)))
        return shown

    def assert_stored(self, database, expected):
        """The database past the robot holds exactly `expected` (receipt code:
        version, sha256 of the original), and nothing half-made: every entry
        has its files and every file its entry, the bytes are those the
        receipt names, each call's versions run 1..latest without a gap."""
        entries = database.rows("SELECT receipt_code, call, version, sha256 FROM entries")
        files = database.rows("SELECT receipt_code, original_base64, cabrillo_base64 FROM entry_files")
        calls = dict(database.rows("SELECT call, latest_version FROM calls"))
        with_files = {row[0]: row for row in files}
        self.assertEqual({row[0] for row in entries}, set(with_files), "entries and entry_files differ")
        self.assertEqual({code: (int(version), sha) for code, _, version, sha in entries}, expected)
        versions = {}
        for code, call, version, sha in entries:
            versions.setdefault(call, []).append(int(version))
            original = base64.b64decode(with_files[code][1], validate=True)
            self.assertEqual(hashlib.sha256(original).hexdigest(), sha, f"the stored bytes of {code}")
            self.assertTrue(base64.b64decode(with_files[code][2], validate=True), f"the entry of {code} is empty")
        self.assertEqual(set(calls), set(versions), "calls without entries, or entries without their call")
        for call, numbers in versions.items():
            self.assertEqual(sorted(numbers), list(range(1, len(numbers) + 1)), f"the versions of {call}")
            self.assertEqual(int(calls[call]), max(numbers), f"the latest version of {call}")

    def test_killed_while_storing(self):
        for step, kept in KILL_STEPS:
            with self.subTest(step=step):
                try:
                    self.killed_while_storing(step, kept)
                finally:
                    finish_all()

    def killed_while_storing(self, step, kept):
        database = self.database(f"kill_{step}")
        first = self.store_first_version(database)

        dying = self.robot(database, kill_at=step).wait_listening()
        with self.assertRaises((ConnectionError, http.client.HTTPException),
                               msg=f"the robot answered though it was to die at {step}"):
            dying.submit(self.second)
        dying.assert_killed()

        robot = self.robot(database).wait_listening()
        if kept:
            # The receipt never reached the entrant; the versions list shows the version.
            versions = robot.json(f"/receipt/{first['receiptCode']}.json")["versions"]
            self.assertEqual(len(versions), 2, versions)
            self.assertEqual(versions[1]["sha256"], self.second.sha256)
            self.assertEqual(versions[1]["qsos"], first["qsos"] - 4)
            # The entrant sends the form again, not knowing it was stored: the
            # stored version's receipt comes back, not a version 3.
            second = robot.store(self.second)
            self.assertEqual(second["version"], 2)
            self.assert_latest(robot, second, self.second, versions=2)
            self.assertEqual(robot.store(self.second)["receiptCode"], second["receiptCode"])
        else:
            self.assert_latest(robot, first, self.first, versions=1)
            # Sent again, it is version 2: the killed attempt took no number and held no lock.
            second = robot.store(self.second)
            self.assertEqual(second["version"], 2)
            self.assert_latest(robot, second, self.second, versions=2)
        robot.stop()
        self.assert_stored(database, {first["receiptCode"]: (1, self.first.sha256),
                                      second["receiptCode"]: (2, self.second.sha256)})

    def half_upload(self, robot):
        """A connection that has sent the headers of version 2's upload and half its body."""
        content_type, body = self.second.encoded()
        head = (f"POST /submit.json HTTP/1.1\r\nHost: 127.0.0.1:{robot.port}\r\nContent-Type: {content_type}\r\n"
                f"Content-Length: {len(body)}\r\nConnection: close\r\n\r\n").encode()
        upload = socket.create_connection(("127.0.0.1", robot.port), timeout=HTTP_SECONDS)
        upload.sendall(head + body[:len(body) // 2])
        return upload

    def test_killed_in_the_middle_of_an_upload(self):
        database = self.database("half_upload")
        first = self.store_first_version(database)

        robot = self.robot(database).wait_listening()
        # First an entrant whose line drops halfway: the robot lives on and keeps nothing of it.
        with self.half_upload(robot) as upload:
            wait_read_by_peer(upload)
            here = upload.getsockname()[1]
        wait_closed_by_peer(robot.port, here)
        self.assertIsNone(robot.process.poll(), "the robot ended when an upload broke off")
        self.assert_latest(robot, first, self.first, versions=1)

        with self.half_upload(robot) as upload:
            # Killed only once the robot has read the half it got: the
            # upload is then in its memory, half-taken, not in a socket queue.
            wait_read_by_peer(upload)
            self.assertIsNone(robot.process.poll(), "the robot ended while the upload came")
            robot.kill()
            self.assertEqual(robot.process.returncode, -signal.SIGKILL)
            answer = b""
            with contextlib.suppress(ConnectionError):
                while chunk := upload.recv(65536):
                    answer += chunk
            self.assertEqual(answer, b"", "the robot answered a half upload")

        robot = self.robot(database).wait_listening()
        self.assert_latest(robot, first, self.first, versions=1)
        second = robot.store(self.second)
        self.assertEqual(second["version"], 2)
        robot.stop()
        self.assert_stored(database, {first["receiptCode"]: (1, self.first.sha256),
                                      second["receiptCode"]: (2, self.second.sha256)})

    def test_backup_while_serving_then_restore(self):
        database = self.database("backup")
        robot = self.robot(database).wait_listening()
        first, second = robot.store(self.first), robot.store(self.second)
        backup = ARGS.work / f"backup-{database.engine}-{os.getpid()}"
        database.backup(backup)  # the robot keeps serving
        later = Form("UA3XYZ-v3.adi", without_last_records(ARGS.example.read_bytes(), 8), name="Ivan Petrov")
        third = robot.store(later)
        robot.stop()
        expected = {first["receiptCode"]: (1, self.first.sha256), second["receiptCode"]: (2, self.second.sha256)}
        self.assert_stored(database, {**expected, third["receiptCode"]: (3, later.sha256)})

        restored = database.restored("restored", backup)
        self.databases.append(restored)
        self.assert_stored(restored, expected)  # the moment of the backup, every byte
        again = self.robot(restored).wait_listening()
        self.assert_latest(again, second, self.second, versions=2)
        self.assertEqual(again.request("GET", f"/receipt/{first['receiptCode']}")[0], 200)
        again.stop()

    def test_exported_entries_are_what_velmora_check_reads(self):
        database = self.database("export")
        robot = self.robot(database).wait_listening()
        robot.store(self.first)
        robot.stop()
        out, results = ARGS.work / f"export-{database.engine}", ARGS.work / f"check-{database.engine}"
        velmora_serve([*database.serve_args(), "export", str(out)], "1 entries and 0 check logs")
        checked = subprocess.run([str(ARGS.velmora), "check", str(out / "logs"), "--out", str(results), *PERIOD[:4]],
                                 capture_output=True, timeout=120)
        self.assertEqual(checked.returncode, 0, checked.stderr.decode())
        self.assertEqual(checked.stderr.decode(), "", "every exported file is a log the check reads")
        self.assertIn(f"\n{CALL},", (results / "results.csv").read_text())

    def test_sigterm_during_uploads_finishes_or_refuses_each_whole(self):
        database = self.database("sigterm")
        robot = Robot(database, f"sigterm-{database.engine}", extra=["--threads", "2"]).wait_listening()
        example = ARGS.example.read_bytes()
        forms = [Form(f"UA3XYZ-{k}.adi", without_last_records(example, k), name="Ivan Petrov") for k in range(1, 9)]
        answers = {}
        first_answer = threading.Event()

        def upload(at):
            try:
                answers[at] = robot.submit(forms[at])
            except OSError as error:  # refused or closed: the robot was stopping
                answers[at] = error
            first_answer.set()

        threads = [threading.Thread(target=upload, args=(at,)) for at in range(len(forms))]
        for thread in threads:
            thread.start()
        self.assertTrue(first_answer.wait(HTTP_SECONDS), "no upload was answered")
        robot.stop()  # SIGTERM with uploads under way: it must end by itself, with 0
        for thread in threads:
            thread.join(HTTP_SECONDS)
        self.assertEqual(len(answers), len(forms), "an upload never ended")

        expected = {}
        for at, answer in answers.items():
            if isinstance(answer, OSError):
                continue
            status, body = answer
            self.assertEqual(status, 201, f"upload {at}: {body[:300]!r}")
            receipt = json.loads(body)["receipt"]
            expected[receipt["receiptCode"]] = (receipt["version"], forms[at].sha256)
        self.assertTrue(expected, "no upload got its receipt")
        # Exactly the uploads with a receipt are stored, each whole.
        self.assert_stored(database, expected)

    def test_receipts_by_email_wait_for_the_relay_and_never_hold_up_an_upload(self):
        database = self.database("mail")
        port = free_port()  # nothing listens there yet: the relay is down
        mail_options = ["--smtp", f"smtp://127.0.0.1:{port}", "--smtp-from", "robot@velmora.example",
                        "--smtp-retry", "1", "--public-url", "https://robot.velmora.example"]
        robot = Robot(database, f"mail-{database.engine}", extra=mail_options).wait_listening()
        # Serving made the database; the member is added to it.
        added = subprocess.run([str(ARGS.velmora), "serve", *database.serve_args(), "add-member", "ivan"],
                               input=b"mail-desk-secret\n", capture_output=True, timeout=60)
        self.assertEqual(added.returncode, 0, added.stderr.decode())
        form = Form("UA3XYZ.adi", ARGS.example.read_bytes(), name="Ivan Petrov", email="ua3xyz@example.org")
        status, body = robot.submit(form)
        self.assertEqual(status, 201, "the relay is down, and the entry is stored all the same")
        answer = json.loads(body)
        self.assertEqual(answer["mailTo"], "ua3xyz@example.org")
        code = answer["receipt"]["receiptCode"]

        cookie = self.desk_cookie(robot)

        def mail_row(state, address, text=""):
            """The desk's row of the mail to `address` when it is in `state` and shows `text`."""
            status, page = robot.request("GET", "/desk/mail", headers={"Cookie": cookie})
            self.assertEqual(status, 200)
            rows = page.decode().split("<tr")
            return next((row for row in rows
                         if row.startswith(f' class="{state}"') and address in row and text in row), None)

        wait_for(lambda: mail_row("waiting", "ua3xyz@example.org", "SMTP: "), "the desk never showed the failed send",
                 MAIL_SECONDS)

        relay = Relay(port)
        try:
            envelope = wait_for(lambda: relay.messages and relay.messages[0], "the receipt never reached the relay",
                                MAIL_SECONDS)
            self.assertEqual(envelope.mail_from, "robot@velmora.example")
            self.assertEqual(envelope.rcpt_tos, ["ua3xyz@example.org"])
            message = email.message_from_bytes(envelope.original_content, policy=email.policy.default)
            self.assertEqual(message["Subject"], "VELMORA: receipt for UA3XYZ, version 1")
            text = message.get_content()
            self.assertIn(f"Receipt code: {code}", text)
            self.assertIn(f"SHA-256 of the stored file: {form.sha256}", text)
            self.assertIn(f"https://robot.velmora.example/receipt/{code}", text)
            wait_for(lambda: mail_row("sent", "ua3xyz@example.org"), "the desk never showed it sent", MAIL_SECONDS)

            # A relay's refusal for good: failed at once, shown with its reply.
            refused = Form("UA3XYZ-v2.adi", without_last_records(ARGS.example.read_bytes(), 4), name="Ivan Petrov",
                           email="refused@example.org")
            self.assertEqual(robot.submit(refused)[0], 201)
            row = wait_for(lambda: mail_row("failed", "refused@example.org"), "the desk never showed the refusal",
                           MAIL_SECONDS)
            self.assertIn("550", row)
            # That version came with another address: the first one hears of it.
            note = wait_for(lambda: len(relay.messages) > 1 and relay.messages[1],
                            "the previous address never heard of the new version", MAIL_SECONDS)
            self.assertEqual(note.rcpt_tos, ["ua3xyz@example.org"])
            message = email.message_from_bytes(note.original_content, policy=email.policy.default)
            self.assertEqual(message["Subject"], "VELMORA: a new version of your entry UA3XYZ was received (version 2)")
            self.assertIn(f"SHA-256 of the stored file: {refused.sha256}", message.get_content())
            self.assertEqual(len(relay.messages), 2)
            status, page = robot.request("GET", "/desk/entry/UA3XYZ", headers={"Cookie": cookie})
            self.assertIn('class="address-changed"', page.decode())
        finally:
            relay.stop()
        robot.stop()

    def test_one_robot_per_address_and_the_first_lines_say_what_it_serves(self):
        database = self.database("address")
        first = self.robot(database).wait_listening()
        lines = first.opening_lines(3)
        self.assertEqual(lines[1], "velmora serve: the contest from 2012-03-05 08:00 to 2012-03-06 08:00 UTC; "
                                   "uploads taken until 2030-01-01 00:00 UTC + 0 min")
        self.assertTrue(lines[2].endswith(", a new database made now"), lines[2])
        # A second robot on the port the first holds: refused, with the system's reason.
        second = subprocess.run([str(ARGS.velmora), "serve", *database.serve_args(), "--listen",
                                 f"127.0.0.1:{first.port}", *PERIOD], capture_output=True, timeout=60)
        self.assertEqual(second.returncode, 1, second.stderr.decode())
        self.assertIn(f"cannot listen on 127.0.0.1:{first.port}: Address already in use", second.stderr.decode())
        self.assertEqual(second.stdout, b"")
        # Another program's port: the same.
        with contextlib.closing(socket.socket()) as other:
            other.bind(("127.0.0.1", 0))
            other.listen()
            taken = other.getsockname()[1]
            third = subprocess.run([str(ARGS.velmora), "serve", *database.serve_args(), "--listen",
                                    f"127.0.0.1:{taken}", *PERIOD], capture_output=True, timeout=60)
            self.assertEqual(third.returncode, 1)
            self.assertIn("Address already in use", third.stderr.decode())
        # The first robot serves on, alone: every request answered by it.
        for _ in range(8):
            self.assertEqual(first.store(self.first)["version"], 1)
        first.stop()
        # Started again on the same database, it says that it made none.
        again = self.robot(database).wait_listening()
        self.assertFalse(again.opening_lines(3)[2].endswith("made now"))
        again.stop()

    def test_hostile_connections_cost_the_robot_bounded_memory_and_never_starve_it(self):
        database = self.database("hostile")
        robot = self.robot(database).wait_listening()
        robot.store(self.first)  # the database and the pages warmed up

        def resident():
            with open(f"/proc/{robot.process.pid}/status") as status:
                return next(int(line.split()[1]) * 1024 for line in status if line.startswith("VmRSS:"))

        before = resident()
        # 200 clients that send half a head and stall, and 20 that send a
        # declared body halfway: more than the robot has threads.
        stalled = []
        for at in range(220):
            client = socket.create_connection(("127.0.0.1", robot.port), timeout=HTTP_SECONDS)
            if at < 200:
                client.sendall(b"GET / HTTP/1.1\r\nHost: x\r\nX-Stall: " + b"s" * 4000)
            else:
                client.sendall(b"POST /submit.json HTTP/1.1\r\nHost: x\r\nContent-Type: multipart/form-data; "
                               b"boundary=b\r\nContent-Length: 4000000\r\n\r\n" + b"x" * 100000)
            stalled.append(client)
        # Heads that never end, on connections of their own: each refused once
        # past the limit, whatever is still sent.
        for _ in range(5):
            with contextlib.closing(socket.create_connection(("127.0.0.1", robot.port), timeout=HTTP_SECONDS)) as flood:
                flood.settimeout(2)
                sent = 0
                with contextlib.suppress(OSError):
                    while sent < 16 * 1024 * 1024:
                        flood.sendall(b"X-Header-Line: flood\r\n" * 1000)
                        sent += 22000
                self.assertLess(sent, 8 * 1024 * 1024, "the robot read on past its limit")
        # The site serves on, at once, beside them all.
        started = time.monotonic()
        self.assertEqual(robot.store(self.second)["version"], 2)
        self.assertLess(time.monotonic() - started, 5)
        grown = resident() - before
        # 220 heads of 4 kB and 20 bodies of 4 MB declared but 100 kB sent:
        # what they cost is the bytes they sent and the bodies' room, bounded
        # by the robot's budget for bodies held at once.
        self.assertLess(grown, 128 * 1024 * 1024, f"grew {grown} bytes")
        for client in stalled:
            client.close()
        robot.stop()

    def test_a_short_password_is_refused_before_it_is_asked_again(self):
        database = self.database("password")
        robot = self.robot(database).wait_listening()  # serving makes the database
        robot.stop()
        # On a terminal, as a committee member types it.
        leader, follower = pty.openpty()
        try:
            typing = subprocess.Popen([str(ARGS.velmora), "serve", *database.serve_args(), "add-member", "ivan"],
                                      stdin=follower, stdout=subprocess.PIPE, stderr=follower)
            os.close(follower)
            follower = None
            said = b""

            def read_until(text):
                nonlocal said
                deadline = time.monotonic() + EXIT_SECONDS
                while text not in said and time.monotonic() < deadline:
                    ready, _, _ = select.select([leader], [], [], 0.5)
                    if ready:
                        with contextlib.suppress(OSError):
                            said += os.read(leader, 1024)
                return text in said

            self.assertTrue(read_until(b"Password: "), said)
            os.write(leader, b"short\n")
            self.assertEqual(typing.wait(EXIT_SECONDS), 2)
            read_until(b"no member was added")
            self.assertIn(b"the password must be 10 to 1000 characters long", said)
            self.assertNotIn(b"Password again", said)
            self.assertNotIn(b"short\r\n", said, "the terminal showed the password as it was typed")
        finally:
            if follower is not None:
                os.close(follower)
            os.close(leader)

    def desk_cookie(self, robot):
        """Signs in as ivan: the session's Cookie header."""
        connection = http.client.HTTPConnection("127.0.0.1", robot.port, timeout=HTTP_SECONDS)
        try:
            connection.request("POST", "/desk/sign-in", b"name=ivan&password=mail-desk-secret",
                               {"Content-Type": "application/x-www-form-urlencoded"})
            response = connection.getresponse()
            response.read()
            self.assertEqual(response.status, 303)
            return response.getheader("Set-Cookie").split(";")[0]
        finally:
            connection.close()


def tcp_socket(local_port, remote_port):
    """(state, unsent, unread) of the loopback TCP socket local_port -> remote_port, or None."""
    with open("/proc/net/tcp") as table:
        for line in table.readlines()[1:]:
            fields = line.split()
            local, remote, state, queues = fields[1], fields[2], fields[3], fields[4]
            if int(local.split(":")[1], 16) == local_port and int(remote.split(":")[1], 16) == remote_port:
                unsent, unread = queues.split(":")
                return int(state, 16), int(unsent, 16), int(unread, 16)
    return None


def wait_for(condition, what, seconds=EXIT_SECONDS):
    """Waits for `condition()` to give something true, and gives it back."""
    deadline = time.monotonic() + seconds
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > deadline:
            raise AssertionError(f"{what}, not in {seconds} s")
        time.sleep(0.05)


def wait_read_by_peer(connection):
    """Waits until every byte sent on `connection` is read by the process at
    its other end: nothing left unacknowledged here, nothing unread there."""
    here, there = connection.getsockname()[1], connection.getpeername()[1]

    def read():
        mine, theirs = tcp_socket(here, there), tcp_socket(there, here)
        return mine and theirs and mine[1] == 0 and theirs[2] == 0

    wait_for(read, "the robot did not read the half upload")


def wait_closed_by_peer(robot_port, client_port):
    """Waits until the robot has closed its end of a connection the client
    closed: it has then handled the broken upload, whatever it did with it."""
    established, close_wait = 0x01, 0x08

    def closed():
        end = tcp_socket(robot_port, client_port)
        return end is None or end[0] not in (established, close_wait)

    wait_for(closed, "the robot kept the broken-off connection open")

class SqliteEntries(Entries, unittest.TestCase):
    Database = SqliteDatabase


class PostgresEntries(Entries, unittest.TestCase):
    Database = PostgresDatabase

    @classmethod
    def setUpClass(cls):
        postgres_ready(cls)

    def test_two_robots_share_one_database(self):
        database = self.database("two_robots")
        # Started together: both create the schema at once and must take turns.
        a, b = self.robot(database), self.robot(database)
        a.wait_listening()
        b.wait_listening()
        self.assertNotEqual(a.port, b.port)

        first = a.store(self.first)
        self.assertEqual(first["version"], 1)
        self.assert_latest(b, first, self.first, versions=1)

        second = b.store(self.second)
        self.assertEqual(second["version"], 2)
        self.assert_latest(a, second, self.second, versions=2)
        # The form sent again to the other robot is the same entry, not a new version.
        again = a.store(self.second)
        self.assertEqual((again["receiptCode"], again["version"]), (second["receiptCode"], 2))

        # Two versions at once, one to each robot: the call's row puts them in
        # turn, so they are versions 3 and 4 and neither is lost.
        example = ARGS.example.read_bytes()
        racing = {a: Form("UA3XYZ-v3.adi", without_last_records(example, 8), name="Ivan Petrov"),
                  b: Form("UA3XYZ-v4.adi", without_last_records(example, 12), name="Ivan Petrov")}
        answers = {}

        def upload(robot):
            try:
                answers[robot] = robot.store(racing[robot])
            except BaseException as error:
                # A thread's failure is the main thread's to report.
                answers[robot] = error

        threads = [threading.Thread(target=upload, args=(robot,)) for robot in racing]
        for thread in threads:
            thread.start()
        for thread in threads:
            thread.join(2 * HTTP_SECONDS)
        for robot, answer in answers.items():
            if isinstance(answer, BaseException):
                raise AssertionError(f"{robot.name}: the upload failed") from answer
        self.assertEqual(len(answers), 2, "an upload did not end")
        self.assertEqual(sorted(answer["version"] for answer in answers.values()), [3, 4])
        last = max(answers, key=lambda robot: answers[robot]["version"])
        for robot in racing:
            self.assert_latest(robot, answers[last], racing[last], versions=4)

        a.stop()
        b.stop()
        expected = {first["receiptCode"]: (1, self.first.sha256), second["receiptCode"]: (2, self.second.sha256)}
        for robot, answer in answers.items():
            expected[answer["receiptCode"]] = (answer["version"], racing[robot].sha256)
        self.assert_stored(database, expected)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    ARGS, rest = command_line(parser)
    run_tests(ARGS.work, rest)


if __name__ == "__main__":
    main()
