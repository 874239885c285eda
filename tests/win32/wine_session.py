"""What every window test of the Windows shell stands on: a private X session (Xvfb with a black
root, openbox, and trayer where the test wants a tray) and a private Wine prefix with the X11
driver, the shared lock of the window tests, and small probes read from outside (xdotool,
xwininfo, xprop, screenshots, loopback clients). Everything started here is stopped by process
id when the session closes."""
import contextlib
import fcntl
import os
import pathlib
import re
import shutil
import socket
import subprocess
import sys
import tempfile
import time

SCREEN = (1920, 1080)
# A window of Wine's notification area inside trayer's panel, as xwininfo -tree lists it.
TREE_LINE = re.compile(r"^\s*(0x[0-9a-f]+) .*\(\"explorer\.exe\" \"explorer\.exe\"\)\s+"
                       r"(\d+)x(\d+)\S*\s+\+(-?\d+)\+(-?\d+)")


class Failure(Exception):
    pass


def run_test(main):
    """Runs a test's main(): its exit code, or 1 after the failure's text."""
    try:
        sys.exit(main())
    except Failure as failure:
        print(f"FAILED: {failure}")
        sys.exit(1)


def wait_for(what, probe, timeout=60.0, interval=0.1):
    """Polls probe() until it returns something true; fails after `timeout` seconds."""
    deadline = time.monotonic() + timeout
    while True:
        value = probe()
        if value:
            return value
        if time.monotonic() > deadline:
            raise Failure(f"timed out after {timeout:.0f} s waiting for {what}")
        time.sleep(interval)


def output(command, env=None):
    return subprocess.run(command, capture_output=True, text=True, env=env).stdout


def ask(port, command, timeout=5.0):
    """The reply of a control server to one command (UTF-16LE), or None while nothing answers."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=2) as client:
            client.sendall(command.encode("utf-16-le"))
            client.settimeout(timeout)
            return client.recv(4096) or None
    except OSError:
        return None


def listening(port):
    """True while something accepts connections on 127.0.0.1:port."""
    try:
        with socket.create_connection(("127.0.0.1", port), timeout=1):
            return True
    except OSError:
        return False


def docked_icon(session):
    """The icon's window inside trayer's panel: (id, x, y, width, height), or None."""
    for tray in output(["xdotool", "search", "--class", "trayer"], session.env).split():
        for line in output(["xwininfo", "-tree", "-id", tray], session.env).splitlines():
            match = TREE_LINE.match(line)
            if match:
                window, w, h, x, y = match.groups()
                return window, int(x), int(y), int(w), int(h)
    return None


def visible_of_class(session, name):
    """The visible X windows of that class (Wine's notification area's: "explorer.exe")."""
    return set(output(["xdotool", "search", "--onlyvisible", "--class", name],
                      session.env).split())


@contextlib.contextmanager
def window_test_lock():
    """The display, the fixed ports 3581 and 10803 and the machine's cores are shared with the
    other window tests: one at a time."""
    with open("/tmp/lv-test.lock", "w") as lock:
        waited = time.monotonic()
        fcntl.flock(lock, fcntl.LOCK_EX)
        print(f"waited {time.monotonic() - waited:.0f} s for the window tests' lock")
        yield


class Session:
    """Xvfb, openbox (and trayer) and a Wine prefix of their own."""

    def __init__(self, work: pathlib.Path, source: pathlib.Path, tray=False):
        self.work = work
        self.source = source
        self.processes = []
        read_end, write_end = os.pipe()
        xvfb = subprocess.Popen(
            ["Xvfb", "-displayfd", str(write_end), "-br", "-noreset", "-nolisten", "tcp",
             "-screen", "0", f"{SCREEN[0]}x{SCREEN[1]}x24"],
            pass_fds=(write_end,), stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        os.close(write_end)
        self.processes.append(xvfb)
        with os.fdopen(read_end) as displays:
            display = displays.readline().strip()
        if not display:
            raise Failure("Xvfb did not start")
        home = work / "home"
        home.mkdir()
        self.env = dict(os.environ)
        for name in ("WAYLAND_DISPLAY", "WINESERVER"):
            self.env.pop(name, None)
        self.env.update({
            "DISPLAY": f":{display}", "HOME": str(home), "WINEPREFIX": str(work / "prefix"),
            "WINEDEBUG": "-all", "WINEDLLOVERRIDES": "mscoree,mshtml,winemenubuilder.exe=",
        })
        self.spawn(["openbox"])
        wait_for("openbox", lambda: "window id" in output(
            ["xprop", "-root", "_NET_SUPPORTING_WM_CHECK"], self.env), timeout=30)
        if tray:
            self.spawn(["trayer", "--edge", "bottom", "--align", "right", "--widthtype",
                        "request", "--height", "32", "--SetDockType", "true",
                        "--SetPartialStrut", "true"])
            wait_for("trayer", self.tray_window, timeout=30)
        self.wine = str(source / "cmake/toolchains/wine-run.sh")
        # The X11 driver, the default: no Graphics=null here.
        subprocess.run([self.wine, "wineboot", "-i"], env=self.env, check=True,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=self.env, check=True)

    def spawn(self, command):
        process = subprocess.Popen(command, env=self.env, stdout=subprocess.DEVNULL,
                                   stderr=subprocess.DEVNULL)
        self.processes.append(process)
        return process

    def close(self):
        subprocess.run(["/usr/lib/wine/wineserver", "-k"], env=self.env,
                       stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        for process in reversed(self.processes):
            if process.poll() is None:
                process.terminate()
                try:
                    process.wait(timeout=10)
                except subprocess.TimeoutExpired:
                    process.kill()

    def start(self, program, extra_env=None):
        env = dict(self.env)
        env.update(extra_env or {})
        return subprocess.Popen([self.wine, str(program)], env=env,
                                stdout=subprocess.DEVNULL, stderr=subprocess.PIPE, text=True)

    def windows_named(self, name):
        """The visible X windows whose name matches the regular expression `name`."""
        return output(["xdotool", "search", "--onlyvisible", "--name", name], self.env).split()

    def launcher_window(self):
        ids = self.windows_named("^Lanternvale$")
        return ids[0] if ids else None

    def tray_window(self):
        ids = output(["xdotool", "search", "--class", "trayer"], self.env).split()
        return ids[0] if ids else None

    def geometry(self, window):
        info = {}
        for line in output(["xwininfo", "-id", window], self.env).splitlines():
            key, _, value = line.strip().partition(":")
            info[key] = value.strip()
        if "Width" not in info:
            return None
        return (int(info["Absolute upper-left X"]), int(info["Absolute upper-left Y"]),
                int(info["Width"]), int(info["Height"]))

    def work_area(self):
        values = output(["xprop", "-root", "_NET_WORKAREA"], self.env).partition("=")[2]
        numbers = [int(v) for v in values.replace(",", " ").split()[:4]]
        return numbers if len(numbers) == 4 else [0, 0, *SCREEN]

    def screenshot(self, path):
        subprocess.run(["import", "-window", "root", str(path)], env=self.env, check=True)

    def xdo(self, *arguments):
        subprocess.run(["xdotool", *map(str, arguments)], env=self.env, check=True)


@contextlib.contextmanager
def wine_session(source, tray=False):
    """A Session under the window tests' lock, in a folder of its own that goes with it."""
    with window_test_lock():
        work = pathlib.Path(tempfile.mkdtemp(prefix="lanternvale-win32-"))
        session = None
        try:
            started = time.monotonic()
            session = Session(work, source, tray=tray)
            print(f"X session and Wine prefix ready in {time.monotonic() - started:.0f} s")
            yield session
            print(f"done in {time.monotonic() - started:.0f} s after the lock")
        finally:
            if session:
                session.close()
            shutil.rmtree(work, ignore_errors=True)


class BrowserLog:
    """The scripted browser's log: every call a window made on its browser and every event the
    browser reported, a line each (`<window class> <what> <argument>`)."""

    def __init__(self, path: pathlib.Path):
        self.path = path
        path.write_text("")

    def lines(self):
        return self.path.read_text(encoding="utf-8").splitlines()

    def wait(self, what, predicate, timeout=30.0):
        """The first line (after any seen so far) for which predicate holds."""
        return wait_for(what, lambda: next((l for l in self.lines() if predicate(l)), None),
                        timeout=timeout)


def start_scripted(session, program, script):
    """Starts the tests' program with the scripted browser playing `script` (its rules, as
    tests/win32/scripted/scripted_browser.cpp reads them); returns the process and its log."""
    rules = session.work / "pages.txt"
    rules.write_text(script, encoding="utf-8")
    log = BrowserLog(session.work / "browser.log")
    client = session.start(program, {"LV_SCRIPTED_BROWSER": str(rules),
                                     "LV_SCRIPTED_BROWSER_LOG": str(log.path)})
    return client, log
