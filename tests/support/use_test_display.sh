# SPDX-License-Identifier: MIT
# Sourced by the tests' shell scripts: without DISPLAY, the display that the
# tests' X fixture started (its name in DEMINEUR_TEST_DISPLAY_FILE).
if [[ -z ${DISPLAY:-} && -s ${DEMINEUR_TEST_DISPLAY_FILE:-} ]]; then
  DISPLAY=$(head -n1 "$DEMINEUR_TEST_DISPLAY_FILE")
  export DISPLAY
fi
