#!/usr/bin/env bash
# Whole-process benchmark: dialsort on the 1000-record AC.DAT, standard output
# redirected to a file and standard input from /dev/null, against reference_io,
# which makes the same file I/O (512-byte reads of AC.DAT, listings of the same
# sizes in 512-byte writes, as many standard-output bytes in as many writes)
# and nothing else. Prints the mean times and their ratio; never fails on a
# slow result.
#
#   bench/process-benchmark.sh BIN_DIR [RUNS]
set -eu
bin_dir=$(cd "${1:?usage: process-benchmark.sh BIN_DIR [RUNS]}" && pwd)
runs=${2:-300}
source_dir=$(cd "$(dirname "$0")/.." && pwd)

if ! command -v hyperfine >/dev/null; then
  echo "hyperfine is not installed (Debian package hyperfine); no whole-process figures"
  exit 0
fi

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$source_dir/tests/fixtures/thousand-records.dat" "$work/AC.DAT"
cd "$work"

# One run gives the sizes the reference reproduces; dialsort writes each
# line to standard output in one write.
"$bin_dir/dialsort" >stdout.bin </dev/null
size_a=$(stat -c %s ACDATA.A)
size_n=$(stat -c %s ACDATA.N)
output_bytes=$(stat -c %s stdout.bin)
output_writes=$(grep -c $'\r$' stdout.bin)
echo "AC.DAT $(stat -c %s AC.DAT) bytes; ACDATA.A $size_a, ACDATA.N $size_n bytes;" \
  "standard output $output_bytes bytes in $output_writes lines"

hyperfine -N --warmup 30 --runs "$runs" --output "$work/hyperfine-stdout.bin" \
  --export-csv "$work/times.csv" \
  --command-name dialsort "$bin_dir/dialsort" \
  --command-name reference_io \
  "$bin_dir/reference_io $size_a $size_n $output_bytes $output_writes"

# times.csv: command,mean,stddev,median,user,system,min,max (seconds).
awk -F, '
  $1 == "dialsort" { dialsort = $2; dialsortMedian = $4 }
  $1 == "reference_io" { reference = $2; referenceMedian = $4 }
  END {
    printf "whole process: dialsort %.0f us, reference_io %.0f us (means); ratio %.2f (goal <= 1.3); median ratio %.2f\n",
      dialsort * 1e6, reference * 1e6, dialsort / reference, dialsortMedian / referenceMedian
  }' "$work/times.csv"
