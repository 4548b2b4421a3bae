#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package from the build folder with CPack, into a
# temporary folder, and checks with dpkg-deb what it holds and what it
# depends on.
#   check_deb.sh BUILD_DIR WITH_WINDOW(0|1)
set -euo pipefail
build_dir=$1 with_window=$2

fail() { echo "deb package: FAIL: $*" >&2; exit 1; }
for tool in cpack dpkg-deb dpkg-shlibdeps; do
  command -v "$tool" >/dev/null || fail "$tool is missing (scripts/install-deps.sh)"
done

out=$(mktemp -d /tmp/demineur-deb-XXXXXX)
trap 'rm -rf "$out"' EXIT
log=$(cd "$build_dir" && cpack -G DEB -B "$out" --config CPackConfig.cmake 2>&1) || fail "cpack: $log"
debs=("$out"/demineur_*.deb)
[[ -f "${debs[0]}" && ${#debs[@]} -eq 1 ]] || fail "cpack made no single demineur_*.deb: $(ls "$out")"
deb=${debs[0]}

files=$(dpkg-deb --contents "$deb" | awk '{print $6}')
expected=(
  ./usr/bin/demineur-batch
  ./usr/libexec/demineur/winmine.exe
  ./usr/share/man/man6/demineur-batch.6.gz
  ./usr/share/man/man6/winmine.exe.6.gz
  ./usr/share/applications/demineur-winmine.desktop
  ./usr/share/icons/hicolor/48x48/apps/demineur-winmine.png
  ./usr/share/doc/demineur/copyright
  ./usr/share/doc/demineur/README.md
)
if [[ "$with_window" == 1 ]]; then
  expected+=(
    ./usr/bin/demineur
    ./usr/share/man/man6/demineur.6.gz
    ./usr/share/applications/demineur.desktop
    ./usr/share/icons/hicolor/48x48/apps/demineur.png
  )
fi
for file in "${expected[@]}"; do
  grep -qx -- "$file" <<<"$files" || fail "$file is not in the package; it holds:
$files"
done
# Nothing of the build or the tests, nothing outside /usr.
if grep -v '^\./usr/' <<<"$files" | grep -qv '^\./$'; then fail "files outside /usr: $files"; fi
if grep -Eq '\.(a|h|o)$' <<<"$files"; then fail "build files in the package: $files"; fi
commands=$(grep '^\./usr/bin/.' <<<"$files" | sort | tr '\n' ' ')
if [[ "$with_window" == 1 ]]; then want="./usr/bin/demineur ./usr/bin/demineur-batch "; else want="./usr/bin/demineur-batch "; fi
[[ "$commands" == "$want" ]] || fail "the commands in /usr/bin are '$commands', not '$want'"

# Fields: the dependencies come from dpkg-shlibdeps (versioned libraries).
depends=$(dpkg-deb --field "$deb" Depends)
needed=(libc6 libstdc++6 libx11-6)
[[ "$with_window" == 1 ]] && needed+=(libqt6widgets6 libqt6gui6 libqt6core6)
for package in "${needed[@]}"; do
  grep -Eq "(^|, )${package//+/\\+} \(>= [^)]+\)" <<<"$depends" || fail "Depends lacks a versioned $package: $depends"
done
[[ "$(dpkg-deb --field "$deb" Package)" == demineur ]] || fail "package name"
[[ "$(dpkg-deb --field "$deb" Section)" == games ]] || fail "section: $(dpkg-deb --field "$deb" Section)"
[[ -n "$(dpkg-deb --field "$deb" Maintainer)" ]] || fail "no maintainer"
description=$(dpkg-deb --field "$deb" Description)
[[ $(wc -l <<<"$description") -ge 3 ]] || fail "the description has no long text: $description"
# Manual pages compressed as Debian's policy asks: gzip at its best, with no
# name or time stamp in the header.
dpkg-deb -x "$deb" "$out/root"
for page in "$out"/root/usr/share/man/man6/*; do
  [[ "$page" == *.6.gz ]] || fail "$(basename "$page") is not a compressed page"
  gzip -t "$page" || fail "$(basename "$page") is no gzip file"
  flags=$(od -An -tu1 -j3 -N1 "$page" | tr -d ' ')
  mtime=$(od -An -tu4 -j4 -N4 "$page" | tr -d ' ')
  [[ "$flags" == 0 && "$mtime" == 0 ]] || fail "$(basename "$page") keeps a name or a time stamp (gzip -n)"
done
# The installed programs are stripped and run on their own.
file "$out/root/usr/bin/demineur-batch" | grep -q "not stripped" && fail "demineur-batch is not stripped"
"$out/root/usr/bin/demineur-batch" --version | grep -qx "demineur-batch [0-9.]*" || fail "the packaged --version"

echo "deb package: $(basename "$deb"), $(wc -l <<<"$files") entries"
echo "Depends: $depends"
