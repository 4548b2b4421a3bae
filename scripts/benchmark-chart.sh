#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# Draws docs/benchmarks-chart.png from demineur-batch --csv files: the win
# rate per level with its 95% interval (Wilson), and the games per second on
# each desktop (the in-process sim desktop, and X11 against winmine.exe on a
# private Xvfb).
#   scripts/benchmark-chart.sh [BUILD_DIR]     plays the batches, then draws
#   scripts/benchmark-chart.sh --plot DATA_DIR draws from the CSV files there
# The batches are GAMES_SIM (default 2000) games per level on sim, seed 1,
# and GAMES_X11 (default 40) per level on X11; their CSV files are kept in
# DATA_DIR (default BUILD_DIR/chart-data), named DESKTOP-LEVEL.csv.
set -euo pipefail
cd "$(dirname "$0")/.."
command -v gnuplot >/dev/null || { echo "benchmark-chart: gnuplot is missing (package gnuplot-nox)" >&2; exit 1; }

levels=(beginner intermediate expert)
if [[ "${1:-}" == "--plot" ]]; then
  data=${2:?--plot takes the folder of the CSV files}
else
  build=${1:-build-rel}
  batch=$build/bin/demineur-batch
  [[ -x "$batch" ]] || { echo "benchmark-chart: $batch is missing (build it first)" >&2; exit 1; }
  data=${DATA_DIR:-$build/chart-data}
  mkdir -p "$data"
  for level in "${levels[@]}"; do
    echo "benchmark-chart: sim $level, ${GAMES_SIM:-2000} games" >&2
    "$batch" --desktop sim --seed 1 --level "$level" --games "${GAMES_SIM:-2000}" --csv "$data/sim-$level.csv" >/dev/null
    echo "benchmark-chart: x11 $level, ${GAMES_X11:-40} games" >&2
    scripts/with-xvfb.sh "$batch" --level "$level" --games "${GAMES_X11:-40}" --csv "$data/x11-$level.csv" >/dev/null
  done
fi

# One line per CSV file: desktop, level index, level, games, won, rate and
# its Wilson 95% interval in percent, games per second (games over the wall
# clock at the last row).
summary=$(mktemp)
trap 'rm -f "$summary"' EXIT
for desktop in sim x11; do
  for i in 0 1 2; do
    file=$data/$desktop-${levels[$i]}.csv
    [[ -f "$file" ]] || { echo "benchmark-chart: $file is missing" >&2; exit 1; }
    awk -F, -v desktop="$desktop" -v index_="$i" -v level="${levels[$i]}" '
      NR == 1 { next }
      { n++; if ($2 == "won") won++; last = $9 }
      END {
        if (n == 0) { print "benchmark-chart: no rows in " FILENAME > "/dev/stderr"; exit 1 }
        z = 1.959964; p = won / n; d = 1 + z * z / n
        c = (p + z * z / (2 * n)) / d; h = z * sqrt(p * (1 - p) / n + z * z / (4 * n * n)) / d
        printf "%s %d %s %d %d %.2f %.2f %.2f %.3f\n", desktop, index_, level, n, won, 100 * p, 100 * (c - h), 100 * (c + h), (last > 0 ? n * 1000 / last : 0)
      }' "$file" >>"$summary"
  done
done
cat "$summary"

gnuplot <<GNUPLOT
set terminal pngcairo size 960,420 font "DejaVu Sans,10"
set output "docs/benchmarks-chart.png"
set multiplot layout 1,2 title "demineur-batch: $(awk '$1=="sim"{s+=$4} $1=="x11"{x+=$4} END{printf "%d sim games, %d X11 games", s, x}' "$summary")"
set style data histogram
set xtics ("beginner" 0, "intermediate" 1, "expert" 2)
set xrange [-0.6:2.6]
set grid ytics
set key top right

set title "Win rate per level, with its 95% interval"
set ylabel "games won (%)"
set yrange [0:100]
plot "< grep '^sim ' $summary" using (\$2-0.12):6:7:8 with yerrorbars pt 7 lc rgb "#1f77b4" title "sim", \
     "< grep '^x11 ' $summary" using (\$2+0.12):6:7:8 with yerrorbars pt 5 lc rgb "#d62728" title "X11 (Xvfb)"

set title "Games per second by desktop"
set ylabel "games per second (log scale)"
set logscale y
set yrange [*:*]
set boxwidth 0.22
set style fill solid 0.8
plot "< grep '^sim ' $summary" using (\$2-0.12):9 with boxes lc rgb "#1f77b4" title "sim", \
     "< grep '^x11 ' $summary" using (\$2+0.12):9 with boxes lc rgb "#d62728" title "X11 (Xvfb)", \
     "< grep '^sim ' $summary" using (\$2-0.12):9:(sprintf("%.0f", \$9)) with labels offset 0,0.7 notitle, \
     "< grep '^x11 ' $summary" using (\$2+0.12):9:(sprintf("%.2g", \$9)) with labels offset 0,0.7 notitle
unset multiplot
GNUPLOT
echo "benchmark-chart: wrote docs/benchmarks-chart.png" >&2
