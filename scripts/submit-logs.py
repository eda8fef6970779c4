#!/usr/bin/python3
"""Uploads log files to a running `velmora serve` robot, as its form does,
and prints each receipt (or why the log was refused). For a committee that
received logs by e-mail before the robot started, and for the main job.

  scripts/submit-logs.py http://127.0.0.1:8080/ LOG... [--category A-MIX]

A log without a Cabrillo header (ADIF, ADX) takes --category. Exits 1 when
any log was refused or did not reach the robot.
"""
import argparse
import json
import pathlib
import secrets
import sys
import urllib.error
import urllib.request


def multipart(fields, file_name, file_bytes):
    boundary = "velmora-" + secrets.token_hex(12)
    body = bytearray()
    for name, value in fields.items():
        body += f'--{boundary}\r\nContent-Disposition: form-data; name="{name}"\r\n\r\n'.encode()
        body += value.encode("utf-8") + b"\r\n"
    safe_name = file_name.replace('"', "_").replace("\r", "_").replace("\n", "_")
    body += (f'--{boundary}\r\nContent-Disposition: form-data; name="log"; filename="{safe_name}"\r\n'
             "Content-Type: application/octet-stream\r\n\r\n").encode("utf-8")
    body += file_bytes + f"\r\n--{boundary}--\r\n".encode()
    return boundary, bytes(body)


def submit(address, path, category):
    boundary, body = multipart({"category": category, "action": "submit"}, path.name, path.read_bytes())
    request = urllib.request.Request(address.rstrip("/") + "/submit.json", data=body, method="POST",
                                     headers={"Content-Type": f"multipart/form-data; boundary={boundary}"})
    try:
        with urllib.request.urlopen(request, timeout=120) as answer:
            return json.load(answer)
    except urllib.error.HTTPError as refused:
        text = refused.read()
        try:
            return json.loads(text)
        except ValueError:
            return {"accepted": False, "errors": [f"HTTP {refused.code}: {text[:200]!r}"]}


def main():
    # The docstring's first sentence, whole: its first line alone stops mid-sentence.
    description = " ".join(__doc__.split("\n\n")[0].split())
    parser = argparse.ArgumentParser(description=description,
                                     epilog="A log without a Cabrillo header (ADIF, ADX) takes --category. Exits 1 "
                                            "when any log was refused or did not reach the robot.")
    parser.add_argument("address", help="the robot's address, like http://127.0.0.1:8080/")
    parser.add_argument("logs", nargs="+", type=pathlib.Path, help="the log files to upload")
    parser.add_argument("--category", default="", help="the category of logs without a Cabrillo header")
    parser.add_argument("--quiet", action="store_true", help="print the refusals and the count only")
    options = parser.parse_args()
    refused = 0
    for path in options.logs:
        try:
            answer = submit(options.address, path, options.category)
        except (OSError, urllib.error.URLError) as failure:
            answer = {"accepted": False, "errors": [f"no answer: {failure}"]}
        receipt = answer.get("receipt")
        if receipt:
            if not options.quiet:
                print(f"{path.name}: {receipt['call']} version {receipt['version']}, receipt {receipt['receiptCode']}, "
                      f"{receipt['qsos']} QSOs, claimed {receipt['claimedScore']}, SHA-256 {receipt['sha256']}")
        else:
            refused += 1
            print(f"{path.name}: refused: {'; '.join(answer.get('errors', ['no receipt']))}", file=sys.stderr)
    print(f"{len(options.logs) - refused} of {len(options.logs)} logs accepted")
    return 1 if refused else 0


if __name__ == "__main__":
    sys.exit(main())
