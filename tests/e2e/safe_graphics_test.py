#!/usr/bin/env python3
"""--safe-graphics on the built program: the engine's processes run with the GPU switched off
and the profile's shader cache is gone; without the option neither happens.

Usage: safe_graphics_test.py PROGRAM SOURCE_DIR

Runs itself inside a private X session (its own home). No publisher is needed: the engine
starts with the launcher's page, served or not.
"""
import os
import signal
import subprocess
import sys
import time

DEADLINE = 45.0
GPU_SWITCHES = ("--disable-gpu", "--disable-gpu-compositing")
PLAYER_FLAGS = "--disable-smooth-scrolling"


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


def command_line(pid):
    try:
        with open(f"/proc/{pid}/cmdline", "rb") as f:
            return [part.decode(errors="replace") for part in f.read().split(b"\0") if part]
    except OSError:
        return []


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


def engine_switches(program):
    """Once a page renderer runs: every switch of the engine's processes, and the flag variable
    they were started with."""
    processes = descendants(program.pid)
    lines = [command_line(pid) for pid in processes]
    if not any("--type=renderer" in line for line in lines):
        return None
    switches = {part for line in lines for part in line}
    return switches, {engine_flags(pid) for pid in processes} - {None}


def run_once(program_path, arguments, cache_marker):
    os.makedirs(os.path.dirname(cache_marker), exist_ok=True)
    with open(cache_marker, "w") as f:
        f.write("shaders of a driver that drew wrong")
    program = subprocess.Popen([program_path, *arguments], stdout=subprocess.DEVNULL,
                               stderr=subprocess.PIPE, text=True)
    try:
        end = time.monotonic() + DEADLINE
        while (seen := engine_switches(program)) is None:
            if program.poll() is not None:
                raise Failure(f"the program ended ({program.returncode}): {program.stderr.read()}")
            if time.monotonic() > end:
                raise Failure(f"no page renderer below the program within {DEADLINE:.0f} s")
            time.sleep(0.1)
        return (*seen, os.path.exists(cache_marker))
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
            raise Failure(f"the program ended with {code}: {program.stderr.read()}")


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
        switches, flags, kept = run_once(program_path, [], marker)
        if switches & set(GPU_SWITCHES) or flags != {(("QTWEBENGINE_CHROMIUM_FLAGS", PLAYER_FLAGS),)} or not kept:
            raise Failure(f"without the option: switches {sorted(switches)}, flags {flags}, "
                          f"shader cache kept: {kept}")
        log("without the option: GPU on, the player's flags alone, shader cache kept")
        switches, flags, kept = run_once(program_path, ["--safe-graphics"], marker)
        expected = " ".join([PLAYER_FLAGS, *GPU_SWITCHES])
        wanted = {(("QTWEBENGINE_CHROMIUM_FLAGS", expected), ("QT_XCB_FORCE_SOFTWARE_OPENGL", "1"))}
        if not set(GPU_SWITCHES) <= switches or flags != wanted or kept:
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
