#!/usr/bin/env bash
# The link's JACK benchmarks (JackLinkBench.cpp) of two commits side by side.
#
#   bench/remote/jack/compare.sh [-o OLD] [-n NEW] [-d DIR] [-r ROUNDS]
#                                [-c CONFIGS] [-f FILTER] [-j JOBS] [-w]
#
#   -o OLD      the older commit (default 57a6faa)
#   -n NEW      the newer commit (default HEAD of this checkout)
#   -d DIR      where the two worktrees and their builds go (default
#               /tmp/vesk-bench-compare); kept, so a second run builds only
#               what changed
#   -r ROUNDS   how many times each benchmark runs per commit and server
#               (default 3)
#   -c CONFIGS  which servers, comma-separated, of sync256, async1024 and
#               async256 (default all three)
#   -f FILTER   a --benchmark_filter regular expression (default all)
#   -j JOBS     build jobs (default: ninja's own)
#   -w          the other graph order: each benchmark remakes its
#               connections with the link's output first (the synthesizer
#               then runs after the link in each cycle)
#
# Each commit is checked out in a worktree of its own (DIR/old, DIR/new)
# and built in Release with the benchmarks on and the tests off (the
# benchmark builds the stand-in synthesizer itself). A commit whose
# benchmark file lacks these benchmarks (the panel's dump inside a request
# and a connection removed in a patchbay the newest) gets this checkout's
# benchmark file, the stand-in's main, the stand-in's message assembler and
# instrument, its JACK device and the rewiring helper it needs,
# nothing else: its link and the MIDI code the link uses stay as they were. Then for each
# round and each server configuration a JACK server of its own (dummy
# driver, 48 kHz) starts, the old build's benchmarks run, the server ends,
# and the same for the new build: one benchmark process at a time, and a
# lock keeps a second comparison from running beside it (other work on
# the machine still slows both; the load is printed before and after).
#
# The table: one line per benchmark and counter, for old and new over the
# rounds: the largest of a counter named max_* or *_max_*, the sum of
# "failed" and of the other counts over a benchmark's tries or trials (the
# panel banks', the ended answers'), the median of any other; and new/old.
# A benchmark that did not run says why instead. Each round's JSON and
# output are kept in DIR/results.
set -euo pipefail

old=57a6faa
new=HEAD
dir=/tmp/vesk-bench-compare
rounds=3
configs=sync256,async1024,async256
filter=.
jobs=()
writes_first=0
while getopts "o:n:d:r:c:f:j:wh" opt; do
  case $opt in
    o) old=$OPTARG ;;
    n) new=$OPTARG ;;
    d) dir=$OPTARG ;;
    r) rounds=$OPTARG ;;
    c) configs=$OPTARG ;;
    f) filter=$OPTARG ;;
    j) jobs=(-j "$OPTARG") ;;
    w) writes_first=1 ;;
    *) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 2 ;;
  esac
done

src=$(git -C "$(dirname "$0")" rev-parse --show-toplevel)
bench_file=bench/remote/jack/JackLinkBench.cpp
# What the benchmarks need beside the link; copied into a commit that lacks them.
support=("$bench_file" tests/support/jacksynth/main/JackSimSynthMain.cpp
         tests/support/jacksynth/WritingFirst.h tests/support/jacksynth/WritingFirst.cpp
         tests/support/simsynth/SimSynthAssembler.h tests/support/simsynth/SimSynthAssembler.cpp
         tests/support/simsynth/SimSynth.h tests/support/simsynth/SimSynth.cpp
         os/midi/jack/JackDevice.h os/midi/jack/JackDevice.cpp)

mkdir -p "$dir/results"
exec 9>"$dir/.lock"
if ! flock -n 9; then
  echo "compare.sh: another comparison is running in $dir" >&2
  exit 1
fi

# The commits, named by hash, so that HEAD means this checkout's.
old_sha=$(git -C "$src" rev-parse --verify "$old^{commit}")
new_sha=$(git -C "$src" rev-parse --verify "$new^{commit}")

# prepare ROLE SHA: the worktree DIR/ROLE at SHA, with the benchmark, built.
prepare() {
  local role=$1 sha=$2 wt=$dir/$1
  if [ -e "$wt/.git" ]; then
    git -C "$wt" checkout -q --detach -f "$sha"
  else
    git -C "$src" worktree add -q --detach "$wt" "$sha"
  fi
  if ! grep -q BM_JackPanelInsideARequest "$wt/$bench_file" 2>/dev/null ||
     ! grep -q BM_JackConnectionRemoved "$wt/$bench_file" 2>/dev/null; then
    echo "$role ($sha): the benchmark and the stand-in's files copied from $src" >&2
    for f in "${support[@]}"; do
      # Only when they differ, so that a second run rebuilds nothing.
      cmp -s "$src/$f" "$wt/$f" || cp "$src/$f" "$wt/$f"
    done
    # A stand-in device without late cycles while sending (which no
    # benchmark asks for) keeps them where its reading cycles are.
    if ! grep -q LateAtNextOutput "$wt/os/midi/jack/JackDevice.h"; then
      sed -i 's/dev\.LateAtNextOutput(/dev.LateAtNextInput(/' "$wt/tests/support/jacksynth/main/JackSimSynthMain.cpp"
    fi
  fi
  cmake -S "$wt" -B "$wt/build-bench" -G Ninja -DCMAKE_BUILD_TYPE=Release -DVESK_TESTS=OFF \
    -DVESK_BENCH=ON -DVESK_WERROR=OFF >"$dir/results/$role-configure.log" 2>&1 ||
    { echo "compare.sh: configuring $role failed, see $dir/results/$role-configure.log" >&2; exit 1; }
  ninja -C "$wt/build-bench" "${jobs[@]}" bench_remote_jack >"$dir/results/$role-build.log" 2>&1 ||
    { echo "compare.sh: building $role failed, see $dir/results/$role-build.log" >&2; exit 1; }
}

jack_pid=
stop_jack() {
  if [ -n "$jack_pid" ]; then
    kill "$jack_pid" 2>/dev/null || true
    wait "$jack_pid" 2>/dev/null || true
    jack_pid=
  fi
}
trap stop_jack EXIT

# run ROLE CONFIG ROUND: the role's benchmarks against a fresh server.
run() {
  local role=$1 config=$2 round=$3 server="vesk-bench-$$-$2" sync=() period
  case $config in
    sync256) sync=(-S); period=256 ;;
    async1024) period=1024 ;;
    async256) period=256 ;;
    *) echo "compare.sh: unknown configuration $config" >&2; exit 2 ;;
  esac
  export JACK_DEFAULT_SERVER=$server JACK_NO_AUDIO_RESERVATION=1 VESK_BENCH_WRITES_FIRST=$writes_first
  jackd -n "$server" "${sync[@]}" -t 200 -d dummy -r 48000 -p "$period" >"$dir/results/jackd.log" 2>&1 &
  jack_pid=$!
  if ! jack_wait -s "$server" -w -t 10 >/dev/null 2>&1; then
    echo "compare.sh: the JACK server $server did not start, see $dir/results/jackd.log" >&2
    exit 1
  fi
  local out=$dir/results/$role-$config-$round.json
  "$dir/$role/build-bench/bench/remote/jack/bench_remote_jack" --benchmark_filter="$filter" \
    --benchmark_out="$out" --benchmark_out_format=json >"$dir/results/$role-$config-$round.log" 2>&1 || true
  stop_jack
  echo "  $role $config round $round: $(grep -c '"error_occurred": true' "$out" 2>/dev/null || true) skipped" >&2
}

started=$(date +%s)
echo "old $old_sha, new $new_sha$([ $writes_first = 1 ] && echo ", the link's output connected first"); load before: $(cut -d' ' -f1-3 /proc/loadavg)" >&2
prepare old "$old_sha"
prepare new "$new_sha"
built=$(date +%s)
echo "built in $((built - started)) s" >&2
IFS=, read -r -a config_list <<<"$configs"
rm -f "$dir"/results/*.json
for ((round = 1; round <= rounds; ++round)); do
  for config in "${config_list[@]}"; do
    run old "$config" "$round"
    run new "$config" "$round"
  done
done
echo "ran in $(($(date +%s) - built)) s; load after: $(cut -d' ' -f1-3 /proc/loadavg)" >&2

python3 - "$dir/results" "$configs" <<'EOF'
import glob, json, os, re, statistics, sys

results, configs = sys.argv[1], sys.argv[2].split(",")
fixed = {"name", "run_name", "run_type", "repetitions", "repetition_index", "threads",
         "iterations", "real_time", "cpu_time", "time_unit", "family_index",
         "per_family_instance_index", "aggregate_name", "error_occurred", "error_message"}
# Counts over tries, which add up over the rounds.
summed = {"failed", "tries", "banks_lost", "tries_losing", "tries_told", "told_lines", "asked_again",
          "late_cycles", "as_it_came", "lost", "silent_words", "asked_again_answers"}
values = {}   # (benchmark, counter, config, role) -> [value per round]
errors = {}   # (benchmark, config, role) -> [message per round that skipped]
order = []
for path in sorted(glob.glob(os.path.join(results, "*.json"))):
    role, config, _ = os.path.basename(path)[:-5].split("-")
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        continue
    for b in data.get("benchmarks", []):
        name = re.sub(r"/(iterations:\d+|real_time)", "", b["name"])
        if b.get("error_occurred"):
            errors.setdefault((name, config, role), []).append(b.get("error_message", "skipped"))
            continue
        for k, v in b.items():
            if k in fixed or not isinstance(v, (int, float)):
                continue
            if (name, k) not in order:
                order.append((name, k))
            values.setdefault((name, k, config, role), []).append(v)

# The value over the rounds (None when none ran) and its text.
def cell(name, counter, config, role):
    v = values.get((name, counter, config, role))
    skipped = errors.get((name, config, role), [])
    if not v:
        return None, skipped[0] if skipped else "-"
    if counter.startswith("max_") or "_max_" in counter:
        x = max(v)
    else:
        x = sum(v) if counter in summed else statistics.median(v)
    text = f"{x:.0f}" if abs(x) >= 1000 else f"{x:.4g}"
    return x, text + (f" ({len(skipped)} skipped)" if skipped else "")

rows = [("benchmark", "configuration", "old", "new", "new/old")]
for name, counter in order:
    for config in configs:
        (o, old_text), (n, new_text) = cell(name, counter, config, "old"), cell(name, counter, config, "new")
        ratio = f"{n / o:.2f}" if o and n is not None else "-"
        rows.append((f"{name} {counter}", config, old_text, new_text, ratio))
widths = [max(len(r[i]) for r in rows) for i in range(5)]
for r in rows:
    print("  ".join(c.ljust(w) if i < 2 else c.rjust(w) for i, (c, w) in enumerate(zip(r, widths))))
EOF
echo "one comparison took $(($(date +%s) - started)) s" >&2
