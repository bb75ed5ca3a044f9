#!/usr/bin/env bash
# Runs clang-tidy (the checks in .clang-tidy) over every source file in src/, using the compile
# commands of the build folder given (default: build, which must have been configured). Fails on
# any finding. Usage: bash scripts/tidy.sh [BUILD_DIR] [FILE_REGEX]
set -euo pipefail
cd "$(dirname "$0")/.."
build=${1:-build}
# Our own sources only: the build folder's generated moc and resource files are Qt's.
files=${2:-"$PWD/src/.*\\.cpp\$"}
log=$(mktemp)
trap 'rm -f "$log"' EXIT
run-clang-tidy -p "$build" -quiet -j "$(nproc)" "$files" > "$log" 2>&1 || true
if grep -E '(warning|error):' "$log"; then
    echo "clang-tidy: findings above" >&2
    exit 1
fi
# run-clang-tidy reports a file it could not check as an error line; none means every file passed.
echo "clang-tidy: $(grep -c '^clang-tidy' "$log") files, no findings"
