#!/usr/bin/env python3
"""The game window of the Windows shell under Wine, handled from outside as a player would, in
one run of the tests' program (the shipped shell with the scripted browser of tests/win32/scripted).

The start page hands over a game address. The left edge resizes the game window; right and
middle double clicks on the title bar change nothing; F11 covers the screen without the title bar
and Esc gives the resized place back. The title bar drags the window by the pointer's way. F5
reloads the page, which then asks for full screen: the window covers the screen; when the page
leaves it after the next reload, the window is back at the dragged place. F5 leaves the blank page
alone; a left double click on the title bar gives the window the whole work area and the next
one its normal size again, centred. The close button asks its question: No keeps the window and
the game's server, Yes ends the program with exit code 0 and the server goes. The screenshots
stay in OUTPUT_DIR.

Usage: game_window_under_wine.py PROGRAM.exe SOURCE_DIR OUTPUT_DIR (LV_SCRIPTED_CLIENT names the
tests' program)
"""
import os
import pathlib
import struct
import subprocess
import sys

from wine_session import (SCREEN, Failure, ask, listening, output, run_test, start_scripted,
                          wait_for, wine_session)

LAUNCHER_SIZE = (1127, 621)
GAME = "http://127.0.0.1:18580/game.html?server=1"
# Each load of the game page takes the next of its rules: nothing at the first, full screen
# asked for after the first reload (F5), left after the second, a link to the blank page after
# the third.
SCRIPT = f"""url_redirect/jump@600 navigate client://loadgame|{GAME}
server=1 title 第一区
server=1 nothing
server=1 fullscreen on
server=1 fullscreen off
server=1 navigate about:blank
"""
QUESTION = "呜呜呜。。。"
# The scripted page's backdrop, where the title bar would be if it still showed.
PAGE_COLOUR = "182840"
# Points of the window: on the title bar's artwork (between the title and the buttons), and the
# close button at the right end of the button strip.
TITLE_BAR = (600, 20)
CLOSE_FROM_RIGHT = (39, 14)


def scaled(side):
    """side x 0.9 in single precision, truncated, as the window sizes itself."""
    scale = struct.unpack("f", struct.pack("f", 0.9))[0]
    return int(side * scale)


def game_window(session):
    """The visible "Lanternvale" window that is not the launcher."""
    for window in session.windows_named("^Lanternvale$"):
        geometry = session.geometry(window)
        if geometry and geometry[2:] != LAUNCHER_SIZE:
            return window
    return None


def pixel(path, x, y):
    return output(["convert", str(path), "-format", f"%[hex:p{{{x},{y}}}]", "info:"]).strip()


class Player:
    """The pointer and the keyboard on one game window, and what the window shows back."""

    def __init__(self, session, log, window, output_dir):
        self.session, self.log, self.window, self.output_dir = session, log, window, output_dir

    def geometry(self):
        return self.session.geometry(self.window)

    def wait_at(self, what, place, timeout=15):
        try:
            wait_for(f"{what} at {place}", lambda: self.geometry() == tuple(place), timeout=timeout)
        except Failure as failure:
            raise Failure(f"{failure} (the window is at {self.geometry()})") from None

    def point(self, offset):
        x, y, w, _ = self.geometry()
        # A negative x counts from the right end.
        return (x + offset[0] if offset[0] >= 0 else x + w + offset[0], y + offset[1])

    def drag(self, start, way, expected, steps=4):
        """Press at `start`, move by `way` in a few motions (a press alone only arms the move),
        and release once the window has followed to `expected`."""
        self.session.xdo("mousemove", *start)
        self.session.xdo("mousedown", 1)
        for step in range(1, steps + 1):
            self.session.xdo("mousemove", start[0] + way[0] * step // steps,
                             start[1] + way[1] * step // steps)
        try:
            self.wait_at("the window under the pointer", expected)
        except Failure:
            self.session.screenshot(self.output_dir / "game_window_drag_failed.png")
            raise
        finally:
            self.session.xdo("mouseup", 1)
        self.wait_at("the window after the release", expected)

    def double_click(self, button):
        self.session.xdo("mousemove", *self.point(TITLE_BAR))
        self.session.xdo("click", "--repeat", 2, "--delay", 80, button)

    def key(self, name):
        self.session.xdo("key", name)

    def mark(self):
        return len(self.log.lines())

    def since(self, mark):
        return self.log.lines()[mark:]

    def wait_line(self, what, mark, predicate, timeout=15):
        return wait_for(what, lambda: next((l for l in self.since(mark) if predicate(l)), None),
                        timeout=timeout)

    def check_covers_screen(self, how, mark, shot):
        whole = (0, 0, *SCREEN)
        self.wait_at(f"the window covering the screen ({how})", whole)
        line = self.wait_line("the page over the whole window", mark,
                              lambda l: l == f"LanternvaleGame place 0 0 {SCREEN[0]} {SCREEN[1]}")
        path = self.output_dir / shot
        self.session.screenshot(path)
        colour = pixel(path, 1000, 30)[:6]
        if colour.upper() != PAGE_COLOUR.upper():
            raise Failure(f"{how}: the title bar's place shows #{colour}, not the page")
        print(f"{how}: the window covers the screen, the page where the title bar was")
        return line

    def question(self):
        # By the name the window manager shows: the plain WM_NAME that a search matches cannot
        # hold these characters.
        for window in self.session.windows_named("."):
            if output(["xdotool", "getwindowname", window], self.session.env).strip() == QUESTION:
                return window
        return None

    def ask_to_close(self, shot):
        self.session.xdo("mousemove", *self.point((-CLOSE_FROM_RIGHT[0], CLOSE_FROM_RIGHT[1])))
        self.session.xdo("click", 1)
        box = wait_for("the exit question", self.question, timeout=15)
        self.session.screenshot(self.output_dir / shot)
        return box


def main() -> int:
    _, source, output_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    scripted = pathlib.Path(os.environ["LV_SCRIPTED_CLIENT"]).resolve()
    output_dir.mkdir(parents=True, exist_ok=True)
    with wine_session(source, tray=True) as session:
        client, log = start_scripted(session, scripted, SCRIPT)
        try:
            play(session, log, client, output_dir)
        except Failure:
            session.screenshot(output_dir / "game_window_failed.png")
            raise
        finally:
            if client.poll() is None:
                client.kill()
            # What the windows asked of their browsers, to read beside the screenshots.
            (output_dir / "game_window_browser.log").write_text(log.path.read_text("utf-8"),
                                                                "utf-8")
    return 0


def play(session, log, client, output_dir):
    log.wait("the game page asked for", lambda l: l == f"LanternvaleGame open {GAME}", timeout=60)
    window = wait_for("the game window", lambda: game_window(session), timeout=30)
    player = Player(session, log, window, output_dir)
    ax, ay, aw, ah = session.work_area()
    normal = (ax + (aw - scaled(aw)) // 2, ay + (ah - scaled(ah)) // 2, scaled(aw), scaled(ah))
    wait_for("the game's server", lambda: ask(10803, "check"), timeout=30)

    player.wait_line("the game page loaded", 0, lambda l: l == "LanternvaleGame load-finished 1")
    player.wait_at("the game window", normal)

    # The left edge resizes the window.
    x, y, w, h = normal
    resized = (x + 90, y, w - 90, h)
    player.drag((x, y + h // 2), (90, 0), resized)
    print(f"left edge dragged: the window at {resized}")

    # Right and middle double clicks on the title bar change nothing: the window moves first
    # for F11 after them (its input comes in order). F11 covers the screen, Esc gives the place
    # back.
    mark = player.mark()
    player.double_click(3)
    player.double_click(2)
    player.key("F11")
    covering = player.check_covers_screen("F11", mark, "game_full_screen_key.png")
    since = player.since(mark)
    moved = [l for l in since[:since.index(covering)] if " place " in l]
    if moved:
        raise Failure(f"a right or middle double click changed the window: {moved}")
    player.key("Escape")
    player.wait_at("the window back from F11's full screen", resized)
    print(f"right and middle double clicks changed nothing; F11 covered the screen, Esc gave "
          f"back {resized}")

    # The title bar drags the window by the pointer's way.
    x, y, w, h = resized
    way = (-80, -30)
    dragged = (x + way[0], y + way[1], w, h)
    player.drag(player.point(TITLE_BAR), way, dragged)
    print(f"title bar dragged by {way}: the window at {dragged}")

    # F5 reloads the page, which then asks for full screen; the next reload leaves it and the
    # window is back at the dragged place; after the third the page goes to the blank page.
    mark = player.mark()
    player.key("F5")
    player.wait_line("the reload", mark, lambda l: l == f"LanternvaleGame reload {GAME}")
    player.check_covers_screen("the page's full screen", mark, "game_full_screen_page.png")
    mark = player.mark()
    player.key("F5")
    player.wait_line("the page leaving full screen", mark,
                     lambda l: l == "LanternvaleGame full-screen off")
    player.wait_at("the window back from the page's full screen", dragged)
    print(f"F5 reloaded the page; the page's full screen left, the window back at {dragged}")
    mark = player.mark()
    player.key("F5")
    player.wait_line("the blank page", mark, lambda l: l == "LanternvaleGame reached about:blank")

    # F5 on the blank page does nothing; the left double click after it toggles the mode, and
    # the next one gives the normal size back, centred.
    mark = player.mark()
    player.key("F5")
    player.double_click(1)
    player.wait_at("the window over the work area", (ax, ay, aw, ah))
    if any(" reload" in l for l in player.since(mark)):
        raise Failure(f"F5 reloaded the blank page: {player.since(mark)}")
    session.screenshot(output_dir / "game_maximized.png")
    player.double_click(1)
    player.wait_at("the window back to its normal size, centred", normal)
    print(f"F5 left the blank page alone; left double clicks: the work area, then {normal}")

    # The close button's question: No keeps everything, Yes ends the program.
    box = player.ask_to_close("game_exit_question.png")
    player.key("n")
    wait_for("the question to go", lambda: player.question() is None, timeout=15)
    if game_window(session) != window or player.geometry() != normal:
        raise Failure("the game window did not stay after No")
    if not ask(10803, "check"):
        raise Failure("the game's server stopped after No")
    print(f"close: the question ({box}) answered No, the window and its server stay")
    player.ask_to_close("game_exit_question_again.png")
    player.key("y")
    try:
        code = client.wait(timeout=30)
    except subprocess.TimeoutExpired:
        raise Failure("the program did not end after Yes") from None
    if code != 0:
        raise Failure(f"the program ended with exit code {code} after Yes")
    wait_for("the game's server to go", lambda: not listening(10803), timeout=15)
    print("close: Yes ended the program with exit code 0; nothing answers on 10803")


if __name__ == "__main__":
    run_test(main)
