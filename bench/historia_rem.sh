#!/usr/bin/env bash
# The history a ".rem" run (SUNAT structure 18) leaves, to compare two builds: runs
# sunat_rem_bench of BUILD over a copy of F.db and prints every row of NM_HIASS, NM_DHASS
# and NM_DHSDN of that copy, each value with its stored type, sorted; ACT_HORA (the time of
# the run) shows its type only.
#
#   bench/historia_rem.sh BUILD_DIR N F.db > filas.txt
set -euo pipefail

build=$1 n=$2 base=$3
salida=$(VX_BENCH_CONSERVAR=1 "$build/bin/sunat_rem_bench" "$n" "$base" 2>&1 >/dev/null | grep '^carpeta: ' || true)
carpeta=${salida#carpeta: }
[ -n "$carpeta" ] && [ -f "$carpeta/bench.db" ] || { echo "historia_rem: la corrida no dejó su base" >&2; exit 2; }
trap 'rm -rf "$carpeta"' EXIT

for tabla in NM_HIASS NM_DHASS NM_DHSDN; do
  columnas=$(sqlite3 "$carpeta/bench.db" "SELECT name FROM pragma_table_info('$tabla') ORDER BY cid")
  expr=""
  for c in $columnas; do
    if [ "$c" = ACT_HORA ]; then v="typeof($c)"; else v="quote($c) || ':' || typeof($c)"; fi
    expr+="${expr:+ || '|' || }$v"
  done
  sqlite3 "$carpeta/bench.db" "SELECT '$tabla|' || $expr FROM $tabla" | LC_ALL=C sort
done
