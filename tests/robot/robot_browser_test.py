#!/usr/bin/python3
"""`velmora serve` driven through its pages in headless Chromium, 390 pixels
wide as on a phone, in English and in Russian, as an entrant uses it: a good
log uploaded through the form gets a receipt whose SHA-256 is the file's and
whose permanent page says the same; a broken log shows why, with the lines;
hostile texts in a log or in the form show as text and run nothing; a second
upload of a call is its version 2 and the logs received follow; "Check only"
stores nothing; after the deadline there is no form; the pages work with
scripts off and need no sideways scrolling of the page.

  robot_browser_test.py --velmora V --example LOG --work DIR [--screenshots DIR] [--nginx CONF] [unittest options]

With --screenshots it writes robot-form.png and robot-receipt.png for the README.
With --nginx every flow goes through a real nginx configured with CONF
(deploy/nginx-velmora.conf), over HTTPS, and the proxy's own limits are
tested too: plain HTTP sent to HTTPS, a body over its limit, uploads over
the rate limit, a chunked upload given to the robot with its length. How
the pages look at each width and in each language is measured once,
without nginx: it passes the robot's bytes as they are.
"""
import argparse
import datetime
import hashlib
import http.client
import json
import ssl
import pathlib
import re
import subprocess
import sys
import urllib.request
import zipfile
import time
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.common.exceptions import StaleElementReferenceException, WebDriverException
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import Select, WebDriverWait

# The robot process code both robot tests share, found beside this file however
# it is started; no __pycache__ left in the source tree.
sys.path.insert(0, str(pathlib.Path(__file__).resolve().parent))
sys.dont_write_bytecode = True
from running_robot import RunningRobot, command_line, finish_all, run_tests
from nginx_front import NginxFront

ARGS = None
PERIOD = ["--start", "2012-03-05 08:00", "--end", "2012-03-06 08:00"]
OPEN_UNTIL = "2030-01-01 00:00"
CLOSED_SINCE = "2012-03-07 00:00"
LANGUAGES = ("en", "ru")
PHONE = (390, 900)

# Every wait is bounded: a page that hangs fails the test instead of holding it.
PAGE_SECONDS = 30
TALLEST_SCREENSHOT = 4000

# What the pages say in each language, as an entrant reads them.
WORDS = {
    "en": {
        "form": "VELMORA: submit your log",
        "closed": "VELMORA: submissions are closed",
        "accepted": "VELMORA: log accepted",
        "refused": "VELMORA: log not accepted",
        "checked": "VELMORA: check of the log",
        "receipt": "VELMORA: receipt for {call}, version {version}",
        "received": "VELMORA: logs received",
        "version": "Version {version}",
        "check only": "Only checked: nothing was stored. Submit the log to enter it.",
        "other": "Русский",
    },
    "ru": {
        "form": "VELMORA: отправка отчёта",
        "closed": "VELMORA: приём отчётов закрыт",
        "accepted": "VELMORA: отчёт принят",
        "refused": "VELMORA: отчёт не принят",
        "checked": "VELMORA: проверка отчёта",
        "receipt": "VELMORA: квитанция {call}, версия {version}",
        "received": "VELMORA: полученные отчёты",
        "version": "Версия {version}",
        "check only": "Только проверка: ничего не сохранено. Чтобы участвовать, отправьте отчёт.",
        "other": "English",
    },
}
OTHER = {"en": "ru", "ru": "en"}

# The facts a receipt states, by element id.
RECEIPT_FACTS = ("receipt-code", "receipt-call", "receipt-category", "receipt-qsos", "receipt-score",
                 "receipt-sha256", "receipt-time", "receipt-version")
RECEIPT_CODE = re.compile(r"[0-9A-HJKMNP-TV-Z]{4}(-[0-9A-HJKMNP-TV-Z]{4}){3}")
UTC_SECOND = re.compile(r"\d{4}-\d\d-\d\d \d\d:\d\d:\d\d")

# Texts an entrant could put into a log's header or the form's fields.
HOSTILE_NAME = "<script>alert(1)</script>"
HOSTILE_CLUB = "<img src=x onerror=alert(1)>"
HOSTILE_SOAPBOX = "</title><script>document.title='pwned'</script><svg onload=alert(3)> & \"q\" 's' &amp; <!--"
HOSTILE_CATEGORY = "A-CW<script>alert(2)</script>"
HOSTILE_CALL = "UA3\"><IMG SRC=X ONERROR=ALERT(1)>"
HOSTILE_PARTNER = "<b>R1DG</b>"
HOSTILE_FILE_NAME = "<img src=x onerror=alert(4)>.log"

# Runs before any of the page's own scripts: whatever a page tries to
# pop up is noted instead.
TRAPS = """
window.__popups = [];
window.alert = window.confirm = window.prompt = function (m) { window.__popups.push(String(m)); };
"""

def run(*command):
    done = subprocess.run([str(part) for part in command], capture_output=True, timeout=60)
    if done.returncode != 0:
        raise AssertionError(f"{command} ended with {done.returncode}:\n{done.stdout.decode()}{done.stderr.decode()}")
    return done.stdout


def utc_second():
    return datetime.datetime.now(datetime.timezone.utc).strftime("%Y-%m-%d %H:%M:%S")


class Robot(RunningRobot):
    """One `velmora serve` process, open until `deadline`, listening once made."""

    def __init__(self, name, deadline, extra=()):
        # SIGTERM first at the end, as an operator stops it, and SIGKILL when that is not enough.
        # Behind nginx the robot believes the proxy's forwarded headers, as deployed.
        proxy = ["--trusted-proxy", "127.0.0.1"] if ARGS.nginx else []
        super().__init__(ARGS.velmora, name, ARGS.work, ["--data", ARGS.work / f"{name}-data"],
                         [*PERIOD, "--deadline", deadline, *proxy, *extra], sigterm_first=True)
        self.wait_listening()
        self.front = NginxFront(ARGS.nginx, ARGS.work / f"{name}-nginx", self.port) if ARGS.nginx else None

    def url(self, path):
        if self.front:
            return self.front.https_url(path)
        return f"http://127.0.0.1:{self.port}{path}"

    def finish(self):
        if self.front:
            self.front.stop()
        super().finish()


def chromium(scripts=True):
    options = Options()
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                     f"--window-size={PHONE[0]},{PHONE[1]}", "--lang=en"):
        options.add_argument(argument)
    if ARGS.nginx:
        # The run's own certificate, made a minute ago, is signed by nobody.
        options.add_argument("--ignore-certificate-errors")
    if not scripts:
        options.add_argument("--blink-settings=scriptEnabled=false")
        options.add_experimental_option("prefs", {"profile.managed_default_content_settings.javascript": 2})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    browser.set_page_load_timeout(PAGE_SECONDS)
    browser.set_script_timeout(PAGE_SECONDS)
    if scripts:
        browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TRAPS})
    browser.set_window_size(*PHONE)
    return browser


# The logs, made from the example: an ADIF log of another call, a Cabrillo
# log of any call with its header and lines changed.

def adif_of(call, drop_last=0):
    """The example ADIF log as `call`'s, without its last `drop_last` records."""
    text = ARGS.example.read_bytes().decode("latin-1")
    assert "<STATION_CALLSIGN:6>UA3XYZ" in text, "the example log no longer names UA3XYZ"
    text = text.replace("<STATION_CALLSIGN:6>UA3XYZ", f"<STATION_CALLSIGN:{len(call)}>{call}")
    lines = text.split("\n")
    records = [at for at, line in enumerate(lines) if "<EOR>" in line.upper()]
    dropped = set(records[len(records) - drop_last:]) if drop_last else set()
    return "\n".join(line for at, line in enumerate(lines) if at not in dropped).encode("latin-1")


class Cabrillo:
    """The example as a Cabrillo 2.0 entry of `call`: its lines, CRLF-ended."""

    def __init__(self, base, call):
        assert len(call) == 6, "the QSO lines keep their columns only for a six-letter call"
        self.lines = base.replace("UA3XYZ", call).split("\r\n")

    def at(self, tag):
        """The number (from 1) of the header line with `tag`."""
        return next(at + 1 for at, line in enumerate(self.lines) if line.startswith(tag + ":"))

    def set(self, tag, value):
        self.lines[self.at(tag) - 1] = f"{tag}: {value}"
        return self

    def qso_lines(self):
        return [at + 1 for at, line in enumerate(self.lines) if line.startswith("QSO:")]

    def line(self, number):
        return self.lines[number - 1]

    def replace_line(self, number, text):
        self.lines[number - 1] = text
        return self

    def without_last_qsos(self, count):
        dropped = set(self.qso_lines()[-count:])
        self.lines = [line for at, line in enumerate(self.lines) if at + 1 not in dropped]
        return self

    def bytes(self):
        return "\r\n".join(self.lines).encode("utf-8")


def same_pages_as_without_nginx():
    """Skips a test of how the pages look (their width, their language) when
    they come through nginx: nginx passes the robot's bytes as they are, and
    the run without --nginx measures the same pages."""
    if ARGS.nginx:
        raise unittest.SkipTest("the same pages, byte for byte, are measured without nginx")


class PageHelpers:
    """What the browser tests do on the robot's pages: `robot`, `browser`,
    `logs` and `cabrillo_base` are the test class's."""

    def setUp(self):
        # Each test's console messages are its own.
        self.browser.get_log("browser")

    # Files and pages.

    def log_file(self, name, data):
        path = self.logs / name
        path.write_bytes(data)
        return path

    def cabrillo(self, call):
        return Cabrillo(self.cabrillo_base, call)

    def score(self, path, *options):
        """What `velmora score` says of the file: the numbers a receipt must repeat."""
        return json.loads(run(ARGS.velmora, "score", path, *PERIOD, "--json", *options))

    def open(self, path, lang=None, robot=None, browser=None):
        browser = browser or self.browser
        query = f"?lang={lang}" if lang else ""
        browser.get((robot or self.robot).url(path + query))
        self.assertEqual(browser.execute_script("return document.readyState"), "complete")
        return browser

    def follow(self, element, browser=None):
        """Clicks a link or a button and waits for the next page."""
        browser = browser or self.browser
        page = browser.find_element(By.TAG_NAME, "html")

        def left(_):
            # The old page's root is gone once the next page is there. With
            # scripts off Chromium may say so as a node "not in the document"
            # rather than as a stale element.
            try:
                page.tag_name
                return False
            except StaleElementReferenceException:
                return True
            except WebDriverException as error:
                if "does not belong to the document" in str(error.msg):
                    return True
                raise

        element.click()
        WebDriverWait(browser, PAGE_SECONDS).until(left)
        WebDriverWait(browser, PAGE_SECONDS).until(
            lambda b: b.execute_script("return document.readyState") == "complete")
        return browser

    def upload(self, lang, path, category=None, fields=None, button="submit", browser=None):
        """Fills the form in `lang` as an entrant does and sends it; the answer page is open after."""
        browser = self.open("/", lang, browser=browser)
        self.assertEqual(self.heading(browser), WORDS[lang]["form"])
        self.assertEqual(browser.find_element(By.NAME, "lang").get_attribute("value"), lang)
        browser.find_element(By.ID, "log").send_keys(str(path.resolve()))
        if category:
            Select(browser.find_element(By.ID, "category")).select_by_visible_text(category)
        for name, value in (fields or {}).items():
            browser.find_element(By.ID, name).send_keys(value)
        return self.follow(browser.find_element(By.ID, button), browser)

    def heading(self, browser=None):
        return (browser or self.browser).find_element(By.TAG_NAME, "h1").text

    def text(self, id, browser=None):
        return (browser or self.browser).find_element(By.ID, id).text

    def present(self, id, browser=None):
        return len((browser or self.browser).find_elements(By.ID, id)) > 0

    def facts(self, browser=None):
        return {id: self.text(id, browser) for id in RECEIPT_FACTS}

    def rows(self, table_id, browser=None):
        return (browser or self.browser).execute_script("""
            var table = document.getElementById(arguments[0]);
            if (!table) return null;
            return Array.from(table.tBodies[0].rows).map(function (row) {
              return Array.from(row.cells).map(function (cell) { return cell.textContent.trim(); }); });""",
                                                         table_id)

    def note_rows(self, browser=None):
        """Every note of a check's page, QSOs not counted and warnings: [where, what, the line]."""
        return (browser or self.browser).execute_script("""
            return Array.from(document.querySelectorAll("table.notes tbody tr")).map(function (row) {
              return Array.from(row.cells).map(function (cell) { return cell.textContent.trim(); }); });""")

    def errors(self, browser=None):
        return [item.text for item in (browser or self.browser).find_elements(By.CSS_SELECTOR, "#errors li")]

    def received(self, lang="en", browser=None):
        """The logs received as the page lists them: call -> its row."""
        self.open("/received", lang, browser=browser)
        self.assertEqual(self.heading(browser), WORDS[lang]["received"])
        rows = self.rows("received", browser)
        self.assertRegex(self.text("received-count", browser), rf"\b{len(rows)}\b")
        return {row[0]: row for row in rows}

    def main_text(self, browser=None):
        return (browser or self.browser).find_element(By.TAG_NAME, "main").text

    def assert_clean_console(self, page, browser=None):
        # A refused log's page comes with the status 422, which Chromium notes
        # as a failed load of /submit: that one is the robot's answer, not a fault.
        refusal = self.robot.url("/submit") + " - Failed to load resource: the server responded with a status of 422"
        messages = [entry for entry in (browser or self.browser).get_log("browser")
                    if entry["level"] in ("SEVERE", "WARNING") and not entry["message"].startswith(refusal)]
        self.assertEqual(messages, [], f"console of {page}")

    def assert_nothing_injected(self, page, browser=None):
        browser = browser or self.browser
        self.assertEqual(browser.execute_script("return window.__popups"), [], page)
        self.assertEqual(browser.execute_script("return document.scripts.length"), 1, page)
        injected = browser.execute_script("""
            var found = [];
            document.querySelectorAll("img, svg, iframe, object, embed, b, i, script:not(:last-of-type)").forEach(
                function (e) { found.push(e.outerHTML); });
            document.querySelectorAll("*").forEach(function (e) {
              for (var a of e.attributes) if (a.name.startsWith("on")) found.push(e.tagName + " " + a.name);
            });
            return found;""")
        self.assertEqual(injected, [], page)
        self.assertNotIn("pwned", browser.title, page)

    def assert_sound(self, page, browser=None):
        self.assert_nothing_injected(page, browser)
        self.assert_clean_console(page, browser)

    def screenshot(self, name, browser=None):
        """The whole page, phone-wide, for the README."""
        if not ARGS.screenshots:
            return
        browser = browser or self.browser
        height = min(browser.execute_script("return document.documentElement.scrollHeight"), TALLEST_SCREENSHOT)
        # The viewport itself made as tall as the page: a taller window is
        # not a taller viewport in headless Chromium.
        browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": PHONE[0], "height": height, "deviceScaleFactor": 1, "mobile": False})
        try:
            browser.save_screenshot(str(ARGS.screenshots / name))
        finally:
            browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})

    def assert_receipt(self, lang, call, path, category, version, before, after, browser=None):
        """The answer page to a stored upload is its receipt with the file's facts; returns the facts."""
        words = WORDS[lang]
        self.assertEqual(self.heading(browser), words["accepted"], self.errors(browser))
        facts = self.facts(browser)
        report = self.score(path)
        self.assertTrue(RECEIPT_CODE.fullmatch(facts["receipt-code"]), facts["receipt-code"])
        self.assertEqual(facts["receipt-call"], call)
        self.assertEqual(facts["receipt-category"], category)
        self.assertEqual(facts["receipt-qsos"], str(report["qsos"]))
        self.assertEqual(facts["receipt-score"], str(report["score"]))
        self.assertEqual(facts["receipt-sha256"], hashlib.sha256(path.read_bytes()).hexdigest())
        self.assertTrue(UTC_SECOND.fullmatch(facts["receipt-time"]), facts["receipt-time"])
        # The robot's clock and ours are the machine's: the time is that of the upload.
        self.assertTrue(before <= facts["receipt-time"] <= after, (before, facts["receipt-time"], after))
        self.assertEqual(facts["receipt-version"], words["version"].format(version=version))
        link = (browser or self.browser).find_element(By.ID, "receipt-link")
        self.assertEqual(link.get_attribute("href"), self.robot.url(f"/receipt/{facts['receipt-code']}?lang={lang}"))
        return facts

    def assert_receipt_page(self, lang, facts, versions, browser=None):
        """The permanent receipt page (open) states `facts` and lists `versions` (sha256 each, the first first)."""
        words = WORDS[lang]
        version = int(facts["receipt-version"].split()[-1])
        self.assertEqual(self.heading(browser), words["receipt"].format(call=facts["receipt-call"], version=version))
        self.assertEqual(self.facts(browser), facts)
        rows = self.rows("versions", browser)
        self.assertEqual([row[0] for row in rows], [str(n) for n in range(1, len(versions) + 1)])
        self.assertEqual([row[4] for row in rows], versions)
        self.assertEqual(rows[version - 1][1], facts["receipt-time"])



class RobotPages(PageHelpers, unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = ARGS.work
        cls.logs = work / "logs"
        cls.logs.mkdir()
        cabrillo = work / "UA3XYZ.cbr"
        run(ARGS.velmora, "score", ARGS.example, *PERIOD, "--cabrillo", cabrillo, "--category", "A-CW",
            "--name", "Ivan Petrov")
        cls.cabrillo_base = cabrillo.read_bytes().decode("utf-8")
        # Registered before any robot starts: the robots stop whatever fails
        # later in this set-up or in the tests.
        cls.addClassCleanup(finish_all)
        cls.robot = Robot("open", OPEN_UNTIL)
        cls.closed_robot = Robot("closed", CLOSED_SINCE)
        cls.browser = chromium()
        cls.addClassCleanup(cls.browser.quit)

    # The cases.

    def test_a_good_log_gets_a_receipt_with_a_permanent_page(self):
        if ARGS.screenshots:
            self.open("/", "en")
            self.screenshot("robot-form.png")
        # English: the example ADIF log itself; Russian: the same as another call's.
        uploads = {"en": ("UA3XYZ", ARGS.example), "ru": ("RA3XYZ", self.log_file("RA3XYZ.adi", adif_of("RA3XYZ")))}
        for lang, (call, path) in uploads.items():
            with self.subTest(lang=lang):
                words = WORDS[lang]
                before = utc_second()
                self.upload(lang, path, category="A-CW")
                facts = self.assert_receipt(lang, call, path, "A-CW", 1, before, utc_second())
                self.assertEqual(self.text("check-format"), "ADIF")
                self.assert_sound(f"{lang} receipt of {call}")

                self.follow(self.browser.find_element(By.ID, "receipt-link"))
                self.assert_receipt_page(lang, facts, [facts["receipt-sha256"]])
                self.assert_sound(f"{lang} receipt page of {call}")
                # The same receipt in the other language, through the switch link.
                switch = self.browser.find_element(By.ID, "language")
                self.assertEqual(switch.text, words["other"])
                self.follow(switch)
                other = OTHER[lang]
                self.assertEqual(self.browser.execute_script("return document.documentElement.lang"), other)
                facts_there = dict(facts, **{"receipt-version": WORDS[other]["version"].format(version=1)})
                self.assert_receipt_page(other, facts_there, [facts["receipt-sha256"]])
                self.assert_sound(f"{other} receipt page of {call}")

                row = self.received(lang)[call]
                self.assertEqual(row, [call, "A-CW", facts["receipt-time"], facts["receipt-qsos"], "1"])
                self.assert_sound(f"{lang} logs received")

    def test_a_broken_log_shows_why_with_the_lines(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                words = WORDS[lang]
                before = self.received()

                # A Cabrillo log with a category the contest does not have,
                # one QSO line with its time mangled and one cut short.
                call = {"en": "UA3BRK", "ru": "RA3BRK"}[lang]
                log = self.cabrillo(call).set("CATEGORY", "SINGLE-OP-ALL")
                mangled, cut = log.qso_lines()[1], log.qso_lines()[5]
                log.replace_line(mangled, log.line(mangled).replace(" 0803 ", " 08x3 "))
                log.replace_line(cut, log.line(cut)[:log.line(cut).rindex(" 599 ")])
                path = self.log_file(f"{call}-broken.cbr", log.bytes())
                self.upload(lang, path)
                self.assertEqual(self.heading(), words["refused"])
                self.assertFalse(self.present("receipt"))
                errors = self.errors()
                self.assertEqual(len(errors), 1, errors)
                # Quoted as each language quotes: "..." or «...».
                self.assertRegex(errors[0], '["«]SINGLE-OP-ALL["»]')
                self.assertEqual(self.text("check-call"), call)
                self.assertEqual(self.text("check-format"), "Cabrillo")
                warnings = self.note_rows()
                for number in (mangled, cut):
                    shown = [row for row in warnings if re.search(rf"\b{number}\b", row[0])]
                    self.assertGreater(len(shown), 0, (number, warnings))
                    for where, _, line in shown:
                        self.assertEqual(line, log.line(number).strip())
                        if lang == "en":
                            self.assertEqual(where, f"line {number}")
                self.assert_sound(f"{lang} refused Cabrillo log")

                # A file that is no log at all: why, and nothing about QSOs.
                path = self.log_file("notes.txt", "Dear committee,\nmy log follows by post.\n73\n".encode())
                self.upload(lang, path, category="A-CW")
                self.assertEqual(self.heading(), words["refused"])
                self.assertEqual(len(self.errors()), 1, self.errors())
                if lang == "en":
                    self.assertTrue(self.errors()[0].startswith("not a log"), self.errors())
                for absent in ("check-summary", "warnings", "receipt"):
                    self.assertFalse(self.present(absent), absent)
                self.assert_sound(f"{lang} refused non-log")

                # An ADIF log without a category chosen: readable, so its
                # warnings come with the QSO in Cabrillo's order.
                call = {"en": "UA3NOC", "ru": "RA3NOC"}[lang]
                path = self.log_file(f"{call}.adi", adif_of(call))
                self.upload(lang, path)
                self.assertEqual(self.heading(), words["refused"])
                self.assertEqual(len(self.errors()), 1, self.errors())
                if lang == "en":
                    self.assertTrue(self.errors()[0].startswith("no category"), self.errors())
                self.assertEqual(self.text("check-category"), "")
                self.assertEqual(self.text("check-qsos"), str(self.score(path)["qsos"]))
                record = [row for row in self.note_rows() if re.search(r"\b21\b", row[0])]
                self.assertEqual(len(record), 1, self.note_rows())
                self.assertIn("EI4BUU", record[0][2])
                self.assertIn(" 2012-03-05 0912 ", record[0][2])
                self.assert_sound(f"{lang} ADIF log without a category")

                # Nothing refused was stored.
                self.assertEqual(self.received(), before)
                # Each warning reads as a sentence: a QSO whose call could not
                # be read must not leave "refused, : ..." behind.
                for where, what, _ in warnings:
                    self.assertNotRegex(what, r",\s*:", where)

    def test_hostile_texts_show_as_text_and_run_nothing(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                words = WORDS[lang]
                # A Cabrillo 2.0 entry whose header and one partner's call are
                # markup, sent under a file name that is markup too: accepted.
                call = {"en": "UA3HOS", "ru": "RA3HOS"}[lang]
                log = self.cabrillo(call).set("NAME", HOSTILE_NAME).set("CLUB", HOSTILE_CLUB)
                log.set("SOAPBOX", HOSTILE_SOAPBOX).set("ADDRESS", HOSTILE_CLUB)
                partner = log.qso_lines()[2]
                log.replace_line(partner, log.line(partner).replace("RA3LFX", HOSTILE_PARTNER))
                path = self.log_file(HOSTILE_FILE_NAME, log.bytes())
                self.upload(lang, path)
                self.assertEqual(self.heading(), words["accepted"], self.errors())
                self.assert_sound(f"{lang} hostile Cabrillo header")
                # The header is shown, each value as the text it is.
                header = dict(self.rows("header"))
                self.assertEqual(header.get("NAME"), HOSTILE_NAME)
                self.assertEqual(header.get("SOAPBOX"), HOSTILE_SOAPBOX)
                self.assertEqual(self.text("receipt-sha256"), hashlib.sha256(path.read_bytes()).hexdigest())
                shown = [row for row in self.note_rows() if HOSTILE_PARTNER in row[2]]
                self.assertEqual(len(shown), 1, self.note_rows())
                self.assertEqual(shown[0][2], log.line(partner).strip())
                self.assertIn(HOSTILE_PARTNER.upper(), shown[0][1])
                self.follow(self.browser.find_element(By.ID, "receipt-link"))
                self.assert_sound(f"{lang} receipt of the hostile Cabrillo log")
                self.received(lang)
                self.assert_sound(f"{lang} logs received with the hostile log")

                # Its call and category markup: refused, and the reasons say them as they are.
                log = self.cabrillo(call).set("CALLSIGN", HOSTILE_CALL).set("CATEGORY", HOSTILE_CATEGORY)
                path = self.log_file("hostile-call.cbr", log.bytes())
                self.upload(lang, path)
                self.assertEqual(self.heading(), words["refused"])
                errors = self.errors()
                self.assertEqual(len(errors), 2, errors)
                self.assertIn(HOSTILE_CALL, errors[0])
                self.assertIn(HOSTILE_CATEGORY, errors[1])
                self.assertEqual(self.text("check-call"), HOSTILE_CALL)
                self.assertEqual(self.text("check-category"), HOSTILE_CATEGORY)
                self.assert_sound(f"{lang} hostile call and category")

                # An ADIF log that names no station, with markup typed into the form.
                path = self.log_file("no-call.adi", ARGS.example.read_bytes().replace(b"<STATION_CALLSIGN:6>UA3XYZ\n", b""))
                fields = {"call": HOSTILE_CLUB, "name": HOSTILE_NAME, "club": HOSTILE_CLUB,
                          "operators": HOSTILE_SOAPBOX[:60]}
                self.upload(lang, path, category="A-CW", fields=fields)
                self.assertEqual(self.heading(), words["refused"])
                self.assertEqual(self.text("check-call"), HOSTILE_CLUB.upper())
                self.assertEqual(len(self.errors()), 1, self.errors())
                self.assertIn(HOSTILE_CLUB.upper(), self.errors()[0])
                self.assert_sound(f"{lang} hostile form fields, refused")

                # The same fields with a log that names its station: accepted.
                call = {"en": "UA3HOF", "ru": "RA3HOF"}[lang]
                path = self.log_file(f"{call}.adi", adif_of(call))
                fields = {"name": HOSTILE_NAME, "club": HOSTILE_CLUB, "email": "a@b.example"}
                self.upload(lang, path, category="B-SSB", fields=fields)
                self.assertEqual(self.heading(), words["accepted"], self.errors())
                self.assertEqual(self.text("receipt-category"), "B-SSB")
                self.assert_sound(f"{lang} hostile form fields, accepted")

    def test_a_second_upload_is_version_2_and_the_received_list_follows(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                words = WORDS[lang]
                call = {"en": "UA3VER", "ru": "RA3VER"}[lang]
                first_path = self.log_file(f"{call}-1.cbr", self.cabrillo(call).bytes())
                before = utc_second()
                self.upload(lang, first_path)
                first = self.assert_receipt(lang, call, first_path, "A-CW", 1, before, utc_second())
                listed = self.received(lang)
                self.assertEqual(listed[call], [call, "A-CW", first["receipt-time"], first["receipt-qsos"], "1"])

                # The corrected log comes in a later second, so its time shows as its own.
                deadline = time.monotonic() + 3
                while utc_second() <= first["receipt-time"] and time.monotonic() < deadline:
                    time.sleep(0.05)
                second_path = self.log_file(f"{call}-2.cbr", self.cabrillo(call).set("CATEGORY", "B-SSB")
                                            .without_last_qsos(5).bytes())
                before = utc_second()
                self.upload(lang, second_path)
                second = self.assert_receipt(lang, call, second_path, "B-SSB", 2, before, utc_second())
                self.assertIn(words["version"].format(version=2), self.main_text())
                self.assertNotEqual(second["receipt-code"], first["receipt-code"])
                self.assertGreater(second["receipt-time"], first["receipt-time"])
                self.assertEqual(int(first["receipt-qsos"]) - int(second["receipt-qsos"]), 5)
                versions = [first["receipt-sha256"], second["receipt-sha256"]]
                self.assertEqual([row[4] for row in self.rows("versions")], versions)
                self.assert_sound(f"{lang} version 2 of {call}")

                self.follow(self.browser.find_element(By.ID, "receipt-link"))
                self.assert_receipt_page(lang, second, versions)
                if lang == "en":
                    self.screenshot("robot-receipt.png")
                # Version 1 stays, with its own receipt, which only its sender
                # knows: the later version's page does not link it.
                self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, "#versions a"), [])
                self.assertNotIn(first["receipt-code"], self.browser.page_source)
                self.open(f"/receipt/{first['receipt-code']}", lang)
                self.assert_receipt_page(lang, first, versions)
                self.assert_sound(f"{lang} version 1 of {call}")

                after = self.received(lang)
                self.assertEqual(after[call], [call, "B-SSB", second["receipt-time"], second["receipt-qsos"], "2"])
                self.assertEqual(set(after), set(listed))
                self.assertEqual({c: r for c, r in after.items() if c != call},
                                 {c: r for c, r in listed.items() if c != call})

                # The same form sent again (a retry) is not a version 3.
                self.upload(lang, second_path)
                self.assertEqual(self.facts(), second)
                self.assertEqual(self.received(lang)[call], after[call])

    def test_check_only_stores_nothing(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                words = WORDS[lang]
                # A call with an entry, whose corrected log is then only checked.
                stored = {"en": "UA3CHS", "ru": "RA3CHS"}[lang]
                self.upload(lang, self.log_file(f"{stored}.adi", adif_of(stored)), category="A-CW")
                entry = self.facts()
                before = self.received(lang)
                count = self.text("received-count")

                call = {"en": "UA3CHK", "ru": "RA3CHK"}[lang]
                path = self.log_file(f"{call}.adi", adif_of(call))
                self.upload(lang, path, category="C-SSB", button="check")
                self.assertEqual(self.heading(), words["checked"])
                self.assertEqual(self.text("check-only"), words["check only"])
                for absent in ("receipt", "receipt-link", "errors", "versions"):
                    self.assertFalse(self.present(absent), absent)
                report = self.score(path)
                self.assertEqual(self.text("check-call"), call)
                self.assertEqual(self.text("check-category"), "C-SSB")
                self.assertEqual(self.text("check-qsos"), str(report["qsos"]))
                self.assertEqual(self.text("check-score"), str(report["score"]))
                self.assertGreater(len(self.note_rows()), 0)
                self.assert_sound(f"{lang} check only")
                self.assertEqual(self.received(lang), before)
                self.assertEqual(self.text("received-count"), count)
                self.assertNotIn(call, before)

                # Checking a new version of a stored call leaves its entry as it was.
                path = self.log_file(f"{stored}-checked.adi", adif_of(stored, drop_last=3))
                self.upload(lang, path, category="B-CW", button="check")
                self.assertEqual(self.text("check-only"), words["check only"])
                self.assertEqual(self.text("check-qsos"), str(int(entry["receipt-qsos"]) - 3))
                self.assertEqual(self.received(lang), before)
                self.open(f"/receipt/{entry['receipt-code']}", lang)
                self.assert_receipt_page(lang, entry, [entry["receipt-sha256"]])

    def test_after_the_deadline_there_is_no_form(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                self.open("/", lang, robot=self.closed_robot)
                self.assertEqual(self.heading(), WORDS[lang]["closed"])
                self.assertIn(CLOSED_SINCE, self.text("closed"))
                self.assertEqual(self.browser.find_elements(By.TAG_NAME, "form"), [])
                for absent in ("log", "category", "submit", "check", "deadline"):
                    self.assertFalse(self.present(absent), absent)
                self.assert_sound(f"{lang} closed form")
        # The open robot's form still says when it closes.
        self.open("/", "en")
        self.assertIn(OPEN_UNTIL, self.text("deadline"))

    def test_the_language_comes_from_the_browser_and_the_switch_link(self):
        agent = self.browser.execute_script("return navigator.userAgent")
        try:
            self.browser.execute_cdp_cmd("Network.setUserAgentOverride",
                                         {"userAgent": agent, "acceptLanguage": "ru-RU,ru;q=0.9,en;q=0.5"})
            for lang, chosen in ((None, "ru"), ("en", "en"), ("ru", "ru")):
                self.open("/", lang)
                self.assertEqual(self.heading(), WORDS[chosen]["form"])
                self.assertEqual(self.browser.execute_script("return document.documentElement.lang"), chosen)
                self.assertEqual(self.browser.find_element(By.NAME, "lang").get_attribute("value"), chosen)
            # Every link to the robot's own pages keeps the language; the form
            # links to the other pages, not to itself.
            self.open("/")
            links = [a.get_attribute("href") for a in self.browser.find_elements(By.CSS_SELECTOR, "nav a")]
            self.assertEqual(links, [self.robot.url("/received?lang=ru"), self.robot.url("/?lang=en")])
            self.open("/received")
            links = [a.get_attribute("href") for a in self.browser.find_elements(By.CSS_SELECTOR, "nav a")]
            self.assertEqual(links, [self.robot.url("/?lang=ru"), self.robot.url("/received?lang=ru"),
                                     self.robot.url("/received?lang=en")])
            # A Russian browser's upload answers in Russian without any ?lang.
            path = self.log_file("RA3LNG.adi", adif_of("RA3LNG"))
            browser = self.open("/")
            browser.find_element(By.ID, "log").send_keys(str(path.resolve()))
            Select(browser.find_element(By.ID, "category")).select_by_visible_text("A-CW")
            self.follow(browser.find_element(By.ID, "check"))
            self.assertEqual(self.heading(), WORDS["ru"]["checked"])
            # The switch link goes there and back.
            for lang in ("en", "ru", "en"):
                switch = self.browser.find_element(By.ID, "language")
                self.assertEqual(switch.get_attribute("hreflang"), lang)
                self.follow(switch)
                self.assertEqual(self.browser.execute_script("return document.documentElement.lang"), lang)
                self.assertEqual(self.heading(), WORDS[lang]["form"])
            self.assert_clean_console("language switch")
        finally:
            self.browser.execute_cdp_cmd("Network.setUserAgentOverride", {"userAgent": agent, "acceptLanguage": "en"})
        self.open("/")
        self.assertEqual(self.heading(), WORDS["en"]["form"])

    def test_the_pages_work_without_scripts(self):
        browser = chromium(scripts=False)
        try:
            # Scripts are really off: the sort script would mark the headers.
            self.received(browser=browser)
            self.assertEqual(browser.find_elements(By.CSS_SELECTOR, "#received th.sortable"), [])
            self.assertGreater(len(browser.find_elements(By.CSS_SELECTOR, "#received th")), 0)
            uploads = {"en": ("UA3NJS", lambda call: self.cabrillo(call).bytes(), "cbr", None),
                       "ru": ("RA3NJS", adif_of, "adi", "D-MIX")}
            for lang, (call, make, extension, category) in uploads.items():
                with self.subTest(lang=lang):
                    path = self.log_file(f"{call}.{extension}", make(call))
                    before = utc_second()
                    self.upload(lang, path, category=category, browser=browser)
                    facts = self.assert_receipt(lang, call, path, category or "A-CW", 1, before, utc_second(),
                                                browser=browser)
                    self.follow(browser.find_element(By.ID, "receipt-link"), browser)
                    self.assert_receipt_page(lang, facts, [facts["receipt-sha256"]], browser=browser)
                    self.assert_clean_console(f"{lang} receipt without scripts", browser)
                    self.assertEqual(self.received(lang, browser)[call][4], "1")
                    # Check only, and the switch link, work as well.
                    self.upload(lang, path, category=category, button="check", browser=browser)
                    self.assertEqual(self.text("check-only", browser), WORDS[lang]["check only"])
                    self.follow(browser.find_element(By.ID, "language"), browser)
                    self.assertEqual(self.heading(browser), WORDS[OTHER[lang]]["form"])
        finally:
            browser.quit()

    def test_no_page_needs_sideways_scrolling_on_a_phone(self):
        same_pages_as_without_nginx()
        faults = []

        def measure(page):
            # "The whole report" opened too, as an entrant reading it does.
            self.browser.execute_script("document.querySelectorAll('details').forEach(function (d) { d.open = true; });")
            width = self.browser.execute_script("""
                return [document.documentElement.scrollWidth, window.innerWidth,
                        Array.from(document.querySelectorAll("main *")).filter(function (e) {
                          return !e.closest(".scroll") && e.scrollWidth > e.clientWidth + 1 &&
                                 getComputedStyle(e).overflowX === "visible"; }).map(function (e) {
                          return e.tagName.toLowerCase() + (e.id ? "#" + e.id : "") + " " + e.scrollWidth + "px"; })];""")
            if width[0] > width[1]:
                faults.append(f"{page}: {width[0]} px in a {width[1]} px window, past its box: {', '.join(width[2])}")

        def broken_words(page):
            # A receipt's facts are what an entrant copies or reads out: the
            # code, the call, the score, "Version 2" may wrap between words
            # but never inside one. Only the SHA-256 is too long for a phone.
            broken = self.browser.execute_script("""
                var broken = [];
                document.querySelectorAll("dl.key dd:not(#receipt-sha256)").forEach(function (dd) {
                  var node = dd.firstChild, word = /\\S+/g, found;
                  while (node && (found = word.exec(node.textContent))) {
                    var range = document.createRange();
                    range.setStart(node, found.index);
                    range.setEnd(node, found.index + found[0].length);
                    var tops = new Set(Array.from(range.getClientRects()).map(function (r) { return Math.round(r.top); }));
                    if (tops.size > 1) broken.push(dd.id + " " + JSON.stringify(found[0]) + " on " + tops.size + " lines");
                  }
                });
                return broken;""")
            if broken:
                faults.append(f"{page}: words broken inside: {', '.join(broken)}")

        self.assertEqual(self.browser.execute_script("return window.innerWidth"), PHONE[0])
        good = self.log_file("RA3FIT.adi", adif_of("RA3FIT"))
        for lang in LANGUAGES:
            self.open("/", lang)
            measure(f"{lang} form")
            self.open("/", lang, robot=self.closed_robot)
            measure(f"{lang} closed form")
            self.upload(lang, good, category="A-CW", button="check")
            measure(f"{lang} check only")
            broken_words(f"{lang} check only")
            self.upload(lang, good)
            measure(f"{lang} refused (no category)")
            self.upload(lang, self.log_file("notes.txt", b"no log here\n"))
            measure(f"{lang} refused (not a log)")
            self.upload(lang, good, category="A-CW")
            self.assertTrue(self.present("receipt"), self.errors())
            measure(f"{lang} accepted")
            broken_words(f"{lang} accepted")
            self.follow(self.browser.find_element(By.ID, "receipt-link"))
            measure(f"{lang} receipt")
            broken_words(f"{lang} receipt")
            self.received(lang)
            measure(f"{lang} logs received")
        self.assertEqual(faults, [], "\n".join(faults))

    def test_the_robots_own_messages_are_in_russian_on_russian_pages(self):
        same_pages_as_without_nginx()
        # The reasons a log is refused are the robot's own words to the
        # entrant, not the checker's notes: on a Russian page they are Russian.
        cases = {
            "no category": self.log_file("RA3TRN.adi", adif_of("RA3TRN")),
            "not a log": self.log_file("notes.txt", b"no log here\n"),
            "unknown category": self.log_file("RA3TRN.cbr", self.cabrillo("RA3TRN").set("CATEGORY", "SO").bytes()),
        }
        english = []
        for case, path in cases.items():
            self.upload("ru", path)
            self.assertEqual(self.heading(), WORDS["ru"]["refused"])
            for error in self.errors():
                if not re.search("[а-яё]", error, re.IGNORECASE):
                    english.append(f"{case}: {error}")
        self.assertEqual(english, [], "\n".join(english))


# Latin words a Russian page may hold: the names and terms it writes as they
# are (codes in capitals, such as CW, ADIF or UA3XYZ, are names too).
RUSSIAN_PAGE_NAMES = {"Cabrillo", "velmora", "Word", "Excel", "OpenDocument", "LibreOffice", "zip", "kHz",
                      "multipart/form-data", "Content-Length", "super-check", "add-member", "remove-member",
                      "set-password", "serve", "--smtp", "--contact"}
LATIN_RUN = re.compile(r"[A-Za-z0-9_./-]+")
WIDTHS = {"desktop": (1280, 900), "phone": PHONE}


def english_words(text):
    """The words of `text` a Russian reader would read as English."""
    found = []
    for word in LATIN_RUN.findall(text):
        word = word.rstrip(".-/").lstrip(".")
        if re.search("[a-z]", word) and not word.startswith("/") and word not in RUSSIAN_PAGE_NAMES:
            found.append(word)
    return found


class EveryPageAtBothWidths(PageHelpers, unittest.TestCase):
    """Every page of the robot and the desk, 1280 and 390 pixels wide, in both
    languages: no link, button, field, cell or figure lies outside the window,
    and a Russian page holds no English word (but in the entrants' and the
    members' own texts, marked translate="no"). And the pages' next steps: a
    refusal the form can mend sends the same log again with the field it
    lacked; a log only checked is submitted from its check's page."""

    MEMBER, PASSWORD = "olga", "the committee's other secret"

    @classmethod
    def setUpClass(cls):
        same_pages_as_without_nginx()
        work = ARGS.work
        cls.logs = work / "pages-logs"
        cls.logs.mkdir()
        cabrillo = work / "pages-UA3XYZ.cbr"
        run(ARGS.velmora, "score", ARGS.example, *PERIOD, "--cabrillo", cabrillo, "--category", "A-CW",
            "--name", "Ivan Petrov")
        cls.cabrillo_base = cabrillo.read_bytes().decode("utf-8")
        cls.addClassCleanup(finish_all)
        cls.robot = Robot("pages", OPEN_UNTIL, ["--contact", "committee@velmora.example"])
        cls.closed_robot = Robot("closed-pages", CLOSED_SINCE, ["--contact", "committee@velmora.example"])
        added = subprocess.run([str(ARGS.velmora), "serve", "--data", str(ARGS.work / "pages-data"), "add-member",
                                cls.MEMBER], input=(cls.PASSWORD + "\n").encode(), capture_output=True, timeout=60)
        assert added.returncode == 0, added.stderr.decode()
        logs = ARGS.work / "pages-contest"
        run(ARGS.simulator, logs, 12, 600, 5)
        run(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "submit-logs.py",
            f"http://127.0.0.1:{cls.robot.port}/", *sorted(logs.iterdir()), "--category", "A-CW", "--quiet")
        cls.browser = chromium()
        cls.addClassCleanup(cls.browser.quit)

    def setUp(self):
        self.browser.get_log("browser")

    def go(self, path, lang):
        return self.open(path, lang)

    def sign_in(self):
        self.go("/desk/sign-in", "en")
        self.browser.find_element(By.ID, "name").send_keys(self.MEMBER)
        self.browser.find_element(By.ID, "password").send_keys(self.PASSWORD)
        self.follow(self.browser.find_element(By.ID, "sign-in"))

    def off_screen(self):
        """What of the open page lies outside the window's width."""
        self.browser.execute_script("document.querySelectorAll('details').forEach(function (d) { d.open = true; });")
        return self.browser.execute_script("""
            var width = window.innerWidth, out = [];
            document.querySelectorAll("a, button, input, select, textarea, td, th, dd, dt, code, h1, h2, h3, p, li")
              .forEach(function (e) {
                if (e.type === "hidden" || e.closest("pre")) return;
                var r = e.getBoundingClientRect();
                if (r.width === 0 && r.height === 0) return;
                if (r.left < -1 || r.right > width + 1) {
                  out.push(e.tagName.toLowerCase() + (e.id ? "#" + e.id : "") + " '" +
                           e.textContent.trim().slice(0, 30) + "' " + Math.round(r.left) + ".." + Math.round(r.right));
                }
              });
            return out;""")

    def russian_page_english(self):
        """The English words of the open page's own text: what the page says, not what it quotes."""
        text = self.browser.execute_script("""
            var walker = document.createTreeWalker(document.body, NodeFilter.SHOW_TEXT), parts = [], node;
            while ((node = walker.nextNode())) {
              var parent = node.parentElement;
              if (!parent || parent.closest("[translate=no], script, style")) continue;
              parts.push(node.textContent);
            }
            return parts.join(" ");""")
        return english_words(text)

    def measure(self, page, lang, faults):
        for fault in self.off_screen():
            faults.append(f"{page}: off-screen: {fault}")
        if lang == "ru":
            words = self.russian_page_english()
            if words:
                faults.append(f"{page}: English on a Russian page: {sorted(set(words))}")

    def test_every_page_fits_the_window_and_speaks_one_language(self):
        faults = []
        good = self.log_file("RA3WID.cbr", self.cabrillo("RA3WID").bytes())
        noisy = self.cabrillo("RA3NSY")
        for line in noisy.qso_lines()[:1]:
            for _ in range(30):  # the same QSO again and again: more notes than a page shows
                noisy.lines.insert(line, noisy.line(line))
        noisy_path = self.log_file("RA3NSY.cbr", noisy.bytes())
        no_category = self.log_file("RA3MND.adi", adif_of("RA3MND"))
        self.sign_in()
        self.go("/desk/runs", "en")
        self.follow(self.browser.find_element(By.ID, "check-now"))
        WebDriverWait(self.browser, 120).until(lambda b: b.find_elements(By.CSS_SELECTOR, "button.publish"))
        self.follow(self.browser.find_element(By.CSS_SELECTOR, "button.publish"))
        for width_name, size in WIDTHS.items():
            self.browser.set_window_size(*size)
            self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                         {"width": size[0], "height": size[1], "deviceScaleFactor": 1,
                                          "mobile": False})
            try:
                for lang in LANGUAGES:
                    where = f"{width_name} {lang}"
                    pages = ["/received", "/results/", "/desk", "/desk/entry/RA3WID",
                             "/desk/runs", "/desk/appeals", "/desk/mail", "/desk/late", "/desk/members", "/desk/sign-in",
                             "/no/such/page"]
                    self.go("/", lang)
                    self.measure(f"{where} form", lang, faults)
                    # The answers to uploads: checked, refused with a next step, accepted, its receipt.
                    self.pages_upload(lang, noisy_path, "A-CW", "check")
                    self.measure(f"{where} check of a noisy log", lang, faults)
                    self.pages_upload(lang, no_category, None, "submit")
                    self.measure(f"{where} refused for its category", lang, faults)
                    self.pages_upload(lang, good, "A-CW", "submit")
                    self.measure(f"{where} accepted", lang, faults)
                    self.follow(self.browser.find_element(By.ID, "receipt-link"))
                    self.measure(f"{where} receipt", lang, faults)
                    # The entrant's own report in the published results, from the receipt.
                    self.follow(self.browser.find_element(By.ID, "open-report"))
                    self.measure(f"{where} own report", lang, faults)
                    for path in pages:
                        self.go(path, lang)
                        self.measure(f"{where} {path}", lang, faults)
                    # An entrant's published page, reached from the results.
                    self.go("/results/", lang)
                    self.follow(self.browser.find_element(By.CSS_SELECTOR, "table.results td a"))
                    self.measure(f"{where} an entrant's results", lang, faults)
                    self.open("/", lang, robot=self.closed_robot)
                    self.measure(f"{where} closed form", lang, faults)
                    if ARGS.screenshots and lang == "en":
                        for path, name in (("/desk/runs", "desk-runs"), ("/desk/entry/RA3WID", "desk-entry")):
                            self.go(path, lang)
                            self.screenshot_at(f"{name}-{size[0]}.png", size[0])
            finally:
                self.browser.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})
                self.browser.set_window_size(*PHONE)
        self.assertEqual(faults, [], "\n".join(faults))

    def pages_upload(self, lang, path, category, button):
        browser = self.go("/", lang)
        browser.find_element(By.ID, "log").send_keys(str(path.resolve()))
        if category:
            Select(browser.find_element(By.ID, "category")).select_by_visible_text(category)
        return self.follow(browser.find_element(By.ID, button))

    def screenshot_at(self, name, width):
        height = min(self.browser.execute_script("return document.documentElement.scrollHeight"), TALLEST_SCREENSHOT)
        self.browser.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                     {"width": width, "height": height, "deviceScaleFactor": 1, "mobile": False})
        self.browser.save_screenshot(str(ARGS.screenshots / name))

    def test_a_refusal_the_form_can_mend_sends_the_same_log_again(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                call = {"en": "RA3MEN", "ru": "RA3MRU"}[lang]
                path = self.log_file(f"{call}.adi", adif_of(call))
                self.pages_upload(lang, path, None, "submit")
                self.assertEqual(self.heading(), WORDS[lang]["refused"])
                # The field it lacks is on the page; the file is not chosen again.
                self.assertTrue(self.present("mend"))
                self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, "#mend input[type=file]"), [])
                Select(self.browser.find_element(By.CSS_SELECTOR, "#mend select")).select_by_visible_text("B-CW")
                self.follow(self.browser.find_element(By.ID, "send-again"))
                self.assertEqual(self.heading(), WORDS[lang]["accepted"], self.errors())
                self.assertEqual(self.text("receipt-category"), "B-CW")
                self.assertEqual(self.text("receipt-sha256"), hashlib.sha256(path.read_bytes()).hexdigest())

    def test_a_log_only_checked_is_submitted_from_its_page(self):
        for lang in LANGUAGES:
            with self.subTest(lang=lang):
                call = {"en": "RA3CHE", "ru": "RA3CHR"}[lang]
                path = self.log_file(f"{call}.cbr", self.cabrillo(call).bytes())
                self.pages_upload(lang, path, None, "check")
                self.assertEqual(self.text("check-only"), WORDS[lang]["check only"])
                self.follow(self.browser.find_element(By.ID, "submit-this"))
                self.assertEqual(self.heading(), WORDS[lang]["accepted"], self.errors())
                self.assertEqual(self.text("receipt-sha256"), hashlib.sha256(path.read_bytes()).hexdigest())

    def test_after_the_deadline_the_page_says_whom_to_write_to(self):
        for lang in LANGUAGES:
            self.open("/", lang, robot=self.closed_robot)
            self.assertEqual(self.heading(), WORDS[lang]["closed"])
            link = self.browser.find_element(By.ID, "contact-link")
            self.assertEqual(link.get_attribute("href"), "mailto:committee@velmora.example")
            # No link back to the page itself (but the switch to the other language).
            self.assertEqual([a.get_attribute("href") for a in self.browser.find_elements(By.CSS_SELECTOR, "nav.top a")
                              if a.get_attribute("href").split("?")[0].endswith("/") and a.get_attribute("id") != "language"],
                             [])


class CommitteeDesk(unittest.TestCase):
    """The committee's desk in the browser: a member added with `velmora serve
    add-member` signs in (after a wrong password is refused), finds an
    entrant's upload in the table, downloads its original and gets the very
    bytes sent; a form sent without its CSRF token changes nothing; after
    signing out the desk is closed again."""

    MEMBER, PASSWORD = "ivan", "the committee's secret"

    @classmethod
    def setUpClass(cls):
        cls.addClassCleanup(finish_all)
        # Serving makes the database; the member is added to it.
        cls.robot = Robot("desk", OPEN_UNTIL)
        added = subprocess.run([str(ARGS.velmora), "serve", "--data", str(ARGS.work / "desk-data"), "add-member",
                                cls.MEMBER], input=(cls.PASSWORD + "\n").encode(), capture_output=True, timeout=60)
        assert added.returncode == 0, added.stderr.decode()
        # A simulated contest of 20 stations, uploaded as entrants would.
        logs = ARGS.work / "desk-contest"
        run(ARGS.simulator, logs, 20, 1000, 11)
        run(pathlib.Path(__file__).resolve().parents[2] / "scripts" / "submit-logs.py",
            f"http://127.0.0.1:{cls.robot.port}/", *sorted(logs.iterdir()), "--category", "A-MIX", "--quiet")
        cls.browser = chromium()
        cls.addClassCleanup(cls.browser.quit)
        cls.downloads = ARGS.work / "desk-downloads"
        cls.downloads.mkdir()
        cls.browser.execute_cdp_cmd("Browser.setDownloadBehavior",
                                    {"behavior": "allow", "downloadPath": str(cls.downloads)})

    open = RobotPages.open
    follow = RobotPages.follow
    upload = RobotPages.upload
    heading = RobotPages.heading
    text = RobotPages.text

    def sign_in(self, password):
        self.browser.find_element(By.ID, "name").clear()
        self.browser.find_element(By.ID, "name").send_keys(self.MEMBER)
        self.browser.find_element(By.ID, "password").send_keys(password)
        self.follow(self.browser.find_element(By.ID, "sign-in"))

    def test_a_member_signs_in_finds_the_entry_and_downloads_its_original(self):
        example = ARGS.example.read_bytes()
        self.upload("en", ARGS.example, category="A-CW")
        self.assertEqual(self.heading(), WORDS["en"]["accepted"])

        self.open("/desk", "en")
        self.assertEqual(self.heading(), "VELMORA: committee sign-in")
        self.assertEqual(self.text("message"), "This page is for the contest committee: sign in first.")
        self.sign_in("not the secret")
        self.assertEqual(self.text("message"), "Wrong name or password.")
        self.sign_in(self.PASSWORD)
        self.assertEqual(self.heading(), "VELMORA: entries")
        self.assertEqual(self.text("member"), f"Signed in as {self.MEMBER}")
        cookie = self.browser.get_cookies()[0]
        self.assertEqual((cookie["httpOnly"], cookie["sameSite"]), (True, "Strict"))
        self.assertEqual(cookie["secure"], bool(ARGS.nginx), "Secure exactly when served over HTTPS")

        self.follow(self.browser.find_element(By.LINK_TEXT, "UA3XYZ"))
        self.assertEqual(self.heading(), "VELMORA: entry of UA3XYZ")
        self.browser.find_element(By.CSS_SELECTOR, "a.original").click()
        saved = self.downloads / "UA3XYZ-v1.adi"
        deadline = time.monotonic() + PAGE_SECONDS
        while not saved.exists() and time.monotonic() < deadline:
            time.sleep(0.2)
        self.assertTrue(saved.exists(), f"no download: {list(self.downloads.iterdir())}")
        self.assertEqual(hashlib.sha256(saved.read_bytes()).hexdigest(), hashlib.sha256(example).hexdigest())
        self.assertEqual(self.heading(), "VELMORA: entry of UA3XYZ", "the original was shown, not downloaded")

        # A category changed with its reason, found in the trail; the versions stay as sent.
        self.assertEqual(self.text("no-changes"), "No changes: the entry stands as entered.")
        Select(self.browser.find_element(By.ID, "new-category")).select_by_visible_text("A-MIX")
        self.browser.find_element(By.ID, "category-reason").send_keys("<b>SSB QSOs</b> in the log")
        self.follow(self.browser.find_element(By.CSS_SELECTOR, "#category button"))
        self.assertEqual(self.heading(), "VELMORA: entry of UA3XYZ")
        self.assertEqual(self.text("ruling-category"), "A-MIX")
        trail = [[cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                 for row in self.browser.find_elements(By.CSS_SELECTOR, "#trail tbody tr")]
        self.assertEqual(len(trail), 1, trail)
        self.assertEqual(trail[0][2:], [self.MEMBER, "category A-CW -> A-MIX", "<b>SSB QSOs</b> in the log"])
        versions = self.browser.find_elements(By.CSS_SELECTOR, "#versions tbody tr td")
        self.assertEqual(versions[2].text, "A-CW", "the stored version keeps its category")

        # The cross-check from the desk, followed until done, then published.
        self.follow(self.browser.find_element(By.ID, "checks"))
        self.assertEqual(self.heading(), "VELMORA: checks and results")
        self.follow(self.browser.find_element(By.ID, "check-now"))
        # The page reloads itself while the check runs.
        WebDriverWait(self.browser, 120).until(lambda b: b.find_elements(By.CSS_SELECTOR, "a.results"))
        self.follow(self.browser.find_element(By.CSS_SELECTOR, "button.publish"))
        self.assertIn("/results/", self.text("published"))
        self.assertIn("preliminary, appeals until", self.text("published"), "preliminary unless chosen otherwise")
        self.open("/desk/runs/" + self.browser.find_element(By.CSS_SELECTOR, "#runs td code").text + "/index.html")
        desk_results = self.browser.find_element(By.TAG_NAME, "main").text
        self.open("/desk/runs", "en")

        # The sign-out form with its token taken out, as a forged form would come.
        self.browser.execute_script("document.querySelector('input[name=csrf]').remove()")
        self.follow(self.browser.find_element(By.ID, "sign-out"))
        self.assertEqual(self.heading(), "VELMORA: the form has expired")
        self.open("/desk", "ru")
        self.assertEqual(self.heading(), "VELMORA: отчёты участников", "the refused form ended the session")
        self.follow(self.browser.find_element(By.ID, "sign-out"))
        self.assertEqual(self.heading(), "VELMORA: вход для судейской коллегии")
        self.open("/desk", "en")
        self.assertEqual(self.text("message"), "This page is for the contest committee: sign in first.")

        # A visitor, signed out, reads the published results.
        self.open("/results")
        # The same page, with the way back to the form and the language switch above it.
        self.assertTrue(self.browser.find_element(By.TAG_NAME, "main").text.endswith(desk_results))
        self.assertIn("UA3XYZ", desk_results)
        self.assertTrue(self.text("publication").startswith("Preliminary results: the committee takes appeals until"))
        self.assertEqual(self.browser.find_elements(By.CSS_SELECTOR, "a.certificate"), [])

        # An entrant opens their report from their receipt and appeals a QSO that lost points.
        entrant_log = sorted((ARGS.work / "desk-contest").iterdir())[0]
        self.upload("en", entrant_log, category="A-MIX")
        self.follow(self.browser.find_element(By.ID, "receipt-link"))
        self.follow(self.browser.find_element(By.ID, "open-report"))
        report = self.browser.current_url.split("?")[0]
        self.assertIn("/report/", report)
        first = self.browser.find_element(By.CSS_SELECTOR, "#appeals div.appeal")
        appealed = first.find_element(By.TAG_NAME, "h3").text
        first.find_element(By.TAG_NAME, "textarea").send_keys("His log has me <b>two minutes</b> later.\nPlease check.")
        self.follow(first.find_element(By.CSS_SELECTOR, "button[value=appeal]"))
        self.assertEqual(self.text("done"), "Your appeal is received. The committee decides it after the deadline.")
        self.assertEqual(self.browser.find_element(By.CSS_SELECTOR, "#appeals .said").text,
                         "His log has me <b>two minutes</b> later.\nPlease check.")

        # The member upholds it at the desk; the entrant sees the decision.
        self.open("/desk", "en")
        self.sign_in(self.PASSWORD)
        self.follow(self.browser.find_element(By.ID, "appeals-link"))
        self.assertEqual(self.heading(), "VELMORA: appeals")
        row = self.browser.find_element(By.CSS_SELECTOR, "#appeals tbody tr.open")
        self.assertIn("His log has me <b>two minutes</b> later.", row.text)
        row.find_element(By.CSS_SELECTOR, "input[name=reason]").send_keys("the partner's log confirms it")
        self.follow(row.find_element(By.CSS_SELECTOR, "button.uphold"))
        self.assertTrue(self.text("done").startswith("Done: the decision is in the entry's trail"))
        self.open("/" + report.split("/", 3)[3], "ru")
        decided = self.browser.find_element(By.CSS_SELECTOR, "#appeals .appeal-state.upheld")
        self.assertEqual(decided.text, "Судейская коллегия удовлетворила апелляцию: the partner's log confirms it. "
                                       "QSO засчитывается со следующей проверки.")
        self.assertIn(appealed, decided.find_element(By.XPATH, "..").text)

        # The member checks again, and publishes that check as final; a visitor downloads a certificate.
        self.open("/desk/runs", "en")
        self.follow(self.browser.find_element(By.ID, "check-now"))
        WebDriverWait(self.browser, 120).until(
            lambda b: len(b.find_elements(By.CSS_SELECTOR, "#runs tbody tr")) == 2 and b.find_elements(By.CSS_SELECTOR, "a.results"))
        Select(self.browser.find_element(By.ID, "kind-0")).select_by_value("final")
        self.follow(self.browser.find_element(By.CSS_SELECTOR, "button.publish"))
        self.assertTrue(self.text("published").endswith(": final"), self.text("published"))
        # Every certificate of the check in one zip, for the committee.
        self.browser.find_element(By.CSS_SELECTOR, "#runs tr.published a.certificates-zip").click()
        deadline = time.monotonic() + 120
        zips = []
        while not zips and time.monotonic() < deadline:
            time.sleep(0.2)
            zips = [path for path in self.downloads.glob("certificates-*.zip")]
        self.assertEqual(len(zips), 1, f"no zip: {list(self.downloads.iterdir())}")
        with zipfile.ZipFile(zips[0]) as archive:
            names = archive.namelist()
            self.assertGreaterEqual(len(names), 20, names)
            self.assertTrue(all(name.endswith("-certificate.pdf") for name in names), names)
            self.assertTrue(archive.read(names[0]).startswith(b"%PDF"))
        self.follow(self.browser.find_element(By.ID, "sign-out"))
        self.open("/results", "ru")
        self.assertEqual(self.text("publication"), "Окончательные результаты.")
        link = self.browser.find_element(By.CSS_SELECTOR, "a.certificate")
        self.assertEqual(link.text, "PDF")
        front = self.robot.front  # through nginx: its own certificate
        tls = ssl.create_default_context(cafile=str(front.certificate)) if front else None
        with urllib.request.urlopen(link.get_attribute("href"), timeout=PAGE_SECONDS, context=tls) as answer:
            self.assertEqual(answer.headers["Content-Type"], "application/pdf")
            self.assertRegex(answer.headers["Content-Disposition"], r'^attachment; filename="[A-Z0-9_]+-certificate\.pdf"$')
            self.assertTrue(answer.read().startswith(b"%PDF"))


class ThroughNginx(unittest.TestCase):
    """What the proxy adds, over HTTPS on the deployment's own configuration."""

    @classmethod
    def setUpClass(cls):
        if not ARGS.nginx:
            raise unittest.SkipTest("no --nginx")
        cls.addClassCleanup(finish_all)
        cls.robot = Robot("nginx", OPEN_UNTIL)
        cls.front = cls.robot.front
        cls.tls = ssl.create_default_context(cafile=str(cls.front.certificate))

    def request(self, method, path, body=None, headers=None, plain=False):
        if plain:
            connection = http.client.HTTPConnection("127.0.0.1", self.front.http_port, timeout=PAGE_SECONDS)
        else:
            connection = http.client.HTTPSConnection("127.0.0.1", self.front.https_port, timeout=PAGE_SECONDS,
                                                     context=self.tls)
        try:
            if isinstance(body, list):  # chunked, as a client that does not know the length sends it
                connection.putrequest(method, path)
                for name, value in (headers or {}).items():
                    connection.putheader(name, value)
                connection.putheader("Transfer-Encoding", "chunked")
                connection.endheaders()
                for chunk in body:
                    connection.send(b"%x\r\n%s\r\n" % (len(chunk), chunk))
                connection.send(b"0\r\n\r\n")
            else:
                connection.request(method, path, body=body, headers=headers or {})
            response = connection.getresponse()
            return response.status, dict(response.getheaders()), response.read()
        finally:
            connection.close()

    def form(self, data, call="UA3XYZ"):
        boundary = "velmora-nginx-test"
        body = (f'--{boundary}\r\nContent-Disposition: form-data; name="category"\r\n\r\nA-CW\r\n'
                f'--{boundary}\r\nContent-Disposition: form-data; name="action"\r\n\r\ncheck\r\n'
                f'--{boundary}\r\nContent-Disposition: form-data; name="log"; filename="{call}.adi"\r\n'
                "Content-Type: application/octet-stream\r\n\r\n").encode() + data + f"\r\n--{boundary}--\r\n".encode()
        return body, {"Content-Type": f"multipart/form-data; boundary={boundary}"}

    def test_plain_http_is_sent_to_https(self):
        status, headers, _ = self.request("GET", "/received?lang=ru", plain=True)
        self.assertEqual(status, 301)
        self.assertTrue(headers["Location"].startswith("https://"), headers)
        self.assertTrue(headers["Location"].endswith("/received?lang=ru"), headers)
        status, headers, _ = self.request("GET", "/")
        self.assertEqual(status, 200)
        self.assertIn("max-age=", headers.get("Strict-Transport-Security", ""))
        self.assertEqual(headers.get("X-Frame-Options"), "DENY", "the robot's own headers pass through")

    def test_a_chunked_upload_reaches_the_robot_whole(self):
        body, headers = self.form(ARGS.example.read_bytes())
        # The robot alone refuses a body of unknown length; nginx reads it first.
        status, _, answer = self.request("POST", "/submit.json", [body[:1000], body[1000:]], headers)
        self.assertEqual(status, 200, answer[:500])
        self.assertEqual(json.loads(answer)["stored"], False)
        self.assertTrue(json.loads(answer)["accepted"])

    def test_a_body_over_the_limit_is_refused_before_the_robot(self):
        body, headers = self.form(b"x" * (7 * 1024 * 1024))
        status, _, _ = self.request("POST", "/submit", body, headers)
        self.assertEqual(status, 413)

    def test_uploads_over_the_rate_limit_are_told_to_wait(self):
        body, headers = self.form(b"<EOH>")
        statuses = [self.request("POST", "/submit.json", body, headers)[0] for _ in range(30)]
        self.assertIn(429, statuses, "30 uploads at once from one address all went through")
        self.assertEqual(statuses[0], 422, statuses)  # the first ones reach the robot, which refuses the log
        # Pages have their own, larger allowance.
        self.assertEqual(self.request("GET", "/received.json")[0], 200)


def main():
    global ARGS
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--screenshots", type=pathlib.Path)
    parser.add_argument("--nginx", type=pathlib.Path)
    parser.add_argument("--simulator", type=pathlib.Path, required=True)
    ARGS, rest = command_line(parser)
    if ARGS.nginx:
        ARGS.nginx = ARGS.nginx.resolve()
    else:
        # The proxy's own tests need the proxy; the layout of every page is the robot's, checked once, directly.
        rest = [*rest, "-k", "RobotPages", "-k", "CommitteeDesk", "-k", "EveryPageAtBothWidths"]
    if ARGS.screenshots:
        ARGS.screenshots = ARGS.screenshots.resolve()
        ARGS.screenshots.mkdir(parents=True, exist_ok=True)
    run_tests(ARGS.work, rest)


if __name__ == "__main__":
    main()
