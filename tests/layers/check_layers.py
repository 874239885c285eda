#!/usr/bin/env python3
"""Fails on an #include in src/ that the layer table does not allow.

Each folder of src/ belongs to one layer (one library); a file may include its own folder, the
folders its layer may use (below it), the generated build settings and system or toolkit
headers (angle brackets). Inside core/, the rooms follow a table of their own (CORE_ROOMS).
Arrows go one way: application -> windows -> widgets, skins,
pictures, Qt adapters -> control servers -> system services and logic. The windows do not
include each other: only the application knows more than one of them. The Windows shell
(win32/) stands again on the same logic with the same layers, its own folders named
win32/<layer>; no toolkit header reaches it, and no Windows header reaches the Qt shell. The
loopback client
that lvctl, the benchmark and the tests share (tools/loopback_client) stands on the logic alone.

Usage: check_layers.py SRC_DIR [TOOLS_DIR]
"""
import pathlib
import re
import sys

# folder -> folders it may include besides itself
ALLOWED = {
    "platform": set(),
    "core": {"platform"},
    "control": {"core", "platform"},
    "adapters": {"core", "platform"},
    "pictures": set(),
    "skins": {"core", "pictures"},
    "widgets": {"core", "platform", "skins"},
    "launcher": {"widgets", "skins", "pictures", "adapters", "control", "core", "platform"},
    "game": {"widgets", "skins", "adapters", "control", "core", "platform"},
    "countdown": {"widgets", "skins", "adapters", "core", "platform"},
    "app": {"launcher", "game", "countdown", "widgets", "skins", "adapters", "control", "core",
            "platform"},
    # The Windows shell: the same logic, servers and system services, none of the Qt shell.
    "win32/adapters": {"core", "platform"},
    "win32/widgets": {"win32/adapters", "core", "platform"},
    "win32/launcher": {"win32/widgets", "win32/adapters", "control", "core", "platform"},
    "win32/game": {"win32/widgets", "win32/adapters", "control", "core", "platform"},
    "win32/app": {"win32/launcher", "win32/widgets", "win32/adapters", "control", "core",
                  "platform"},
}
# System headers a shell's folders must not include: the toolkit's (every one starts with Q)
# under win32/, the Windows API's in the Qt shell. The Qt shell's Windows parts live in
# platform/win behind its own interfaces.
QT_SHELL = {"app", "launcher", "game", "countdown", "widgets", "skins", "pictures", "adapters"}
QT_HEADER = re.compile(r"Q")
WINDOWS_HEADER = re.compile(r"(windows|windowsx|winuser|wingdi|winbase|commctrl|shellapi|"
                            r"wincodec|objbase|oleacc)\.h$", re.IGNORECASE)
# Libraries outside src/ that programs beside the client link: folder under TOOLS_DIR -> the
# src/ folders it may include.
TOOL_LIBRARIES = {"loopback_client": {"core", "platform"}}
# The logic's rooms (folders of core/): room -> the other rooms it may include. Every room may
# include what they all share (the files directly in core/); that shared logic includes no room.
# The game's and the launcher's logic never include each other: the windows they serve are
# joined only by start-up.
CORE_ROOMS = {
    "game": set(),
    "launcher": {"page"},
    "page": set(),
    "protocol": {"page"},
}
# Written by the build from the publisher's settings; every layer may read it.
GENERATED = {"lanternvale"}

INCLUDE = re.compile(r'^\s*#\s*include\s*"([^"]+)"', re.MULTILINE)
SYSTEM_INCLUDE = re.compile(r'^\s*#\s*include\s*<([^>]+)>', re.MULTILINE)


def layer_of(parts: tuple) -> str:
    """The layer of a path (or of an include's target) below src/: win32/<layer> or a folder."""
    if parts[0] == "win32" and len(parts) > 2:
        return f"win32/{parts[1]}"
    return parts[0]


def refused_system_header(folder: str, header: str) -> str:
    """Why `folder` may not include <header>, or "" when it may."""
    if folder.startswith("win32/") and QT_HEADER.match(header):
        return "the Windows shell may not include the toolkit's"
    if folder in QT_SHELL and WINDOWS_HEADER.search(header):
        return "the Qt shell may not include the Windows API's"
    return ""


def check(root: pathlib.Path, table: dict, folders_only: bool, failures: list) -> int:
    checked = 0
    for path in sorted(root.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        folder = layer_of(path.relative_to(root).parts)
        if folder not in table:
            if not folders_only:
                failures.append(f"{path.relative_to(root)}: folder '{folder}' is in no layer")
            continue
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            target_folder = layer_of(tuple(target.split("/"))) if "/" in target else folder
            checked += 1
            if target_folder == folder or target_folder in GENERATED:
                continue
            if target_folder not in table[folder]:
                line = text.count("\n", 0, match.start()) + 1
                failures.append(f"{path.relative_to(root)}:{line}: {folder} may not include {target}")
        for match in SYSTEM_INCLUDE.finditer(text):
            checked += 1
            why = refused_system_header(folder, match.group(1))
            if why:
                line = text.count("\n", 0, match.start()) + 1
                failures.append(f"{path.relative_to(root)}:{line}: {why} <{match.group(1)}>")
    return checked


def core_room(parts: tuple) -> str:
    """The room of a path under core/ ("" for the shared logic directly in core/)."""
    return parts[1] if len(parts) > 2 else ""


def check_core_rooms(core: pathlib.Path, failures: list) -> int:
    checked = 0
    for path in sorted(core.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        parts = path.relative_to(core.parent).parts
        room = core_room(parts)
        if room and room not in CORE_ROOMS:
            failures.append(f"{path.relative_to(core.parent)}: room '{room}' is not in the room table")
            continue
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            target = tuple(match.group(1).split("/"))
            if target[0] != "core":
                continue
            checked += 1
            target_room = core_room(target)
            if target_room in {"", room}:
                continue
            if not room or target_room not in CORE_ROOMS[room]:
                line = text.count("\n", 0, match.start()) + 1
                what = f"core/{room}" if room else "the shared logic in core/"
                failures.append(f"{path.relative_to(core.parent)}:{line}: {what} may not include "
                                f"{match.group(1)}")
    return checked


def main() -> int:
    failures = []
    checked = check(pathlib.Path(sys.argv[1]).resolve(), ALLOWED, False, failures)
    checked += check_core_rooms(pathlib.Path(sys.argv[1]).resolve() / "core", failures)
    if len(sys.argv) > 2:
        checked += check(pathlib.Path(sys.argv[2]).resolve(), TOOL_LIBRARIES, True, failures)
    for failure in failures:
        print(failure)
    print(f"{checked} includes checked, {len(failures)} against the layer table")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
