#!/usr/bin/python3
"""The web page of `tamsel-cli serve` in a real browser: Debian's chromium, headless, driven by
python3-selenium.  A demo plant is made, the server started on a free loopback port, and the
browser sends a work request from a machine's page (then found in the work-request table through
`tamsel-cli export`), is refused a wrong password (the refusal recorded), logs in to see the open
work orders, and has a POST without the form's token refused.

usage: browser_test.py TAMSEL-CLI     (status 77: chromium or selenium is not installed)
"""
import csv
import os
import select
import shutil
import subprocess
import sys
import tempfile
import time

CHROMIUM = "/usr/bin/chromium"
CHROMEDRIVER = "/usr/bin/chromedriver"

try:
    from selenium import webdriver
    from selenium.webdriver.chrome.service import Service
    from selenium.webdriver.common.by import By
    from selenium.webdriver.support.ui import WebDriverWait
except ImportError:
    print("skipped: python3-selenium is not installed")
    sys.exit(77)
if not (os.access(CHROMIUM, os.X_OK) and os.access(CHROMEDRIVER, os.X_OK)):
    print("skipped: chromium or chromium-driver is not installed")
    sys.exit(77)

CLI = sys.argv[1]
failures = []


def check(ok, what):
    print(("ok   " if ok else "FAIL ") + what)
    if not ok:
        failures.append(what)


def cli(db, *args, password=None):
    run = subprocess.run([CLI, "--database", db, *args], input=password, capture_output=True, text=True, timeout=120)
    if run.returncode != 0:
        raise RuntimeError(f"tamsel-cli {' '.join(args)}: {run.returncode}\n{run.stdout}\n{run.stderr}")
    return run.stdout


def table_rows(db, folder, table):
    out = os.path.join(folder, table + ".csv")
    cli(db, "export", table, "--out", out, "--user", "SUPER", password="SUPER2026\n")
    with open(out, newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def main():
    folder = tempfile.mkdtemp(prefix="tamsel-browser-")
    db = os.path.join(folder, "plant.db")
    server = driver = None
    try:
        cli(db, "demo")
        server = subprocess.Popen([CLI, "--database", db, "serve", "--listen", "127.0.0.1:0", "--user", "FITTER"],
                                  stdin=subprocess.PIPE, stdout=subprocess.PIPE, stderr=subprocess.PIPE, text=True)
        server.stdin.write("FIT2026\n")
        server.stdin.close()
        server.stdin = None
        ready, _, _ = select.select([server.stdout], [], [], 60)
        line = server.stdout.readline() if ready else ""
        check(line.startswith("serving on http://127.0.0.1:"), "the server tells where it listens: " + line.strip())
        if not line.startswith("serving on "):
            print(server.stderr.read() if server.poll() is not None else "")
            return 1
        base = line.split()[-1]

        options = webdriver.ChromeOptions()
        options.binary_location = CHROMIUM
        for a in ("--headless=new", "--no-sandbox", "--disable-gpu", "--disable-dev-shm-usage",
                  "--window-size=390,844", "--user-data-dir=" + os.path.join(folder, "chromium")):
            options.add_argument(a)
        driver = webdriver.Chrome(service=Service(CHROMEDRIVER), options=options)
        driver.set_page_load_timeout(60)
        wait = WebDriverWait(driver, 30)

        # A work request from the machine's page.
        driver.get(base + "request/PM1-DRV")
        check("PAPER MACHINE 1 MAIN DRIVE" in driver.page_source, "the request page names the machine")
        driver.find_element(By.ID, "title").send_keys("Belt squeals <loud>")
        driver.find_element(By.ID, "requestor").send_keys("carl fitter")
        driver.find_element(By.ID, "note").send_keys("Since the night shift.\nPlease look today.")
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        wait.until(lambda d: d.find_elements(By.ID, "sent"))
        check("BELT SQUEALS <LOUD>" in driver.find_element(By.ID, "sent").text, "the page says the request was sent")
        cookies = {c["name"]: c for c in driver.get_cookies()}
        session = cookies.get("tamsel_session", {})
        check(session.get("httpOnly") is True and session.get("sameSite") == "Strict",
              "the session cookie is HttpOnly and SameSite=Strict")
        rows = [r for r in table_rows(db, folder, "workrequest") if r["wr_sdesc"] == "BELT SQUEALS <LOUD>"]
        check(len(rows) == 1, "the work-request table holds the request once")
        if rows:
            r = rows[0]
            check(r["wr_requestor"] == "CARL FITTER" and r["wr_equipcode"] == "PM1-DRV or PAPER MACHINE 1 MAIN DRIVE"
                  and r["wr_note"] == "SINCE THE NIGHT SHIFT.\r\nPLEASE LOOK TODAY." and r["wr_approve"] in ("", "0", "False", "false"),
                  "it is stored as the work-request screen keeps a request: " + repr(r))

        # A wrong password is refused, and recorded.
        driver.get(base + "login")
        driver.find_element(By.ID, "user").send_keys("FITTER")
        driver.find_element(By.ID, "password").send_keys("WRONG")
        started = time.monotonic()
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        wait.until(lambda d: "Invalid Username or Password." in d.page_source)
        check(time.monotonic() - started >= 1.0, "the refusal comes after a delay")
        check(driver.current_url.endswith("/login"), "a wrong password stays on the log-in page")
        # An export guards a cell that a spreadsheet would take for a formula with an apostrophe.
        refusals = [r for r in table_rows(db, folder, "exception")
                    if r["excep_thing"].lstrip("'") == "-FITTER tried logging in on the web page."]
        check(len(refusals) == 1, "the refused log-in is recorded")

        # The right one shows his open work orders.
        driver.find_element(By.ID, "password").send_keys("fit2026")
        user = driver.find_element(By.ID, "user")
        user.clear()
        user.send_keys("fitter")
        driver.find_element(By.CSS_SELECTOR, "button[type=submit]").click()
        wait.until(lambda d: d.current_url.endswith("/my"))
        page = driver.page_source
        check("CARL FITTER" in page and "CHECK VIBRATION" in page, "the tradesman sees his open work orders")
        check("REPLACE WORN BEARING" not in page, "closed work orders are not listed")

        # A POST without the form's token, from the server's own page with its session cookie.
        driver.get(base + "request/PM1-DRV")
        driver.execute_script("""
            const f = document.createElement('form');
            f.method = 'post'; f.action = '/request/PM1-DRV';
            for (const [k, v] of [['title', 'FORGED'], ['requestor', 'CARL FITTER']]) {
                const i = document.createElement('input'); i.name = k; i.value = v; f.appendChild(i);
            }
            document.body.appendChild(f); f.submit();""")
        wait.until(lambda d: "<h1>403</h1>" in d.page_source)
        check(True, "a forged POST without the token is refused with 403")
        check(not [r for r in table_rows(db, folder, "workrequest") if r["wr_sdesc"] == "FORGED"],
              "the forged request is not stored")

        # Logging out ends the session.
        driver.get(base + "my")
        driver.find_element(By.CSS_SELECTOR, "form[action='/logout'] button").click()
        wait.until(lambda d: d.current_url.endswith("/login"))
        driver.get(base + "my")
        check(driver.current_url.endswith("/login"), "after logging out /my asks for the log-in again")
    finally:
        if driver:
            driver.quit()
        if server:
            server.terminate()
            try:
                out, err = server.communicate(timeout=30)
                check(server.returncode == 0 and "stopped" in out, "the server stops cleanly on SIGTERM")
                if err.strip():
                    print("server's error stream:\n" + err)
            except subprocess.TimeoutExpired:
                server.kill()
                check(False, "the server stops on SIGTERM")
        shutil.rmtree(folder, ignore_errors=True)
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
