#!/usr/bin/env python3
"""Start-up only, builds side by side: each round starts every program given and the bare
browser (in a window of the launcher's size) once, in turn, so that the machine's drift falls
on all of them alike; prints the medians and, for each program after the first, the median of
its per-round differences from the first. Runs inside a private X session and serves demo/site
on 127.0.0.1:18580 itself when nothing serves there:

    tests/support/xsession.sh -- python3 bench/startup_pairs.py ROUNDS BARE NAME=PROGRAM...

PROGRAM is a benchmark build of the program (build/ci/bench/lanternvale_traced, or one built
from another commit), BARE is build/ci/bench/bare_view (x_watch is taken from beside it).
"""
import os
import socket
import statistics
import subprocess
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import windowed as w  # noqa: E402

KEYS = ["shown", "painted", "loaded", "cpu", "step_first_start", "step_blank", "step_start_page"]


def run_program(program, x_watch):
    watch = w.XWatch(x_watch)
    r = w.Run([program], {})
    try:
        return w.start_up(r, "LauncherWindow", w.START_PAGE_PREFIX, watch)[0]
    finally:
        r.stop()
        watch.stop()


def serving():
    try:
        socket.create_connection(("127.0.0.1", 18580), timeout=1).close()
        return True
    except OSError:
        return False


def main():
    rounds, bare = int(sys.argv[1]), sys.argv[2]
    # The X event watcher built beside the bare program.
    x_watch = os.path.join(os.path.dirname(bare), "x_watch")
    programs = [arg.split("=", 1) for arg in sys.argv[3:]]
    if not programs:
        sys.exit(__doc__)
    server = None
    if not serving():
        site = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "demo", "site")
        server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1",
                                   "18580", "--directory", site],
                                  stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
        while not serving():
            pass
    results = {name: [] for name, _ in programs}
    results["bare"] = []
    try:
        for i in range(rounds + 1):  # the first round warms caches and creates the profiles
            row = {name: run_program(path, x_watch) for name, path in programs}
            row["bare"] = w.run_bare(bare, w.start_page(), w.LAUNCHER_SIZE, x_watch)
            print(f"# round {i}{' (warm-up)' if i == 0 else ''}: {row}", file=sys.stderr,
                  flush=True)
            if i:
                for name, values in row.items():
                    results[name].append(values)
    finally:
        if server:
            server.terminate()
            server.wait()

    def median(rows, key):
        values = [r[key] for r in rows if key in r]
        return f"{statistics.median(values):.1f}" if values else "-"

    print(f"{'':12}" + "".join(f"{k:>18}" for k in KEYS))
    for name, rows in results.items():
        print(f"{name:12}" + "".join(f"{median(rows, k):>18}" for k in KEYS))
    first = programs[0][0]
    for name, _ in programs[1:]:
        diffs = []
        for key in KEYS:
            d = [b[key] - a[key] for a, b in zip(results[first], results[name])
                 if key in a and key in b]
            diffs.append(f"{statistics.median(d):+.1f}" if d else "-")
        print(f"{name + '-' + first:12}" + "".join(f"{d:>18}" for d in diffs))


if __name__ == "__main__":
    main()
