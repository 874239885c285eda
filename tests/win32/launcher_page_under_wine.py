#!/usr/bin/env python3
"""The Windows launcher's page and side actions under Wine, with the tests' scripted browser.

The launcher opens the blank page, dresses it as the loading page once it is there, and only then
asks for its channel's start page (the build's host and channel, a "ver" from 0 to 32767); a
"jumpto" to its control server opens its address in the launcher's browser; the cache button asks
its question in a box of its own, and only Yes clears the browser's cache; the desktop shortcut is
there after the start. The link buttons lie under the page, where no click reaches them, and
Ctrl+N over the page leaves no trace a test can read: neither is checked here.

Usage: launcher_page_under_wine.py PROGRAM.exe SOURCE_DIR OUTPUT_DIR
(the scripted program is LV_SCRIPTED_CLIENT, or lanternvale_scripted.exe of PROGRAM's build)
"""
import os
import pathlib
import re
import sys

from wine_session import BrowserLog, Failure, ask, output, run_test, wait_for, wine_session

CLEAR_CACHE_CENTRE = (1002 + 44, 570 + 10)
LOADING_SCRIPTS = [
    "document.write('<p align=\"center\"><font color=\"#cccccc\">loading……</font></p>')",
    "document.body.style.backgroundColor='#0e0905';",
    "document.body.scroll='no';",
]


def build_setting(program: pathlib.Path, name):
    config = program.parents[2] / "generated/lanternvale/build_config.h"
    match = re.search(rf"k{name} = \"?([^\";]*)\"?;", config.read_text())
    if not match:
        raise Failure(f"{config} names no k{name}")
    return match.group(1)


def windows_path(path: pathlib.Path):
    return "Z:" + str(path).replace("/", "\\")


def titled(session, title):
    """The visible windows named `title` exactly (xdotool's own pattern misses Chinese names
    outside a UTF-8 locale)."""
    return [w for w in session.windows_named(".")
            if output(["xdotool", "getwindowname", w], session.env).strip() == title]


def first_pages(log, host, channel):
    start = log.wait("the start page asked for", lambda l: " open " in l)
    lines = log.lines()
    # The launcher's calls and the navigations' reports, without the panel's own calls.
    launcher = [l.partition(" ")[2] for l in lines if l.startswith("LanternvaleLauncher ")
                and l.split(" ")[1] not in ("place", "visible", "focus", "context-menus")]
    expected_first = ["blank", "starting about:blank top", "reached about:blank"]
    if launcher[:3] != expected_first:
        raise Failure(f"the launcher's first browser lines are {launcher[:3]}, not {expected_first}")
    scripts = [l.partition(" ")[2] for l in launcher if l.startswith("script ")]
    if scripts != LOADING_SCRIPTS:
        raise Failure(f"the loading page's scripts were {scripts}")
    if launcher.index("script " + LOADING_SCRIPTS[-1]) > launcher.index(start.partition(" ")[2]):
        raise Failure("the start page was asked for before the blank page was dressed")
    match = re.fullmatch(rf"LanternvaleLauncher open http://{re.escape(host)}"
                         rf"/hot_update/url_redirect/jump{channel}\.html\?type=0&ver=(\d+)", start)
    if not match or int(match.group(1)) > 32767:
        raise Failure(f"the start page's address is not the channel's: {start}")
    print(f"blank page, its three scripts, then the start page: {start}")


def cache_question(session, window, log, shot):
    x, y, _, _ = session.geometry(window)

    def ask_and_answer(keys):
        session.xdo("mousemove", x + CLEAR_CACHE_CENTRE[0], y + CLEAR_CACHE_CENTRE[1])
        session.xdo("click", 1)
        box = wait_for("the cache button's question", lambda: titled(session, "确认"))[0]
        session.xdo("windowactivate", "--sync", box)
        session.screenshot(shot)
        session.xdo("key", "--clearmodifiers", *keys)
        wait_for("the question to go", lambda: not titled(session, "确认"))

    # The box starts on Yes: Tab, then Enter answers No.
    ask_and_answer(["Tab", "Return"])
    ask_and_answer(["Return"])
    log.wait("the cache cleared", lambda l: l == "LanternvaleLauncher clear-cache")
    cleared = [l for l in log.lines() if l == "LanternvaleLauncher clear-cache"]
    if len(cleared) != 1:
        raise Failure(f"No and Yes cleared the cache {len(cleared)} times, not once (Yes)")
    print("the cache button asked twice: No cleared nothing, Yes cleared the cache once")


def main() -> int:
    program, source, output_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    output_dir.mkdir(parents=True, exist_ok=True)
    scripted = pathlib.Path(os.environ.get("LV_SCRIPTED_CLIENT") or
                            program.parents[2] / "tests/lanternvale_scripted.exe")
    host, channel = build_setting(program, "StartPageHost"), build_setting(program, "ChannelId")
    with wine_session(source) as session:
        log = BrowserLog(session.work / "browser.log")
        launcher = session.start(scripted, {"LV_SCRIPTED_BROWSER_LOG": windows_path(log.path)})
        try:
            window = wait_for("the launcher window", session.launcher_window)
            first_pages(log, host, channel)

            wait_for("the launcher's server", lambda: ask(3581, "check"), timeout=30)
            ask(3581, f"jumpto#client://loadgame|http://{host}/news.html")
            log.wait("the jumpto's address opened",
                     lambda l: l == f"LanternvaleLauncher open http://{host}/news.html")
            print("jumpto opened its address in the launcher's browser")

            shortcuts = wait_for("the desktop shortcut", lambda: [
                p for p in session.work.rglob("Lanternvale.lnk")], timeout=20)
            print(f"desktop shortcut: {shortcuts[0].relative_to(session.work)}")

            cache_question(session, window, log, output_dir / "launcher_page_under_wine.png")
        finally:
            if launcher.poll() is None:
                launcher.kill()
    return 0


if __name__ == "__main__":
    run_test(main)
