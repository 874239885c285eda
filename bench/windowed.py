#!/usr/bin/env python3
"""Start-up, hand-off and memory of the program against the bare one-view browser.

Runs inside a private X session (tests/support/xsession.sh). Each run starts a fresh process
with the trace hook writing to a file, waits for the traced events, reads the memory of the
whole process tree and stops the process group. Prints one line per figure:
    <figure>\t<ours>\t<baseline>\t<unit>
(baseline "-" where there is none).
"""
import os
import signal
import statistics
import subprocess
import sys
import tempfile
import time

START_HOST = "127.0.0.1:18580"
START_PAGE = f"http://{START_HOST}/hot_update/url_redirect/jump32.html?type=0&ver=1"
GAME_PAGE = f"http://{START_HOST}/game/play.html?server=1"
SETTLE_S = 1.5        # after a page's load, before memory is read
CLICK_DELAY_MS = 3000  # after the start page's load, the hand-off link is clicked
DEADLINE_S = 90        # any awaited event; the machine is shared
HANDOFF_DEADLINE_S = 20  # each hand-off step; a program that does not hand off leaves them empty
# After the game page's load (and the memory reading), the game window's close button is clicked
# and the box answered Yes; the button's place from the window's top-right corner.
EXIT_DELAY_MS = int((SETTLE_S + 1.0) * 1000)
EXIT_CLOSE_AT = "-38,16"
GAME_CLASS = "GameWindow"


def tree(root):
    """The pid and every descendant, from /proc."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        ppid = int(stat[stat.rindex(")") + 2:].split()[1])
        children.setdefault(ppid, []).append(int(entry))
    out, todo = [], [root]
    while todo:
        pid = todo.pop()
        out.append(pid)
        todo.extend(children.get(pid, []))
    return out


def memory_kib(root):
    """Summed Rss and Pss (KiB) over the process tree, and the process count."""
    rss = pss = n = 0
    for pid in tree(root):
        try:
            with open(f"/proc/{pid}/smaps_rollup") as f:
                for line in f:
                    if line.startswith("Rss:"):
                        rss += int(line.split()[1])
                    elif line.startswith("Pss:"):
                        pss += int(line.split()[1])
            n += 1
        except OSError:
            pass
    return rss, pss, n


class Run:
    def __init__(self, argv, env_extra):
        fd, self.trace = tempfile.mkstemp(prefix="lvtrace.")
        os.close(fd)
        env = dict(os.environ, LV_TRACE_FILE=self.trace, **env_extra)
        self.log = open(self.trace + ".log", "w")
        self.t0 = time.clock_gettime_ns(time.CLOCK_MONOTONIC)
        self.proc = subprocess.Popen(argv, env=env, stdout=self.log, stderr=subprocess.STDOUT,
                                     start_new_session=True)
        self.seen = 0
        self.events = []

    def wait(self, predicate, deadline=DEADLINE_S):
        """The first trace line (t_ns, event, cls, detail) matching, or None at the deadline."""
        end = time.monotonic() + deadline
        while True:
            for ev in self.events:
                if predicate(ev):
                    return ev
            with open(self.trace) as f:
                lines = f.read().splitlines()
            for line in lines[len(self.events):]:
                parts = line.split(" ", 3)
                if len(parts) < 3:
                    break
                ev = (int(parts[0]), parts[1], parts[2], parts[3] if len(parts) > 3 else "")
                self.events.append(ev)
                if predicate(ev):
                    return ev
            if time.monotonic() > end or self.proc.poll() is not None:
                return None
            time.sleep(0.005)

    def wait_exit(self, deadline):
        """CLOCK_MONOTONIC ns at which the process was seen ended (polled every ms), or None."""
        end = time.monotonic() + deadline
        while self.proc.poll() is None:
            if time.monotonic() > end:
                return None
            time.sleep(0.001)
        return time.clock_gettime_ns(time.CLOCK_MONOTONIC)

    def ms(self, ev, since=None):
        return (ev[0] - (self.t0 if since is None else since[0])) / 1e6

    def stop(self):
        try:
            os.killpg(self.proc.pid, signal.SIGTERM)
        except ProcessLookupError:
            pass
        try:
            self.proc.wait(timeout=20)
        except subprocess.TimeoutExpired:
            os.killpg(self.proc.pid, signal.SIGKILL)
            self.proc.wait()
        # Helpers that outlived the group leader.
        time.sleep(0.3)
        self.log.close()
        os.unlink(self.trace)
        os.unlink(self.trace + ".log")


def loaded(cls, prefix):
    return lambda ev: ev[1] == "loaded" and ev[2] == cls and ev[3].startswith(prefix)


def shown(cls):
    return lambda ev: ev[1] == "shown" and ev[2] == cls


def run_ours(program):
    r = Run([program], {"LV_TRACE_CLICK": "server1", "LV_TRACE_CLICK_DELAY_MS": str(CLICK_DELAY_MS),
                        "LV_TRACE_EXIT": GAME_CLASS, "LV_TRACE_EXIT_AT": EXIT_CLOSE_AT,
                        "LV_TRACE_EXIT_DELAY_MS": str(EXIT_DELAY_MS)})
    out = {}
    try:
        ev_shown = r.wait(shown("LauncherWindow"))
        ev_loaded = r.wait(loaded("LauncherWindow", f"http://{START_HOST}/hot_update/"))
        if ev_shown:
            out["shown"] = r.ms(ev_shown)
        if ev_loaded:
            out["loaded"] = r.ms(ev_loaded)
            time.sleep(SETTLE_S)
            out["mem_start"] = memory_kib(r.proc.pid)
        ev_hand = r.wait(lambda ev: ev[1] == "handoff", CLICK_DELAY_MS / 1000 + HANDOFF_DEADLINE_S)
        if ev_hand:
            ev_gshown = r.wait(shown("GameWindow"), HANDOFF_DEADLINE_S)
            ev_gloaded = r.wait(loaded("GameWindow", f"http://{START_HOST}/game/"), HANDOFF_DEADLINE_S)
            if ev_gshown:
                out["hand_shown"] = r.ms(ev_gshown, ev_hand)
            if ev_gloaded:
                out["hand_loaded"] = r.ms(ev_gloaded, ev_hand)
                out["game_view"] = ev_gloaded[3].split(" ")[-1].split("x")
                time.sleep(SETTLE_S)
                out["mem_game"] = memory_kib(r.proc.pid)
                ended = r.wait_exit(HANDOFF_DEADLINE_S)
                ev_yes = r.wait(lambda ev: ev[1] == "yes", 1)
                if ended and ev_yes:
                    out["exit"] = (ended - ev_yes[0]) / 1e6
    finally:
        r.stop()
    return out


def run_bare(program, page, size=("630", "400")):
    r = Run([program, page, *size], {})
    out = {}
    try:
        ev_shown = r.wait(shown("QWebEngineView"))
        ev_loaded = r.wait(loaded("QWebEngineView", page))
        if ev_shown:
            out["shown"] = r.ms(ev_shown)
        if ev_loaded:
            out["loaded"] = r.ms(ev_loaded)
            time.sleep(SETTLE_S)
            out["mem"] = memory_kib(r.proc.pid)
    finally:
        r.stop()
    return out


def median(values):
    return statistics.median(values) if values else None


def main():
    ours_program, bare_program = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    ours, bare_start, bare_game = [], [], []
    for i in range(runs + 1):  # the first round warms caches and creates the profiles
        o = run_ours(ours_program)
        bs = run_bare(bare_program, START_PAGE)
        # The game page at the size our game window gave it (the launcher's browser is 630x400).
        bg = run_bare(bare_program, GAME_PAGE, o.get("game_view", ("630", "400")))
        print(f"# round {i}{' (warm-up)' if i == 0 else ''}: ours {o} bare {bs} bare-game {bg}",
              file=sys.stderr, flush=True)
        if i:
            ours.append(o)
            bare_start.append(bs)
            bare_game.append(bg)

    def col(rows, key, index=None):
        vals = [r[key] if index is None else r[key][index] for r in rows if key in r]
        return median(vals)

    def line(figure, o, b, unit):
        fmt = lambda v: "-" if v is None else f"{v:.1f}"
        print(f"{figure}\t{fmt(o)}\t{fmt(b)}\t{unit}", flush=True)

    line("start-up: launcher window shown", col(ours, "shown"), col(bare_start, "shown"), "ms")
    line("start-up: start page loaded", col(ours, "loaded"), col(bare_start, "loaded"), "ms")
    line("hand-off: game window shown", col(ours, "hand_shown"), None, "ms")
    line("hand-off: game page loaded", col(ours, "hand_loaded"), None, "ms")
    line("exit: Yes to process end", col(ours, "exit"), None, "ms")
    for key, bkey, rows, what in (("mem_start", "mem", bare_start, "start page"),
                                  ("mem_game", "mem", bare_game, "game page")):
        line(f"memory, {what}: RSS of process tree", col(ours, key, 0) and col(ours, key, 0) / 1024,
             col(rows, bkey, 0) and col(rows, bkey, 0) / 1024, "MiB")
        line(f"memory, {what}: PSS of process tree", col(ours, key, 1) and col(ours, key, 1) / 1024,
             col(rows, bkey, 1) and col(rows, bkey, 1) / 1024, "MiB")
        line(f"memory, {what}: processes", col(ours, key, 2), col(rows, bkey, 2), "count")


if __name__ == "__main__":
    main()
