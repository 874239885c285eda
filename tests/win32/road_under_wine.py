#!/usr/bin/env python3
"""One visit's whole road in the Windows shell under Wine, through the scripted browser.

The tests' program (the shipped shell with the scripted browser of tests/win32/scripted behind
its windows) starts in a private X session with openbox and trayer and a private Wine prefix.
Checked from outside: the launcher opens the blank page, styles it and asks for the channel's
start page; the page hands over a game address, the launcher cancels that navigation, stops its
server and leaves, and the game window appears at 90 % of the work area, centred, opening the
game address, with the game's server answering on 10803; the change-server button brings the
launcher back with the start page asked for anew; a second hand-off with "windowsize=max" gives
the game window the whole work area and keeps the game's server on its port. The page interface:
a hand-off that the start page's own document asks for through it gives the game page the game
window's calls, which another sender's document does not get; a link's hand-off gives none. The
tray: the game's icon docks in trayer, "showTip" on 10803 raises a balloon by it, and the
hide-to-tray button hides the window and mutes its page. Last, the session ends (Wine's
end-session, as at a logoff): the windows are torn down, the program ends with exit code 0. The screenshots
stay in OUTPUT_DIR.

Usage: road_under_wine.py PROGRAM.exe SOURCE_DIR OUTPUT_DIR (LV_SCRIPTED_CLIENT names the tests'
program)
"""
import os
import pathlib
import sys

from wine_session import (Failure, ask, docked_icon, listening, run_test, start_scripted,
                          visible_of_class, wait_for, wine_session)

LAUNCHER_SIZE = (1127, 621)
START_PAGE = "http://127.0.0.1:18580/hot_update/url_redirect/jump32.html?type=0&ver="
GAME = "http://127.0.0.1:18580/game.html?server=1"
GAME_MAX = "http://127.0.0.1:18580/game.html?server=2&windowsize=max"
START_DOCUMENT = "http://127.0.0.1:18580/hot_update/url_redirect/jump32.html"
AD = "http://ads.example/banner.html"
# The start page hands over twice, a moment after it has loaded: first through its page
# interface (its own top-level document asks), then by a plain link. The game pages call their
# interface, and so does an advertisement's document.
SCRIPT = f"""url_redirect/jump@600 message {START_DOCUMENT} ["call","1","jumpTo","client://loadgame|{GAME}"]
url_redirect/jump@600 navigate client://loadgame|{GAME_MAX}
server=1 title 第一区
server=1@200 message http://127.0.0.1:18580/game.html ["call","2","check"]
game.html?server=1@400 message {AD} ["call","3","echo","x"]
server=2@200 message http://127.0.0.1:18580/game.html ["call","4","check"]
"""
# Where the change-server button sits: at the left end of the title bar's button strip
# (422 px wide, at the window's right end inside the 2 px frame), 18 px down, 81 x 24.
STRIP_WIDTH, FRAME = 422, 2
CHANGE_SERVER = (0 + 40, 18 + 12)
HIDE_TO_TRAY = (170 + 40, 18 + 12)


def scaled(side):
    """side x 0.9 in single precision, truncated, as the window sizes itself."""
    import struct
    scale = struct.unpack("f", struct.pack("f", 0.9))[0]
    return int(side * scale)


def visible_windows(session):
    """(window id, geometry) of every visible "Lanternvale" window."""
    found = []
    for window in session.windows_named("^Lanternvale$"):
        geometry = session.geometry(window)
        if geometry:
            found.append((window, geometry))
    return found


def launcher(session):
    return next((w for w, g in visible_windows(session) if g[2:] == LAUNCHER_SIZE), None)


def game_window(session):
    return next(((w, g) for w, g in visible_windows(session) if g[2:] != LAUNCHER_SIZE), None)


def main() -> int:
    _, source, output_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    scripted = pathlib.Path(os.environ["LV_SCRIPTED_CLIENT"]).resolve()
    output_dir.mkdir(parents=True, exist_ok=True)
    with wine_session(source, tray=True) as session:
        client, log = start_scripted(session, scripted, SCRIPT)
        try:
            road(session, log, output_dir)
            end_session(session, log, client)
        finally:
            if client.poll() is None:
                client.kill()
    return 0


def road(session, log, output_dir):
    wait_for("the launcher window", lambda: launcher(session))
    log.wait("the launcher's blank page", lambda l: l == "LanternvaleLauncher blank")
    log.wait("the loading page's styling",
             lambda l: l.startswith("LanternvaleLauncher script document.body.style"))
    log.wait("the start page asked for",
             lambda l: l.startswith(f"LanternvaleLauncher open {START_PAGE}"))
    log.wait("the page's own menu off", lambda l: l == "LanternvaleLauncher context-menus 0")
    wait_for("the launcher's server", lambda: ask(3581, "check"), timeout=30)
    print("launcher: blank page styled, start page asked for, server answering on 3581")

    # The hand-off the start page asked for through its interface: opened, cancelled in the
    # launcher's browser, then the game window.
    log.wait("the page interface's hand-off", lambda l: l == (
        f"LanternvaleLauncher open client://loadgame|{GAME}"))
    log.wait("the hand-off cancelled", lambda l: l == (
        f"LanternvaleLauncher starting client://loadgame|{GAME} top cancelled"))
    log.wait("the game page asked for", lambda l: l == f"LanternvaleGame open {GAME}")
    # The launcher's filter is gone for good: its page's menu is back, as the filter's rule says.
    log.wait("the page's own menu on", lambda l: l == "LanternvaleLauncher context-menus 1")
    window, geometry = wait_for("the game window", lambda: game_window(session))
    wait_for("the launcher to leave", lambda: launcher(session) is None, timeout=15)
    ax, ay, aw, ah = session.work_area()
    expected = (ax + (aw - scaled(aw)) // 2, ay + (ah - scaled(ah)) // 2, scaled(aw), scaled(ah))
    geometry = wait_for(f"the game window at {expected}",
                        lambda: session.geometry(window) == expected and expected, timeout=15)
    print(f"game window at {geometry} (work area {aw} x {ah} at {ax},{ay})")
    wait_for("the launcher's server to stop", lambda: not listening(3581), timeout=15)
    reply = wait_for("the game's server", lambda: ask(10803, "check"), timeout=30)
    print(f"launcher's server gone; check on 10803 answered {reply!r}")
    session.screenshot(output_dir / "road_game_window.png")

    # The game page the publisher's page handed over has the game window's interface; the
    # advertisement's document is refused.
    log.wait("the game page's check answered", lambda l: l == (
        'LanternvaleGame post {"lanternvale":"answer","id":"2","ok":true,"value":"0"}'))
    log.wait("the advertisement's call refused", lambda l: l.startswith(
        'LanternvaleGame post {"lanternvale":"answer","id":"3","ok":false,'))
    print("page interface: the handed-over game page's check answered, another sender refused")

    # Change server: the launcher with its start page again; the game's server stays.
    x, y, w, _ = session.geometry(window)
    session.xdo("mousemove", x + w - FRAME - STRIP_WIDTH + CHANGE_SERVER[0],
                y + FRAME + CHANGE_SERVER[1])
    session.xdo("click", 1)
    wait_for("the launcher back", lambda: launcher(session), timeout=15)
    wait_for("the game window hidden", lambda: game_window(session) is None, timeout=15)
    log.wait("the game page blanked", lambda l: l == "LanternvaleGame blank")
    starts = lambda: [l for l in log.lines() if l.startswith(f"LanternvaleLauncher open {START_PAGE}")]
    wait_for("the start page asked for again", lambda: len(starts()) >= 2, timeout=15)
    print("change server: game window hidden, launcher back, start page asked for again")
    session.screenshot(output_dir / "road_launcher_again.png")

    # The second hand-off asks for the whole work area; the server keeps its port.
    log.wait("the second game page asked for", lambda l: l == f"LanternvaleGame open {GAME_MAX}")
    window, _ = wait_for("the game window again", lambda: game_window(session))
    whole = (ax, ay, aw, ah)
    wait_for(f"the game window over the work area {whole}",
             lambda: session.geometry(window) == whole, timeout=15)
    if not ask(10803, "check"):
        raise Failure("the game's server did not answer on 10803 after the second hand-off")
    # A link's hand-off does not say which document followed it: no interface for its game page.
    log.wait("the linked game page's call refused", lambda l: l.startswith(
        'LanternvaleGame post {"lanternvale":"answer","id":"4","ok":false,'))
    print(f"second hand-off with windowsize=max: game window at {whole}, 10803 still answering, "
          "its page's call refused")

    # The tray: the game's icon docked, a balloon from the game's server by it, and the
    # hide-to-tray button hiding the window, which mutes the page while hidden.
    wait_for("the game's icon in the tray", lambda: docked_icon(session), timeout=15)
    before = visible_of_class(session, "explorer.exe")
    if ask(10803, "showTip#服务器消息#维护将在十分钟后开始#1") is not None:
        raise Failure("showTip was answered; it sends nothing")
    wait_for("the balloon", lambda: visible_of_class(session, "explorer.exe") - before,
             timeout=15)
    session.screenshot(output_dir / "road_balloon.png")
    x, y, w, _ = session.geometry(window)
    session.xdo("mousemove", x + w - FRAME - STRIP_WIDTH + HIDE_TO_TRAY[0],
                y + FRAME + HIDE_TO_TRAY[1])
    session.xdo("click", 1)
    wait_for("the game window hidden in the tray", lambda: game_window(session) is None,
             timeout=15)
    log.wait("the hidden page muted", lambda l: l == "LanternvaleGame muted 1")
    if not docked_icon(session) or launcher(session):
        raise Failure("hidden to the tray, the icon must stay and the launcher must not show")
    print("tray: icon docked, showTip's balloon shown, hide to tray hides and mutes the page")


def end_session(session, log, client):
    """The player logs off with the game in the tray: the windows are torn down before the
    process ends, with exit code 0, and the game's server with them."""
    import subprocess
    subprocess.run([session.wine, "wineboot", "--end-session"], env=session.env, check=True,
                   stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL, timeout=60)
    try:
        status = client.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end with the session within 30 s")
    if status != 0:
        raise Failure(f"the program ended with exit code {status} at the session's end, not 0")
    closed = [l for l in log.lines() if l.endswith(" closed")]
    if sorted(closed) != ["LanternvaleGame closed", "LanternvaleLauncher closed"]:
        raise Failure(f"the session's end did not tear the windows down: {closed}")
    if listening(10803):
        raise Failure("the game's server still listens after the session's end")
    print("session end: both windows torn down, exit code 0, the game's server gone")


if __name__ == "__main__":
    run_test(main)
