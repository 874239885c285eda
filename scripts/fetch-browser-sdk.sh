#!/usr/bin/env bash
# Brings the Windows shell's browser SDK (header and loader library for each architecture)
# through the machine's NuGet client into the build tree's cache, checked against the SHA-256
# pinned in cmake/webview2-sdk.txt. Nothing of it is committed. Prints the SDK's folder.
# Idempotent: a checked copy is used as it is.
set -euo pipefail
cd "$(dirname "$0")/.."

pin=cmake/webview2-sdk.txt
package=$(awk '$1 == "package" { print $2 }' "$pin")
version=$(awk '$1 == "version" { print $2 }' "$pin")
sha256=$(awk '$1 == "sha256" { print $2 }' "$pin")
sdk="$PWD/build/third_party/webview2-sdk/$version"
if [[ -f "$sdk/.checked" ]]; then
  echo "$sdk"
  exit 0
fi

export DOTNET_CLI_TELEMETRY_OPTOUT=1 DOTNET_NOLOGO=1 DOTNET_SKIP_FIRST_TIME_EXPERIENCE=1
work=$(mktemp -d "${TMPDIR:-/tmp}/lanternvale-sdk.XXXXXX")
trap 'rm -rf "$work"' EXIT
# A project that only downloads the package; its framework is the installed SDK's own, so that
# nothing else is fetched.
framework="net$(dotnet --version | cut -d. -f1).0"
cat > "$work/fetch.csproj" <<PROJECT
<Project Sdk="Microsoft.NET.Sdk">
  <PropertyGroup><TargetFramework>$framework</TargetFramework></PropertyGroup>
  <ItemGroup><PackageDownload Include="$package" Version="[$version]" /></ItemGroup>
</Project>
PROJECT
dotnet restore "$work/fetch.csproj" --packages "$work/packages" >&2

lower=$(echo "$package" | tr '[:upper:]' '[:lower:]')
nupkg="$work/packages/$lower/$version/$lower.$version.nupkg"
actual=$(sha256sum "$nupkg" | cut -d' ' -f1)
if [[ "$actual" != "$sha256" ]]; then
  echo "fetch-browser-sdk: $package $version has SHA-256 $actual, not the pinned $sha256" >&2
  exit 1
fi

# Unpacked from the checked package itself, not from the restore's copy of its files.
rm -rf "$sdk"
mkdir -p "$sdk/unpacked"
python3 -c 'import sys, zipfile; zipfile.ZipFile(sys.argv[1]).extractall(sys.argv[2])' \
  "$nupkg" "$sdk/unpacked"
mkdir -p "$sdk/include" "$sdk/x64" "$sdk/x86"
cp "$sdk/unpacked/build/native/include/"*.h "$sdk/include/"
cp "$sdk/unpacked/build/native/x64/WebView2Loader.dll" "$sdk/x64/"
cp "$sdk/unpacked/build/native/x86/WebView2Loader.dll" "$sdk/x86/"
cp "$sdk/unpacked/LICENSE.txt" "$sdk/" 2>/dev/null || true
rm -rf "$sdk/unpacked"
touch "$sdk/.checked"
echo "$sdk"
