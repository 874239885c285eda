#!/usr/bin/env bash
# Writes the publisher's signed package repository: the folder to upload to the address that the
# package was built with (LANTERNVALE_APT_REPOSITORY). reprepro makes and signs its indexes.
#
# Usage: scripts/publish-repo.sh KEY OUT_DIR PACKAGE.deb...
#   KEY      the signing key: a fingerprint (or user id) of a secret key in GnuPG's keyring
#            ($GNUPGHOME), or a file with the secret key (gpg --export-secret-keys), which is
#            imported into a keyring of this run only. Its public half is LANTERNVALE_APT_KEY.
#   OUT_DIR  the repository, written anew (dists/, pool/): it holds the newest of the given
#            packages, which is all that players need to update.
set -euo pipefail

# What the package's apt source names.
SUITE=stable
COMPONENT=main

die() {
  echo "publish-repo.sh: $*" >&2
  exit 1
}

if [[ $# -lt 3 ]]; then
  sed -n '5,11s/^# \{0,1\}//p' "$0" >&2
  exit 2
fi
key=$1
out=$2
shift 2
command -v reprepro >/dev/null || die "reprepro is missing (apt-get install reprepro)"
command -v gpg >/dev/null || die "gpg is missing (apt-get install gnupg)"

debs=()
for deb in "$@"; do
  [[ -f $deb ]] || die "no such package: $deb"
  dpkg-deb -f "$deb" Package Version Architecture >/dev/null 2>&1 || die "not a Debian package: $deb"
  debs+=("$(realpath "$deb")")
done

# The folder is replaced as a whole, so it must be one that this script wrote (or new).
if [[ -e $out ]]; then
  [[ -d $out ]] || die "$out is not a folder"
  for entry in "$out"/* "$out"/.[!.]*; do
    [[ -e $entry ]] || continue
    case ${entry##*/} in
      dists | pool) ;;
      *) die "$out holds $entry; name a new folder or one that this script wrote" ;;
    esac
  done
fi

work=$(mktemp -d)
cleanup() {
  if [[ -n ${own_gnupg_home:-} ]]; then
    gpgconf --homedir "$own_gnupg_home" --kill gpg-agent 2>/dev/null || true
  fi
  rm -rf "$work"
}
trap cleanup EXIT

if [[ -f $key ]]; then
  own_gnupg_home=$work/gnupg
  mkdir -m 700 "$own_gnupg_home"
  export GNUPGHOME=$own_gnupg_home
  gpg --batch --quiet --import "$key" 2>/dev/null || die "gpg cannot import the key file $key"
  key=$(gpg --batch --with-colons --list-secret-keys | awk -F: '$1 == "fpr" { print $10; exit }')
  [[ -n $key ]] || die "the key file holds no secret key; reprepro signs with the secret half"
else
  gpg --batch --list-secret-keys "$key" >/dev/null 2>&1 || die "no secret key '$key' in GnuPG's keyring"
fi

# The architectures of the given packages; "all" ones go into each of them.
architectures=$(for deb in "${debs[@]}"; do dpkg-deb -f "$deb" Architecture; done | grep -vx all | sort -u | tr '\n' ' ')
[[ -n $architectures ]] || architectures=$(dpkg --print-architecture)
# unattended-upgrades and apt pinning match on Origin and Label: the publisher's name.
origin=$(dpkg-deb -f "${debs[0]}" Maintainer | sed 's/ *<.*//')
mkdir "$work/conf"
cat >"$work/conf/distributions" <<EOF
Origin: $origin
Label: $origin
Codename: $SUITE
Suite: $SUITE
Components: $COMPONENT
Architectures: $architectures
Description: Packages of $origin
SignWith: $key
EOF

# Oldest first: each newer version replaces the one before it.
mapfile -t debs < <(for deb in "${debs[@]}"; do
  printf '%s\t%s\t%s\n' "$(dpkg-deb -f "$deb" Package)" "$(dpkg-deb -f "$deb" Version)" "$deb"
done | sort -t $'\t' -k1,1 -k2,2V | cut -f3)
for deb in "${debs[@]}"; do
  reprepro --silent --basedir "$work" --outdir "$work/out" includedeb "$SUITE" "$deb"
done
[[ -f $work/out/dists/$SUITE/InRelease ]] || die "reprepro wrote no signed index"

mkdir -p "$out"
rm -rf "$out/dists" "$out/pool"
mv "$work/out/dists" "$work/out/pool" "$out/"
echo "publish-repo.sh: $out holds:"
reprepro --basedir "$work" --outdir "$work/out" list "$SUITE" | sed 's/^/  /'
