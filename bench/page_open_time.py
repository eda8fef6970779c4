#!/usr/bin/python3
"""How long `velmora score --html` pages take to open in headless Chromium:
a log of QSOS generated QSOs is scored into a page, which is opened RUNS
times; the median of each navigation's timings is printed (from the start
of the navigation to the DOM being ready, to the load event, and to the
first contentful paint) with the page's size. Run by hand, not a test.

  bench/page_open_time.py --velmora build/linux/bin/velmora \
      --make-log build/linux/bin/make_example_log [--qsos 10000] [--runs 9]
"""
import argparse
import pathlib
import statistics
import subprocess
import tempfile

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

TIMINGS = """
var n = performance.getEntriesByType("navigation")[0];
var paint = performance.getEntriesByName("first-contentful-paint")[0];
return [n.domContentLoadedEventEnd, n.loadEventEnd, paint ? paint.startTime : -1];
"""


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--velmora", required=True)
    parser.add_argument("--make-log", required=True)
    parser.add_argument("--qsos", type=int, default=10000)
    parser.add_argument("--runs", type=int, default=9)
    args = parser.parse_args()
    with tempfile.TemporaryDirectory() as work:
        log = pathlib.Path(work) / "log.adi"
        page = pathlib.Path(work) / "page.html"
        log.write_bytes(subprocess.run([args.make_log, str(args.qsos)], check=True, capture_output=True).stdout)
        subprocess.run([args.velmora, "score", str(log), "--html", str(page)], check=True, capture_output=True)
        options = Options()
        for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1000,1400"):
            options.add_argument(argument)
        browser = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        samples = []
        try:
            for _ in range(args.runs):
                browser.get("about:blank")
                browser.get(page.as_uri())
                samples.append(browser.execute_script(TIMINGS))
        finally:
            browser.quit()
        ready, load, paint = (statistics.median(column) for column in zip(*samples))
        print(f"{args.qsos} QSOs, page {page.stat().st_size / 1024:.0f} KiB, median of {args.runs} opens: "
              f"DOM ready {ready:.0f} ms, load {load:.0f} ms, first contentful paint {paint:.0f} ms")


if __name__ == "__main__":
    main()
