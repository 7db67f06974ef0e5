#!/usr/bin/env bash
# Every test of the build has a time limit (the TIMEOUT property), so that one
# that hangs fails by its name; a test added without one fails here. Reads
# ctest's listing of the tests, one object a test at the fourth column.
#   tests/scripts/time_limits_test.sh CTEST BUILD_DIR
set -euo pipefail
listing="$("$1" --test-dir "$2" --show-only=json-v1)"
result="$(awk '
  /^    \{$/ { name = ""; limited = 0; next }
  /^      "name" : / { name = $0; sub(/^      "name" : "/, "", name); sub(/",?$/, "", name); next }
  /^          "name" : "TIMEOUT",?$/ { timeout = 1; next }
  timeout && /^          "value" : / { value = $0; sub(/.*: /, "", value); limited = value + 0 > 0; timeout = 0; next }
  /^    \},?$/ { print (limited ? "limited " : "unlimited ") name }
' <<<"$listing")"
grep -qx "limited every_test_has_a_time_limit" <<<"$result" || {
  echo "the listing was not read: this test is not among its limited tests"
  exit 1
}
if grep -q "^unlimited " <<<"$result"; then
  echo "tests without a time limit:"
  sed -n 's/^unlimited /  /p' <<<"$result"
  exit 1
fi
