#!/usr/bin/env bash
# The browser build's tests: each case of tests/web/web_test.cjs against
# BUILD_WEB (default build-web) in headless chromium. Screenshots land in
# BUILD_WEB/test-shots. Fails when any case fails.
#
#   scripts/test-web.sh [BUILD_WEB] [CASE...]
set -uo pipefail
cd "$(dirname "$0")/.."
build=${1:-build-web}
shift || true
cases=("$@")
[ ${#cases[@]} -gt 0 ] || cases=(menu taps settings pages layout density autoplayLevel1)
cache=${GLINTMAZE_WEB_DEPS:-${HOME}/.cache/glintmaze-web-deps}
export NODE_PATH="$cache/node/node_modules${NODE_PATH:+:$NODE_PATH}"

failed=()
for c in "${cases[@]}"; do
  start=$(date +%s)
  if node tests/web/web_test.cjs "$build" "$c"; then
    echo "web test $c passed ($(( $(date +%s) - start )) s)"
  else
    echo "web test $c FAILED ($(( $(date +%s) - start )) s)"
    failed+=("$c")
  fi
done
if [ ${#failed[@]} -gt 0 ]; then
  echo "web tests failed: ${failed[*]}"
  exit 1
fi
echo "all ${#cases[@]} web tests passed"
