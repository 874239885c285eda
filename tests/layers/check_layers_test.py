#!/usr/bin/env python3
"""The layer check itself: a tree with arrows it must refuse, and one it must let pass."""
import pathlib
import subprocess
import sys
import tempfile

CHECK = pathlib.Path(__file__).with_name("check_layers.py")


def run(files: dict) -> subprocess.CompletedProcess:
    with tempfile.TemporaryDirectory() as root:
        for name, text in files.items():
            path = pathlib.Path(root, name)
            path.parent.mkdir(parents=True, exist_ok=True)
            path.write_text(text, encoding="utf-8")
        return subprocess.run([sys.executable, str(CHECK), root], capture_output=True, text=True)


def main() -> int:
    allowed = run({
        "core/game/a.cpp": '#include "core/game/b.h"\n#include "core/input_event.h"\n',
        "core/launcher/c.cpp": '#include "core/page/d.h"\n',
        "game/w.cpp": '#include "core/game/b.h"\n#include "widgets/x.h"\n#include <QWidget>\n',
        "win32/launcher/l.cpp": ('#include "win32/widgets/b.h"\n#include "control/s.h"\n'
                                 '#include <windows.h>\n#include <queue>\n'),
        "win32/app/m.cpp": '#include "win32/launcher/l.h"\n',
    })
    refused = run({
        "core/game/a.cpp": '#include "core/launcher/c.h"\n',
        "core/launcher/c.cpp": '#include "core/game/a.h"\n',
        "core/shared.cpp": '#include "core/protocol/p.h"\n',
        "core/up.cpp": '#include "widgets/x.h"\n',
        "launcher/w.cpp": '#include "game/g.h"\n',
        "win32/widgets/b.cpp": '#include "win32/launcher/l.h"\n#include "launcher/w.h"\n',
        "win32/adapters/p.cpp": '#include <QImage>\n',
        "widgets/k.cpp": '#include <Windows.h>\n',
        "adapters/t.cpp": '#include <wincodec.h>\n',
        "win32/loose.cpp": '',
    })
    wanted = [
        "core/game/a.cpp:1: core/game may not include core/launcher/c.h",
        "core/launcher/c.cpp:1: core/launcher may not include core/game/a.h",
        "core/shared.cpp:1: the shared logic in core/ may not include core/protocol/p.h",
        "core/up.cpp:1: core may not include widgets/x.h",
        "launcher/w.cpp:1: launcher may not include game/g.h",
        "win32/widgets/b.cpp:1: win32/widgets may not include win32/launcher/l.h",
        "win32/widgets/b.cpp:2: win32/widgets may not include launcher/w.h",
        "win32/adapters/p.cpp:1: the Windows shell may not include the toolkit's <QImage>",
        "widgets/k.cpp:1: the Qt shell may not include the Windows API's <Windows.h>",
        "adapters/t.cpp:1: the Qt shell may not include the Windows API's <wincodec.h>",
        "win32/loose.cpp: folder 'win32' is in no layer",
    ]
    problems = []
    if allowed.returncode != 0:
        problems.append("an allowed tree was refused:\n" + allowed.stdout)
    if refused.returncode == 0:
        problems.append("a tree with arrows back up passed")
    problems += [f"not reported: {line}" for line in wanted if line not in refused.stdout]
    for problem in problems:
        print(problem)
    if problems:
        print(refused.stdout)
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main())
