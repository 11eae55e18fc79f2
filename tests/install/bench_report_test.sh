#!/usr/bin/env bash
# The benchmark report's table, made from results written here the way
# Google Benchmark writes them: the ratio each benchmark reports, goals met
# and missed, failed and missing benchmarks, repetitions and baselines.
#   bench_report_test.sh SOURCE_DIR WORK_DIR
set -euo pipefail
src=$1 work=$2
rm -rf "$work"
mkdir -p "$work/bench-results"

cat >"$work/bench-results/platform_bench.json" <<'JSON'
{"context": {}, "benchmarks": [
 {"name": "BM_LoadJpegPicture/min_time:1.000", "run_name": "BM_LoadJpegPicture/min_time:1.000", "run_type": "iteration",
  "repetitions": 1, "iterations": 80, "real_time": 7.5, "cpu_time": 7.4, "time_unit": "ms",
  "ms_ours": 7.5, "ms_turbojpeg": 6.0, "ratio": 1.25},
 {"name": "BM_TurboJpegPlainDecode/min_time:1.000", "run_name": "BM_TurboJpegPlainDecode/min_time:1.000",
  "run_type": "iteration", "repetitions": 1, "iterations": 90, "real_time": 6.1, "cpu_time": 6.0, "time_unit": "ms"},
 {"name": "BM_MixerIdleShareOfACore/iterations:1/real_time", "run_type": "iteration", "repetitions": 1,
  "iterations": 1, "real_time": 2000, "cpu_time": 1, "time_unit": "ms", "share_of_core": 0.004},
 {"name": "BM_CompatibleBitmapToWindow/32", "run_type": "iteration", "repetitions": 1, "iterations": 500,
  "real_time": 990, "cpu_time": 980, "time_unit": "us", "memcpy_us": 600, "ratio_to_memcpy": 1.65,
  "bytes_per_second": 7.5e9},
 {"name": "BM_ScenarioParse1And2MB_mean", "run_name": "BM_ScenarioParse1And2MB", "run_type": "aggregate",
  "aggregate_name": "mean", "repetitions": 3, "iterations": 3, "real_time": 60, "cpu_time": 60, "time_unit": "ms",
  "ratio": 2.0},
 {"name": "BM_ScenarioParse1And2MB_stddev", "run_name": "BM_ScenarioParse1And2MB", "run_type": "aggregate",
  "aggregate_name": "stddev", "repetitions": 3, "iterations": 3, "real_time": 1, "cpu_time": 1, "time_unit": "ms",
  "ratio": 0.5},
 {"name": "BM_ScenarioParse1And2MB", "run_name": "BM_ScenarioParse1And2MB", "run_type": "iteration",
  "repetitions": 3, "repetition_index": 0, "iterations": 1, "real_time": 61, "cpu_time": 61, "time_unit": "ms",
  "ratio": 3.0}
]}
JSON
cat >"$work/bench-results/navigation_bench.json" <<'JSON'
{"context": {}, "benchmarks": [
 {"name": "BM_SectionClickVsBackgroundDecode/iterations:3/real_time", "run_type": "iteration", "repetitions": 1,
  "iterations": 0, "real_time": 0, "cpu_time": 0, "time_unit": "ms", "error_occurred": true,
  "error_message": "the main screen never appeared"},
 {"name": "BM_MainScreenMusicCpuVsMidiVoice/iterations:1/real_time", "run_type": "iteration", "repetitions": 1,
  "iterations": 1, "real_time": 10000, "cpu_time": 18, "time_unit": "ms", "program_core_pct": 4.5,
  "midi_voice_core_pct": 2.8, "excess_core_pct": 1.7, "program_vs_voice": 1.6}
]}
JSON
: >"$work/bench-results/filtered_bench.json"

"$src/bench/report" --dir "$work" --tabulate >"$work/stdout"
[ -s "$work/bench-report.md" ] || { echo "FAIL: no bench-report.md" >&2; exit 1; }
cmp -s <(tail -n +3 "$work/bench-report.md") "$work/stdout" || { echo "FAIL: the file differs from the printed table" >&2; exit 1; }

python3 - "$work/bench-report.json" <<'PY'
import json
import sys

rows = {r["name"].split("/")[0]: r for r in json.load(open(sys.argv[1]))["benchmarks"]}
failures = []


def expect(name, **want):
    row = rows.get(name)
    if row is None:
        failures.append(f"{name}: no row")
        return
    for key, value in want.items():
        if row.get(key) != value:
            failures.append(f"{name}: {key} is {row.get(key)!r}, expected {value!r}")


# name, what its row must say
expect("BM_LoadJpegPicture", ratio_name="ratio", ratio=1.25, goal="ratio <= 1.2", met=False, time=7.5, unit="ms")
expect("BM_TurboJpegPlainDecode", baseline_of="BM_LoadJpegPicture")
expect("BM_MixerIdleShareOfACore", ratio_name="share_of_core", met=True)
expect("BM_CompatibleBitmapToWindow", ratio_name="ratio_to_memcpy", ratio=1.65)
# With repetitions the mean stands for the benchmark, alone.
expect("BM_ScenarioParse1And2MB", ratio=2.0, met=True, time=60)
if sum(1 for r in json.load(open(sys.argv[1]))["benchmarks"] if r["name"].startswith("BM_ScenarioParse")) != 1:
    failures.append("BM_ScenarioParse1And2MB: more than one row")
expect("BM_SectionClickVsBackgroundDecode", error="the main screen never appeared", met=None)
# The goal's own counter, not the first ratio-like one.
expect("BM_MainScreenMusicCpuVsMidiVoice", ratio_name="excess_core_pct", ratio=1.7, met=False)
# Goals whose benchmark did not run keep their row.
for name in ("BM_MidiThroughMixerVsFluidSynth", "BM_CinepakMovieVsFfmpegDecode", "BM_TextPageLoad1And2MB",
             "BM_DiscImageVsFolder", "BM_CloseDuringAShowVsExit"):
    expect(name, error="not run", met=None)
if any("unreadable" in r["name"] for r in rows.values()):
    failures.append("an empty results file made a row")
for f in failures:
    print("FAIL:", f, file=sys.stderr)
sys.exit(1 if failures else 0)
PY
grep -q '^Goals: 2 met, 2 missed, 14 without a figure, of 18\.$' "$work/stdout" || { echo "FAIL: summary line" >&2; cat "$work/stdout" >&2; exit 1; }
echo "bench report: all checks passed"
