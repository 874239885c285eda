#!/usr/bin/env bash
# Runs each libFuzzer harness for a given time (seconds, default 60), or only the harnesses
# named after it. The committed corpus seeds a working corpus under build/fuzz-work, which
# keeps growing across runs; a finding is written to build/fuzz-work/<harness>/findings and
# fails the run. Add a finding, once fixed, to fuzz/corpus/<harness> as a regression input.
#   scripts/fuzz.sh 600                      every harness for ten minutes each
#   scripts/fuzz.sh 120 message_handler      one harness
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-60}
shift || true
harnesses=("$@")
if [[ ${#harnesses[@]} -eq 0 ]]; then
  harnesses=(command_text policy_text message_handler handoff_address)
fi

cmake --preset fuzz >/dev/null
cmake --build --preset fuzz --target "${harnesses[@]/#/fuzz_}"

export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
status=0
for name in "${harnesses[@]}"; do
  work=build/fuzz-work/$name
  mkdir -p "$work/corpus" "$work/findings"
  echo "== $name: ${seconds}s" >&2
  # -timeout counts wall time: ten seconds leave room for a busy machine and still catch a
  # hang; -rss_limit_mb: a runaway allocation.
  if ! build/fuzz/fuzz/fuzz_"$name" "$work/corpus" "fuzz/corpus/$name" \
      -dict="fuzz/dict/$name.dict" -max_total_time="$seconds" -timeout=10 -rss_limit_mb=2048 \
      -max_len=4096 -print_final_stats=1 -artifact_prefix="$work/findings/" \
      2> >(tee "$work/last-run.log" >&2); then
    echo "== $name: FINDING, see $work/findings" >&2
    status=1
  fi
  grep -E '^stat::number_of_executed_units' "$work/last-run.log" | sed "s/^/$name /" >&2 || true
done
exit $status
