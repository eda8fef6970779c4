#!/usr/bin/python3
"""The web pages of `velmora score --html` and `velmora check --html`, opened
in headless Chromium with scripts on, as a contester and the committee open
them: the charts are drawn and have a size, the tables carry the numbers of
the JSON output, nothing is logged to the console, a hostile log's texts are
shown as text and run nothing, and a phone-wide window needs no sideways
scrolling of the page.

  browser_test.py --velmora V --make-contest M --example LOG --work DIR [--screenshots DIR]
"""
import argparse
import json
import pathlib
import shutil
import subprocess
import sys
import unittest

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service
from selenium.webdriver.common.by import By

ARGS = None
PERIOD = ["--start", "2012-03-05 08:00", "--end", "2012-03-06 08:00"]

# Texts of a hostile log: each must reach the page as the very text.
HOSTILE_NAME = "</title><script>document.title='pwned'</script>"
HOSTILE_SOAPBOX = "<svg onload=alert(3)> & \"quotes\" 'single' {1} &amp; <!-- -->"
HOSTILE_CATEGORY = "B-SSB<script>alert(2)</script>"
HOSTILE_CALL = "UA3\"><IMG SRC=X ONERROR=ALERT(1)>"
HOSTILE_CABRILLO = f"""START-OF-LOG: 2.0
CONTEST: VELMORA
CALLSIGN: {HOSTILE_CALL}
CATEGORY: {HOSTILE_CATEGORY}
NAME: {HOSTILE_NAME}
SOAPBOX: {HOSTILE_SOAPBOX}
QSO:  3520 CW 2012-03-05 0800 UA3XYZ        599 001    <b>R1DG</b>   599 001
QSO:  3520 CW 2012-03-05 0801 UA3XYZ        599 002    R1DG&lt;     599 0<i>2
QSO: 14020 CW 2012-03-05 0802 UA3XYZ        599 003    R1DG          599 002
QSO: 14021 CW 2012-03-05 0803 UA3XYZ        599 004    UA9\xff\xfeZZ 599 003
END-OF-LOG:
"""

# Runs before any of the page's own scripts: whatever a page tries to
# pop up is noted instead.
TRAPS = """
window.__popups = [];
window.alert = window.confirm = window.prompt = function (m) { window.__popups.push(String(m)); };
"""


def run(*command):
    done = subprocess.run([str(part) for part in command], capture_output=True)
    if done.returncode != 0:
        raise AssertionError(f"{command} ended with {done.returncode}:\n{done.stdout.decode()}{done.stderr.decode()}")
    return done.stdout


class Pages(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        work = pathlib.Path(ARGS.work)
        shutil.rmtree(work, ignore_errors=True)
        work.mkdir(parents=True)
        cls.work = work
        velmora = ARGS.velmora
        # The example log, in both languages, and its JSON.
        run(velmora, "score", ARGS.example, *PERIOD, "--html", work / "score.html")
        run(velmora, "score", ARGS.example, *PERIOD, "--html", work / "score-ru.html", "--lang", "ru")
        cls.score_json = json.loads(run(velmora, "score", ARGS.example, *PERIOD, "--json"))
        # A hostile log scored alone.
        hostile = work / "hostile.log"
        hostile.write_bytes(HOSTILE_CABRILLO.encode("utf-8", "surrogateescape"))
        run(velmora, "score", hostile, "--html", work / "hostile.html")
        # The plug-in's entry of a Russian operator: its texts in Windows-1251.
        russian = work / "UA3XYZ.cbr"
        russian.write_bytes(("START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nNAME: Иван Петров\r\n"
                             "ADDRESS: Москва, ул. Ленина\r\nCATEGORY: A-CW\r\n"
                             "QSO:  3520 CW 2012-03-05 0800 UA3XYZ        599 001    UA1AAA        599 001\r\n"
                             "END-OF-LOG:\r\n").encode("cp1251"))
        run(velmora, "score", russian, "--html", work / "russian-name.html", "--lang", "ru")
        # A simulated contest with the hostile log among the others.
        logs = work / "logs"
        run(ARGS.make_contest, logs, 40, 3000, 11)
        shutil.copy(hostile, logs / "hostile.log")
        run(velmora, "check", logs, *PERIOD, "--out", work / "check", "--html")
        cls.results_json = json.loads((work / "check" / "results.json").read_text())
        run(velmora, "check", logs, *PERIOD, "--out", work / "check-ru", "--html", "--lang", "ru")

        options = Options()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                         "--window-size=1000,1400", "--lang=en"):
            options.add_argument(argument)
        options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
        cls.browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        cls.browser.execute_cdp_cmd("Page.addScriptToEvaluateOnNewDocument", {"source": TRAPS})

    @classmethod
    def tearDownClass(cls):
        cls.browser.quit()

    def open(self, path, width=1000):
        self.browser.set_window_size(width, 1400)
        self.browser.get(pathlib.Path(path).resolve().as_uri())
        self.assertEqual(self.browser.execute_script("return document.readyState"), "complete")
        return self.browser

    def assert_clean_console(self, page):
        messages = [entry for entry in self.browser.get_log("browser") if entry["level"] in ("SEVERE", "WARNING")]
        self.assertEqual(messages, [], f"console of {page}")

    def assert_nothing_injected(self, page):
        browser = self.browser
        self.assertEqual(browser.execute_script("return window.__popups"), [], page)
        self.assertEqual(browser.execute_script("return document.scripts.length"), 1, page)
        injected = browser.execute_script("""
            var found = [];
            document.querySelectorAll("img, iframe, object, embed, b, i, script:not(:last-of-type)").forEach(
                function (e) { found.push(e.outerHTML); });
            document.querySelectorAll("*").forEach(function (e) {
              for (var a of e.attributes) if (a.name.startsWith("on")) found.push(e.tagName + " " + a.name);
            });
            return found;""")
        self.assertEqual(injected, [], page)
        self.assertNotIn("pwned", browser.title)

    def assert_charts_drawn(self, page, charts=2):
        sizes = self.browser.execute_script("""
            return Array.from(document.querySelectorAll("svg.chart")).map(function (svg) {
              var box = svg.getBoundingClientRect();
              var marks = Array.from(svg.querySelectorAll("rect.bar, polyline.line")).filter(function (mark) {
                var b = mark.getBBox(); return b.width > 0 && b.height > 0; }).length;
              return [box.width, box.height, marks]; });""")
        self.assertEqual(len(sizes), charts, page)
        for width, height, marks in sizes:
            self.assertGreater(width, 200, page)
            self.assertGreater(height, 50, page)
            self.assertGreater(marks, 0, page)

    def table(self, selector):
        return self.browser.execute_script(f"""
            return Array.from(document.querySelectorAll("{selector} tr")).map(function (row) {{
              return Array.from(row.cells).map(function (cell) {{ return cell.textContent.trim(); }}); }});""")

    def test_score_page_shows_the_json_numbers_and_draws_its_charts(self):
        page = self.work / "score.html"
        self.open(page)
        self.assert_charts_drawn(page)
        report = self.score_json
        text = lambda id: self.browser.find_element(By.ID, id).text
        self.assertEqual(text("score"), str(report["score"]))
        self.assertEqual(text("score-without-repeats"), str(report["scoreWithoutRepeats"]))
        columns = ["qsos", "points", "regions", "dxcc", "bpsk31", "bpsk63", "bpsk125", "cw", "ssb"]
        rows = self.table("#summary tbody") + self.table("#summary tfoot")
        expected = [[band["band"]] + [str(band[c]) for c in columns] for band in report["bands"]]
        expected.append(["Total"] + [str(report["total"][c]) for c in columns])
        self.assertEqual(rows, expected)
        # The regions grid: 86 codes, and per band as many marked as the summary counts.
        self.assertEqual(len(self.table("#regions tbody")), 86)
        worked = self.table("#regions tfoot")[0][1:]
        self.assertEqual(worked, [str(band["regions"]) for band in report["bands"]])
        # Every refusal and repeat, each with the log's line.
        self.assertEqual(len(self.table("#refused tbody")), len(report["refused"]))
        self.assertEqual(len(self.table("#repeats tbody")), len(report["repeats"]))
        self.assertIn("record 21", self.browser.find_element(By.ID, "refused").text)
        self.assert_clean_console(page)
        self.assert_nothing_injected(page)
        if ARGS.screenshots:
            self.browser.set_window_size(1000, 2200)
            self.browser.save_screenshot(str(pathlib.Path(ARGS.screenshots) / "score-page.png"))

    def test_russian_page_carries_the_same_numbers_in_russian(self):
        page = self.work / "score-ru.html"
        self.open(page)
        self.assertEqual(self.browser.execute_script("return document.documentElement.lang"), "ru")
        self.assertIn("Сводка", self.browser.find_element(By.TAG_NAME, "main").text)
        self.assertEqual(self.table("#summary tfoot")[0][0], "Всего")
        self.assertEqual(self.browser.find_element(By.ID, "score").text, str(self.score_json["score"]))
        self.assert_charts_drawn(page)
        self.assert_clean_console(page)

    def test_hostile_log_is_shown_literally_and_runs_nothing(self):
        page = self.work / "hostile.html"
        self.open(page)
        self.assert_nothing_injected(page)
        shown = self.browser.find_element(By.TAG_NAME, "main").text
        for text in (HOSTILE_NAME, HOSTILE_CATEGORY, HOSTILE_SOAPBOX, "<B>R1DG</B>", "0<i>2"):
            self.assertIn(text, shown)
        self.assert_clean_console(page)

    def test_a_name_in_windows_1251_reads_as_russian(self):
        page = self.work / "russian-name.html"
        self.open(page)
        shown = self.browser.find_element(By.TAG_NAME, "main").text
        self.assertIn("Иван Петров", shown)
        self.assertIn("Москва, ул. Ленина", shown)
        self.assertNotIn("\ufffd", shown)
        self.assert_clean_console(page)

    def test_a_script_put_into_a_page_by_hand_is_blocked(self):
        # As if a text had slipped past the escaping: the policy names the
        # page's own script by its hash, so this one does not run, and the
        # page's own still sorts.
        page = self.work / "check" / "injected.html"
        html = (self.work / "check" / "index.html").read_text(encoding="utf-8")
        html = html.replace("</main>", "<script>window.__ran = 1; document.title = 'pwned';</script></main>", 1)
        page.write_text(html, encoding="utf-8")
        browser = self.open(page)
        self.assertIsNone(browser.execute_script("return window.__ran"))
        self.assertNotIn("pwned", browser.title)
        violations = [entry["message"] for entry in browser.get_log("browser")
                      if entry["level"] == "SEVERE" and "Content Security Policy" in entry["message"]]
        self.assertEqual(len(violations), 1, violations)
        header = browser.find_element(By.CSS_SELECTOR, "table.sortable th")
        header.click()
        self.assertEqual(header.get_attribute("aria-sort"), "descending")

    def test_results_page_per_category_matches_results_json(self):
        page = self.work / "check" / "index.html"
        self.open(page)
        entrants = {e["call"]: e for e in self.results_json["entrants"]}
        rows = []
        for section in self.browser.find_elements(By.CSS_SELECTOR, "section.category"):
            category = section.find_element(By.TAG_NAME, "h2").text.split(": ", 1)[1]
            for row in section.find_elements(By.CSS_SELECTOR, "tbody tr"):
                cells = [cell.text for cell in row.find_elements(By.TAG_NAME, "td")]
                entrant = entrants[cells[1]]
                # A log without a category (an ADIF file) is listed under "-".
                self.assertEqual(category, entrant["category"] or "-")
                self.assertEqual(cells[2:6], [str(entrant["claimed"]["qsos"]), str(entrant["claimed"]["score"]),
                                              str(entrant["checked"]["qsos"]), str(entrant["checked"]["score"])])
                rows.append(cells)
            scores = [int(r[5]) for r in rows if (entrants[r[1]]["category"] or "-") == category]
            self.assertEqual(scores, sorted(scores, reverse=True), category)
        self.assertEqual(sorted(r[1] for r in rows), sorted(entrants))
        self.assertIn(HOSTILE_CATEGORY, [e["category"] for e in entrants.values()])
        self.assert_clean_console(page)
        self.assert_nothing_injected(page)
        if ARGS.screenshots:
            self.browser.set_window_size(1000, 1400)
            self.browser.save_screenshot(str(pathlib.Path(ARGS.screenshots) / "results-page.png"))
        # A click on a column's title sorts by it; a second click turns the order round.
        table = self.browser.find_element(By.CSS_SELECTOR, "section.category table")
        header = table.find_elements(By.TAG_NAME, "th")[1]
        calls = lambda: [row.find_elements(By.TAG_NAME, "td")[1].text
                         for row in table.find_elements(By.CSS_SELECTOR, "tbody tr")]
        header.click()
        self.assertEqual(calls(), sorted(calls(), reverse=True))
        header.click()
        self.assertEqual(calls(), sorted(calls()))

    def test_every_entrant_page_opens_from_its_link_with_its_charts(self):
        page = self.work / "check" / "index.html"
        self.open(page)
        links = [(a.text, a.get_attribute("href"))
                 for a in self.browser.find_elements(By.CSS_SELECTOR, "table.results a")]
        entrants = {e["call"]: e for e in self.results_json["entrants"]}
        self.assertEqual(sorted(call for call, _ in links), sorted(entrants))
        flagged = 0
        for call, link in links:
            self.browser.get(link)
            self.assertEqual(self.browser.find_element(By.TAG_NAME, "h1").text, "VELMORA: the cross-check of " + call)
            self.assertEqual(self.browser.find_element(By.ID, "checked-score").text,
                             str(entrants[call]["checked"]["score"]))
            self.assert_nothing_injected(link)
            self.assert_clean_console(link)
            self.assert_charts_drawn(link)
            flagged += len(self.table("#flagged tbody"))
            back = self.browser.find_element(By.LINK_TEXT, "All results").get_attribute("href")
            self.assertEqual(back, pathlib.Path(page).resolve().as_uri())
        self.assertGreater(flagged, 0)
        if ARGS.screenshots:
            busiest = max(self.results_json["entrants"], key=lambda e: e["outcomes"]["notInLog"] +
                          e["outcomes"]["bustedCall"] + e["outcomes"]["bustedExchange"])
            self.open(self.work / "check" / (busiest["call"] + ".html"))
            self.browser.set_window_size(1000, 1800)
            self.browser.save_screenshot(str(pathlib.Path(ARGS.screenshots) / "entrant-page.png"))

    def test_russian_results_and_entrant_pages(self):
        page = self.work / "check-ru" / "index.html"
        self.open(page)
        self.assertEqual(self.browser.execute_script("return document.documentElement.lang"), "ru")
        self.assertEqual(self.browser.find_element(By.TAG_NAME, "h1").text, "VELMORA: результаты")
        self.assert_clean_console(page)
        self.assert_nothing_injected(page)
        link = self.browser.find_element(By.CSS_SELECTOR, "table.results a")
        call = link.text
        link.click()
        self.assertEqual(self.browser.find_element(By.TAG_NAME, "h1").text, "VELMORA: проверка отчёта " + call)
        self.assertIn("Итоги проверки", self.browser.find_element(By.TAG_NAME, "main").text)
        self.assert_charts_drawn(call)
        self.assert_clean_console(call)

    def test_pages_fit_a_phone(self):
        for page in (self.work / "score.html", self.work / "check" / "index.html"):
            self.open(page, width=390)
            overflow = self.browser.execute_script(
                "return document.documentElement.scrollWidth - document.documentElement.clientWidth")
            self.assertLessEqual(overflow, 0, page)
            self.assert_charts_drawn(page, charts=2 if page.name == "score.html" else 0)
            if ARGS.screenshots and page.name == "score.html":
                self.browser.set_window_size(390, 1400)
                self.browser.save_screenshot(str(pathlib.Path(ARGS.screenshots) / "score-page-phone.png"))


def main():
    global ARGS
    parser = argparse.ArgumentParser()
    parser.add_argument("--velmora", required=True)
    parser.add_argument("--make-contest", required=True)
    parser.add_argument("--example", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--screenshots")
    ARGS, rest = parser.parse_known_args()
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)


if __name__ == "__main__":
    main()
