#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Builds the Debian package of the programs (Release, installed under /usr):
#   scripts/package-deb.sh            -> build-package/demineur_<version>_<arch>.deb
# Then: sudo apt install ./build-package/demineur_*.deb
# The package's dependencies are computed from the binaries by dpkg-shlibdeps.
# BUILD_DIR chooses the build folder.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh
build=${BUILD_DIR:-build-package}
cmake --preset release -B "$build" -DCMAKE_INSTALL_PREFIX=/usr >/dev/null
cmake --build "$build" -j"$(nproc)"
rm -f "$build"/demineur_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls "$build"/demineur_*.deb)
echo "package-deb: built $deb"
dpkg-deb --field "$deb" Package Version Architecture Depends
echo "Install it with: sudo apt install ./$deb"
