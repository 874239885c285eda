#!/usr/bin/env python3
"""Fails on an #include in src/ that the layer table does not allow.

Each folder of src/ belongs to one layer (one library); a file may include its own folder, the
folders its layer may use (below it), the generated build settings and system or toolkit
headers (angle brackets). Inside core/, the rooms follow a table of their own (CORE_ROOMS).
Arrows go one way: application -> windows -> widgets, skins,
pictures, Qt adapters -> control servers -> system services and logic. The windows do not
include each other: only the application knows more than one of them. The loopback client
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
}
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


def check(root: pathlib.Path, table: dict, folders_only: bool, failures: list) -> int:
    checked = 0
    for path in sorted(root.rglob("*")):
        if path.suffix not in {".h", ".cpp"}:
            continue
        folder = path.relative_to(root).parts[0]
        if folder not in table:
            if not folders_only:
                failures.append(f"{path.relative_to(root)}: folder '{folder}' is in no layer")
            continue
        text = path.read_text(encoding="utf-8")
        for match in INCLUDE.finditer(text):
            target = match.group(1)
            target_folder = target.split("/")[0] if "/" in target else folder
            checked += 1
            if target_folder == folder or target_folder in GENERATED:
                continue
            if target_folder not in table[folder]:
                line = text.count("\n", 0, match.start()) + 1
                failures.append(f"{path.relative_to(root)}:{line}: {folder} may not include {target}")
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
