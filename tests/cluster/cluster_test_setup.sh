# SPDX-License-Identifier: MIT
# What the cluster tests that play in a folder of their own share, sourced
# by them: that folder (made, entered, and removed however the test ends),
# and the record of failures, so that a test checks everything and then
# says PASS or exits 1.

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
cd "$tmp"
failed=0

# Records a failure with its reason; the test goes on.
fail()
{
  echo "FAIL: $*" >&2
  failed=1
}

# The end of the test: PASS when nothing failed, and the exit status.
finish()
{
  [[ $failed -eq 0 ]] && echo PASS
  exit "$failed"
}
