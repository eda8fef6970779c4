#!/usr/bin/python3
"""The systemd unit the Debian package installs (deploy/velmora-serve.service)
with its settings file (deploy/velmora-serve.default), as systemd reads
them: systemd-analyze accepts the unit and rates its exposure low; the
command line it starts, with the settings' values put in as systemd puts
them, serves (here as the test's user, on a free port, its data folder a
scratch one), takes an upload, and ends by itself with 0 on the unit's
KillSignal within its TimeoutStopSec.

  service_unit_test.py --velmora V --example LOG --work DIR --deploy DEPLOY_FOLDER [unittest options]
"""
import argparse
import hashlib
import http.client
import json
import pathlib
import re
import shlex
import shutil
import signal
import subprocess
import sys
import unittest

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.dont_write_bytecode = True
from running_robot import command_line, run_tests

ARGS = None
HTTP_SECONDS = 30


def unit_settings(text):
    """The unit's lines as (section, key, value), in order."""
    section, settings = None, []
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith(("#", ";")):
            continue
        if line.startswith("["):
            section = line.strip("[]")
            continue
        key, _, value = line.partition("=")
        settings.append((section, key.strip(), value.strip()))
    return settings


def environment_file(text):
    """KEY=VALUE lines as systemd's EnvironmentFile= reads them (quotes taken off)."""
    values = {}
    for line in text.splitlines():
        line = line.strip()
        if not line or line.startswith("#"):
            continue
        key, _, value = line.partition("=")
        values[key.strip()] = " ".join(shlex.split(value)) if value.strip() else ""
    return values


def expanded(command, environment):
    """ExecStart's words with ${NAME} as one word and $NAME split at spaces, as systemd does."""
    words = []
    for word in shlex.split(command):
        whole = re.fullmatch(r"\$([A-Za-z_][A-Za-z0-9_]*)", word)
        if whole:
            words.extend(environment.get(whole.group(1), "").split())
            continue
        words.append(re.sub(r"\$\{([A-Za-z_][A-Za-z0-9_]*)\}", lambda found: environment.get(found.group(1), ""), word))
    return words


class ServiceUnit(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.unit_path = ARGS.deploy / "velmora-serve.service"
        cls.settings = unit_settings(cls.unit_path.read_text())
        cls.environment = environment_file((ARGS.deploy / "velmora-serve.default").read_text())

    def value(self, key, section="Service"):
        found = [value for where, name, value in self.settings if where == section and name == key]
        self.assertEqual(len(found), 1, f"{key}= in [{section}]: {found}")
        return found[0]

    def test_its_own_user_its_folder_and_hardening(self):
        self.assertEqual(self.value("User"), "velmora")
        self.assertEqual(self.value("StateDirectory"), "velmora")
        self.assertEqual(self.value("Restart"), "on-failure")
        self.assertEqual(self.value("KillSignal"), "SIGTERM")
        for key, wanted in (("NoNewPrivileges", "yes"), ("ProtectSystem", "strict"), ("ProtectHome", "yes"),
                            ("PrivateTmp", "yes"), ("CapabilityBoundingSet", "")):
            self.assertEqual(self.value(key), wanted, key)
        self.assertIn("--data /var/lib/velmora", self.value("ExecStart"))
        self.assertTrue(self.value("ExecStart").startswith("/usr/bin/velmora serve "))

    def test_systemd_accepts_it_and_rates_its_exposure_low(self):
        if not shutil.which("systemd-analyze"):
            self.fail("systemd-analyze is missing: scripts/install-packages.sh installs systemd")
        # verify needs the program at the path the unit names: a copy that names the built one.
        folder = ARGS.work / "unit"
        folder.mkdir(exist_ok=True)
        copy = folder / "velmora-serve.service"
        copy.write_text(self.unit_path.read_text().replace("/usr/bin/velmora", str(ARGS.velmora)))
        verified = subprocess.run(["systemd-analyze", "verify", str(copy)], capture_output=True, timeout=60)
        self.assertEqual(verified.returncode, 0, verified.stderr.decode())
        self.assertEqual(verified.stderr.decode().strip(), "", "systemd-analyze verify warned")
        # Exposure is rated 0 to 10; the threshold is given in tenths.
        rated = subprocess.run(["systemd-analyze", "security", "--offline=yes", "--threshold=20", str(copy)],
                               capture_output=True, timeout=60)
        self.assertEqual(rated.returncode, 0, rated.stdout.decode()[-2000:])

    def test_its_command_serves_and_stops_on_its_kill_signal(self):
        data = ARGS.work / "var-lib-velmora"
        data.mkdir()
        environment = {**self.environment, "VELMORA_LISTEN": "127.0.0.1:0"}
        words = expanded(self.value("ExecStart"), environment)
        self.assertEqual(words[words.index("--start") + 1], self.environment["VELMORA_START"].strip('"'))
        words = [str(ARGS.velmora) if word == "/usr/bin/velmora" else word for word in words]
        words = [str(data) if word == "/var/lib/velmora" else word for word in words]
        # The example contest's period instead of the settings' example dates.
        for option, value in (("--start", "2012-03-05 08:00"), ("--end", "2012-03-06 08:00"),
                              ("--deadline", "2030-01-01 00:00")):
            words[words.index(option) + 1] = value
        robot = subprocess.Popen(words, stdin=subprocess.DEVNULL, stdout=subprocess.PIPE, stderr=subprocess.PIPE)
        try:
            first = robot.stdout.readline().decode()
            if not first.startswith("velmora serve: listening on http://127.0.0.1:"):
                robot.kill()
                self.fail(f"first line {first!r}: {robot.stderr.read().decode()}")
            port = int(first.rsplit(":", 1)[1].strip(" /\n"))
            log = ARGS.example.read_bytes()
            boundary = "velmora-unit-test"
            body = (f'--{boundary}\r\nContent-Disposition: form-data; name="category"\r\n\r\nA-CW\r\n'
                    f'--{boundary}\r\nContent-Disposition: form-data; name="log"; filename="UA3XYZ.adi"\r\n\r\n'
                    ).encode() + log + f"\r\n--{boundary}--\r\n".encode()
            connection = http.client.HTTPConnection("127.0.0.1", port, timeout=HTTP_SECONDS)
            connection.request("POST", "/submit.json", body,
                               {"Content-Type": f"multipart/form-data; boundary={boundary}"})
            answer = connection.getresponse()
            receipt = json.loads(answer.read())["receipt"]
            connection.close()
            self.assertEqual(answer.status, 201)
            self.assertEqual(receipt["sha256"], hashlib.sha256(log).hexdigest())
            self.assertTrue((data / "robot.sqlite").exists(), "the database is not in the unit's --data")

            robot.send_signal(getattr(signal, self.value("KillSignal")))
            timeout = int(self.value("TimeoutStopSec").rstrip("s"))
            self.assertEqual(robot.wait(timeout), 0, robot.stderr.read().decode())
        finally:
            if robot.poll() is None:
                robot.kill()
                robot.wait(HTTP_SECONDS)
            robot.stdout.close()
            robot.stderr.close()


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--deploy", required=True, type=pathlib.Path)
    ARGS, rest = command_line(parser)
    ARGS.deploy = ARGS.deploy.resolve()
    run_tests(ARGS.work, rest)


if __name__ == "__main__":
    main()
