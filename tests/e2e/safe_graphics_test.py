#!/usr/bin/env python3
"""--safe-graphics on the built program: the engine reports that it started with the GPU
switched off (its "Init Parameters" on standard error), its processes carry the flag variable
with the player's flags and ours and the toolkit's software switch, and the profile's shader
cache is gone; without the option none of that happens. With and without it, the player's flags
come first and the program's process model follows them. (Renderers are forked by the engine's
zygote and keep its command line, so /proc/PID/cmdline cannot show their switches.)

Usage: safe_graphics_test.py PROGRAM SOURCE_DIR

Runs itself inside a private X session (its own home). No publisher is needed: the engine
starts with the launcher's page, served or not.
"""
import os
import re
import signal
import subprocess
import sys
import time

DEADLINE = 45.0
GPU_SWITCHES = ("disable-gpu", "disable-gpu-compositing")
PLAYER_FLAGS = "--disable-smooth-scrolling"
PROCESS_MODEL = ("process-per-site", "site-per-process")
# The program's process model as it sets it, after the player's flags.
MODEL_FLAGS = ["--process-per-site", "--site-per-process",
               "--disable-features=SpareRendererForSitePerProcess"]


class Failure(Exception):
    pass


def log(*parts):
    print("[safe-graphics]", *parts, flush=True)


def descendants(pid):
    """The process ids below pid (the engine's zygote makes grandchildren)."""
    children = {}
    for entry in os.listdir("/proc"):
        if not entry.isdigit():
            continue
        try:
            with open(f"/proc/{entry}/stat") as f:
                parent = int(f.read().rsplit(")", 1)[1].split()[1])
        except (OSError, IndexError, ValueError):
            continue
        children.setdefault(parent, []).append(int(entry))
    found, todo = [], [pid]
    while todo:
        for child in children.get(todo.pop(), []):
            found.append(child)
            todo.append(child)
    return found


def engine_processes(program):
    """The engine's processes below the program. A child that the program has forked but not
    yet exec'd is still the program's image, and its environ shows the environment the program
    was started with, not the one it set: it is left out until it is an engine process."""
    try:
        own = os.readlink(f"/proc/{program}/exe")
    except OSError:
        return []  # the program has ended; the caller sees it
    found = []
    for pid in descendants(program):
        try:
            if os.readlink(f"/proc/{pid}/exe") != own:
                found.append(pid)
        except OSError:
            continue
    return found


def engine_flags(pid):
    """The engine's flag variable and the toolkit's software switch as an engine process was
    started with them."""
    found = {}
    try:
        with open(f"/proc/{pid}/environ", "rb") as f:
            for entry in f.read().split(b"\0"):
                name, _, value = entry.decode(errors="replace").partition("=")
                if name in ("QTWEBENGINE_CHROMIUM_FLAGS", "QT_XCB_FORCE_SOFTWARE_OPENGL"):
                    found[name] = value
    except OSError:
        return None
    return tuple(sorted(found.items()))


def init_switches(log_path):
    """The switches the engine reports it started with (its "Init Parameters"), once it has."""
    try:
        with open(log_path, encoding="utf-8", errors="replace") as f:
            text = f.read()
    except OSError:
        return None
    if "Init Parameters:" not in text:
        return None
    # The report is one message, so it is whole once its heading is there.
    switches = set()
    for line in text.split("Init Parameters:", 1)[1].splitlines()[1:]:
        match = re.match(r"\s+\*\s+(\S+)", line)
        if not match:
            break
        switches.add(match.group(1))
    return switches


def run_once(program_path, arguments, cache_marker, scratch):
    os.makedirs(os.path.dirname(cache_marker), exist_ok=True)
    with open(cache_marker, "w") as f:
        f.write("shaders of a driver that drew wrong")
    log_path = os.path.join(scratch, "stderr.txt")
    # The engine's report of its switches, whatever the session's logging rules say.
    env = dict(os.environ, QT_LOGGING_RULES="qt.webenginecontext.info=true")
    with open(log_path, "w") as errors:
        program = subprocess.Popen([program_path, *arguments], stdout=subprocess.DEVNULL,
                                   stderr=errors, env=env)
    try:
        end = time.monotonic() + DEADLINE
        # The engine's processes (its zygote first) carry the environment it started with.
        while (switches := init_switches(log_path)) is None or not engine_processes(program.pid):
            if program.poll() is not None:
                raise Failure(f"the program ended ({program.returncode})")
            if time.monotonic() > end:
                raise Failure(f"no engine report and processes within {DEADLINE:.0f} s")
            time.sleep(0.1)
        flags = {engine_flags(pid) for pid in engine_processes(program.pid)} - {None}
        return switches, flags, os.path.exists(cache_marker)
    finally:
        if program.poll() is None:
            program.send_signal(signal.SIGTERM)
        try:
            code = program.wait(timeout=DEADLINE)
        except subprocess.TimeoutExpired:
            program.kill()
            program.wait()
            raise Failure("the program did not end on SIGTERM")
        if code != 0:
            raise Failure(f"the program ended with {code}")


def main():
    if len(sys.argv) != 3:
        print(__doc__, file=sys.stderr)
        return 2
    program_path, source_dir = os.path.abspath(sys.argv[1]), os.path.abspath(sys.argv[2])
    if os.environ.get("LV_SAFE_GRAPHICS_INNER") != "1":
        env = dict(os.environ, LV_SAFE_GRAPHICS_INNER="1")
        # The player's own engine flags are kept beside ours.
        env["QTWEBENGINE_CHROMIUM_FLAGS"] = PLAYER_FLAGS
        xsession = os.path.join(source_dir, "tests", "support", "xsession.sh")
        return subprocess.call([xsession, "--", sys.executable, os.path.abspath(__file__),
                                program_path, source_dir], env=env)
    marker = os.path.join(os.environ["XDG_DATA_HOME"], "Lanternvale", "QtWebEngine",
                          "lanternvale", "GPUCache", "marker")
    try:
        scratch = os.environ["XDG_RUNTIME_DIR"]  # the session's own, removed with it
        switches, flags, kept = run_once(program_path, [], marker, scratch)
        plain = {(("QTWEBENGINE_CHROMIUM_FLAGS", " ".join([PLAYER_FLAGS, *MODEL_FLAGS])),)}
        if (switches & set(GPU_SWITCHES) or not {*PROCESS_MODEL, PLAYER_FLAGS[2:]} <= switches
                or flags != plain or not kept):
            raise Failure(f"without the option: switches {sorted(switches)}, flags {flags}, "
                          f"shader cache kept: {kept}")
        log("without the option: GPU on, the player's flags and the process model, shader cache kept")
        switches, flags, kept = run_once(program_path, ["--safe-graphics"], marker, scratch)
        expected = " ".join([PLAYER_FLAGS, *MODEL_FLAGS, *("--" + switch for switch in GPU_SWITCHES)])
        wanted = {(("QTWEBENGINE_CHROMIUM_FLAGS", expected), ("QT_XCB_FORCE_SOFTWARE_OPENGL", "1"))}
        if not {*GPU_SWITCHES, *PROCESS_MODEL, PLAYER_FLAGS[2:]} <= switches or flags != wanted or kept:
            raise Failure(f"with --safe-graphics: switches {sorted(switches)}, flags {flags}, "
                          f"shader cache kept: {kept}")
        log("with --safe-graphics: the engine's processes run with", expected,
            "and the toolkit's software renderer; the shader cache is gone")
    except Failure as failure:
        log("FAILED:", failure)
        return 1
    log("passed")
    return 0


if __name__ == "__main__":
    sys.exit(main())
