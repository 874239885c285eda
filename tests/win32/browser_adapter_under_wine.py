#!/usr/bin/env python3
"""The Windows shell's system browser adapter under Wine, against a stand-in runtime.

No browser runtime runs under Wine here, so this checks the adapter's side only: how it loads
the loader from beside the program, makes one environment for both windows, registers for the
runtime's events and turns each of them into the browser interface's, and what it calls on the
runtime. The stand-in (tests/win32/stand_in_runtime) implements the SDK's interfaces, plays the
pages from a script and logs every call; the carrier (tests/win32/browser_probe) puts the
shipped adapter in two plain windows and logs every event. What the real runtime does with those
calls (how it reports a hand-off address, its timing, its own keys) is not run here.

Cases: the stand-in with a current runtime (registration, navigations of the page and of frames
and nested frames, a hand-off address cancelled, a script address never opened, the page
interface answering its own page and refusing another sender, keys, clearing with the cookies
kept, sound, full screen, new windows, a renderer that ends until the player must reload); the
stand-in as an old runtime (the missing interfaces); no loader; the SDK's real loader with no
runtime. Screenshots stay in OUTPUT_DIR.

Usage: browser_adapter_under_wine.py PROGRAM.exe SOURCE_DIR OUTPUT_DIR
(the carrier and the loaders come from LV_BROWSER_PROBE, LV_STAND_IN_LOADER, LV_REAL_LOADER)
"""
import os
import pathlib
import re
import shutil
import subprocess
import sys

from wine_session import Failure, run_test, wait_for, wine_session

START = "http://127.0.0.1:18580/start?channel=32"
GAME = "http://127.0.0.1:18580/game?from=probe"
PAGE_COLOUR = (0x0e, 0x09, 0x05)
RUNTIME_ADDRESS = "https://developer.microsoft.com/microsoft-edge/webview2/"

LAUNCHER_SCRIPT = f"""
start frame http://127.0.0.1:18580/ad
start nested http://other.example/inner
start frame client://loadgame|http://127.0.0.1:18580/game?from=frame
start message {START} ["call","1","echo","hi"]
start message {START} ["call","2","check"]
start message http://evil.example/ ["call","3","check"]
start message {START} {{"not":"ours"}}
start key 116
start key 120
start fullscreen on
start newwindow http://127.0.0.1:18580/news
start newwindow file:///c:/windows/win.ini
start navigate client://loadgame|http://127.0.0.1:18580/game?from=link
"""
GAME_SCRIPT = """
game message http://127.0.0.1:18580/game ["hello"]
game crash
game crash
game crash
game crash
"""


class Logs:
    def __init__(self, work: pathlib.Path):
        self.stand_in = work / "stand_in.log"
        self.probe = work / "probe.log"
        self.debug = work / "probe.log.debug"
        for path in (self.stand_in, self.probe):
            path.write_text("")

    @staticmethod
    def read(path):
        return path.read_text(encoding="utf-8").splitlines()

    def wait(self, path, line, timeout=30):
        return wait_for(f"{path.name}: {line}", lambda: line in self.read(path), timeout=timeout)

    def expect(self, path, line):
        if line not in self.read(path):
            raise Failure(f"{path.name} has no line {line!r}:\n" + "\n".join(self.read(path)))

    def refuse(self, path, pattern):
        for line in self.read(path):
            if re.search(pattern, line):
                raise Failure(f"{path.name} has {line!r}, matching {pattern!r}")


def run_probe(session, app, logs, script, extra=None):
    (session.work / "script.txt").write_text(script)
    env = dict(session.env)
    env.update({"LV_STAND_IN_SCRIPT": str(session.work / "script.txt"),
                "LV_STAND_IN_LOG": str(logs.stand_in), "LV_PROBE_LOG": str(logs.probe),
                })
    env.update(extra or {})
    logs.debug.write_text("")
    return subprocess.Popen([session.wine, str(app / "lanternvale_browser_probe.exe")], env=env,
                            stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)


def stop(session, process):
    """Ends the carrier with everything Wine runs for it, before the next case starts."""
    subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=session.env)
    process.wait(timeout=30)
    subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=session.env)


def wait_debug_line(logs, pattern):
    """A debug line that the carrier copied from the program's debug output."""
    wait_for(f"the debug line {pattern!r}",
             lambda: re.search(pattern, logs.debug.read_text(encoding="utf-8"), re.MULTILINE),
             timeout=30)


def carrier(session, loader):
    """A folder with the carrier and, if given, a loader beside it."""
    app = session.work / f"app-{len(list(session.work.glob('app-*')))}"
    app.mkdir()
    shutil.copy(os.environ["LV_BROWSER_PROBE"], app)
    if loader:
        shutil.copy(loader, app / "WebView2Loader.dll")
    return app


def windows(session):
    return wait_for("both carrier windows", lambda: (
        session.windows_named("^Browser probe launcher$") and
        session.windows_named("^Browser probe game$") and
        (session.windows_named("^Browser probe launcher$")[0],
         session.windows_named("^Browser probe game$")[0])), timeout=60)


def pixel(png, x, y):
    raw = subprocess.run(["convert", str(png), "-crop", f"1x1+{x}+{y}", "+repage", "-depth", "8",
                          "rgb:-"], capture_output=True, check=True).stdout
    return tuple(raw[:3])


def current_runtime(session, output):
    logs = Logs(session.work)
    app = carrier(session, os.environ["LV_STAND_IN_LOADER"])
    process = run_probe(session, app, logs, LAUNCHER_SCRIPT + GAME_SCRIPT)
    s, p = logs.stand_in, logs.probe
    # Registration: one environment for both windows, its profile folder the player's own, and
    # every event registered with the page interface's script on every view.
    logs.wait(p, "game load_finished 1", timeout=60)
    environments = [l for l in logs.read(s) if l.startswith("environment ")]
    if len(environments) != 1 or not re.search(
            r"\\AppData\\Local\\Lanternvale\\browser$", environments[0]):
        raise Failure(f"environments: {environments}")
    for event in ("NavigationStarting", "NavigationCompleted", "DOMContentLoaded",
                  "ContainsFullScreenElementChanged", "ProcessFailed", "NewWindowRequested",
                  "WebMessageReceived", "FrameCreated"):
        if logs.read(s).count(f"listen {event}") != 2:
            raise Failure(f"listen {event}: not once per view\n" + "\n".join(logs.read(s)))
    if logs.read(s).count("document-script page-interface") != 2:
        raise Failure("the page interface's script is not on every view")
    # The game window's view was made hidden and shows once its window does.
    lines = logs.read(s)
    if "visible 0" not in lines or "visible 1" not in lines[lines.index("visible 0"):]:
        raise Failure("the hidden window's view was not made visible when shown")

    # Navigations: the top-level document's, a frame's and a nested frame's are reported before
    # they start and once reached; a frame's hand-off address is reported and cancelled there.
    for line in (f"launcher starting {START} top", f"launcher reached {START}",
                 "launcher starting http://127.0.0.1:18580/ad frame",
                 "launcher reached http://127.0.0.1:18580/ad",
                 "launcher starting http://other.example/inner frame",
                 "launcher reached http://other.example/inner",
                 "launcher starting client://loadgame|http://127.0.0.1:18580/game?from=frame "
                 "frame cancelled",
                 "launcher starting client://loadgame|http://127.0.0.1:18580/game?from=link "
                 "top cancelled"):
        logs.expect(p, line)
    logs.expect(s, "starting client://loadgame|http://127.0.0.1:18580/game?from=frame frame cancelled")
    logs.expect(s, "starting client://loadgame|http://127.0.0.1:18580/game?from=link top cancelled")
    logs.refuse(p, r"reached client:")
    # Open: a hand-off address is reported and never handed to the runtime when cancelled; a
    # script address goes nowhere.
    logs.expect(p, "launcher starting client://loadgame|http://127.0.0.1:18580/game?windowsize=max "
                   "top cancelled")
    logs.refuse(s, r"^navigate .*(client:|javascript:)")

    # The page interface: the allowed page's calls answered, another sender's refused, a message
    # that is not the interface's left alone, and a window without an interface says so.
    logs.expect(s, 'posted {"lanternvale":"answer","id":"1","ok":true,"value":"服务器：hi"}')
    logs.expect(s, 'posted {"lanternvale":"answer","id":"2","ok":true,"value":"3"}')
    logs.expect(s, 'posted {"lanternvale":"answer","id":"3","ok":false,'
                   '"error":"not available on this page"}')
    logs.expect(s, 'posted {"lanternvale":"state","available":false,'
                   '"error":"this window offers no interface"}')
    if len([l for l in logs.read(s) if l.startswith("posted ")]) != 4:
        raise Failure("an answer too many or too few:\n" + "\n".join(logs.read(s)))

    # Keys: F5 reaches the window first and is never the browser's own; F9, which the window
    # takes, stops there.
    logs.expect(p, "launcher key 116 down")
    logs.expect(s, "key 116 down handled=0 browser-key=0")
    logs.expect(p, "launcher key 120 down")
    logs.expect(s, "key 120 down handled=1 browser-key=1")

    # Clearing: every kind but the cookies and the wholes that hold them; the sound switch.
    cleared = [int(l.split()[1], 16) for l in logs.read(s) if l.startswith("cleared ")]
    if len(cleared) != 1 or cleared[0] & (0x40 | 0x80 | 0x4000) or not cleared[0] & 0x100:
        raise Failure(f"cleared kinds: {[hex(c) for c in cleared]}")
    logs.expect(p, "launcher cleared 1 ")
    logs.expect(s, "muted 1")
    # The launcher's page has no menu of the browser's own while its filter is installed.
    logs.expect(s, "context-menus 0")
    logs.expect(p, "launcher full_screen 1")
    # A new window: handled, and only a web address goes to the default browser.
    logs.expect(s, "newwindow http://127.0.0.1:18580/news handled=1")
    logs.expect(s, "newwindow file:///c:/windows/win.ini handled=1")
    wait_for("the default browser's call", lambda: "http://127.0.0.1:18580/news" in opened(session))
    if "win.ini" in opened(session):
        raise Failure("a file address went to the default browser")

    # A renderer that ends: reported, covered, reloaded three times by itself, then the player's
    # button; the button reloads.
    logs.wait(p, "game renderer_ended")
    wait_for("three reloads", lambda: logs.read(s).count("reload") >= 3, timeout=60)
    wait_for("the fourth end", lambda: logs.read(p).count("game renderer_ended") == 4, timeout=60)
    launcher, game = windows(session)
    shot = output / "browser_adapter_renderer_ended.png"
    session.screenshot(shot)
    x, y, w, h = session.geometry(game)
    if pixel(shot, x + 40, y + 40) != PAGE_COLOUR:
        raise Failure(f"{shot}: no cover over the game page")
    if logs.read(s).count("reload") != 3:
        raise Failure("a reload after the automatic ones ran out")
    session.xdo("mousemove", x + w // 2, y + h // 2 + 45)
    session.xdo("click", "1")
    wait_for("the player's reload", lambda: logs.read(s).count("reload") == 4)
    wait_debug_line(logs, r"^Page renderer ended\uff1acrashed, exit code -1073741819, http://127\.0\.0\.1:18580/game")
    wait_debug_line(logs, r"^Navigation refused\uff1a javascript:alert\(1\)")
    stop(session, process)
    print("current runtime: every path checked")


def opened(session):
    path = session.work / "opened.txt"
    return path.read_text() if path.exists() else ""


def old_runtime(session):
    logs = Logs(session.work)
    app = carrier(session, os.environ["LV_STAND_IN_LOADER"])
    process = run_probe(session, app, logs, "start frame http://127.0.0.1:18580/ad\n"
                        "start nested http://other.example/n\nstart key 116\n",
                        {"LV_STAND_IN_OLD": "1"})
    logs.wait(logs.probe, "game load_finished 1", timeout=60)
    logs.wait(logs.stand_in, "key 116 down handled=1 browser-key=1")
    # No clearing by kind: nothing cleared, and the player is told why.
    logs.refuse(logs.stand_in, r"^cleared ")
    if not any(l.startswith("launcher cleared 0 本机的 WebView2 运行时版本过旧")
               for l in logs.read(logs.probe)):
        raise Failure("no reason for the clearing that did not happen")
    logs.refuse(logs.stand_in, r"^muted ")
    logs.expect(logs.stand_in, "frame-created nested unheard")
    stop(session, process)
    print("old runtime: the missing interfaces are done without")


def no_browser(session, output, loader, name, why):
    logs = Logs(session.work)
    app = carrier(session, loader)
    process = run_probe(session, app, logs, "")
    launcher, game = windows(session)
    shot = output / f"browser_adapter_{name}.png"

    def both_covered():
        session.screenshot(shot)
        return all(pixel(shot, g[0] + 40, g[1] + 40) == PAGE_COLOUR
                   for g in (session.geometry(launcher), session.geometry(game)))
    wait_for("the message in both windows", both_covered, timeout=60)
    x, y, w, h = session.geometry(launcher)
    # The download button under the message.
    session.xdo("mousemove", x + w // 2, y + h // 2 + 45)
    session.xdo("click", "1")
    wait_for("the runtime's address in the default browser",
             lambda: RUNTIME_ADDRESS in opened(session), timeout=60)
    wait_debug_line(logs, why)
    stop(session, process)
    (session.work / "opened.txt").unlink()
    print(f"{name}: the message shows and its button opens the runtime's address")


def main():
    _, source, output = sys.argv[1:4]
    output = pathlib.Path(output)
    output.mkdir(parents=True, exist_ok=True)
    for name in ("LV_BROWSER_PROBE", "LV_STAND_IN_LOADER", "LV_REAL_LOADER"):
        if not os.environ.get(name):
            print(f"skipped: {name} is not set (a build without the browser SDK)")
            return 0
    with wine_session(pathlib.Path(source)) as session:
        # The default browser's call ends in xdg-open (through Wine's own browser launcher).
        tools = session.work / "bin"
        tools.mkdir()
        (tools / "xdg-open").write_text(
            f"#!/bin/sh\nprintf '%s\\n' \"$1\" >> {session.work / 'opened.txt'}\n")
        (tools / "xdg-open").chmod(0o755)
        session.env["PATH"] = f"{tools}:{session.env['PATH']}"
        current_runtime(session, output)
        old_runtime(session)
        no_browser(session, output, None, "no_loader", r"did not load \(error 126\)")
        no_browser(session, output, os.environ["LV_REAL_LOADER"], "no_runtime",
                   r"the runtime did not start \(0x80070002\)")
    return 0


if __name__ == "__main__":
    run_test(main)
