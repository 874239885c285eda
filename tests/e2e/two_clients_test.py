#!/usr/bin/env python3
"""Two clients at once on one desktop, each with its own home (two players, or two accounts):
each logs in to the publisher (a cookie the start page sets), and each click on a start page
reaches the publisher with that client's own login. The renderers of one client are its own:
when they are killed, that client shows its page again by itself, still logged in, and the
other client goes on untouched.

Usage: two_clients_test.py PROGRAM SOURCE_DIR

Runs itself inside a private X session with a window manager, and serves a publisher of its
own on 127.0.0.1:18580 (the start page's host of the build).
"""
import http.server
import os
import signal
import subprocess
import sys
import tempfile
import threading

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from main_road_test import (LAUNCHER_SIZE, PUBLISHER_PORT, START_PAGE_LINK_BORDER,  # noqa: E402
                            Failure, Program, Screen, click, focus, launcher_windows, log, run,
                            visible_windows, wait_for)

START_PATH = "/hot_update/url_redirect/jump32.html"
# A start page that is one link: a click on it tells the publisher, with the client's cookies;
# the publisher's empty answer leaves the page where it is. Under the pointer the link lights up,
# which tells that the page takes the pointer's input there.
START_PAGE = (b"<html><style>a{display:block;height:100vh} a:hover{background:#c8842c}</style>"
              b"<body style='margin:0;background:#2f5578'><a href='/who'></a></body></html>")
HOVER = (0xC8, 0x84, 0x2C)
RENDERER_ENDED = "Page renderer ended"
PAGE_MIDDLE = (485 + 605 // 2, 195 + 365 // 2)  # of the launcher's browser panel, in its window


class Publisher(http.server.ThreadingHTTPServer):
    """Logs a new visitor in with a login of its own (player=1, player=2, ...) and records the
    login that each start page and each press came with."""

    def __init__(self):
        super().__init__(("127.0.0.1", PUBLISHER_PORT), Handler)
        self.lock = threading.Lock()
        self.logins = 0
        self.seen = []  # (path, login or None)
        threading.Thread(target=self.serve_forever, daemon=True).start()

    def record(self, path, login):
        with self.lock:
            self.seen.append((path, login))

    def logins_of(self, path):
        with self.lock:
            return [login for p, login in self.seen if p == path]


class Handler(http.server.BaseHTTPRequestHandler):
    def log_message(self, *args):
        pass

    def do_GET(self):
        path = self.path.split("?", 1)[0]
        cookies = dict(part.strip().split("=", 1) for part in
                       (self.headers.get("Cookie") or "").split(";") if "=" in part)
        login = cookies.get("player")
        self.server.record(path, login)
        if path == START_PATH:
            self.send_response(200)
            self.send_header("Content-Type", "text/html; charset=utf-8")
            self.send_header("Cache-Control", "no-store")
            if login is None:
                with self.server.lock:
                    self.server.logins += 1
                    number = self.server.logins
                self.send_header("Set-Cookie", f"player={number}; Max-Age=3600; Path=/")
            self.end_headers()
            self.wfile.write(START_PAGE)
        elif path == "/who":
            self.send_response(204)
            self.end_headers()
        else:
            self.send_response(404)
            self.end_headers()


def tree(root):
    """The pid and every process below it."""
    children = {}
    for entry in os.listdir("/proc"):
        if entry.isdigit():
            try:
                with open(f"/proc/{entry}/stat") as f:
                    parent = int(f.read().rsplit(")", 1)[1].split()[1])
            except (OSError, IndexError, ValueError):
                continue
            children.setdefault(parent, []).append(int(entry))
    found, todo = [], [root]
    while todo:
        pid = todo.pop()
        found.append(pid)
        todo.extend(children.get(pid, []))
    return found, children


def renderers(root):
    """The engine's renderers below root: forked by its zygote, they keep the zygote's command
    line, and have no children of their own (a zygote has the renderers it made)."""
    pids, children = tree(root)
    found = set()
    for pid in pids:
        try:
            with open(f"/proc/{pid}/cmdline", "rb") as f:
                if b"--type=zygote" in f.read() and not children.get(pid):
                    found.add(pid)
        except OSError:
            continue
    return found


def start_client(program_path, home, place, publisher, login):
    env = dict(os.environ, HOME=home, XDG_CONFIG_HOME=os.path.join(home, ".config"),
               XDG_DATA_HOME=os.path.join(home, ".local", "share"),
               XDG_CACHE_HOME=os.path.join(home, ".cache"),
               XDG_STATE_HOME=os.path.join(home, ".local", "state"))
    client = Program(program_path, None, env)
    wait_for(f"client {login}'s start page, logged in",
             lambda: publisher.logins >= int(login) and launcher_windows(client.pid),
             seen=lambda: (publisher.logins, visible_windows(client.pid)))
    window = launcher_windows(client.pid)[0]
    run("xdotool", "windowmove", "--sync", window, str(place[0]), str(place[1]))
    client.window = window
    return client


def press(client, place, publisher, login, what):
    """A press in the middle of the start page of a launcher placed at `place`, once the page
    shows there; the publisher must see it come with `login`."""
    x, y = place[0] + PAGE_MIDDLE[0], place[1] + PAGE_MIDDLE[1]
    wait_for(f"the start page on {what}", lambda: Screen(None, "").pixel(x, y) ==
             START_PAGE_LINK_BORDER, seen=lambda: Screen(None, "").pixel(x, y))
    # The input goes to the window that has the focus, as a player's first click gives it.
    focus(client.window, what)
    # The pointer moves over the link (a pixel to and fro) until the page shows the hover: a
    # window that has just moved or started takes a moment before its page gets the input.
    moves = iter(range(1 << 30))
    wait_for(f"the link's hover on {what}", lambda: run(
        "xdotool", "mousemove", str(x + next(moves) % 2), str(y)) is not None and
        Screen(None, "").pixel(x + 8, y) == HOVER, interval=0.2,
        seen=lambda: Screen(None, "").pixel(x + 8, y))
    before = len(publisher.logins_of("/who"))
    click(x, y)
    wait_for(f"the press on {what} at the publisher",
             lambda: len(publisher.logins_of("/who")) > before,
             seen=lambda: (publisher.seen, run("xdotool", "getmouselocation", check=False)))
    seen = publisher.logins_of("/who")[before:]
    if seen != [login]:
        raise Failure(f"the press on {what} came with the logins {seen}, not [{login!r}]")


def clients(program_path, publisher, scratch):
    # Side by side; the second overlaps the first only at the first's bottom right corner.
    places = [(0, 0), (1920 - LAUNCHER_SIZE[0], 1080 - LAUNCHER_SIZE[1])]
    first = second = None
    try:
        first = start_client(program_path, os.path.join(scratch, "a"), places[0], publisher, "1")
        second = start_client(program_path, os.path.join(scratch, "b"), places[1], publisher, "2")
        press(first, places[0], publisher, "1", "the first client")
        press(second, places[1], publisher, "2", "the second client")
        log("each client's press came with its own login")

        mine, theirs = renderers(first.pid), renderers(second.pid)
        if not mine or not theirs or mine & theirs:
            raise Failure(f"renderers: first {sorted(mine)}, second {sorted(theirs)}")
        starts = len(publisher.logins_of(START_PATH))
        for pid in theirs:
            os.kill(pid, signal.SIGKILL)
        # The second shows its page again by itself, still logged in; the first never noticed.
        wait_for("the second client's start page asked for again",
                 lambda: len(publisher.logins_of(START_PATH)) > starts,
                 seen=lambda: publisher.logins_of(START_PATH))
        if publisher.logins_of(START_PATH)[starts:] != ["2"]:
            raise Failure(f"reloaded with {publisher.logins_of(START_PATH)[starts:]}")
        if not second.count(RENDERER_ENDED) or first.count(RENDERER_ENDED):
            raise Failure(f"renderer ends: first {first.count(RENDERER_ENDED)}, "
                          f"second {second.count(RENDERER_ENDED)}")
        if renderers(first.pid) != mine:
            raise Failure(f"the first client's renderers changed: {sorted(renderers(first.pid))}")
        press(first, places[0], publisher, "1", "the first client after the second's renderers ended")
        press(second, places[1], publisher, "2", "the second client after its renderers came back")
        log("the second client's renderers ended and came back; the first went on")
    except Failure:
        for client, name in ((first, "first"), (second, "second")):
            if client:
                client.report_failure(f"two-clients-{name}")
        raise
    finally:
        for client in (first, second):
            if client:
                client.stop()


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program_path, source_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.environ.get("LV_E2E_INNER") != "1":
        env = dict(os.environ, LV_E2E_INNER="1")
        xsession = os.path.join(source_dir, "tests", "support", "xsession.sh")
        return subprocess.call([xsession, "wm", "--", sys.executable, os.path.abspath(__file__),
                                program_path, source_dir], env=env)
    publisher = Publisher()
    try:
        with tempfile.TemporaryDirectory(prefix="lv-two-clients.") as scratch:
            clients(program_path, publisher, scratch)
    except Failure as failure:
        log("FAILED:", failure)
        return 1
    finally:
        publisher.shutdown()
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
