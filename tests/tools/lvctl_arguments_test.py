#!/usr/bin/env python3
"""lvctl refuses unusable arguments with one clear line and exit code 2, before connecting.

Usage: lvctl_arguments_test.py PATH_TO_LVCTL
"""
import subprocess
import sys

CASES = [
    (["--port", "x", "check"], "--port takes a port number from 1 to 65535, not 'x'"),
    (["--port", "70000", "check"], "not '70000'"),
    (["--port", "0", "check"], "not '0'"),
    (["--port", "-1", "check"], "not '-1'"),
    (["--port", "99999999999999999999", "check"], "not '99999999999999999999'"),
    (["--port"], "'--port' needs 1 argument"),
    (["--wait", "-1", "check"], "--wait takes milliseconds from 0 to 60000, not '-1'"),
    (["--wait", "1e3", "check"], "not '1e3'"),
    (["--wait", "60001", "check"], "not '60001'"),
    (["frobnicate"], "unknown command 'frobnicate'"),
    (["--verbose", "check"], "unknown option '--verbose'"),
    (["showtip", "title", "text"], "'showtip' needs 3 arguments"),
    (["hex", "0g"], "'0g' is not hexadecimal"),
    ([], "no command given"),
]


def main() -> int:
    lvctl = sys.argv[1]
    failures = []
    for args, expected in CASES:
        run = subprocess.run([lvctl, *args], capture_output=True, text=True, timeout=30)
        first = run.stderr.splitlines()[0] if run.stderr else ""
        if run.returncode != 2 or not first.startswith("lvctl: ") or expected not in first or run.stdout:
            failures.append(f"lvctl {' '.join(args)}: exit {run.returncode}, stderr {run.stderr!r}, "
                            f"stdout {run.stdout!r}; wanted exit 2 and a line with {expected!r}")
    help_run = subprocess.run([lvctl, "--help"], capture_output=True, text=True, timeout=30)
    if help_run.returncode != 0 or "usage: lvctl" not in help_run.stderr:
        failures.append(f"lvctl --help: exit {help_run.returncode}, stderr {help_run.stderr!r}")
    for failure in failures:
        print(failure)
    print(f"{len(CASES) + 1} argument lists, {len(failures)} wrong")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
