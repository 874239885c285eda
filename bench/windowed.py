#!/usr/bin/env python3
"""Start-up, hand-off and memory of the program against the bare one-view browser.

Runs inside a private X session (tests/support/xsession.sh). Each run starts a fresh process
with the trace hook writing to a file, waits for the traced events, reads the memory of the
whole process tree and stops the process group. Prints one line per figure:
    <figure>\t<ours>\t<baseline>\t<unit>
(baseline "-" where there is none).
"""
import os
import random
import signal
import statistics
import subprocess
import sys
import tempfile
import time

START_HOST = "127.0.0.1:18580"
START_PAGE = f"http://{START_HOST}/hot_update/url_redirect/jump32.html?type=0&ver="
START_PAGE_PREFIX = f"http://{START_HOST}/hot_update/"  # the launcher's start page, any channel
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
LAUNCHER_SIZE = ("1127", "621")  # the launcher's window


def start_page():
    """The start page as the launcher asks for it, with a fresh `ver` each start: from the
    server then, as ours, not from the engine's cache."""
    return START_PAGE + str(random.randrange(32768))


def parents():
    """{pid: parent pid} of every process, from /proc."""
    out = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                stat = f.read()
        except OSError:
            continue
        out[int(entry)] = int(stat[stat.rindex(")") + 2:].split()[1])
    return out


def tree(root, links=None):
    """The pid and every descendant, parents before their children (from `links`, a parents()
    reading, or /proc now)."""
    children = {}
    for pid, ppid in (links if links is not None else parents()).items():
        children.setdefault(ppid, []).append(pid)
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


def cpu_ms(root):
    """CPU time (ms) the process tree has run so far: every thread's time on a CPU from
    /proc/<pid>/task/<tid>/schedstat, in nanoseconds, not the clock ticks of stat."""
    total = 0
    for pid in tree(root):
        try:
            tids = os.listdir(f"/proc/{pid}/task")
        except OSError:
            continue
        for tid in tids:
            try:
                with open(f"/proc/{pid}/task/{tid}/schedstat") as f:
                    total += int(f.read().split()[0])
            except (OSError, IndexError, ValueError):
                pass
    return total / 1e6


class XWatch:
    """bench/x_watch: the X server's map, unmap, destroy and paint events, from outside."""

    def __init__(self, program):
        fd, self.path = tempfile.mkstemp(prefix="lvxwatch.")
        os.close(fd)
        self.out = open(self.path, "w")
        self.proc = subprocess.Popen([program], stdout=self.out, stderr=subprocess.STDOUT)
        end = time.monotonic() + 10
        while not self.lines() and time.monotonic() < end and self.proc.poll() is None:
            time.sleep(0.005)

    def lines(self):
        """(t_ns, event, window, size, name) tuples so far."""
        with open(self.path) as f:
            return [tuple([int(p[0])] + p[1:5]) for p in (l.split(" ", 4) for l in f.read().splitlines())
                    if len(p) == 5]

    def stop(self):
        self.proc.terminate()
        self.proc.wait()
        events = self.lines()
        self.out.close()
        os.unlink(self.path)
        return events


def handoff_on_screen(xevents, t_handoff, t_end, name="Lanternvale"):
    """From the X events: the first game window's map and the first paint of a game window,
    in ms from the launcher's unmap after the hand-off (negative: before the launcher left),
    and how many game windows mapped; left out where an event is missing."""
    launcher = next((e[2] for e in xevents if e[1] == "map" and e[4] == name), None)
    unmap = next((e[0] for e in xevents
                  if e[1] == "unmap" and e[2] == launcher and e[0] >= t_handoff), None)
    games = [e for e in xevents if e[1] == "map" and e[4] == name and e[2] != launcher
             and t_handoff <= e[0] <= t_end]
    out = {"game_maps": len({e[2] for e in games})}
    if unmap is None or not games:
        return out
    out["map_after_unmap"] = (games[0][0] - unmap) / 1e6
    # The first paint of any of them (a window made twice is painted only as the second).
    ids = {e[2] for e in games}
    paint = next((e[0] for e in xevents
                  if e[1] == "damage" and e[2] in ids and e[0] >= games[0][0]), None)
    if paint is not None:
        out["paint_after_unmap"] = (paint - unmap) / 1e6
    return out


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


def start_steps(r, ev_shown, cls):
    """Where the start-up's time after the window's first expose goes, from the trace: to the
    first navigation's start, the blank page's load (ours only; it holds the start of the
    page's renderer process), the start page's load (the bare browser's holds that start)."""
    ev = [e for e in r.events if e[2] == cls]
    out = {}
    first = next((e for e in ev if e[1] == "loadstart"), None)
    if ev_shown and first:
        out["step_first_start"] = r.ms(first, ev_shown)
    blank_done = next((e for e in ev if e[1] == "loaded" and e[3].startswith("about:blank")), None)
    if first and blank_done and first[3].startswith("about:blank"):
        out["step_blank"] = r.ms(blank_done, first)
        # Its commit (its first title) to its load's end: what asking for the start page at the
        # blank page's commit instead of at its load's end could gain at most.
        commit = next((e for e in ev if e[1] == "title" and first[0] <= e[0] <= blank_done[0]),
                      None)
        if commit:
            out["step_blank_commit"] = r.ms(blank_done, commit)
    start = [e for e in ev if e[1] == "loadstart" and e is not first] if blank_done else [first]
    done = next((e for e in ev if e[1] == "loaded" and e[3].startswith("http:")), None)
    if start and start[0] and done:
        out["step_start_page"] = r.ms(done, start[0])
    return out


def first_paint(xevents, since_ns):
    """ms from since_ns to the first paint of a window mapped after it, as the X server saw
    them, or None. (The bare program maps its window twice: its first native window is
    destroyed when the view turns out to need another kind of surface.)"""
    mapped = set()
    for e in xevents:
        if e[0] < since_ns:
            continue
        if e[1] == "map":
            mapped.add(e[2])
        elif e[1] == "damage" and e[2] in mapped:
            return (e[0] - since_ns) / 1e6
    return None


def start_up(r, cls, page_prefix, watch=None):
    """The run's start-up figures for its window of that class: its first expose, its first
    paint (from `watch`, an XWatch started before the run, read once the page has loaded), the
    load of the page whose address starts so, the CPU time the process tree has used when that
    load is seen, and the steps between (each left out when missing). The second value tells whether the page loaded."""
    out = {}
    ev_shown = r.wait(shown(cls))
    ev_loaded = r.wait(loaded(cls, page_prefix))
    if ev_loaded:
        # Read at once: the tree keeps running (the wait polls every 5 ms).
        out["cpu"] = cpu_ms(r.proc.pid)
    if ev_shown:
        out["shown"] = r.ms(ev_shown)
    if ev_loaded:
        out["loaded"] = r.ms(ev_loaded)
        out.update(start_steps(r, ev_shown, cls))
        painted = first_paint(watch.lines(), r.t0) if watch else None
        if painted is not None:
            out["painted"] = painted
    return out, ev_loaded is not None


def run_ours(program, x_watch):
    watch = XWatch(x_watch)
    r = Run([program], {"LV_TRACE_CLICK": "server1", "LV_TRACE_CLICK_DELAY_MS": str(CLICK_DELAY_MS),
                        "LV_TRACE_EXIT": GAME_CLASS, "LV_TRACE_EXIT_AT": EXIT_CLOSE_AT,
                        "LV_TRACE_EXIT_DELAY_MS": str(EXIT_DELAY_MS)})
    ev_hand = None
    try:
        out, page_loaded = start_up(r, "LauncherWindow", START_PAGE_PREFIX, watch)
        if page_loaded:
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
        ev_yes = next((ev for ev in r.events if ev[1] == "yes"), None)
        r.stop()
        xevents = watch.stop()
    if os.environ.get("BENCH_X_DEBUG"):
        for e in xevents:
            print("# x", (e[0] - r.t0) / 1e6, *e[1:], file=sys.stderr)
        print("# handoff", (ev_hand[0] - r.t0) / 1e6 if ev_hand else None, file=sys.stderr)
    if ev_hand:
        out.update(handoff_on_screen(xevents, ev_hand[0], ev_yes[0] if ev_yes else float("inf")))
    return out


def run_bare(program, page, size=("630", "400"), x_watch=None):
    watch = XWatch(x_watch) if x_watch else None
    r = Run([program, page, *size], {})
    try:
        out, page_loaded = start_up(r, "QWebEngineView", page, watch)
        if page_loaded:
            time.sleep(SETTLE_S)
            out["mem"] = memory_kib(r.proc.pid)
    finally:
        r.stop()
        if watch:
            watch.stop()
    return out


def cpu_ticks(pids):
    """utime + stime (clock ticks) of each process still there."""
    out = {}
    for pid in pids:
        try:
            with open(f"/proc/{pid}/stat") as f:
                fields = f.read().rsplit(")", 1)[1].split()
            out[pid] = int(fields[11]) + int(fields[12])
        except (OSError, IndexError, ValueError):
            pass
    return out


def cpu_seconds(root, seconds):
    """CPU seconds the process tree used over the next `seconds` (processes that end meanwhile
    count until their last reading)."""
    before = cpu_ticks(tree(root))
    time.sleep(seconds)
    after = cpu_ticks(tree(root) + list(before))
    used = sum(after.get(pid, ticks) - ticks for pid, ticks in before.items())
    used += sum(ticks for pid, ticks in after.items() if pid not in before)
    return used / os.sysconf("SC_CLK_TCK")


def visible_named(name):
    res = subprocess.run(["xdotool", "search", "--onlyvisible", "--name", f"^{name}$"],
                         capture_output=True, text=True)
    return res.stdout.split()


def run_cpu(ours_program, bare_program, seconds):
    """CPU seconds of the whole process tree over `seconds`: ours with the game page shown and
    hidden to the tray (its hide button), the bare browser showing the game page."""
    out = {}
    r = Run([ours_program], {"LV_TRACE_CLICK": "server1", "LV_TRACE_CLICK_DELAY_MS": "500"})
    try:
        ev = r.wait(loaded("GameWindow", f"http://{START_HOST}/game/"))
        if ev is None:
            return out
        out["game_view"] = ev[3].split(" ")[-1].split("x")
        time.sleep(SETTLE_S)
        out["shown"] = cpu_seconds(r.proc.pid, seconds)
        windows = visible_named("Lanternvale")
        if len(windows) != 1:
            print(f"# cpu: expected the game window alone on screen, saw {windows}", file=sys.stderr)
            return out
        geo = dict(l.split("=") for l in subprocess.run(
            ["xdotool", "getwindowgeometry", "--shell", windows[0]],
            capture_output=True, text=True).stdout.split())
        # The hide button, in the button strip that ends 2 px from the window's right edge.
        x = int(geo["X"]) + int(geo["WIDTH"]) - 2 - 422 + 170 + 40
        y = int(geo["Y"]) + 2 + 18 + 12
        subprocess.run(["xdotool", "mousemove", str(x), str(y), "click", "1"], check=True)
        end = time.monotonic() + HANDOFF_DEADLINE_S
        while visible_named("Lanternvale") and time.monotonic() < end:
            time.sleep(0.05)
        if visible_named("Lanternvale"):
            print("# cpu: the game window did not hide", file=sys.stderr)
            return out
        time.sleep(SETTLE_S)
        out["hidden"] = cpu_seconds(r.proc.pid, seconds)
    finally:
        r.stop()
    b = Run([bare_program, GAME_PAGE, *out.get("game_view", ("630", "400"))], {})
    try:
        if b.wait(loaded("QWebEngineView", GAME_PAGE)):
            time.sleep(SETTLE_S)
            out["bare_shown"] = cpu_seconds(b.proc.pid, seconds)
    finally:
        b.stop()
    return out


def main_cpu():
    ours_program, bare_program = sys.argv[2], sys.argv[3]
    seconds = float(sys.argv[4]) if len(sys.argv) > 4 else 30
    o = run_cpu(ours_program, bare_program, seconds)
    print(f"# cpu over {seconds:.0f} s: {o}", file=sys.stderr, flush=True)
    fmt = lambda v: "-" if v is None else f"{v:.2f}"
    unit = f"s per {seconds:.0f} s"
    print(f"quiet tray: CPU, game page shown\t{fmt(o.get('shown'))}\t{fmt(o.get('bare_shown'))}\t{unit}")
    print(f"quiet tray: CPU, game window hidden\t{fmt(o.get('hidden'))}\t{fmt(o.get('bare_shown'))}\t{unit}")


def median(values):
    return statistics.median(values) if values else None


def main():
    if sys.argv[1] == "--cpu":
        main_cpu()
        return
    ours_program, bare_program = sys.argv[1], sys.argv[2]
    runs = int(sys.argv[3]) if len(sys.argv) > 3 else 5
    x_watch = sys.argv[4]
    ours, bare_start, bare_game, bare_large = [], [], [], []
    for i in range(runs + 1):  # the first round warms caches and creates the profiles
        o = run_ours(ours_program, x_watch)
        bs = run_bare(bare_program, start_page(), x_watch=x_watch)
        # The game page at the size our game window gave it (the launcher's browser is 630x400).
        bg = run_bare(bare_program, GAME_PAGE, o.get("game_view", ("630", "400")))
        # The start page in a window of the launcher's size: what the larger window itself costs.
        bl = run_bare(bare_program, start_page(), LAUNCHER_SIZE, x_watch)
        print(f"# round {i}{' (warm-up)' if i == 0 else ''}: ours {o} bare {bs} bare-game {bg} "
              f"bare-large {bl}", file=sys.stderr, flush=True)
        if i:
            ours.append(o)
            bare_start.append(bs)
            bare_game.append(bg)
            bare_large.append(bl)

    def col(rows, key, index=None):
        vals = [r[key] if index is None else r[key][index] for r in rows if key in r]
        return median(vals)

    def line(figure, o, b, unit):
        fmt = lambda v: "-" if v is None else f"{v:.1f}"
        print(f"{figure}\t{fmt(o)}\t{fmt(b)}\t{unit}", flush=True)

    line("start-up: launcher window shown", col(ours, "shown"), col(bare_start, "shown"), "ms")
    line("start-up: launcher window painted", col(ours, "painted"), col(bare_start, "painted"),
         "ms")
    line("start-up: start page loaded", col(ours, "loaded"), col(bare_start, "loaded"), "ms")
    line("launcher-size bare: window shown", col(ours, "shown"), col(bare_large, "shown"), "ms")
    line("launcher-size bare: window painted", col(ours, "painted"), col(bare_large, "painted"),
         "ms")
    line("launcher-size bare: start page loaded", col(ours, "loaded"), col(bare_large, "loaded"),
         "ms")
    line("launcher-size bare: start page's own load", col(ours, "step_start_page"),
         col(bare_large, "step_start_page"), "ms")
    line("start-up: CPU of process tree at start page loaded", col(ours, "cpu"),
         col(bare_start, "cpu"), "ms")
    line("launcher-size bare: CPU at start page loaded", col(ours, "cpu"), col(bare_large, "cpu"),
         "ms")
    line("start-up steps: expose to first load start", col(ours, "step_first_start"),
         col(bare_start, "step_first_start"), "ms")
    line("start-up steps: blank page load", col(ours, "step_blank"), None, "ms")
    line("start-up steps: blank page, commit to load end", col(ours, "step_blank_commit"), None,
         "ms")
    line("start-up steps: start page load", col(ours, "step_start_page"),
         col(bare_start, "step_start_page"), "ms")
    line("hand-off: game window shown", col(ours, "hand_shown"), None, "ms")
    line("hand-off: game window mapped, from launcher unmap", col(ours, "map_after_unmap"), None, "ms")
    line("hand-off: game window painted, from launcher unmap", col(ours, "paint_after_unmap"), None, "ms")
    line("hand-off: game native windows mapped", col(ours, "game_maps"), None, "count")
    line("hand-off: game page loaded", col(ours, "hand_loaded"), None, "ms")
    line("exit: Yes to process end", col(ours, "exit"), None, "ms")
    for key, bkey, rows, what in (("mem_start", "mem", bare_start, "start page"),
                                  ("mem_game", "mem", bare_game, "game page")):
        line(f"memory, {what}: RSS of process tree", col(ours, key, 0) and col(ours, key, 0) / 1024,
             col(rows, bkey, 0) and col(rows, bkey, 0) / 1024, "MiB")
        line(f"memory, {what}: PSS of process tree", col(ours, key, 1) and col(ours, key, 1) / 1024,
             col(rows, bkey, 1) and col(rows, bkey, 1) / 1024, "MiB")
        line(f"memory, {what}: processes", col(ours, key, 2), col(rows, bkey, 2), "count")
    line("launcher-size bare: RSS, start page",
         col(ours, "mem_start", 0) and col(ours, "mem_start", 0) / 1024,
         col(bare_large, "mem", 0) and col(bare_large, "mem", 0) / 1024, "MiB")
    line("launcher-size bare: PSS, start page",
         col(ours, "mem_start", 1) and col(ours, "mem_start", 1) / 1024,
         col(bare_large, "mem", 1) and col(bare_large, "mem", 1) / 1024, "MiB")


if __name__ == "__main__":
    main()
