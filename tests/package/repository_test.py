#!/usr/bin/env python3
"""Updates as a player gets them: the package from the publisher's signed repository.

Usage: repository_test.py SOURCE_DIR

Makes a throwaway publisher key and a stranger's key (GNUPGHOME in a temporary folder), serves a
folder on a free loopback port and builds two releases, N and N+1, with that address and the
publisher's public key (release preset, in build/package-repo, N+1 with an entry of its own in
the release notes). scripts/publish-repo.sh publishes N; apt-get installs it from there; the
package's apt source entry and key must be in place, and `apt-get update` through that entry
must accept the publisher's signature and refuse the same repository signed by the stranger.
Then N+1 is published and `apt-get update && apt-get upgrade` must bring it; the upgraded program
runs inside a private X session against the demo publisher (127.0.0.1:18580), and after the
purge nothing of it is left in /etc/apt, /usr/share/keyrings or elsewhere.

apt contacts only the loopback repository when it updates: its source list is the package's
entry alone (the first installation adds the machine's own sources, without updating them, so
that a dependency can come from there).

Installing needs root or password-less sudo; without either the test is skipped (exit 77).
"""
import datetime
import functools
import gzip
import http.server
import os
import re
import shutil
import subprocess
import sys
import tempfile
import threading
import time

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
import package_test as pkg  # noqa: E402  (building, checking and the system before and after)

SKIP = 77
PACKAGE = pkg.PACKAGE
SOURCE_ENTRY = "/etc/apt/sources.list.d/lanternvale.sources"
KEYRING = "/usr/share/keyrings/lanternvale-archive-keyring.gpg"
STATE_DIR = "/var/lib/lanternvale"
APT_LISTS = "/var/lib/apt/lists"
# Where the package's apt setup lives; both must be as before once it is purged.
APT_ROOTS = ("/etc/apt", "/usr/share/keyrings")

Failure = pkg.Failure
log = pkg.log


# ---------------------------------------------------------------- keys, server, builds

def gpg(home, *args):
    return pkg.run(["gpg", "--homedir", home, "--batch", "--no-tty", *args])


def make_key(home, name):
    """A new signing key without passphrase; returns its fingerprint."""
    gpg(home, "--passphrase", "", "--quick-gen-key", f"{name} <{name.lower().replace(' ', '-')}@example.net>",
        "ed25519", "sign", "never")
    out = gpg(home, "--with-colons", "--list-secret-keys", name).stdout
    return re.search(r"^fpr:+([0-9A-F]{40}):", out, re.M).group(1)


class Repository:
    """A folder served over HTTP on a free loopback port; remembers the paths asked for."""

    def __init__(self, root):
        self.requests = []
        requests = self.requests

        class Handler(http.server.SimpleHTTPRequestHandler):
            def log_message(self, *args):
                pass

            def send_head(self):
                requests.append(self.path)
                return super().send_head()

        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), functools.partial(Handler, directory=root))
        self.port = self.server.server_address[1]
        threading.Thread(target=self.server.serve_forever, daemon=True).start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


def later_version(version):
    parts = version.split(".")
    return ".".join(parts[:-1] + [str(int(parts[-1]) + 1)])


def build(source_dir, build_dir, version, settings):
    """Configures build_dir for one release, builds it and packs it; returns the .deb."""
    steps = (["cmake", "--preset", "release", "-B", build_dir, f"-DLANTERNVALE_VERSION={version}",
              *(f"-D{name}={value}" for name, value in settings.items())],
             ["cmake", "--build", build_dir],
             ["cpack", "--config", os.path.join(build_dir, "CPackConfig.cmake"), "-B", build_dir])
    for step in steps:
        started = time.monotonic()
        pkg.run(step, cwd=source_dir)
        log(f"{version}: {' '.join(step[:2])}: {time.monotonic() - started:.0f} s")
    deb = os.path.join(build_dir, f"{PACKAGE}_{version}_{pkg.arch()}.deb")
    if not os.path.isfile(deb):
        raise Failure(f"cpack made no {os.path.basename(deb)}")
    return deb


def publish(source_dir, key, out_dir, deb, gnupg_home):
    env = dict(os.environ, GNUPGHOME=gnupg_home)
    result = subprocess.run([os.path.join(source_dir, "scripts", "publish-repo.sh"), key, out_dir, deb],
                            capture_output=True, text=True, env=env)
    if result.returncode != 0:
        raise Failure(f"publish-repo.sh failed ({result.returncode}):\n{result.stdout}{result.stderr}")
    log("published:", " ".join(result.stdout.split("\n", 1)[-1].split()))


# ---------------------------------------------------------------- what the package carries

def deb822(text):
    fields = {}
    for line in text.splitlines():
        if line.startswith("#") or not line.strip():
            continue
        key, value = line.split(":", 1)
        fields[key.strip()] = value.strip()
    return fields


def releases_in(root, app_id):
    """The versions in the package's changelog and in its AppStream data, newest first."""
    with gzip.open(f"{root}/usr/share/doc/lanternvale/changelog.gz", "rt", encoding="utf-8") as f:
        changelog = re.findall(r"^lanternvale \(([^)]+)\)", f.read(), re.M)
    with open(f"{root}/usr/share/metainfo/{app_id}.metainfo.xml", encoding="utf-8") as f:
        metainfo = re.findall(r'<release version="([^"]+)"', f.read())
    return changelog, metainfo


def check_package(deb, scratch, app_id, expected_releases, public_key):
    root = os.path.join(scratch, "contents-" + os.path.basename(deb))
    pkg.run(["dpkg-deb", "-x", deb, root])
    control = os.path.join(scratch, "control-" + os.path.basename(deb))
    pkg.run(["dpkg-deb", "-e", deb, control])
    for script in ("postinst", "postrm"):
        if not os.access(os.path.join(control, script), os.X_OK):
            raise Failure(f"{os.path.basename(deb)} has no {script} for the apt source")
    with open(root + KEYRING, "rb") as shipped, open(public_key, "rb") as given:
        if shipped.read() != given.read():
            raise Failure(f"{KEYRING} in the package is not the publisher's key")
    changelog, metainfo = releases_in(root, app_id)
    if changelog != expected_releases or metainfo != expected_releases:
        raise Failure(f"releases in the changelog {changelog} and the AppStream data {metainfo}, "
                      f"expected {expected_releases}")
    pkg.run(["appstreamcli", "validate", "--no-net", f"{root}/usr/share/metainfo/{app_id}.metainfo.xml"])
    log(f"{os.path.basename(deb)}: key, apt scripts, releases {', '.join(changelog)}")


# ---------------------------------------------------------------- apt

class Apt:
    def __init__(self, sudo, scratch):
        self.sudo = sudo
        # Downloaded packages stay in the test's folder; apt's download user writes there.
        self.archives = os.path.join(scratch, "archives")
        os.makedirs(os.path.join(self.archives, "partial"))
        pkg.run([*sudo, "chown", "-R", "_apt", os.path.join(self.archives, "partial")], check=False)
        self.no_parts = os.path.join(scratch, "no-source-parts")
        os.makedirs(self.no_parts)

    def command(self, sourcelist, sourceparts, *args, program=("apt-get", "-y", "-q")):
        return [*self.sudo, "env", "DEBIAN_FRONTEND=noninteractive", *program,
                "-o", "DPkg::Lock::Timeout=300",
                "-o", f"Dir::Etc::SourceList={sourcelist}", "-o", f"Dir::Etc::SourceParts={sourceparts}",
                # The machine's other indexes stay as they are, and so do its caches.
                "-o", "APT::Get::List-Cleanup=false",
                "-o", "Dir::Cache::pkgcache=", "-o", "Dir::Cache::srcpkgcache=",
                "-o", f"Dir::Cache::Archives={self.archives}",
                "-o", "Acquire::Languages=none", *args]

    def candidate(self, sourcelist):
        """The version that apt would install from sourcelist."""
        out = pkg.run(self.command(sourcelist, self.no_parts, "policy", PACKAGE, program=("apt-cache",))).stdout
        found = re.search(r"^\s*Candidate:\s*(\S+)", out, re.M)
        return found.group(1) if found else None

    def only(self, sourcelist, *args, check=True):
        """apt-get with sourcelist as its only source."""
        return pkg.run(self.command(sourcelist, self.no_parts, *args), check=check)

    def with_system_sources(self, extra_source, scratch, *args):
        """apt-get with the machine's sources and one more (their indexes as they are)."""
        parts = os.path.join(scratch, "source-parts")
        os.makedirs(parts, exist_ok=True)
        system_parts = "/etc/apt/sources.list.d"
        for name in os.listdir(system_parts):
            if name.endswith((".list", ".sources")):
                shutil.copyfile(os.path.join(system_parts, name), os.path.join(parts, name))
        shutil.copyfile(extra_source, os.path.join(parts, os.path.basename(extra_source)))
        return pkg.run(self.command("/etc/apt/sources.list", parts, *args))


def complaints(result):
    return [line for line in (result.stdout + result.stderr).splitlines() if re.match(r"^(W|E|Err):", line)]


def tree(roots):
    found = set()
    for top in roots:
        for folder, dirs, files in os.walk(top):
            found.update(os.path.join(folder, name) for name in dirs + files)
    return found


def installed_version():
    return pkg.run(["dpkg-query", "-W", "-f", "${Version}", PACKAGE]).stdout.strip()


# ---------------------------------------------------------------- the road

def updates_road(source_dir, sudo, scratch, apt):
    gnupg = os.path.join(scratch, "gnupg")
    os.makedirs(gnupg, mode=0o700)
    try:
        publisher_fpr = make_key(gnupg, "Test Publisher")
        stranger_fpr = make_key(gnupg, "Test Stranger")
        public_key = os.path.join(scratch, "publisher.gpg")
        with open(public_key, "wb") as f:
            f.write(subprocess.run(["gpg", "--homedir", gnupg, "--batch", "--export", publisher_fpr],
                                   capture_output=True, check=True).stdout)
        # The stranger's secret key as a file: the other way publish-repo.sh takes a key.
        stranger_key = os.path.join(scratch, "stranger-secret.gpg")
        with open(stranger_key, "wb") as f:
            f.write(subprocess.run(["gpg", "--homedir", gnupg, "--batch", "--export-secret-keys", stranger_fpr],
                                   capture_output=True, check=True).stdout)

        www = os.path.join(scratch, "www")
        os.makedirs(www)
        repo_dir = os.path.join(www, "lanternvale")
        server = Repository(www)
        try:
            road(source_dir, sudo, scratch, apt, gnupg, publisher_fpr, stranger_fpr, public_key,
                 stranger_key, repo_dir, server)
        finally:
            server.close()
    finally:
        subprocess.run(["gpgconf", "--homedir", gnupg, "--kill", "all"], capture_output=True)


def road(source_dir, sudo, scratch, apt, gnupg, publisher_fpr, stranger_fpr, public_key, stranger_key,
         repo_dir, server):
    url = f"http://127.0.0.1:{server.port}/lanternvale"
    build_dir = os.path.join(source_dir, "build", "package-repo")
    with open(os.path.join(source_dir, "CMakeLists.txt"), encoding="utf-8") as f:
        version_n = re.search(r'set\(LANTERNVALE_VERSION "([^"]+)"', f.read()).group(1)
    version_n1 = later_version(version_n)
    notes = os.path.join(scratch, "releases.txt")
    with open(os.path.join(source_dir, "packaging", "releases.txt"), encoding="utf-8") as f:
        project_notes = f.read()
    with open(notes, "w", encoding="utf-8") as f:
        f.write(f"{version_n1} {datetime.datetime.now(datetime.timezone.utc).date().isoformat()}\n"
                "- A later build of the same client, published as an update.\n\n" + project_notes)
    settings = {
        "LANTERNVALE_START_PAGE_HOST": f"127.0.0.1:{pkg.road.PUBLISHER_PORT}",
        "LANTERNVALE_RESOURCE_HOST": f"localhost:{pkg.road.PUBLISHER_PORT}",
        "LANTERNVALE_RELEASE_NOTES": notes,
        "LANTERNVALE_APT_REPOSITORY": url,
        "LANTERNVALE_APT_KEY": public_key,
    }
    # Each build moves its package aside: the next build of the folder packs anew.
    debs = {}
    for version in (version_n, version_n1):
        built = build(source_dir, build_dir, version, settings)
        debs[version] = os.path.join(scratch, os.path.basename(built))
        shutil.move(built, debs[version])
    app_id = pkg.cache_value(build_dir, "LANTERNVALE_APP_ID")
    check_package(debs[version_n], scratch, app_id, [version_n], public_key)
    check_package(debs[version_n1], scratch, app_id, [version_n1, version_n], public_key)
    pkg.check_lintian(debs[version_n1])

    publish(source_dir, publisher_fpr, repo_dir, debs[version_n], gnupg)
    expected_entry = {"Types": "deb", "URIs": url, "Suites": "stable", "Components": "main",
                      "Architectures": pkg.arch(), "Signed-By": KEYRING}
    # apt learns of the repository the first time from a source of the test's own.
    first_source = os.path.join(scratch, "first.sources")
    with open(first_source, "w", encoding="utf-8") as f:
        f.write("".join(f"{k}: {v}\n" for k, v in dict(expected_entry, **{"Signed-By": public_key}).items()))
    os.chmod(first_source, 0o644)

    lists_before = set(os.listdir(APT_LISTS))
    apt_before = tree(APT_ROOTS)
    before = pkg.system_files()
    packages_before = pkg.installed_packages()
    brought_along = set()
    state = None
    try:
        try:
            apt.only(first_source, "update")
            apt.with_system_sources(first_source, scratch, "install", PACKAGE)
        finally:
            brought_along = pkg.installed_packages() - packages_before - {PACKAGE, f"{PACKAGE}:{pkg.arch()}"}
        if brought_along:
            log("apt-get also installed:", " ".join(sorted(brought_along)))
        if installed_version() != version_n:
            raise Failure(f"apt-get installed {installed_version()}, expected {version_n}")
        log(f"installed {version_n} from {url}")

        # The package's source entry and key.
        with open(SOURCE_ENTRY, encoding="utf-8") as f:
            entry = deb822(f.read())
        if entry != expected_entry:
            raise Failure(f"{SOURCE_ENTRY} holds {entry}, expected {expected_entry}")
        if os.stat(SOURCE_ENTRY).st_mode & 0o777 != 0o644:
            raise Failure(f"{SOURCE_ENTRY} has mode {oct(os.stat(SOURCE_ENTRY).st_mode & 0o777)}")
        with open(KEYRING, "rb") as installed, open(public_key, "rb") as given:
            if installed.read() != given.read():
                raise Failure(f"{KEYRING} is not the publisher's key")
        log(f"{SOURCE_ENTRY} and {KEYRING} in place")

        # apt accepts the repository through the package's own entry...
        asked = len(server.requests)
        result = apt.only(SOURCE_ENTRY, "update")
        if complaints(result):
            raise Failure("apt-get update through the package's entry complains:\n" + "\n".join(complaints(result)))
        if "/lanternvale/dists/stable/InRelease" not in server.requests[asked:]:
            raise Failure(f"apt-get update did not ask the repository for InRelease: {server.requests[asked:]}")
        log("apt-get update accepts the publisher's signature")
        # ... and refuses it when someone else signed it: N+1 from the stranger does not come.
        publish(source_dir, stranger_key, repo_dir, debs[version_n1], gnupg)
        result = apt.only(SOURCE_ENTRY, "update", check=False)
        said = result.stdout + result.stderr
        candidate = apt.candidate(SOURCE_ENTRY)
        if f"NO_PUBKEY {stranger_fpr[-16:]}" not in said or candidate != version_n:
            raise Failure(f"apt-get update took the repository signed by another key (candidate {candidate}, "
                          f"exit {result.returncode}):\n{said[-3000:]}")
        log(f"apt-get update refuses the stranger's signature (NO_PUBKEY {stranger_fpr[-16:]}); "
            f"the candidate stays {candidate}")

        # The update.
        publish(source_dir, publisher_fpr, repo_dir, debs[version_n1], gnupg)
        result = apt.only(SOURCE_ENTRY, "update")
        if complaints(result):
            raise Failure("apt-get update of N+1 complains:\n" + "\n".join(complaints(result)))
        apt.only(SOURCE_ENTRY, "upgrade")
        if installed_version() != version_n1:
            raise Failure(f"after apt-get upgrade {installed_version()} is installed, expected {version_n1}")
        with open(SOURCE_ENTRY, encoding="utf-8") as f:
            if deb822(f.read()) != expected_entry:
                raise Failure(f"the upgrade changed {SOURCE_ENTRY}")
        changelog, metainfo = releases_in("", app_id)
        log(f"apt-get upgrade brought {installed_version()}; changelog {changelog}, AppStream {metainfo}")
        pkg.in_x_session(source_dir, "installed", app_id)
    finally:
        if pkg.package_state() != "not-installed":
            pkg.apt_get(sudo, "purge", PACKAGE)
        state = pkg.package_state()
        if brought_along:
            pkg.apt_get(sudo, "purge", *sorted(brought_along))
        # apt's indexes of the test's repository go too.
        for name in set(os.listdir(APT_LISTS)) - lists_before:
            if "127.0.0.1" in name:
                pkg.run([*sudo, "rm", "-f", os.path.join(APT_LISTS, name)])
    if state != "not-installed":
        raise Failure(f"after apt-get purge the package is {state}")
    left = sorted(tree(APT_ROOTS) ^ apt_before)
    new = pkg.system_files() - before
    left += sorted(p for p in new - pkg.owned_by_a_package(new) if p not in pkg.SYSTEM_CACHES and p not in left)
    left += [p for p in (SOURCE_ENTRY, KEYRING, STATE_DIR) if os.path.exists(p) and p not in left]
    if left:
        raise Failure("the purged package left behind (or took away):\n  " + "\n  ".join(left))
    log("purged; nothing left in " + " or ".join(APT_ROOTS))


def main():
    if len(sys.argv) != 2:
        print(__doc__, file=sys.stderr)
        return 2
    source_dir = os.path.abspath(sys.argv[1])
    sudo = pkg.privileged_prefix()
    if sudo is None:
        log("SKIPPED: installing the package needs root or password-less sudo")
        return SKIP
    for tool in ("apt-get", "dpkg-deb", "lintian", "appstreamcli", "reprepro", "gpg", "gpgconf"):
        if not shutil.which(tool):
            raise Failure(f"{tool} is missing; scripts/install-deps.sh installs it")
    if pkg.package_state() != "not-installed":
        log(f"SKIPPED: {PACKAGE} is installed on this system ({pkg.package_state()}); "
            "the test installs and purges its own build and leaves that one alone")
        return SKIP
    for path in (SOURCE_ENTRY, KEYRING, STATE_DIR):
        if os.path.exists(path):
            log(f"SKIPPED: {path} is on this system; the test would take it for its own")
            return SKIP
    # The builds in build/package-repo find the compiler's work of other build folders.
    os.environ["CCACHE_BASEDIR"] = source_dir
    started = time.monotonic()
    with tempfile.TemporaryDirectory() as scratch:
        # apt's download user reads the first source and writes the downloads here.
        os.chmod(scratch, 0o755)
        updates_road(source_dir, sudo, scratch, Apt(sudo, scratch))
    log(f"passed in {time.monotonic() - started:.0f} s")
    return 0


if __name__ == "__main__":
    try:
        sys.exit(main())
    except Failure as failure:
        log("FAILED:", failure)
        sys.exit(1)
