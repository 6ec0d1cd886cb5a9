#!/usr/bin/env bash
# Runs the message-text fuzz target for a number of seconds on a copy of the
# seed corpus in a temporary folder. Exit 77 (a skipped test) when clang++ is
# not installed; otherwise the fuzzer's verdict: 0 when it found no crash,
# leak, time-out or sanitizer report in the time given, 1 when it did (its
# own default, 77, would read as a skip).
#
#   run_fuzz.sh FUZZER SEED_WRITER SECONDS
set -euo pipefail
fuzzer=$1 seeds=$2 seconds=$3

if ! command -v clang++ >/dev/null 2>&1 || [ ! -x "$fuzzer" ]; then
  echo "clang++ is not installed: fuzz target skipped"
  exit 77
fi

dir=$(mktemp -d /tmp/qormsg-fuzz.XXXXXX)
mkdir -p "$dir/corpus" "$dir/body"
"$seeds" "$dir/corpus"
cd "$dir"
export QORSBODYPATH="$dir/body" DSFBIGMSGPATH="$dir/body"
unset QORSLOGPATH
status=0
"$fuzzer" "$dir/corpus" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  -rss_limit_mb=2048 -error_exitcode=1 -timeout_exitcode=1 -close_fd_mask=3 -print_final_stats=1 -artifact_prefix="$dir/" || status=$?
if [ "$status" -eq 0 ]; then
  rm -rf "$dir"
else
  echo "fuzzer failed with status $status; inputs and corpus kept in $dir"
fi
exit "$status"
