#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Installs what is needed, builds everything and runs every test.
# Tests that need an X server run on a private Xvfb started here.
set -euo pipefail
cd "$(dirname "$0")/.."

scripts/install-deps.sh --windows --cluster --wayland
# A compiler cache, where one is installed, makes the builds of a second run
# short (CMake takes the launcher from these when it configures a folder
# anew, the Windows cross build of the tests included).
# Paths under the checkout are hashed relative to it, so that a clone in
# another folder finds what an earlier clone compiled.
if command -v ccache >/dev/null; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$PWD" CCACHE_NOHASHDIR=1
fi
build=${BUILD_DIR:-build}
# The fuzz targets need clang: a folder of their own, built here, before the
# tests; the fuzz tests of the main build only run them (and fail when they
# are missing or older than their sources).
fuzz=$(realpath -m "${FUZZ_BUILD_DIR:-build-fuzz}")
cmake --preset dev -B "$build" -DDEMINEUR_FUZZ_BUILD_DIR="$fuzz" >/dev/null
cmake --build "$build" -j"$(nproc)"
cmake --preset fuzz -B "$fuzz" >/dev/null
cmake --build "$fuzz" -j"$(nproc)" --target fuzz_targets
scripts/with-xvfb.sh ctest --test-dir "$build" --output-on-failure -j"$(nproc)" --timeout 600

# ---- sanitizers -------------------------------------------------------------
# The tests once more under AddressSanitizer and UndefinedBehaviorSanitizer:
# the unit, sim and gui tests, and the x11 ones on a private Xvfb (the
# programs they start, demineur, demineur-batch and winmine.exe, are the
# sanitized builds). A build folder of its own; the packaging and Windows
# tests stay with the main build. LeakSanitizer is told of the leaks of
# libraries under Qt (scripts/lsan-suppressions.txt says which and why).
san=${SANITIZE_BUILD_DIR:-build-sanitize}
cmake --preset sanitize -B "$san" >/dev/null
cmake --build "$san" -j"$(nproc)"
LSAN_OPTIONS="suppressions=$PWD/scripts/lsan-suppressions.txt" \
  scripts/with-xvfb.sh ctest --test-dir "$san" --output-on-failure -j"$(nproc)" --timeout 900 \
  -L '^(unit|sim|x11|gui)$'

# ThreadSanitizer over the code that starts threads: the jobs of a sim
# batch (--jobs, in the sim tests of demineur-batch), and the X11 desktop's
# socket watch and process watch (the x11 tests: the desktop's own, the
# search among hostile windows, the interactor, demineur-batch starting and
# playing the game). A third build folder: the two sanitizers cannot share
# one. Without the Qt window: Debian's Qt is not built for ThreadSanitizer,
# which then sees neither Qt's locks nor its event queue and reports every
# handoff through them as a race. The window's batch thread and its handoff
# are covered here all the same, through the presenter both windows use,
# driven without a toolkit (the sim tests in tests/presenter).
# Left out of the x11 tests: demineur-batch on screens of other sizes, depths
# and window managers (the same threads, five more minutes), the installed
# batch (the same programs), the search beside another program's window
# churn (its churner is a program of its own, started with exec, but under
# ThreadSanitizer 2 of 5 runs failed: one round trip took up to 30 s and
# searches ended at their bound, most likely because the slowed test
# program reads the churn's X events more slowly than they come), the
# 200-game batch beside an idle locker and the batches under sway (the same
# threads as the other batches; the screen saver's and the lock's own code
# runs here in the x11 desktop's screen tests and the mid-batch lock).
tsan=${TSAN_BUILD_DIR:-build-tsan}
cmake --preset tsan -B "$tsan" >/dev/null
cmake --build "$tsan" -j"$(nproc)"
TSAN_OPTIONS="halt_on_error=1 second_deadlock_stack=1 suppressions=$PWD/scripts/tsan-suppressions.txt" \
  scripts/with-xvfb.sh ctest --test-dir "$tsan" --output-on-failure -j"$(nproc)" --timeout 900 \
  -L '^(sim|x11)$' -LE '^install$' \
  -E '^(Screens/|WindowManagers/|OnRealDesktop|OnThirtyBitScreen|OnSixteenBitScreen)|^HostileWindows[.]WindowsAnotherProgramDestroys|^ScreenLockerDesktop[.]AnIdleLocker|^cli_sway_xwayland'
