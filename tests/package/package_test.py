#!/usr/bin/env python3
"""The client as a player gets it: the Debian package, installed, run and removed again.

Usage: package_test.py SOURCE_DIR

Builds the package with the release preset (cmake, cmake --build, cpack) and runs the built
program from its build tree (its desktop shortcut names the icon beside it); checks the
package with lintian, desktop-file-validate and appstreamcli; installs it with apt-get as a
player would and starts the installed program through its menu entry's command; both runs go
inside a private X session against the demo publisher (127.0.0.1:18580) and wait for the
launcher with its start page and for the desktop shortcut (the program that ran, an icon that
resolves, valid for desktop-file-validate). Then it purges the package, and what apt-get
brought along with it, and checks that no file was left behind. Each X session's home holds
the shortcut and the web profile and goes with the session.

Installing needs root or password-less sudo; without either the test is skipped (exit 77).
$LV_PACKAGE_SHOTS keeps a screenshot of the installed launcher.
"""
import os
import re
import shlex
import shutil
import subprocess
import sys
import tempfile
import time

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "e2e"))
import main_road_test as road  # noqa: E402  (the X and program helpers of the end-to-end test)

SKIP = 77
PACKAGE = "lanternvale"
ICON_SIZES = (16, 24, 32, 48, 64, 128, 256)
# Files that the system's own triggers rebuild whenever any package adds or removes entries.
SYSTEM_CACHES = ("/usr/share/applications/mimeinfo.cache", "/usr/share/icons/hicolor/icon-theme.cache")
# Where a package's files land; dpkg's and apt's own records are checked apart.
WATCHED_ROOTS = ("/usr", "/etc", "/opt", "/var/lib", "/var/games")
UNWATCHED = ("/var/lib/dpkg", "/var/lib/apt", "/var/lib/ucf", "/var/lib/systemd")


class Failure(Exception):
    pass


def log(*parts):
    print("[package]", *parts, flush=True)


def run(args, check=True, cwd=None):
    result = subprocess.run(args, capture_output=True, text=True, cwd=cwd)
    if check and result.returncode != 0:
        raise Failure(f"{shlex.join(args)} failed ({result.returncode}):\n"
                      f"{result.stdout[-4000:]}{result.stderr[-4000:]}")
    return result


def privileged_prefix():
    """[] as root, sudo -n where it works without a password, else None."""
    if os.geteuid() == 0:
        return []
    if shutil.which("sudo") and subprocess.run(["sudo", "-n", "true"], capture_output=True).returncode == 0:
        return ["sudo", "-n"]
    return None


def cache_value(build_dir, name):
    with open(os.path.join(build_dir, "CMakeCache.txt"), encoding="utf-8") as f:
        for line in f:
            if line.startswith(name + ":"):
                return line.split("=", 1)[1].rstrip("\n")
    raise Failure(f"{name} not in {build_dir}/CMakeCache.txt")


# ---------------------------------------------------------------- building and checking

def arch():
    return run(["dpkg", "--print-architecture"]).stdout.strip()


class Skip(Exception):
    pass


def build_package(source_dir):
    build_dir = os.path.join(source_dir, "build", "release")
    steps = (["cmake", "--preset", "release"], ["cmake", "--build", "--preset", "release"],
             ["cpack", "--preset", "release"])
    for step in steps:
        started = time.monotonic()
        run(step, cwd=source_dir)
        log(f"{shlex.join(step)}: {time.monotonic() - started:.0f} s")
        if step == steps[0]:
            host = cache_value(build_dir, "LANTERNVALE_START_PAGE_HOST")
            if host != f"127.0.0.1:{road.PUBLISHER_PORT}":
                # A publisher's own release build: its program would look for the real site.
                raise Skip(f"build/release is set up for the start page host {host}, "
                           f"not the demo publisher; the test does not build, install or run it")
    version = cache_value(build_dir, "CMAKE_PROJECT_VERSION")
    deb = os.path.join(build_dir, f"{PACKAGE}_{version}_{arch()}.deb")
    if not os.path.isfile(deb):
        raise Failure(f"cpack made no {os.path.basename(deb)}: {sorted(os.listdir(build_dir))}")
    return build_dir, deb


def check_control(deb, build_dir):
    info = run(["dpkg-deb", "-I", deb]).stdout
    log("dpkg -I:\n" + info)
    fields = dict(re.findall(r"^ ([A-Za-z-]+): (.*)$", info, re.M))
    expected = {
        "Package": PACKAGE,
        "Section": "games",
        "Maintainer": cache_value(build_dir, "LANTERNVALE_MAINTAINER"),
        "Homepage": cache_value(build_dir, "LANTERNVALE_HOMEPAGE"),
    }
    for key, value in expected.items():
        if fields.get(key) != value:
            raise Failure(f"control field {key} is {fields.get(key)!r}, expected {value!r}")
    depends = fields.get("Depends", "")
    # From the binary (shlibdeps) and the font that linking cannot show.
    for needed in ("libqt6webenginewidgets6", "libc6", cache_value(build_dir, "LANTERNVALE_CJK_FONT_PACKAGES")):
        if needed not in depends:
            raise Failure(f"Depends lacks {needed!r}: {depends}")


def expected_files(app_id):
    files = ["/usr/bin/lanternvale", f"/usr/share/applications/{app_id}.desktop",
             f"/usr/share/metainfo/{app_id}.metainfo.xml", "/usr/share/man/man6/lanternvale.6.gz",
             "/usr/share/doc/lanternvale/copyright", "/usr/share/doc/lanternvale/changelog.gz"]
    files += [f"/usr/share/icons/hicolor/{n}x{n}/apps/{app_id}.png" for n in ICON_SIZES]
    return files


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        raise Failure(f"{path} is not a PNG file")
    return int.from_bytes(head[16:20], "big"), int.from_bytes(head[20:24], "big")


def check_contents(deb, app_id, scratch):
    root = os.path.join(scratch, "contents")
    run(["dpkg-deb", "-x", deb, root])
    for path in expected_files(app_id):
        if not os.path.isfile(root + path):
            raise Failure(f"the package lacks {path}")
    for n in ICON_SIZES:
        size = png_size(f"{root}/usr/share/icons/hicolor/{n}x{n}/apps/{app_id}.png")
        if size != (n, n):
            raise Failure(f"the {n}x{n} icon is {size[0]}x{size[1]}")
    run(["desktop-file-validate", f"{root}/usr/share/applications/{app_id}.desktop"])
    checked = run(["appstreamcli", "validate", "--no-net", f"{root}/usr/share/metainfo/{app_id}.metainfo.xml"])
    log("appstreamcli validate:", checked.stdout.strip().splitlines()[-1])
    return root


def check_lintian(deb):
    started = time.monotonic()
    result = run(["lintian", "--fail-on", "error", "--display-level", ">=info", "--tag-display-limit", "0", deb],
                 check=False)
    # Lintian's remark about running as root is no finding about the package.
    report = "\n".join(line for line in (result.stdout + result.stderr).splitlines()
                       if line.strip() and "root privileges" not in line)
    log(f"lintian ({time.monotonic() - started:.0f} s): " + (report or "no tags"))
    if result.returncode != 0:
        raise Failure(f"lintian reports errors:\n{report}")


# ---------------------------------------------------------------- the system before and after

def system_files():
    found = set()
    for top in WATCHED_ROOTS:
        for folder, dirs, files in os.walk(top):
            if folder.startswith(UNWATCHED):
                dirs[:] = []
                continue
            dirs[:] = [d for d in dirs if not os.path.join(folder, d).startswith(UNWATCHED)]
            found.update(os.path.join(folder, name) for name in files + dirs)
    return found


def owned_by_a_package(paths):
    """The subset of paths that some installed package lists (a dependency installed meanwhile)."""
    owned = set()
    paths = sorted(paths)
    for i in range(0, len(paths), 200):
        out = run(["dpkg-query", "-S", *paths[i:i + 200]], check=False).stdout
        for line in out.splitlines():
            if ": " in line:
                owned.update(p.strip() for p in line.split(": ", 1)[1].split(","))
    return owned


def installed_packages():
    out = run(["dpkg-query", "-W", "-f", "${db:Status-Status} ${binary:Package}\n"]).stdout
    return {line.split()[1] for line in out.splitlines() if line.startswith("installed ")}


def package_state():
    out = run(["dpkg-query", "-W", "-f", "${db:Status-Status}", PACKAGE], check=False)
    return out.stdout.strip() if out.returncode == 0 else "not-installed"


def apt_get(sudo, *args):
    # Waits for a dpkg lock that another apt run holds instead of failing at once.
    return run([*sudo, "env", "DEBIAN_FRONTEND=noninteractive", "apt-get", "-y", "-q",
                "-o", "DPkg::Lock::Timeout=300", *args])


# ---------------------------------------------------------------- the installed program

def desktop_entry(path, wanted="[Desktop Entry]"):
    entry = {}
    with open(path, encoding="utf-8") as f:
        group = None
        for line in f:
            line = line.rstrip("\n")
            if line.startswith("["):
                group = line
            elif group == wanted and "=" in line and not line.startswith("#"):
                key, value = line.split("=", 1)
                entry[key.strip()] = value
    return entry


def resolve_icon(name):
    """The file that an icon name stands for, looked up as desktops do in the hicolor theme."""
    if name.startswith("/"):
        return name if os.path.isfile(name) else None
    data_home = os.environ.get("XDG_DATA_HOME") or os.path.expanduser("~/.local/share")
    data_dirs = os.environ.get("XDG_DATA_DIRS") or "/usr/local/share/:/usr/share/"
    for base in [data_home, *data_dirs.split(":")]:
        for size in ("48x48", "64x64", "32x32", "scalable", "256x256", "128x128", "24x24", "16x16"):
            for ext in ("png", "svg", "xpm"):
                path = os.path.join(base, "icons", "hicolor", size, "apps", f"{name}.{ext}")
                if os.path.isfile(path):
                    return path
    return None


def check_shortcut(program_path, expected_icon):
    """The launcher's desktop shortcut: it starts program_path and names an icon that resolves."""
    shortcut_path = os.path.join(os.environ["HOME"], "Desktop", "Lanternvale.desktop")
    road.wait_for("the desktop shortcut", lambda: os.path.isfile(shortcut_path))
    shortcut = desktop_entry(shortcut_path)
    if shlex.split(shortcut.get("Exec", "")) != [program_path]:
        raise Failure(f"the shortcut's Exec is {shortcut.get('Exec')!r}, expected {program_path}")
    if shortcut.get("Icon") != expected_icon:
        raise Failure(f"the shortcut's Icon is {shortcut.get('Icon')!r}, expected {expected_icon}")
    icon_file = resolve_icon(shortcut["Icon"])
    if icon_file is None:
        raise Failure(f"the shortcut's Icon={shortcut['Icon']} resolves to no file")
    png_size(icon_file)
    run(["desktop-file-validate", shortcut_path])
    log(f"shortcut: Exec={shortcut['Exec']} Icon={shortcut['Icon']} -> {icon_file}")


def window_class(wid):
    """The class half of a window's WM_CLASS, which docks match with StartupWMClass."""
    out = run(["xprop", "-id", str(wid), "WM_CLASS"]).stdout
    names = re.findall(r'"([^"]*)"', out)
    return names[1] if len(names) == 2 else None


def run_program(source_dir, program_path, expected_icon, shots_dir, shot_name, wm_class=None):
    """Inside the X session: the launcher with its start page, then the shortcut."""
    publisher = road.start_publisher(source_dir)
    try:
        program = road.Program(program_path, shots_dir)
    except BaseException:
        # A program that cannot start must not leave the publisher holding its port.
        publisher.terminate()
        publisher.wait()
        raise
    try:
        wid, _ = road.wait_for_start_page(program, shot_name)
        log(f"{program_path}: the launcher shows the start page")
        if wm_class is not None and window_class(wid) != wm_class:
            raise Failure(f"the launcher's window class is {window_class(wid)!r}; the menu entry"
                          f" groups windows of class {wm_class!r}")
        check_shortcut(program_path, expected_icon)
        profile = os.path.join(os.environ["XDG_DATA_HOME"], "Lanternvale", "QtWebEngine", "lanternvale")
        road.wait_for("the web profile folder", lambda: os.path.isdir(profile))
    except Exception:
        program.report_failure("failure_" + shot_name)
        raise
    finally:
        program.stop()
        publisher.terminate()
        publisher.wait()


def run_inside(source_dir, shots_dir):
    app_id = os.environ["LV_APP_ID"]
    if os.environ["LV_PACKAGE_INNER"] == "build-tree":
        # The release build's own program, not installed: the icon the build put beside it.
        program_path = os.environ["LV_BUILD_TREE_PROGRAM"]
        run_program(source_dir, program_path, program_path + ".png", shots_dir, "build_tree_launcher")
        return
    # Installed: started as the menu entry says, the icon named by its theme name.
    menu = desktop_entry(f"/usr/share/applications/{app_id}.desktop")
    program_path = shutil.which(shlex.split(menu["Exec"])[0])
    if program_path != "/usr/bin/lanternvale":
        raise Failure(f"the menu entry's Exec={menu['Exec']} finds {program_path}")
    # Its action for drivers that draw the pages wrong.
    safe = desktop_entry(f"/usr/share/applications/{app_id}.desktop", "[Desktop Action safe-graphics]")
    if ("safe-graphics" not in menu.get("Actions", "").split(";")
            or shlex.split(safe.get("Exec", "")) != [*shlex.split(menu["Exec"]), "--safe-graphics"]
            or safe.get("Name[zh_CN]") != "安全图形模式"):
        raise Failure(f"the menu entry's safe-graphics action is {safe} (Actions={menu.get('Actions')})")
    menu_icon = resolve_icon(menu["Icon"])
    if menu_icon is None:
        raise Failure(f"the menu entry's Icon={menu['Icon']} resolves to no file")
    run_program(source_dir, program_path, app_id, shots_dir, "installed_launcher", menu["StartupWMClass"])
    if shots_dir:
        show_menu_entry(shots_dir, menu, menu_icon)


def in_x_session(source_dir, mode, app_id, **extra):
    env = dict(os.environ, LV_PACKAGE_INNER=mode, LV_APP_ID=app_id, **extra)
    env.pop("XDG_DATA_DIRS", None)
    xsession = os.path.join(source_dir, "tests", "support", "xsession.sh")
    if subprocess.call([xsession, "wm", "--", sys.executable, os.path.abspath(__file__), source_dir], env=env) != 0:
        raise Failure(f"the {mode} program did not pass (see above)")


def show_menu_entry(shots_dir, menu, icon):
    """The launcher's screenshot with the menu entry as a desktop draws it beside it."""
    launcher = os.path.join(shots_dir, "installed_launcher.png")
    out = os.path.join(shots_dir, "installed_launcher_with_menu_entry.png")
    run(["convert", launcher, "-crop", "1420x700+140+190", "+repage",
         "(", "-size", "220x120", "xc:#2b2f3a", "(", icon, "-resize", "48x48", ")",
         "-gravity", "north", "-geometry", "+0+16", "-composite",
         "-fill", "white", "-pointsize", "16", "-annotate", "+0+78", menu["Name"], ")",
         "-gravity", "northwest", "-geometry", "+20+20", "-composite", out])
    log("screenshot:", out)


# ---------------------------------------------------------------- the road

def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    source_dir = os.path.abspath(sys.argv[1])
    shots_dir = os.environ.get("LV_PACKAGE_SHOTS")
    if os.environ.get("LV_PACKAGE_INNER"):
        try:
            run_inside(source_dir, shots_dir)
        except Failure as failure:
            log("FAILED inside the X session:", failure)
            return 1
        return 0

    sudo = privileged_prefix()
    if sudo is None:
        log("SKIPPED: installing the package needs root or password-less sudo")
        return SKIP
    for tool in ("apt-get", "dpkg-deb", "lintian", "desktop-file-validate", "appstreamcli"):
        if not shutil.which(tool):
            raise Failure(f"{tool} is missing; scripts/install-deps.sh installs it")
    if package_state() != "not-installed":
        log(f"SKIPPED: {PACKAGE} is installed on this system ({package_state()}); "
            "the test installs and purges its own build and leaves that one alone")
        return SKIP
    if shots_dir:
        os.makedirs(shots_dir, exist_ok=True)

    # Paths in the compiler cache's keys relative to the tree: the updates test's builds in
    # another folder find this build's work (and a fresh clone's build that of an earlier one).
    os.environ["CCACHE_BASEDIR"] = source_dir
    started = time.monotonic()
    try:
        build_dir, deb = build_package(source_dir)
    except Skip as reason:
        log("SKIPPED:", reason)
        return SKIP
    app_id = cache_value(build_dir, "LANTERNVALE_APP_ID")
    check_control(deb, build_dir)
    build_tree_program = os.path.join(build_dir, "src", "lanternvale")
    in_x_session(source_dir, "build-tree", app_id, LV_BUILD_TREE_PROGRAM=build_tree_program)
    with tempfile.TemporaryDirectory() as scratch:
        check_contents(deb, app_id, scratch)
        check_lintian(deb)
        # apt reads a local package as its own unprivileged user.
        os.chmod(scratch, 0o755)
        local_deb = os.path.join(scratch, os.path.basename(deb))
        shutil.copyfile(deb, local_deb)
        os.chmod(local_deb, 0o644)

        before = system_files()
        packages_before = installed_packages()
        brought_along = set()
        try:
            try:
                apt_get(sudo, "install", local_deb)
            finally:
                # Taken right after the install: apt held the dpkg lock meanwhile, so nobody
                # else installed anything.
                brought_along = installed_packages() - packages_before - {PACKAGE, f"{PACKAGE}:{arch()}"}
            if brought_along:
                log("apt-get also installed:", " ".join(sorted(brought_along)))
            if package_state() != "installed":
                raise Failure(f"after apt-get install the package is {package_state()}")
            listed = set(run(["dpkg-query", "-L", PACKAGE]).stdout.split())
            for path in expected_files(app_id):
                if path not in listed or not os.path.isfile(path):
                    raise Failure(f"{path} is not installed")
            log(f"installed {os.path.basename(deb)}: {len(listed)} paths")
            in_x_session(source_dir, "installed", app_id)
        finally:
            # Also after an install that failed half way.
            if package_state() != "not-installed":
                apt_get(sudo, "purge", PACKAGE)
            state = package_state()
            # What the install brought along goes too, so the system is as before (and files
            # that their own scripts made, such as alternatives, are not taken for ours).
            if brought_along:
                apt_get(sudo, "purge", *sorted(brought_along))
        if state != "not-installed":
            raise Failure(f"after apt-get purge the package is {state}")
        new = system_files() - before
        left = sorted(p for p in new - owned_by_a_package(new) if p not in SYSTEM_CACHES)
        left += [p for p in expected_files(app_id) if os.path.exists(p)]
        left += [p for p in os.listdir("/var/lib/dpkg/info") if p.startswith(PACKAGE + ".")]
        if left:
            raise Failure("the purged package left files behind:\n  " + "\n  ".join(left))
        log("purged; no files left behind")
    log(f"passed in {time.monotonic() - started:.0f} s")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        log("FAILED:", failure)
        sys.exit(1)
