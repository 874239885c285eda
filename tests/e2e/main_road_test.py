#!/usr/bin/env python3
"""The main road as a player meets it, on the built program against the demo publisher.

Usage: main_road_test.py PROGRAM SOURCE_DIR

Runs itself inside a private X session with a window manager and a tray host, serves
demo/site on 127.0.0.1:18580, and drives the program with real input (xdotool): the start
page, the hand-off to the game window, the control connection and a balloon, F9 twice, the
change-server button, a second hand-off, and the exit through the close button. A second run
steers the launcher with "jumpto". Screenshots go to $LV_E2E_SHOTS when it is set.
"""
import os
import socket
import subprocess
import sys
import threading
import time

LAUNCHER_SIZE = (1127, 621)
PUBLISHER_PORT = 18580
GAME_PORT_BASE = 10803
LAUNCHER_PORT_BASE = 3581
DEADLINE = 45.0  # seconds for any one awaited condition
START_PAGE_LINK_BORDER = (0x2F, 0x55, 0x78)
GAME_PAGE_BACKGROUND = (0x05, 0x08, 0x0F)
TIP_BUTTON = (0xC8, 0x32, 0x6E)  # the game page's balloon button, shown inside the client


class Failure(Exception):
    pass


def log(*parts):
    print("[e2e]", *parts, flush=True)


def run(*args, check=True):
    result = subprocess.run(args, capture_output=True, text=True)
    if check and result.returncode != 0:
        raise Failure(f"{' '.join(args)} failed: {result.stderr.strip()}")
    return result.stdout


def wait_for(what, condition, deadline=DEADLINE, interval=0.1, seen=None):
    """Polls condition until it gives a true value; on timeout the failure says what it waited
    for and what it saw last (seen() describes the state, when given)."""
    end = time.monotonic() + deadline
    while True:
        value = condition()
        if value:
            return value
        if time.monotonic() > end:
            saw = seen() if seen else value
            raise Failure(f"timed out after {deadline:.0f} s waiting for {what}; saw {saw!r}")
        time.sleep(interval)


# ---------------------------------------------------------------- X windows and pixels

def visible_windows(pid):
    """Mapped windows of the program: {id: (x, y, width, height, name)}."""
    out = run("xdotool", "search", "--onlyvisible", "--pid", str(pid), check=False)
    windows = {}
    for wid in out.split():
        geo = run("xdotool", "getwindowgeometry", "--shell", wid, check=False)
        values = dict(line.split("=", 1) for line in geo.split() if "=" in line)
        if "WIDTH" not in values:
            continue
        name = run("xdotool", "getwindowname", wid, check=False).strip()
        windows[wid] = (int(values["X"]), int(values["Y"]), int(values["WIDTH"]),
                        int(values["HEIGHT"]), name)
    return windows


def launcher_windows(pid):
    return [w for w, g in visible_windows(pid).items() if g[2:4] == LAUNCHER_SIZE]


class Screen:
    def __init__(self, shots_dir, name):
        self.width, self.height = 1920, 1080
        self.data = subprocess.run(["import", "-window", "root", "-depth", "8", "rgb:-"],
                                   capture_output=True, check=True).stdout
        if len(self.data) < self.width * self.height * 3:
            raise Failure("screenshot has the wrong size")
        if shots_dir:
            subprocess.run(["convert", "-size", f"{self.width}x{self.height}", "-depth", "8",
                            "rgb:-", os.path.join(shots_dir, name + ".png")],
                           input=self.data, check=True)

    def pixel(self, x, y):
        i = (y * self.width + x) * 3
        return tuple(self.data[i:i + 3])

    def share(self, rect, colour, step=4):
        x0, y0, w, h = rect
        hits = total = 0
        for y in range(max(0, y0), min(self.height, y0 + h), step):
            for x in range(max(0, x0), min(self.width, x0 + w), step):
                total += 1
                hits += self.pixel(x, y) == colour
        return hits / total if total else 0.0

    def centre_of(self, rect, colour, step=2):
        """Centre of the pixels of one colour inside rect, or None when there are none."""
        x0, y0, w, h = rect
        xs, ys = [], []
        for y in range(max(0, y0), min(self.height, y0 + h), step):
            for x in range(max(0, x0), min(self.width, x0 + w), step):
                if self.pixel(x, y) == colour:
                    xs.append(x)
                    ys.append(y)
        if len(xs) < 20:
            return None
        return (min(xs) + max(xs)) // 2, (min(ys) + max(ys)) // 2

    def border_rows(self, rect, colour):
        """Rows inside rect where a long run of pixels has the colour (a link's border)."""
        x0, y0, w, h = rect
        rows = []
        for y in range(y0, y0 + h):
            run_length = best = 0
            for x in range(x0, x0 + w):
                run_length = run_length + 1 if self.pixel(x, y) == colour else 0
                best = max(best, run_length)
            if best >= 200:
                rows.append(y)
        return rows


def start_page_links(screen, launcher_geometry):
    """Centres of the server links on the start page, top to bottom."""
    x, y, w, h = launcher_geometry[:4]
    rows = screen.border_rows((x, y, w, h), START_PAGE_LINK_BORDER)
    if len(rows) < 2:
        return []
    # Each link is a box with a top and a bottom border row; runs of adjacent rows are one edge.
    edges = []
    previous = None
    for row in rows:
        if previous is None or row - previous > 2:
            edges.append(row)
        previous = row
    boxes = [(edges[i], edges[i + 1]) for i in range(0, len(edges) - 1, 2)]
    centres = []
    for top, bottom in boxes:
        columns = [cx for cx in range(x, x + w) if screen.pixel(cx, top) == START_PAGE_LINK_BORDER]
        centres.append(((min(columns) + max(columns)) // 2, (top + bottom) // 2))
    return centres


def click(x, y):
    run("xdotool", "mousemove", str(x), str(y), "click", "1")


def focus(wid, what):
    """Activates a window and waits until the keyboard focus is in it."""
    run("xdotool", "windowactivate", "--sync", wid)
    wait_for(f"the keyboard focus in {what} {wid}",
             lambda: run("xdotool", "getwindowfocus", check=False).strip() == wid,
             seen=lambda: "focus in " + run("xdotool", "getwindowfocus", check=False).strip())


def park_pointer():
    run("xdotool", "mousemove", "1910", "5")


def work_area():
    out = run("xprop", "-root", "_NET_WORKAREA")
    values = [int(v) for v in out.split("=", 1)[1].replace(",", " ").split()]
    return tuple(values[:4])


# ---------------------------------------------------------------- the program and its servers

class Program:
    def __init__(self, path, shots_dir, env=None):
        self.lines = []
        self.lock = threading.Lock()
        self.shots_dir = shots_dir
        self.process = subprocess.Popen([path], stdout=subprocess.DEVNULL, stderr=subprocess.PIPE,
                                        env=env)
        self.reader = threading.Thread(target=self._read, daemon=True)
        self.reader.start()

    def _read(self):
        for raw in self.process.stderr:
            line = raw.decode("utf-8", "replace").rstrip("\n")
            with self.lock:
                self.lines.append(line)

    def count(self, text):
        with self.lock:
            return sum(line.count(text) for line in self.lines)

    @property
    def pid(self):
        return self.process.pid

    def report_failure(self, name):
        """The screen and the program's last lines, for a road that failed."""
        shots_dir = self.shots_dir or os.environ.get("LV_FAILURE_DIR")
        try:
            if shots_dir:
                os.makedirs(shots_dir, exist_ok=True)
                name += time.strftime("-%H%M%S")
                Screen(shots_dir, name)
                log("the screen is in", os.path.join(shots_dir, name + ".png"))
        except Exception:  # no screen left to take: the lines still help
            pass
        with self.lock:
            tail = self.lines[-20:]
        for line in tail:
            log("program:", line)
        code = self.process.poll()
        log("program:", "still running" if code is None else f"ended with code {code}",
            "windows:", visible_windows(self.pid) if code is None else {})

    def stop(self):
        if self.process.poll() is None:
            self.process.kill()
            self.process.wait()


def listening_ports(base, count=30):
    """Ports in [base, base + count) with a listening socket, read from the kernel's table
    (connecting to find out would take the game server's one client place)."""
    ports = set()
    for table in ("/proc/net/tcp", "/proc/net/tcp6"):
        try:
            with open(table) as f:
                next(f)
                for line in f:
                    fields = line.split()
                    port = int(fields[1].rsplit(":", 1)[1], 16)
                    if fields[3] == "0A" and base <= port < base + count:
                        ports.add(port)
        except FileNotFoundError:
            pass
    return ports


def new_listening_port(base, before):
    def probe():
        found = sorted(listening_ports(base) - before)
        return found[0] if found else None
    return probe


def utf16(text):
    return text.encode("utf-16-le")


def receive(sock, expected, deadline=DEADLINE):
    sock.settimeout(deadline)
    data = b""
    while len(data) < len(expected):
        chunk = sock.recv(4096)
        if not chunk:
            break
        data += chunk
    if data != expected:
        raise Failure(f"expected {expected!r}, got {data!r}")


def start_publisher(source_dir):
    with socket.socket() as s:
        if s.connect_ex(("127.0.0.1", PUBLISHER_PORT)) == 0:
            raise Failure(f"port {PUBLISHER_PORT} is taken; the demo publisher needs it")
    publisher = subprocess.Popen(
        [sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "--directory",
         os.path.join(source_dir, "demo", "site"), str(PUBLISHER_PORT)],
        stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)

    def up():
        with socket.socket() as s:
            return s.connect_ex(("127.0.0.1", PUBLISHER_PORT)) == 0
    wait_for("the demo publisher", up)
    return publisher


# ---------------------------------------------------------------- the road

def wait_for_start_page(program, name):
    wid = wait_for("the launcher window", lambda: (launcher_windows(program.pid) or [None])[0],
                   seen=lambda: visible_windows(program.pid))
    geometry = visible_windows(program.pid)[wid]
    park_pointer()

    def links():
        found = start_page_links(Screen(None, ""), geometry)
        return found if len(found) >= 3 else None
    found = wait_for("the start page's server links", links, interval=0.3,
                     seen=lambda: (geometry, start_page_links(Screen(None, ""), geometry)))
    Screen(program.shots_dir, name)
    return wid, found


def game_window(program):
    """The one mapped window of the program that is neither the launcher nor small."""
    for wid, g in visible_windows(program.pid).items():
        if g[2:4] != LAUNCHER_SIZE and g[2] > 600 and g[3] > 400:
            return wid, g
    return None


def game_page_shown(program, geometry):
    x, y, w, h = geometry[:4]
    # The lower part of the browser: the game page's night sky (lanterns cover little of it).
    return Screen(None, "").share((x + 20, y + 60, w - 40, h - 80), GAME_PAGE_BACKGROUND) > 0.8


def assert_no_launcher(program):
    if launcher_windows(program.pid):
        raise Failure("the launcher window is shown while the game window is")


def normal_geometry(area):
    """The normal game window: nine tenths (in single precision) of the work area, centred."""
    nine_tenths = 0.8999999761581421
    width, height = int(area[2] * nine_tenths), int(area[3] * nine_tenths)
    return int((area[2] - width) * 0.5), int((area[3] - height) * 0.5), width, height


def settled_game_window(program, expected):
    """The game window once it has its final place and shows the game page, the launcher gone.
    The window may be mapped at its former size and placed after; anything read or clicked
    before it stands where it belongs could miss."""
    def placed():
        found = game_window(program)
        return found if found and found[1][:4] == tuple(expected) else None
    wid, geometry = wait_for(f"the game window at {tuple(expected)}", placed,
                             seen=lambda: visible_windows(program.pid))
    wait_for("the game page in the game window", lambda: game_page_shown(program, geometry))
    wait_for("the launcher to hide", lambda: not launcher_windows(program.pid),
             seen=lambda: visible_windows(program.pid))
    return wid, geometry


def hand_off(program, link, expected):
    click(*link)
    return settled_game_window(program, expected)


def strip_button(geometry, x, y, w, h):
    """Screen centre of a title-bar button given in the button strip's coordinates."""
    # The strip (422 px wide) clings to the right end of the title bar inside a 2 px padding.
    wx, wy, ww = geometry[0], geometry[1], geometry[2]
    return wx + ww - 2 - 422 + x + w // 2, wy + 2 + y + h // 2


def close_game(program, game):
    seen_launcher = []
    stop = threading.Event()

    def watch():
        while not stop.is_set() and program.process.poll() is None:
            if launcher_windows(program.pid):
                seen_launcher.append(True)
            time.sleep(0.05)
    watcher = threading.Thread(target=watch, daemon=True)
    watcher.start()
    before = set(visible_windows(program.pid))

    def box():
        for wid, g in visible_windows(program.pid).items():
            if wid not in before and g[4] == "呜呜呜。。。":
                return wid
        return None

    # The caller waited for the window's final place: one click meets the button.
    geometry = visible_windows(program.pid)[game]
    log("clicking the close button of", geometry)
    click(*strip_button(geometry, 358, 2, 57, 24))
    box_wid = wait_for("the confirmation box", box, seen=lambda: visible_windows(program.pid))
    Screen(program.shots_dir, "confirm_exit")
    # Return presses the box's default button, Yes, once the box has the keyboard focus.
    focus(box_wid, "the confirmation box")
    run("xdotool", "key", "Return")
    try:
        code = program.process.wait(timeout=DEADLINE)
    except subprocess.TimeoutExpired:
        raise Failure(f"the program did not end within {DEADLINE:.0f} s of Return in the box; "
                      f"windows {visible_windows(program.pid)}")
    stop.set()
    watcher.join()
    if code != 0:
        raise Failure(f"exit code {code}, expected 0")
    if seen_launcher:
        raise Failure("the launcher window was shown during the exit")


def road(program_path, shots_dir):
    games_before = listening_ports(GAME_PORT_BASE)
    program = Program(program_path, shots_dir)
    try:
        launcher, links = wait_for_start_page(program, "start_page")
        log("start page with", len(links), "server links")

        # Server 2 asks for the maximized window: all of the work area.
        area = work_area()
        game, geometry = hand_off(program, links[1], area)
        Screen(shots_dir, "game_maximized")
        assert_no_launcher(program)
        log("game window maximized to the work area", area)

        # The game page's own button raises a balloon through the page interface.
        tip = wait_for("the game page's balloon button",
                       lambda: Screen(None, "").centre_of(geometry[:4], TIP_BUTTON))
        shown = set(visible_windows(program.pid))
        click(*tip)
        wait_for("the page's balloon", lambda: set(visible_windows(program.pid)) - shown)
        Screen(shots_dir, "page_balloon")
        log("the game page's button raised a balloon")

        port = wait_for("the game window's control server", new_listening_port(GAME_PORT_BASE, games_before))
        client = socket.create_connection(("127.0.0.1", port))
        wait_for("the connect line", lambda: program.count("TCP连接成功：") >= 1)
        client.sendall(utf16("check"))
        receive(client, b"count:1")
        log("control server on", port, "answers count:1")

        shown = set(visible_windows(program.pid))
        client.sendall(utf16("showTip#title#text#1"))
        wait_for("the balloon", lambda: set(visible_windows(program.pid)) - shown)
        Screen(shots_dir, "balloon")
        log("balloon shown")

        focus(game, "the game window")
        run("xdotool", "key", "F9")
        wait_for("F9 to hide the game window", lambda: game not in visible_windows(program.pid))
        run("xdotool", "key", "F9")
        wait_for("F9 to bring the game window back", lambda: game in visible_windows(program.pid))
        log("F9 hid the game window and brought it back")

        moves_before = program.count("调试")
        run("xdotool", "windowmove", game, "40", "30")
        wait_for("the window manager's move to be noted", lambda: program.count("调试") > moves_before)

        geometry = visible_windows(program.pid)[game]
        click(*strip_button(geometry, 0, 18, 81, 24))
        launcher, links = wait_for_start_page(program, "back_at_start_page")
        if game in visible_windows(program.pid):
            raise Failure("the game window stayed after the change-server button")
        log("back on the start page")

        # Server 1: the normal window, 90 % of the work area, centred.
        game, geometry = hand_off(program, links[0], normal_geometry(area))
        Screen(shots_dir, "game_normal")
        client.sendall(utf16("check"))
        receive(client, b"count:1")
        if new_listening_port(GAME_PORT_BASE, games_before | {port})():
            raise Failure("a second game server port was opened")
        log("second hand-off: same server and client")

        close_game(program, game)
        client.close()
        log("exit code 0, launcher not shown")
    except Failure:
        program.report_failure("failure_road")
        raise
    finally:
        program.stop()


def jumpto_road(program_path, shots_dir):
    launchers_before = listening_ports(LAUNCHER_PORT_BASE)
    games_before = listening_ports(GAME_PORT_BASE)
    program = Program(program_path, shots_dir)
    try:
        wait_for_start_page(program, "jumpto_start_page")
        port = wait_for("the launcher's control server",
                        new_listening_port(LAUNCHER_PORT_BASE, launchers_before))
        with socket.create_connection(("127.0.0.1", port)) as launcher_client:
            # The server drops the first 18 characters: the client's copy of the scheme.
            address = (f"client://loadgame|client://loadgame|http://127.0.0.1:{PUBLISHER_PORT}"
                       "/game/play.html?server=7")
            launcher_client.sendall(utf16("jumpto#" + address))
            game, geometry = settled_game_window(program, normal_geometry(work_area()))
        Screen(shots_dir, "jumpto_game")
        game_port = wait_for("the game window's control server",
                             new_listening_port(GAME_PORT_BASE, games_before))
        with socket.create_connection(("127.0.0.1", game_port)) as client:
            client.sendall(utf16("check"))
            receive(client, b"count:1")
            close_game(program, game)
        log("jumpto hand-off: game window, count:1, exit code 0")
    except Failure:
        program.report_failure("failure_jumpto_road")
        raise
    finally:
        program.stop()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program_path, source_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.environ.get("LV_E2E_INNER") != "1":
        env = dict(os.environ, LV_E2E_INNER="1")
        xsession = os.path.join(source_dir, "tests", "support", "xsession.sh")
        return subprocess.call([xsession, "wm", "tray", "--", sys.executable,
                                os.path.abspath(__file__), program_path, source_dir], env=env)
    shots_dir = os.environ.get("LV_E2E_SHOTS")
    if shots_dir:
        os.makedirs(shots_dir, exist_ok=True)
    publisher = start_publisher(source_dir)
    try:
        road(program_path, shots_dir)
        jumpto_road(program_path, shots_dir)
    except Failure as failure:
        log("FAILED:", failure)
        return 1
    finally:
        publisher.terminate()
        publisher.wait()
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
