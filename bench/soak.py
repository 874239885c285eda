#!/usr/bin/env python3
"""Hours of play: the program's process tree over a long run against the bare browser's.

The program goes the demo publisher's road (its start page, the first server link clicked by
the trace hook) into the animated game page, to which a page program of the bench's own
(bench/fixtures/soak.js) is added: through the page interface it asks `check` once a second and
raises a balloon every 10 s. Beside it the bare browser shows the same game page at the size of
our game window's view (without the interface the page program stays idle there). Every
interval both process trees are read: Pss summed over the tree, each process's role in the
tree, Pss (anonymous, file-backed, shared memory), open descriptors and threads, CPU seconds of
every thread so far. Prints the figures at the end (and each sample on standard error as it is
read); --record writes every sample's per-process figures to a file as JSON lines.

Runs inside a private X session with a tray host (the balloons need the game window's icon):
    LV_X_READY=build/ci/tests/x_ready tests/support/xsession.sh tray -- \
        python3 bench/soak.py build/ci/bench/lanternvale_traced build/ci/bench/bare_view \
        [--minutes 60] [--interval 60] [--record samples.jsonl]
Serves a copy of demo/site with the page program on 127.0.0.1:18580 itself; stops if something
else serves there. Not part of ctest or bench/run.sh.
"""
import argparse
import json
import os
import shutil
import socket
import statistics
import subprocess
import sys
import tempfile
import time

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
import windowed as w  # noqa: E402

GAME_PREFIX = f"http://{w.START_HOST}/game/"


def site_copy():
    """demo/site with the page program loaded by the game page."""
    d = tempfile.mkdtemp(prefix="lvsoak.")
    site = os.path.join(d, "site")
    shutil.copytree(os.path.join(HERE, "..", "demo", "site"), site)
    shutil.copy(os.path.join(HERE, "fixtures", "soak.js"), os.path.join(site, "game", "soak.js"))
    play = os.path.join(site, "game", "play.html")
    with open(play, encoding="utf-8") as f:
        text = f.read()
    assert "</body>" in text
    with open(play, "w", encoding="utf-8") as f:
        f.write(text.replace("</body>", '<script src="soak.js"></script>\n</body>', 1))
    return d, site


def serving():
    try:
        socket.create_connection(("127.0.0.1", 18580), timeout=1).close()
        return True
    except OSError:
        return False


def read_int(path, key):
    try:
        with open(path) as f:
            for line in f:
                if line.startswith(key):
                    return int(line.split()[1])
    except OSError:
        pass
    return None


def rollup(pid):
    """Pss, Pss_Anon, Pss_File, Pss_Shmem (KiB) of one process, or None once it has gone."""
    out = {}
    try:
        with open(f"/proc/{pid}/smaps_rollup") as f:
            for line in f:
                key = line.split(":", 1)[0]
                if key in ("Pss", "Pss_Anon", "Pss_File", "Pss_Shmem"):
                    out[key] = int(line.split()[1])
    except OSError:
        return None
    return out if "Pss" in out else None


def role(pid, parent_role):
    """What a process of the tree is for: the engine's helpers say it in their --type (and a
    utility its sub-type); the first process is the program itself. A renderer keeps the
    command line of the zygote it was forked from, so it is told by its parent's role."""
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            args = f.read().decode(errors="replace").split("\0")
    except OSError:
        return "?"
    kind = next((a.split("=", 1)[1] for a in args if a.startswith("--type=")), "browser")
    sub = next((a.split("=", 1)[1] for a in args if a.startswith("--utility-sub-type=")), "")
    if kind == "zygote" and parent_role == "zygote":
        return "renderer"
    return f"{kind}:{sub.rsplit('.', 1)[-1]}" if sub else kind


def sample(root):
    """Pss (KiB) of the tree, {pid: (name, fds, threads, role, rollup)}, CPU seconds of the
    tree so far."""
    pss, procs, roles, links = 0, {}, {}, w.parents()
    for pid in w.tree(root, links):
        roles[pid] = role(pid, roles.get(links.get(pid), ""))
        r = rollup(pid)
        if r is None:
            continue
        pss += r["Pss"]
        try:
            fds = len(os.listdir(f"/proc/{pid}/fd"))
            with open(f"/proc/{pid}/comm") as f:
                name = f.read().strip()
        except OSError:
            continue
        procs[pid] = (name, fds, read_int(f"/proc/{pid}/status", "Threads:"), roles[pid], r)
    return pss, procs, w.cpu_ms(root) / 1000


def slope_per_hour(points):
    """Least-squares slope of (seconds, value) points, per hour."""
    if len(points) < 2:
        return float("nan")
    mt = statistics.fmean(t for t, _ in points)
    mv = statistics.fmean(v for _, v in points)
    den = sum((t - mt) ** 2 for t, _ in points)
    return sum((t - mt) * (v - mv) for t, v in points) / den * 3600 if den else float("nan")


def window_medians(samples, key, minutes):
    """Median of the first and of the last `minutes` of samples; for runs shorter than twice
    that, the first and the last sample."""
    span = samples[-1]["t"] - samples[0]["t"]
    if span < 2 * minutes * 60:
        return samples[0][key], samples[-1][key]
    first = [s[key] for s in samples if s["t"] - samples[0]["t"] <= minutes * 60]
    last = [s[key] for s in samples if samples[-1]["t"] - s["t"] <= minutes * 60]
    return statistics.median(first), statistics.median(last)


def summary(name, samples):
    pss0, pss1 = window_medians(samples, "pss", 10)
    growth = slope_per_hour([(s["t"], s["pss"]) for s in samples])
    first, last = samples[0], samples[-1]
    cpu_rate = (last["cpu"] - first["cpu"]) / max(last["t"] - first["t"], 1) * 100
    return [
        (f"{name}: Pss of tree, first / last (MiB)", f"{pss0 / 1024:.1f} / {pss1 / 1024:.1f}"),
        (f"{name}: Pss growth per hour (MiB/h, % of first)",
         f"{growth / 1024:+.2f} ({growth / pss0 * 100:+.2f} %)"),
        (f"{name}: processes, start / end", f"{len(first['procs'])} / {len(last['procs'])}"),
        (f"{name}: descriptors, start / end",
         f"{sum(p[1] for p in first['procs'].values())} / {sum(p[1] for p in last['procs'].values())}"),
        (f"{name}: threads, start / end",
         f"{sum(p[2] or 0 for p in first['procs'].values())} / "
         f"{sum(p[2] or 0 for p in last['procs'].values())}"),
        (f"{name}: CPU (% of a core, whole run)", f"{cpu_rate:.2f}"),
    ]


def per_process(samples):
    """Each process's descriptors, threads and Pss (anonymous / file-backed / shared memory) at
    the first and the last sample."""
    first, last = samples[0]["procs"], samples[-1]["procs"]
    lines = []

    def fmt(p):
        if not p:
            return " " * 24 + "(absent)"
        r = p[4]
        return (f"{p[1]:4d} fds {p[2]:3d} thr {r['Pss'] / 1024:6.1f} MiB "
                f"({r.get('Pss_Anon', 0) / 1024:5.1f}/{r.get('Pss_File', 0) / 1024:5.1f}/"
                f"{r.get('Pss_Shmem', 0) / 1024:5.1f})")

    for pid in sorted(set(first) | set(last)):
        a, b = first.get(pid), last.get(pid)
        lines.append(f"  {pid:7d} {(a or b)[3][:24]:24s} {fmt(a)}  ->  {fmt(b)}")
    return lines


def main():
    ap = argparse.ArgumentParser()
    ap.add_argument("program")
    ap.add_argument("bare")
    ap.add_argument("--minutes", type=float, default=60)
    ap.add_argument("--interval", type=float, default=60, help="seconds between samples")
    ap.add_argument("--record",
                    help="each sample's per-process figures, as JSON lines, to this file")
    args = ap.parse_args()
    if serving():
        sys.exit("soak.py: 127.0.0.1:18580 already serves; the run needs its own pages there")
    tmp, site = site_copy()
    record = open(args.record, "w") if args.record else None
    server = subprocess.Popen([sys.executable, "-m", "http.server", "--bind", "127.0.0.1", "18580",
                               "--directory", site],
                              stdout=subprocess.DEVNULL, stderr=subprocess.DEVNULL)
    while not serving():
        time.sleep(0.05)
    ours = bare = None
    try:
        ours = w.Run([args.program], {"LV_TRACE_CLICK": "server1", "LV_TRACE_CLICK_DELAY_MS": "500"})
        ev = ours.wait(w.loaded("GameWindow", GAME_PREFIX))
        if ev is None:
            sys.exit("soak.py: the program did not reach the game page")
        size = ev[3].split(" ")[-1].split("x")
        bare = w.Run([args.bare, f"{GAME_PREFIX}play.html?server=1", *size], {})
        if bare.wait(w.loaded("QWebEngineView", GAME_PREFIX)) is None:
            sys.exit("soak.py: the bare browser did not load the game page")
        time.sleep(5)  # both pages running, the page program's first calls answered
        t0 = time.monotonic()
        rows = {"ours": [], "bare": []}
        while True:
            t = time.monotonic() - t0
            for name, run in (("ours", ours), ("bare", bare)):
                pss, procs, cpu = sample(run.proc.pid)
                rows[name].append({"t": t, "pss": pss, "procs": procs, "cpu": cpu})
                if record:
                    record.write(json.dumps({"t": round(t, 1), "run": name, "procs": {
                        pid: {"role": p[3], "fds": p[1], "threads": p[2], **p[4]}
                        for pid, p in procs.items()}}) + "\n")
                    record.flush()
                print(f"# {t / 60:6.1f} min {name}: Pss {pss / 1024:.1f} MiB, {len(procs)} processes, "
                      f"{sum(p[1] for p in procs.values())} fds, "
                      f"{sum(p[2] or 0 for p in procs.values())} threads, CPU {cpu:.1f} s",
                      file=sys.stderr, flush=True)
            if t >= args.minutes * 60 - 1e-3 or ours.proc.poll() is not None:
                break
            time.sleep(max(0.0, min(args.interval, args.minutes * 60 - t) - (time.monotonic() - t0 - t)))
        ours.wait(lambda e: False, 0)  # read the trace so far
        titles = [e[3] for e in ours.events if e[1] == "title" and e[2] == "GameWindow"]
    finally:
        for run in (ours, bare):
            if run:
                run.stop()
        server.terminate()
        server.wait()
        if record:
            record.close()
        shutil.rmtree(tmp, ignore_errors=True)

    print(f"soak: {args.minutes:g} min, a sample every {args.interval:g} s, "
          f"{len(rows['ours'])} samples; load {' '.join(open('/proc/loadavg').read().split()[:3])}")
    print(f"page program's last title (checks answered, balloons raised, refusals): "
          f"{titles[-1] if titles else '-'}")
    for name in ("ours", "bare"):
        for label, value in summary(name, rows[name]):
            print(f"{label:50s} {value}")
    for name in ("ours", "bare"):
        print(f"{name}: per process, first -> last sample: descriptors, threads, "
              f"Pss (anonymous/file/shared memory)")
        print("\n".join(per_process(rows[name])))


if __name__ == "__main__":
    main()
