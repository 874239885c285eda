#!/usr/bin/env python3
"""The player's road: from the click on the start page's server link to the game page's load
and to its first paint, the program against the bare one-view browser following the same link
in its own view.

Runs inside a private X session (tests/support/xsession.sh); serves bench/fixtures/road on
127.0.0.1:18580 itself (a start page whose whole area is one link, a small game page) and stops
if something else serves there. Rounds alternate between the two programs, after one warm-up
round of each. The click is a real one from outside (xdotool at the middle of the view, where
the trace hook says the view is), the pointer moved there beforehand; its moment is taken just
before `xdotool click` starts, alike for both. Prints one line per figure:
    <figure>\t<ours>\t<baseline>\t<unit>
and each round's figures on standard error.

    tests/support/xsession.sh -- python3 bench/road.py PROGRAM BARE X_WATCH [ROUNDS [BARE_HANDOFF]]
        [--variant LABEL:NAME=VALUE ...]

BARE_HANDOFF (build/ci/bench/bare_handoff), when given, runs third in each round: the bare
browser handing the link over to a second top-level view made hidden at its start, as ours
hands over to its game window; its lines compare ours with it, and it with the bare browser.
Each --variant runs PROGRAM once more in each round with NAME=VALUE in its environment (an
engine flag, say: `--variant per-site:QTWEBENGINE_CHROMIUM_FLAGS=--process-per-site`); its
lines compare it with ours as it is, in the same rounds.
Memory (Rss, Pss and processes of the tree) is read 1.5 s after the start page's load, before
the pointer moves, and 1.5 s after the game page's load.
"""
import os
import socket
import statistics
import subprocess
import sys
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import windowed as w  # noqa: E402

SITE = os.path.join(os.path.dirname(os.path.abspath(__file__)), "fixtures", "road")
GAME_PREFIX = f"http://{w.START_HOST}/game/"
READ_S = w.SETTLE_S  # the start page shown before the pointer moves to the link
POINTER_S = 0.3     # the pointer on the link before the click
DEADLINE_S = 20


def now_ns():
    return time.clock_gettime_ns(time.CLOCK_MONOTONIC)


def click_view(r, cls, out):
    """Clicks the middle of the view of that class that last reported its place; returns the
    click's moment (ns) or None. The start page's memory goes into `out` before the click."""
    at = r.wait(lambda ev: ev[1] == "viewat" and ev[2] == cls, DEADLINE_S)
    if at is None:
        return None
    pos, size = at[3].split(" ")
    x, y = (int(v) for v in pos.split(","))
    wd, ht = (int(v) for v in size.split("x"))
    time.sleep(READ_S)
    out["mem_start"] = w.memory_kib(r.proc.pid)
    subprocess.run(["xdotool", "mousemove", str(x + wd // 2), str(y + ht // 2)], check=True)
    time.sleep(POINTER_S)
    t = now_ns()
    subprocess.run(["xdotool", "click", "1"], check=True)
    return t


def after(r, t, pred):
    return next((e for e in r.events if e[0] >= t and pred(e)), None)


def paints(xevents, t_click, t_commit, new_windows_only):
    """The first paint (ms from the click) of a window mapped after the click (ours: the game
    window), and the first paint after the game page's commit of the program's windows."""
    mapped_after = {e[2] for e in xevents if e[1] == "map" and e[0] >= t_click}
    mapped_any = {e[2] for e in xevents if e[1] == "map"}
    out = {}
    first = next((e for e in xevents if e[1] == "damage" and e[2] in mapped_after
                  and e[0] >= t_click), None)
    if first:
        out["window_painted"] = (first[0] - t_click) / 1e6
    if t_commit is not None:
        ids = mapped_after if new_windows_only else mapped_any
        page = next((e for e in xevents if e[1] == "damage" and e[2] in ids
                     and e[0] >= t_commit), None)
        if page:
            out["page_painted"] = (page[0] - t_click) / 1e6
    return out


def run_one(argv, start_cls, game_cls, x_watch, ours, env=None):
    watch = w.XWatch(x_watch)
    r = w.Run(argv, env or {})
    out = {}
    t_commit = t_click = None
    try:
        if r.wait(w.loaded(start_cls, w.START_PAGE_PREFIX)) is None:
            return out
        t_click = click_view(r, start_cls, out)
        if t_click is None:
            return out
        done = r.wait(lambda ev: ev[0] >= t_click and ev[1] == "loaded" and ev[2] == game_cls
                      and ev[3].startswith(GAME_PREFIX), DEADLINE_S)
        if done is None:
            return out
        ms = lambda ev: (ev[0] - t_click) / 1e6  # noqa: E731
        out["loaded"] = ms(done)
        nav = after(r, t_click, lambda e: e[1] == "url" and e[2] == game_cls
                    and e[3].startswith(GAME_PREFIX))
        commit = nav and after(r, nav[0], lambda e: e[1] == "title" and e[2] == game_cls)
        if nav:
            out["nav_start"] = ms(nav)
        load_start = after(r, t_click, lambda e: e[1] == "loadstart" and e[2] == game_cls)
        if load_start and load_start[0] <= done[0]:
            out["load_start"] = ms(load_start)
        if commit and commit[0] <= done[0]:
            out["commit"] = ms(commit)
            t_commit = commit[0]
        if ours:
            hand = after(r, t_click, lambda e: e[1] == "handoff")
            first_ev = after(r, t_click, lambda e: e[2] == game_cls)
            if hand:
                out["handoff"] = ms(hand)
            if first_ev:
                out["game_first_event"] = ms(first_ev)
        # The first paints come a frame or two after the load at most; wait for them. The game
        # window may show only after its page's load, so its exposure is looked for after that too.
        time.sleep(w.SETTLE_S)
        out["mem_game"] = w.memory_kib(r.proc.pid)
        if ours:
            shown = r.wait(lambda e: e[0] >= t_click and e[1] == "shown" and e[2] == game_cls, 2)
            if shown:
                out["game_shown"] = ms(shown)
        out.update(paints(watch.lines(), t_click, t_commit, ours))
    finally:
        r.stop()
        watch.stop()
    if os.environ.get("BENCH_ROAD_DEBUG") and t_click:
        for ev in r.events:
            print("# ev", f"{(ev[0] - t_click) / 1e6:.1f}", *ev[1:], file=sys.stderr)
    return out


def serving():
    try:
        socket.create_connection(("127.0.0.1", 18580), timeout=1).close()
        return True
    except OSError:
        return False


def main():
    args, variants = [], []
    argv = iter(sys.argv[1:])
    for a in argv:
        if a == "--variant":
            label, _, assignment = next(argv).partition(":")
            name, _, value = assignment.partition("=")
            variants.append((label, {name: value}))
        else:
            args.append(a)
    program, bare, x_watch = args[0:3]
    rounds = int(args[3]) if len(args) > 3 else 5
    handoff = args[4] if len(args) > 4 else None
    if serving():
        sys.exit("road.py: 127.0.0.1:18580 already serves; the road needs its own pages there")
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "18580",
                               "--directory", SITE],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not serving():
        time.sleep(0.05)
    ours_rows, bare_rows, hand_rows = [], [], []
    variant_rows = {label: [] for label, _ in variants}
    try:
        for i in range(rounds + 1):  # the first round warms caches and creates the profiles
            o = run_one([program], "LauncherWindow", "GameWindow", x_watch, True)
            b = run_one([bare, w.start_page() + "&bare=1"], "QWebEngineView", "QWebEngineView",
                        x_watch, False)
            h = run_one([handoff, w.start_page()], "QWebEngineView", "QWebEngineView", x_watch,
                        False) if handoff else {}
            v = {label: run_one([program], "LauncherWindow", "GameWindow", x_watch, True, env)
                 for label, env in variants}
            print(f"# road round {i}{' (warm-up)' if i == 0 else ''}: ours {o} bare {b}"
                  f"{f' bare hand-off {h}' if handoff else ''}"
                  f"{''.join(f' {k} {x}' for k, x in v.items())}", file=sys.stderr, flush=True)
            if i:
                ours_rows.append(o)
                bare_rows.append(b)
                hand_rows.append(h)
                for label, row in v.items():
                    variant_rows[label].append(row)
    finally:
        server.terminate()
        server.wait()

    def med(rows, key):
        values = [r[key] for r in rows if key in r]
        return f"{statistics.median(values):.1f}" if values else "-"

    def mem(rows, key, field):
        values = [r[key][field] / (1 if field == 2 else 1024) for r in rows if key in r]
        return f"{statistics.median(values):.1f}" if values else "-"

    memories = [(key, field, f"road memory, {page}: {what} of process tree", unit)
                for key, page in [("mem_start", "start page"), ("mem_game", "game page")]
                for field, what, unit in [(0, "RSS", "MiB"), (1, "PSS", "MiB"),
                                          (2, "processes", "count")]]

    for key, label in [("loaded", "road: click to game page loaded"),
                       ("page_painted", "road: click to game page's first paint (X)"),
                       ("window_painted", "road: click to game window's first paint (X)"),
                       ("handoff", "road steps: click to hook's hand-off report"),
                       ("game_first_event", "road steps: click to game view's first event"),
                       ("game_shown", "road steps: click to game window shown"),
                       ("nav_start", "road steps: click to game address asked for"),
                       ("load_start", "road steps: click to game load's start"),
                       ("commit", "road steps: click to game page commit"),
                       ]:
        print(f"{label}\t{med(ours_rows, key)}\t{med(bare_rows, key)}\tms")
    for key, field, label, unit in memories:
        print(f"{label}\t{mem(ours_rows, key, field)}\t{mem(bare_rows, key, field)}\t{unit}")
    if handoff:
        for key, label in [("loaded", "game page loaded"), ("page_painted", "game page's first paint"),
                           ("window_painted", "game window's first paint"),
                           ("load_start", "game load's start"), ("commit", "game page commit")]:
            print(f"road, ours vs bare hand-off: click to {label}\t{med(ours_rows, key)}\t"
                  f"{med(hand_rows, key)}\tms")
        for key, label in [("loaded", "game page loaded"), ("page_painted", "game page's first paint")]:
            print(f"road, bare hand-off vs bare: click to {label}\t{med(hand_rows, key)}\t"
                  f"{med(bare_rows, key)}\tms")
    for label, rows in variant_rows.items():
        for key, what in [("loaded", "game page loaded"), ("load_start", "game load's start"),
                          ("commit", "game page commit"), ("handoff", "hook's hand-off report"),
                          ("page_painted", "game page's first paint")]:
            print(f"road, {label} vs ours: click to {what}\t{med(rows, key)}\t"
                  f"{med(ours_rows, key)}\tms")
        print(f"road, {label} vs bare: click to game page loaded\t{med(rows, 'loaded')}\t"
              f"{med(bare_rows, 'loaded')}\tms")
        for key, field, mlabel, unit in memories:
            print(f"{mlabel.replace('road memory', f'road memory, {label} vs ours')}\t"
                  f"{mem(rows, key, field)}\t{mem(ours_rows, key, field)}\t{unit}")
    n = len([r for r in ours_rows if "loaded" in r]), len([r for r in bare_rows if "loaded" in r])
    print(f"road: rounds with a load (ours, bare)\t{n[0]}\t{n[1]}\trounds")


if __name__ == "__main__":
    main()
