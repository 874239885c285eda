#!/usr/bin/env python3
"""The Windows shell's tray under Wine, with trayer as the notification area, checked from outside.

The tray is the shell's real GameTray, owned by a plain window of the tray probe (LV_TRAY_PROBE,
tests/win32/tray_probe.cpp) that stands in for the game window and logs the tray's events. The
icon docks in trayer; a balloon from the control protocol shows as a window of its own by the
icon; hiding to the tray hides the window with the hide balloon and mutes the page; a single
click on the icon changes nothing, a double click brings the window back (the clicks come from
the probe's click mode: this Wine routes a real click on an icon docked in an X tray to some
other window, see tray_probe.cpp); F9 brings it back
while another program has the keyboard (Wine hands a hot key over only between programs of the
same prefix, so that other program is Wine's notepad); the menu's 静音 is kept in the ini file
for the next run, and its 退出游戏 reaches the exit event (here: the probe ends with exit
code 0, and its icon goes). Screenshots stay in OUTPUT_DIR.

Usage: tray_under_wine.py PROGRAM.exe SOURCE_DIR OUTPUT_DIR (the probe comes from LV_TRAY_PROBE)
"""
import os
import pathlib
import subprocess
import sys

from wine_session import (Failure, docked_icon, output, run_test, visible_of_class, wait_for,
                          wine_session)


class Probe:
    """One run of the tray probe and its log."""

    def __init__(self, session, program, log):
        self.session = session
        self.log = log
        log.write_text("")
        self.program = program
        self.process = session.start(program, {"LV_TRAY_PROBE_LOG": wine_path(log)})
        self.wait_line("the probe's start", "ready")
        self.window = wait_for("the probe's window", lambda: self.windows())[0]

    def lines(self):
        return self.log.read_text(encoding="utf-8").splitlines()

    def wait_line(self, what, line, count=1, timeout=30.0):
        wait_for(f"{what} (log line {line!r})", lambda: self.lines().count(line) >= count,
                 timeout=timeout)

    def windows(self):
        return self.session.windows_named("^Tray probe$")

    def key(self, key):
        self.session.xdo("windowactivate", "--sync", self.window)
        self.session.xdo("key", "--window", self.window, key)


def wine_path(path: pathlib.Path) -> str:
    return "Z:" + str(path).replace("/", "\\")


def crop(session, path, box):
    full = path.with_suffix(".full.png")
    session.screenshot(full)
    x, y, w, h = box
    subprocess.run(["convert", str(full), "-crop", f"{w}x{h}+{x}+{y}", "+repage", str(path)],
                   check=True)
    full.unlink()


def click_icon(session, probe, how):
    """The player's click on the docked icon: single, double or right."""
    env = dict(session.env, LV_TRAY_PROBE_LOG=wine_path(probe.log))
    clicker = subprocess.run([session.wine, str(probe.program), "click", how], env=env,
                             capture_output=True, text=True, timeout=60)
    if clicker.returncode != 0:
        raise Failure(f"the {how} click found no icon window: {clicker.stderr}")


def open_menu(session, probe):
    """Right-clicks the icon; the menu's window."""
    if probe.windows():
        # The menu reads the keys of the program's thread: the probe's window has them.
        session.xdo("windowactivate", "--sync", probe.window)
    # Balloons are the notification area's windows; the menu is the program's own.
    before = visible_of_class(session, ".*")
    click_icon(session, probe, "right")
    return wait_for("the icon's menu", lambda: next(iter(
        visible_of_class(session, ".*") - before - visible_of_class(session, "explorer.exe")),
        None))


def first_run(session, program, output_dir, log):
    probe = Probe(session, program, log)
    if "choice 0 1" not in probe.lines():
        raise Failure(f"the first run's sound choice is not 静音 off, 隐藏时静音 on: {probe.lines()}")
    icon = wait_for("the icon docked in trayer", lambda: docked_icon(session))
    print(f"the icon docked in trayer: window {icon[0]} at {icon[1]},{icon[2]}")
    crop(session, output_dir / "tray-icon.png", (icon[1] - 20, icon[2] - 10, 60, 50))

    # A protocol balloon: a window of the notification area's own appears by the icon.
    before = visible_of_class(session, "explorer.exe")
    probe.key("b")
    balloon = wait_for("the balloon's window",
                       lambda: next(iter(visible_of_class(session, "explorer.exe") - before), None))
    bx, by, bw, bh = session.geometry(balloon)
    if abs(bx + bw - icon[1]) > 300 or abs(by + bh - icon[2]) > 300:
        raise Failure(f"the balloon at {bx},{by} {bw}x{bh} is not by the icon at {icon[1:3]}")
    crop(session, output_dir / "tray-balloon.png", (bx, by, bw, bh))
    print(f"a balloon shows by the icon: {bw} x {bh} at {bx},{by}")

    # Hide to the tray: the window goes with the hide balloon, the page is muted (隐藏时静音),
    # F9 is held.
    before = visible_of_class(session, "explorer.exe")
    probe.key("h")
    wait_for("the probe's window hidden", lambda: not probe.windows())
    probe.wait_line("F9 held once hidden", "hidden held 1")
    probe.wait_line("the page muted while hidden", "muted 1")
    hide_balloon = wait_for("the hide balloon", lambda: next(iter(
        visible_of_class(session, "explorer.exe") - before - {balloon}), None))
    crop(session, output_dir / "tray-hidden.png", session.geometry(hide_balloon))

    # A single click is no request: the menu that a right click opens after it (the same
    # queue, so it comes after the click's messages) finds the window still hidden.
    click_icon(session, probe, "single")
    menu = open_menu(session, probe)
    if probe.windows():
        raise Failure("a single click on the icon brought the window back")
    crop(session, output_dir / "tray-menu.png", session.geometry(menu))
    # A click beside it closes the menu.
    session.xdo("mousemove", "--sync", 100, 100)
    session.xdo("click", 1)
    wait_for("the menu closed", lambda: menu not in visible_of_class(session, ".*"))

    # A double click brings it back and lets go of F9.
    click_icon(session, probe, "double")
    wait_for("the window back after a double click", probe.windows)
    probe.wait_line("the restore event", "restored held 0")
    probe.wait_line("the page's sound back", "muted 0")
    print("hidden to the tray and back with a double click; a single click changed nothing")

    # F9 while another program of the prefix has the keyboard.
    probe.key("h")
    wait_for("the probe's window hidden again", lambda: not probe.windows())
    probe.wait_line("F9 held again", "hidden held 1", count=2)
    notepad = session.start("notepad")
    try:
        editor = wait_for("notepad's window", lambda: next(iter(
            visible_of_class(session, "notepad.exe")), None))
        session.xdo("windowactivate", "--sync", editor)
        session.xdo("key", "F9")
        wait_for("the window back after F9", probe.windows)
        probe.wait_line("the restore event after F9", "restored held 0", count=2)
        print("F9 in notepad brought the hidden window back")
    finally:
        notepad.kill()

    # The menu's 静音 (second entry), then 退出游戏 (the last).
    open_menu(session, probe)
    session.xdo("key", "Down", "Down", "Return")
    probe.wait_line("静音 from the menu", "muted 1", count=2)
    open_menu(session, probe)
    session.xdo("key", "Up", "Return")
    probe.wait_line("退出游戏 from the menu", "exit requested")
    status = probe.process.wait(timeout=30)
    if status != 0:
        raise Failure(f"the probe ended with exit code {status}")
    wait_for("the icon gone from trayer", lambda: docked_icon(session) is None)
    print("the menu's 静音 muted the page; its 退出游戏 reached the exit event; the icon went")


def second_run(session, program, log):
    ini = pathlib.Path(session.env["WINEPREFIX"]) / "drive_c/users" / os.environ.get(
        "USER", "root") / "AppData/Roaming/Lanternvale/lanternvale.ini"
    if not ini.exists():
        raise Failure(f"no {ini} after the menu's 静音")
    raw = ini.read_bytes()
    text = raw.decode("utf-16" if raw[:2] in (b"\xff\xfe", b"\xfe\xff") else "utf-8")
    if "muted=true" not in text.split():
        raise Failure(f"{ini.name} does not keep 静音: {text!r}")
    print(f"{ini.name} keeps the choice: {' '.join(text.split())}")
    probe = Probe(session, program, log)
    if "choice 1 1" not in probe.lines():
        raise Failure(f"the second run did not keep 静音: {probe.lines()}")
    print("the second run starts with the choice of the first")
    probe.process.kill()


def main() -> int:
    program, source, output_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    del program  # the whole program's road comes in a test of its own
    probe_program = pathlib.Path(os.environ["LV_TRAY_PROBE"]).resolve()
    output_dir.mkdir(parents=True, exist_ok=True)
    with wine_session(source, tray=True) as session:
        log = session.work / "tray-probe.log"
        try:
            first_run(session, probe_program, output_dir, log)
            second_run(session, probe_program, log)
        except Failure:
            session.screenshot(output_dir / "tray-failure.png")
            print("the probe's log:", log.read_text(encoding="utf-8").splitlines())
            raise
    return 0


if __name__ == "__main__":
    run_test(main)
