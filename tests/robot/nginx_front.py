"""A real nginx in front of a robot, configured with the deployment's own
file (deploy/nginx-velmora.conf) so that what the README tells a committee
to run is what the tests run. Only what must differ on a test machine is
changed, each change found exactly once in the file or the test fails:
the loopback ports, a self-signed certificate made for the run, the
robot's port, and no IPv6 listeners.

  front = NginxFront(config, work / "nginx", robot_port)
  front.https_url("/received")   # https://127.0.0.1:PORT/received
  front.stop()
"""
import os
import re
import signal
import socket
import subprocess
import time

START_SECONDS = 20


def free_port():
    with socket.socket() as probe:
        probe.bind(("127.0.0.1", 0))
        return probe.getsockname()[1]


def rendered(text, replacements):
    """`text` with each (pattern, replacement), each matching exactly as often as said."""
    for pattern, replacement, times in replacements:
        text, found = re.subn(pattern, replacement, text, flags=re.MULTILINE)
        assert found == times, f"the deployment's nginx file has {found} of {pattern!r}, the test expects {times}"
    return text


class NginxFront:
    def __init__(self, config, work, robot_port):
        self.work = work
        work.mkdir(parents=True)
        self.https_port, self.http_port = free_port(), free_port()
        self.certificate, self.key = work / "cert.pem", work / "key.pem"
        subprocess.run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-nodes", "-days", "2",
                        "-subj", "/CN=127.0.0.1", "-addext", "subjectAltName=IP:127.0.0.1",
                        "-keyout", str(self.key), "-out", str(self.certificate)],
                       check=True, capture_output=True, timeout=60)
        site = rendered(config.read_text(), [
            (r"^\s*listen \[::\]:\d+.*\n", "", 2),
            (r"listen 443 ssl;", f"listen 127.0.0.1:{self.https_port} ssl;", 1),
            (r"listen 80;", f"listen 127.0.0.1:{self.http_port};", 1),
            (r"ssl_certificate \S+;", f"ssl_certificate {self.certificate};", 1),
            (r"ssl_certificate_key \S+;", f"ssl_certificate_key {self.key};", 1),
            (r"server 127\.0\.0\.1:8080;", f"server 127.0.0.1:{robot_port};", 1),
        ])
        (work / "velmora.conf").write_text(site)
        temp = work / "temp"
        temp.mkdir()
        # Run as root, nginx's workers would become nobody, who cannot write
        # the run's folders.
        user = "user root;\n" if os.geteuid() == 0 else ""
        (work / "nginx.conf").write_text(
            f"{user}worker_processes 1;\npid {work}/nginx.pid;\nerror_log {work}/error.log;\n"
            "events { worker_connections 256; }\n"
            "http {\n"
            f"  access_log {work}/access.log;\n"
            f"  client_body_temp_path {temp}/body;\n  proxy_temp_path {temp}/proxy;\n"
            f"  fastcgi_temp_path {temp}/fastcgi;\n  uwsgi_temp_path {temp}/uwsgi;\n  scgi_temp_path {temp}/scgi;\n"
            f"  include {work}/velmora.conf;\n"
            "}\n")
        checked = subprocess.run(["nginx", "-t", "-p", str(work), "-c", str(work / "nginx.conf"), "-e",
                                  str(work / "error.log")], capture_output=True, timeout=30)
        assert checked.returncode == 0, f"nginx -t refused the deployment's file:\n{checked.stderr.decode()}"
        self.process = subprocess.Popen(
            ["nginx", "-p", str(work), "-c", str(work / "nginx.conf"), "-e", str(work / "error.log"),
             "-g", "daemon off;"], stdin=subprocess.DEVNULL, stdout=subprocess.DEVNULL, stderr=subprocess.PIPE)
        deadline = time.monotonic() + START_SECONDS
        while True:
            try:
                socket.create_connection(("127.0.0.1", self.https_port), timeout=1).close()
                break
            except OSError:
                if self.process.poll() is not None:
                    raise AssertionError(f"nginx ended with {self.process.returncode}: "
                                         f"{self.process.stderr.read().decode()}") from None
                if time.monotonic() > deadline:
                    raise AssertionError(f"nginx did not listen within {START_SECONDS} s") from None
                time.sleep(0.1)

    def https_url(self, path):
        return f"https://127.0.0.1:{self.https_port}{path}"

    def http_url(self, path):
        return f"http://127.0.0.1:{self.http_port}{path}"

    def stop(self):
        if self.process.poll() is None:
            self.process.send_signal(signal.SIGQUIT)  # graceful: the requests under way finish
            try:
                self.process.wait(START_SECONDS)
            except subprocess.TimeoutExpired:
                self.process.kill()
                self.process.wait(START_SECONDS)
        self.process.stderr.close()
