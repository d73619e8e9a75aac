#!/usr/bin/env bash
# A bank run of the synthetic company on PostgreSQL at several sizes, as a ratio to psql's
# own time for the run's two statements (piso_bench --sentencias; psql reads every row and
# writes it to /dev/null). Runs alternate and the median is printed; the peak memory is the
# largest resident size of the batch runner.
#
#   ESCALA_PG=DIR bench/escala_pg.sh [BUILD_DIR] [SIZES...]   DIR: the server's socket folder
#                                          (bash scripts/pg-throwaway); default build-k-rel,
#                                          20000 100000
#   REPETICIONES=7 ...                     runs per size and program (default 3)
#   ESCALA_ANTES=OTHER_BUILD ...           the same runs of another build, alternated with this
#                                          one's (a line each, "antes" first)
#
# The databases vx_e<N> of that server are written once and kept.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build-k-rel}
shift || true
tamanos=("$@")
[ ${#tamanos[@]} -gt 0 ] || tamanos=(20000 100000)
repeticiones=${REPETICIONES:-3}
pg=${ESCALA_PG:?"escala_pg: ESCALA_PG es la carpeta del socket del servidor"}

source "$raiz/bench/comun.sh"
preparar_builds escala_pg "vexora-batch" "base_sintetica_bench piso_bench"

sentencias=$(mktemp)
trap 'rm -f "$sentencias"' EXIT
"$bin/piso_bench" --sentencias >"$sentencias"

printf "%-7s %9s %9s %9s %7s %9s %12s\n" build empleados psql_s batch_s xpsql batch_MB batch_us/emp
for n in "${tamanos[@]}"; do
  base=vx_e$n
  if ! psql -X -q -At -h "$pg" -U postgres -d postgres -c "SELECT 1 FROM pg_database WHERE datname = '$base'" | grep -q 1; then
    createdb -h "$pg" -U postgres "$base"
    "$bin/base_sintetica_bench" "postgresql://postgres@/$base?host=$pg" "$n" >/dev/null
    psql -X -q -h "$pg" -U postgres -d "$base" -c "VACUUM ANALYZE"
  fi
  psqls=()
  declare -A batch=() batchKb=()
  for ((i = 0; i < repeticiones; ++i)); do
    read -r s _ < <(medir psql -X -q -At -h "$pg" -U postgres -d "$base" -v ON_ERROR_STOP=1 \
      -v FECINIC="'2024-03-01'" -v FECFINA="'2024-03-31'" -v PSM_COD_EMPR=1 -f "$sentencias" -o /dev/null)
    psqls+=("$s")
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      root=$(mktemp -d)
      read -r s kb < <(medir "${builds[$k]}/bin/vexora-batch" --root "$root" --db "postgresql://postgres@/$base?host=$pg" \
        --quiet run --kind BANCOS --items all --from 2024-03-01 --to 2024-03-31 --pay-date 2024-03-29)
      rm -rf "$root"
      batch[$k]+="$s "
      batchKb[$k]+="$kb "
    done
  done
  p=$(printf "%s\n" "${psqls[@]}" | mediana)
  for ((k = 0; k < ${#builds[@]}; ++k)); do
    nombre=$([ ${#builds[@]} -gt 1 ] && [ "$k" = 0 ] && echo antes || echo esta)
    bs=$(tr ' ' '\n' <<<"${batch[$k]}" | grep . | mediana)
    bk=$(tr ' ' '\n' <<<"${batchKb[$k]}" | grep . | sort -g | tail -1)
    awk -v c="$nombre" -v n="$n" -v p="$p" -v b="$bs" -v bk="$bk" 'BEGIN {
      printf "%-7s %9d %9.3f %9.2f %7.2f %9.0f %12.1f\n", c, n, p, b, b / p, bk / 1024, 1e6 * b / n }'
    anotar_por_empleado "${nombre}_batch" "$n" "$bs"
  done
  unset batch batchKb
done
informar_por_empleado
