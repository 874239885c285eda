#!/usr/bin/env python3
"""The Windows launcher under Wine with a real X window, checked from outside as a player meets it.

In a private X session (Xvfb with a black root, openbox) and a private Wine prefix with the X11
driver: the launcher is 1127 x 621 and centred on the work area; where the logic's cut (the
pictures' coverage) keeps nothing the root shows through, where it keeps artwork the artwork
shows, and no near-key pixel shows anywhere in the window; its control server answers "check" on
3581; dragging the artwork moves it; its minimize button minimizes it; the close button ends it
with exit code 0. Started again with 3581 taken, its server answers on 3582. The screenshot
stays in OUTPUT_DIR.

Usage: launcher_under_wine.py PROGRAM.exe SOURCE_DIR OUTPUT_DIR
"""
import pathlib
import socket
import subprocess
import sys

from wine_session import Failure, ask, run_test, wait_for, wine_session

WIDTH, HEIGHT = 1127, 621
NOTICE = (600, 573, 339, 37)
# Child windows and the label, which the shape keeps whole whatever the pictures hold there.
KEPT_WHOLE = [(1064, 143, 31, 33), (1020, 143, 31, 33), (1014, 602, 80, 15), (1002, 570, 88, 21),
              (485, 195, 605, 365)]
CLOSE_CENTRE = (1064 + 15, 143 + 16)
MINIMIZE_CENTRE = (1020 + 15, 143 + 16)


def alpha_of(png: pathlib.Path, width: int, height: int) -> bytes:
    raw = subprocess.run(["convert", str(png), "-alpha", "extract", "-depth", "8", "gray:-"],
                         capture_output=True, check=True).stdout
    if len(raw) != width * height:
        raise Failure(f"{png}: {len(raw)} alpha bytes, not {width} x {height}")
    return raw


def rgb_of(png: pathlib.Path, crop=None) -> bytes:
    command = ["convert", str(png)]
    if crop:
        command += ["-crop", "{2}x{3}+{0}+{1}".format(*crop), "+repage"]
    return subprocess.run(command + ["-depth", "8", "rgb:-"], capture_output=True,
                          check=True).stdout


def logical_cut(source: pathlib.Path):
    """Per logical pixel: True where the window is cut (no picture covers it at least half)."""
    images = source / "src/skins/images/launcher"
    background = alpha_of(images / "background.png", WIDTH, HEIGHT)
    nx, ny, nw, nh = NOTICE
    notice = alpha_of(images / "notice.png", nw, nh)
    kept = [a >= 128 for a in background]
    for y in range(nh):
        for x in range(nw):
            if notice[y * nw + x] >= 128:
                kept[(ny + y) * WIDTH + nx + x] = True
    return [not k for k in kept]


def sample_points(cut, background_rgb):
    """Points deep inside the cut and deep inside kept artwork (not black, away from the
    child windows), spread over the window."""
    def whole(x, y, want_cut):
        for dy in range(-3, 4):
            for dx in range(-3, 4):
                if not (0 <= x + dx < WIDTH and 0 <= y + dy < HEIGHT):
                    return False
                if cut[(y + dy) * WIDTH + x + dx] != want_cut:
                    return False
        return True

    def near_child(x, y):
        return any(cx - 4 <= x < cx + cw + 4 and cy - 4 <= y < cy + ch + 4
                   for cx, cy, cw, ch in KEPT_WHOLE)

    cut_points, kept_points = [], []
    for y in range(3, HEIGHT - 3, 23):
        for x in range(3, WIDTH - 3, 29):
            if near_child(x, y):
                continue
            if whole(x, y, True):
                cut_points.append((x, y))
            elif whole(x, y, False) and sum(background_rgb[3 * (y * WIDTH + x):][:3]) > 90:
                kept_points.append((x, y))
    return cut_points, kept_points


def near_key(r, g, b):
    # Tinted by the key colour: red and blue well above green.
    return min(r, b) - g > 60


def check_answer(port):
    """The reply of the launcher's server to "check", or None while nothing answers."""
    return ask(port, "check")


def close_and_wait(session, launcher, window):
    x, y, _, _ = session.geometry(window)
    session.xdo("mousemove", x + CLOSE_CENTRE[0], y + CLOSE_CENTRE[1])
    session.xdo("click", 1)
    try:
        status = launcher.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the close button did not end the program within 30 s")
    if status != 0:
        raise Failure(f"the program ended with exit code {status}, not 0: {launcher.stderr.read()}")


def first_run(session, program, output_dir, cut, kept_points, cut_points, background_rgb):
    launcher = session.start(program)
    try:
        window = wait_for("the launcher window", session.launcher_window)
        x, y, w, h = session.geometry(window)
        if (w, h) != (WIDTH, HEIGHT):
            raise Failure(f"the launcher is {w} x {h}, not {WIDTH} x {HEIGHT}")
        ax, ay, aw, ah = session.work_area()
        centred = (ax + (aw - WIDTH) // 2, ay + (ah - HEIGHT) // 2)
        if (x, y) != centred:
            raise Failure(f"the launcher is at {x},{y}, not centred on the work area at {centred}")

        reply = wait_for("an answer to check on 3581", lambda: check_answer(3581), timeout=30)
        print(f"check on 3581 answered {reply!r}")

        # The artwork is painted once the kept points show it: wait for that, not for a time.
        shot = output_dir / "launcher_under_wine.png"

        def painted():
            session.screenshot(shot)
            pixels = rgb_of(shot, (x, y, WIDTH, HEIGHT))
            return pixels if all(sum(pixels[3 * (py * WIDTH + px):][:3]) > 0
                                 for px, py in kept_points) else None

        pixels = wait_for("the launcher's artwork on the screen", painted, timeout=30,
                          interval=0.5)
        wrong_cut = [(px, py) for px, py in cut_points
                     if pixels[3 * (py * WIDTH + px):][:3] != b"\0\0\0"]
        if wrong_cut:
            raise Failure(f"the window shows where the logic's cut keeps nothing: {wrong_cut[:5]}")
        keyed = [(i % WIDTH, i // WIDTH) for i in range(WIDTH * HEIGHT)
                 if near_key(*pixels[3 * i:3 * i + 3])]
        if keyed:
            raise Failure(f"{len(keyed)} near-key pixels show in the window, e.g. {keyed[:5]}")
        print(f"shape: {len(cut_points)} cut and {len(kept_points)} kept points as the logic "
              f"cuts; no near-key pixel; screenshot {shot}")

        # Dragged by its artwork: a kept point away from the buttons.
        px, py = kept_points[len(kept_points) // 2]
        session.xdo("mousemove", x + px, y + py)
        session.xdo("mousedown", 1)
        for step in range(1, 11):
            session.xdo("mousemove", x + px + 12 * step, y + py + 6 * step)
        session.xdo("mouseup", 1)
        moved = wait_for("the launcher to follow the drag",
                         lambda: session.geometry(window)[:2] == (x + 120, y + 60) and True,
                         timeout=15)
        print(f"dragged from {x},{y} to {x + 120},{y + 60}: {moved}")

        # Minimized by its button, and back at the same place when the desktop restores it.
        x, y, _, _ = session.geometry(window)
        session.xdo("mousemove", x + MINIMIZE_CENTRE[0], y + MINIMIZE_CENTRE[1])
        session.xdo("click", 1)
        wait_for("the launcher minimized", lambda: session.launcher_window() is None, timeout=15)
        session.xdo("windowactivate", window)
        wait_for("the launcher restored", lambda: session.launcher_window() == window, timeout=15)
        if session.geometry(window)[:2] != (x, y):
            raise Failure(f"restored at {session.geometry(window)[:2]}, not at {x},{y}")
        print("the minimize button minimized it; restored at its place")

        close_and_wait(session, launcher, window)
        print("the close button ended the program with exit code 0")
    finally:
        if launcher.poll() is None:
            launcher.kill()


def second_run(session, program):
    holder = socket.socket()
    holder.bind(("127.0.0.1", 3581))
    holder.listen()
    launcher = session.start(program)
    try:
        window = wait_for("the launcher window", session.launcher_window)
        reply = wait_for("an answer to check on 3582", lambda: check_answer(3582), timeout=30)
        print(f"with 3581 taken, check on 3582 answered {reply!r}")
        close_and_wait(session, launcher, window)
    finally:
        holder.close()
        if launcher.poll() is None:
            launcher.kill()


def main() -> int:
    program, source, output_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    output_dir.mkdir(parents=True, exist_ok=True)
    cut = logical_cut(source)
    background_rgb = rgb_of(source / "src/skins/images/launcher/background.png")
    cut_points, kept_points = sample_points(cut, background_rgb)
    if len(cut_points) < 10 or len(kept_points) < 10:
        raise Failure(f"too few sample points: {len(cut_points)} cut, {len(kept_points)} kept")
    with wine_session(source) as session:
        first_run(session, program, output_dir, cut, kept_points, cut_points, background_rgb)
        second_run(session, program)
    return 0


if __name__ == "__main__":
    run_test(main)
