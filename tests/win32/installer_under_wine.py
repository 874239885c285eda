#!/usr/bin/env python3
"""The players' Windows installer, signed with a throwaway certificate, installed, started and
uninstalled under Wine, checked from outside as a player and Windows meet it.

The test makes a self-signed code-signing certificate with a password-protected key and runs each
build's installer.cmake (the installer target's own script) with it, so the signing settings
and the password file take the road the publisher's do. Then:
- osslsigncode verifies the staged program and the installer (and, once installed, the
  uninstaller and the installed program) against that certificate, which it names as signer;
  the password appears nowhere in the script's output;
- the 64-bit installer with /S puts the program, the browser's loader and the uninstaller into
  %LOCALAPPDATA%\\Programs\\<product>, a Start-menu entry that names the program, and the
  uninstall entry with every value that the list of programs reads (`wine reg query`);
- the installed program starts from there: its launcher appears, its browser's place shows the
  message that the browser runtime is missing (none exists under Wine), it writes its desktop
  shortcut, and its close button ends it with exit code 0;
- the uninstaller with /S (it copies itself to %TEMP% and runs from there, so the test waits
  for the wineserver to end) removes the files, the folder, the Start-menu entry, the desktop
  shortcut to the program and the uninstall entry; a file in each of the player's data folders
  survives, and nothing else is left in the user's folders. Installed and uninstalled again,
  a desktop shortcut of the same name to another program stays.
The 32-bit installer is built and verified too, but not run: this Wine has no 32-bit half.

Usage: installer_under_wine.py PROGRAM.exe SOURCE_DIR OUTPUT_DIR
Environment: LV_INSTALLERS, the installer.json files of the builds (x64 first), separated by ":".
"""
import json
import os
import pathlib
import subprocess
import sys
import tempfile
import time

from wine_session import Failure, run_test, wait_for, wine_session

UNINSTALL_KEY = r"HKCU\Software\Microsoft\Windows\CurrentVersion\Uninstall"
LAUNCHER = (1127, 621)
CLOSE_CENTRE = (1064 + 15, 143 + 16)
# The launcher's browser place, and the colours of the message that stands there without one.
BROWSER_PLACE = (485, 195, 605, 365)
MISSING_PAGE = bytes((0x0E, 0x09, 0x05))
PASSWORD = "lantern-test-passphrase-7361"
SIGNER = "Lanternvale Test Publisher"


def run(command, **kwargs):
    # Wine's own programs write in the prefix's code page (936), not UTF-8; only ASCII is read.
    return subprocess.run(command, capture_output=True, text=True, errors="replace", **kwargs)


def make_certificate(folder: pathlib.Path) -> pathlib.Path:
    """A self-signed code-signing certificate, its encrypted key, the password file and the
    signing settings that name them."""
    (folder / "password.txt").write_text(PASSWORD + "\n")
    made = run(["openssl", "req", "-x509", "-newkey", "rsa:2048", "-days", "2",
                "-subj", f"/CN={SIGNER}", "-addext", "extendedKeyUsage=codeSigning",
                "-addext", "keyUsage=digitalSignature", "-keyout", str(folder / "key.pem"),
                "-out", str(folder / "cert.pem"),
                "-passout", f"file:{folder / 'password.txt'}"])
    if made.returncode != 0:
        raise Failure(f"openssl could not make the certificate: {made.stderr}")
    settings = folder / "signing.cmake"
    settings.write_text(f"""set(LV_SIGNING_CERT [==[{folder / 'cert.pem'}]==])
set(LV_SIGNING_KEY [==[{folder / 'key.pem'}]==])
set(LV_SIGNING_PASSWORD_FILE [==[{folder / 'password.txt'}]==])
set(LV_SIGNING_TIMESTAMP_URL "")
""")
    return settings


def make_installer(build, settings, folder: pathlib.Path):
    """The build's installer and staged program, signed with the test's settings."""
    setup = folder / f"lanternvale-test-{build['arch']}-setup.exe"
    stage = folder / f"stage-{build['arch']}"
    started = time.monotonic()
    made = run(["cmake", f"-DLV_SIGNING={settings}", f"-DLV_OUTPUT={setup}",
                f"-DLV_STAGE={stage}", "-P", build["script"]])
    if made.returncode != 0 or not setup.is_file():
        raise Failure(f"installer.cmake ({build['arch']}) failed: {made.stdout}{made.stderr}")
    if PASSWORD in made.stdout + made.stderr:
        raise Failure("the key's password shows in the installer script's output")
    print(f"{build['arch']} installer made and signed in {time.monotonic() - started:.1f} s")
    return setup, stage / "lanternvale.exe"


def verify(file: pathlib.Path, certificate: pathlib.Path):
    checked = run(["osslsigncode", "verify", "-CAfile", str(certificate), "-in", str(file)])
    text = checked.stdout + checked.stderr
    if checked.returncode != 0 or "Signature verification: ok" not in text:
        raise Failure(f"osslsigncode does not verify {file}:\n{text}")
    if f"Subject: /CN={SIGNER}" not in text:
        raise Failure(f"{file} is not signed by {SIGNER}:\n{text}")


def make_shortcut_writer(folder: pathlib.Path, name: str) -> pathlib.Path:
    """A small Windows program that writes a desktop shortcut named name to the program given
    as its argument, through the system's shell-link object as the client writes its own: a
    stranger's shortcut of the client's name."""
    script = folder / "shortcut_writer.nsi"
    writer = folder / "shortcut_writer.exe"
    script.write_text(f"""Target amd64-unicode
Unicode true
RequestExecutionLevel user
SilentInstall silent
OutFile "{writer}"
!include FileFunc.nsh
Section
  SetShellVarContext current
  ${{GetParameters}} $0
  CreateShortcut "$DESKTOP\\{name}.lnk" "$0"
SectionEnd
""")
    made = run(["makensis", "-V2", str(script)])
    if made.returncode != 0:
        raise Failure(f"makensis could not make the shortcut writer: {made.stdout}{made.stderr}")
    return writer


def link_names(link: pathlib.Path, path: str):
    """True when the shell link is there and holds path, in its 8-bit or its UTF-16 form."""
    if not link.is_file():
        return False
    data = link.read_bytes().lower()
    return path.lower().encode("latin-1") in data or path.lower().encode("utf-16-le") in data


def registry_values(session, key):
    """The values of a registry key as `wine reg query` lists them, or None without the key."""
    listed = run([session.wine, "reg", "query", key], env=session.env)
    if listed.returncode != 0:
        return None
    values = {}
    for line in listed.stdout.splitlines():
        parts = line.strip().split(None, 2)
        if len(parts) >= 2 and parts[1].startswith("REG_"):
            values[parts[0]] = parts[2] if len(parts) == 3 else ""
    return values


def user_files(profile: pathlib.Path):
    """Every file and folder of the Wine user's profile but its temporary folder (where the
    uninstaller's copy of itself stays until Windows restarts)."""
    found = set()
    for root, folders, files in os.walk(profile):
        relative = pathlib.Path(root).relative_to(profile)
        if relative.parts[:1] == ("Temp",) or relative.parts[:3] == ("AppData", "Local", "Temp"):
            continue
        found.update(str(relative / name) for name in folders + files)
    return found


def missing_browser_shown(session, window, shot):
    """The screenshot when the launcher's browser place shows the missing-runtime page: mostly
    its dark colour, with light text and the button on it (the artwork there has neither)."""
    x, y, _, _ = session.geometry(window)
    bx, by, bw, bh = BROWSER_PLACE
    session.screenshot(shot)
    raw = subprocess.run(["convert", str(shot), "-crop", f"{bw}x{bh}+{x + bx}+{y + by}",
                          "+repage", "-depth", "8", "rgb:-"], capture_output=True,
                         check=True).stdout
    pixels = [raw[i:i + 3] for i in range(0, len(raw), 3)]
    page = sum(1 for p in pixels if p == MISSING_PAGE)
    light = sum(1 for p in pixels if min(p) > 0x90)
    return (page, light) if page > len(pixels) // 2 and light > 200 else None


class Installation:
    """Where the installer puts things for the Wine prefix's one user."""

    def __init__(self, session, product):
        drive_c = pathlib.Path(session.env["WINEPREFIX"]) / "drive_c"
        users = [p for p in (drive_c / "users").iterdir() if p.name != "Public" and p.is_dir()]
        if len(users) != 1:
            raise Failure(f"expected one Wine user, found {[p.name for p in users]}")
        self.session = session
        self.profile = users[0]
        self.folder = self.profile / "AppData/Local/Programs" / product
        self.windows_folder = rf"C:\users\{users[0].name}\AppData\Local\Programs\{product}"
        self.program = self.windows_folder + r"\lanternvale.exe"
        self.start_menu = (self.profile / "AppData/Roaming/Microsoft/Windows/Start Menu/Programs"
                           / f"{product}.lnk")
        self.desktop_shortcut = self.profile / "Desktop" / f"{product}.lnk"
        self.data_folders = [self.profile / "AppData/Roaming" / product,
                             self.profile / "AppData/Local" / product]
        self.key = rf"{UNINSTALL_KEY}\{product}"

    def install(self, setup):
        started = time.monotonic()
        installed = run([self.session.wine, str(setup), "/S"], env=self.session.env, timeout=120)
        if installed.returncode != 0:
            raise Failure(f"the silent install ended with {installed.returncode}: "
                          f"{installed.stderr}")
        for name in ("lanternvale.exe", "WebView2Loader.dll", "uninstall.exe"):
            if not (self.folder / name).is_file():
                raise Failure(f"the install did not put {name} into {self.folder}")
        print(f"silent install in {time.monotonic() - started:.1f} s")

    def write_shortcut(self, writer, target):
        written = run([self.session.wine, str(writer), target], env=self.session.env, timeout=60)
        if written.returncode != 0 or not link_names(self.desktop_shortcut, target):
            raise Failure(f"no desktop shortcut to {target} at {self.desktop_shortcut}")

    def uninstall(self):
        started = time.monotonic()
        removed = run([self.session.wine, str(self.folder / "uninstall.exe"), "/S"],
                      env=self.session.env, timeout=120)
        if removed.returncode != 0:
            raise Failure(f"the silent uninstall ended with {removed.returncode}: {removed.stderr}")
        # The copy in %TEMP% does the work; every Wine process has ended once the server has.
        subprocess.run(["/usr/lib/wine/wineserver", "-w"], env=self.session.env, timeout=120,
                       check=True)
        print(f"silent uninstall in {time.monotonic() - started:.1f} s")
        for what, path in (("the program's folder", self.folder),
                           ("the Start-menu entry", self.start_menu)):
            if path.exists():
                raise Failure(f"the uninstall left {what}: {path}")
        if registry_values(self.session, self.key) is not None:
            raise Failure("the uninstall left the uninstall entry")


def check_entries(installation, build, certificate):
    """The signed uninstaller and program, the Start-menu entry and the uninstall entry."""
    verify(installation.folder / "uninstall.exe", certificate)
    verify(installation.folder / "lanternvale.exe", certificate)
    print("the installed program and the uninstaller are signed")
    if not installation.start_menu.is_file():
        raise Failure(f"no Start-menu entry at {installation.start_menu}")
    if not link_names(installation.start_menu, installation.program):
        raise Failure(f"the Start-menu entry does not name {installation.program}")

    values = registry_values(installation.session, installation.key)
    if values is None:
        raise Failure(f"no uninstall entry {installation.key}")
    folder = installation.windows_folder
    expected = {
        "DisplayName": build["product"], "DisplayVersion": build["version"],
        "Publisher": build["publisher"], "DisplayIcon": installation.program + ",0",
        "InstallLocation": folder, "UninstallString": f'"{folder}\\uninstall.exe"',
        "QuietUninstallString": f'"{folder}\\uninstall.exe" /S',
        "NoModify": "0x1", "NoRepair": "0x1", "URLInfoAbout": build["homepage"],
    }
    wrong = {k: (values.get(k), v) for k, v in expected.items() if values.get(k) != v}
    if wrong:
        raise Failure(f"uninstall entry values (found, expected): {wrong}")
    size = int(values.get("EstimatedSize", "0"), 16)
    on_disk = sum(p.stat().st_size for p in installation.folder.iterdir()) // 1024
    if not on_disk - 8 <= size <= on_disk + 8:
        raise Failure(f"EstimatedSize is {size} KiB, the folder holds {on_disk} KiB")
    print(f"Start-menu entry and uninstall entry ({', '.join(sorted(values))}) as built")


def run_installed(installation, output_dir, problems):
    """The installed program, started as the Start-menu entry starts it, until its close button
    ends it."""
    session = installation.session
    launcher = session.start(installation.program)
    try:
        window = wait_for("the installed program's launcher", session.launcher_window)
        geometry = session.geometry(window)
        if geometry[2:] != LAUNCHER:
            raise Failure(f"the launcher is {geometry[2:]}, not {LAUNCHER}")
        shot = output_dir / "installer_under_wine.png"
        try:
            page, light = wait_for("the missing browser's message in the launcher",
                                   lambda: missing_browser_shown(session, window, shot),
                                   timeout=30, interval=0.5)
            print(f"the browser's place shows the missing-runtime page ({page} page pixels, "
                  f"{light} light ones); screenshot {shot}")
        except Failure as failure:
            # Noted, and the uninstall is still checked.
            problems.append(f"{failure}; screenshot {shot}")
        x, y, _, _ = geometry
        session.xdo("mousemove", x + CLOSE_CENTRE[0], y + CLOSE_CENTRE[1])
        session.xdo("click", 1)
        try:
            status = launcher.wait(timeout=30)
        except subprocess.TimeoutExpired:
            raise Failure("the close button did not end the installed program within 30 s")
        if status != 0:
            raise Failure(f"the installed program ended with {status}: {launcher.stderr.read()}")
        print("the installed program started and closed with exit code 0")
    finally:
        if launcher.poll() is None:
            launcher.kill()


def play_through(session, build, setup, writer, certificate, output_dir, problems):
    installation = Installation(session, build["product"])
    before = user_files(installation.profile)

    installation.install(setup)
    check_entries(installation, build, certificate)
    run_installed(installation, output_dir, problems)
    if not link_names(installation.desktop_shortcut, installation.program):
        raise Failure(f"the installed program wrote no desktop shortcut to {installation.program}")
    print(f"the installed program wrote its desktop shortcut {installation.desktop_shortcut.name}")
    kept = []
    for data in installation.data_folders:
        data.mkdir(parents=True, exist_ok=True)
        (data / "kept.txt").write_text("the player's own")
        kept.append(data / "kept.txt")
    installation.uninstall()
    if installation.desktop_shortcut.exists():
        raise Failure("the uninstall left the program's desktop shortcut")
    for path in kept:
        if not path.is_file():
            raise Failure(f"the uninstall took the player's data: {path}")
    profile = installation.profile
    data_parts = [str(d.relative_to(profile)) for d in installation.data_folders]
    left = sorted(p for p in user_files(profile) - before
                  if not any(p == d or p.startswith(d + os.sep) for d in data_parts))
    if left:
        raise Failure(f"the install left these behind: {left}")
    print("the uninstall took the shortcut and left the player's data and nothing else")

    # A shortcut of that name to another program is the player's, not ours.
    installation.install(setup)
    stranger = r"C:\windows\notepad.exe"
    installation.write_shortcut(writer, stranger)
    installation.uninstall()
    if not link_names(installation.desktop_shortcut, stranger):
        raise Failure("the uninstall took a desktop shortcut of that name to another program")
    print("a desktop shortcut of that name to another program stays")


def main() -> int:
    _, source, output_dir = (pathlib.Path(a).resolve() for a in sys.argv[1:4])
    output_dir.mkdir(parents=True, exist_ok=True)
    descriptions = [pathlib.Path(p) for p in os.environ.get("LV_INSTALLERS", "").split(":") if p]
    if not descriptions or not descriptions[0].is_file():
        raise Failure("LV_INSTALLERS names no installer.json of this build")
    builds = []
    for description in descriptions:
        if description.is_file():
            builds.append(json.loads(description.read_text()))
        else:
            print(f"{description} is missing: that build's installer is not checked here")
    with tempfile.TemporaryDirectory(prefix="lanternvale-installer-") as temporary:
        folder = pathlib.Path(temporary)
        settings = make_certificate(folder)
        certificate = folder / "cert.pem"
        made = {}
        for build in builds:
            setup, program = make_installer(build, settings, folder)
            verify(program, certificate)
            verify(setup, certificate)
            print(f"{build['arch']}: the program and the installer are signed by {SIGNER}")
            made[build["arch"]] = (build, setup)
        if "x86" in made:
            print("x86: built and verified, not run (this Wine has no 32-bit half)")
        if "x64" not in made:
            raise Failure("no 64-bit installer to run")
        build, setup = made["x64"]
        writer = make_shortcut_writer(folder, build["product"])
        problems = []
        with wine_session(source) as session:
            play_through(session, build, setup, writer, certificate, output_dir, problems)
        if problems:
            raise Failure("; ".join(problems))
    return 0


if __name__ == "__main__":
    run_test(main)
