#!/usr/bin/env bash
# A bank run of the synthetic company at several sizes, each time as a ratio to the floor
# (piso_bench: the same rows read once with SQLite's C interface, the same bytes written):
# the engine alone (engine_bench over the same database) and the whole batch runner
# (vexora-batch run --kind BANCOS). Runs alternate and the median is printed; the peak
# memory is the largest resident size of the process. Last, per program, the time per
# employee at the largest size over the smallest's.
#
#   bench/escala.sh [BUILD_DIR] [SIZES...]     default build-k-rel, 20000 100000 500000
#   REPETICIONES=5 bench/escala.sh ...          runs per size and program (default 3)
#   ESCALA_ANTES=OTHER_BUILD bench/escala.sh ... the same runs of another build, alternated
#                                                with this one's (a line each, "antes" first)
#
# On a machine shared with other work, alternating is what makes two builds comparable: both
# see the same load. The databases are written once into $ESCALA_DATOS (default
# /tmp/vx-escala) and kept.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build-k-rel}
shift || true
tamanos=("$@")
[ ${#tamanos[@]} -gt 0 ] || tamanos=(20000 100000 500000)
repeticiones=${REPETICIONES:-3}
datos=${ESCALA_DATOS:-/tmp/vx-escala}
mkdir -p "$datos"

source "$raiz/bench/comun.sh"
preparar_builds escala "base_sintetica_bench piso_bench engine_bench vexora-batch" ""

printf "%-7s %9s %9s %9s %7s %9s %9s %7s %9s %12s\n" build empleados piso_s motor_s xpiso motor_MB batch_s xpiso batch_MB batch_us/emp
for n in "${tamanos[@]}"; do
  base=$datos/e$n.db
  [ -s "$base" ] || "$bin/base_sintetica_bench" "$base" "$n" >/dev/null
  piso=()
  declare -A motor=() motorKb=() batch=() batchKb=()
  for ((i = 0; i < repeticiones; ++i)); do
    piso+=("$("$bin/piso_bench" "$base" "$datos/piso.txt" | sed -n 's/.*segundos=\([0-9.]*\).*/\1/p')")
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      b=${builds[$k]}/bin
      l=$("$b/engine_bench" "$n" "$base")
      motor[$k]+="$(sed -n 's/.*segundos=\([0-9.]*\).*/\1/p' <<<"$l") "
      motorKb[$k]+="$(sed -n 's/.*pico_memoria_kb=\([0-9]*\).*/\1/p' <<<"$l") "
    done
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      b=${builds[$k]}/bin
      root=$(mktemp -d)
      read -r s kb < <(medir "$b/vexora-batch" --root "$root" --db "sqlite:$base" --quiet run --kind BANCOS \
        --items all --from 2024-03-01 --to 2024-03-31 --pay-date 2024-03-29)
      rm -rf "$root"
      batch[$k]+="$s "
      batchKb[$k]+="$kb "
    done
  done
  p=$(printf "%s\n" "${piso[@]}" | mediana)
  for ((k = 0; k < ${#builds[@]}; ++k)); do
    nombre=$([ ${#builds[@]} -gt 1 ] && [ "$k" = 0 ] && echo antes || echo esta)
    m=$(tr ' ' '\n' <<<"${motor[$k]}" | grep . | mediana)
    mk=$(tr ' ' '\n' <<<"${motorKb[$k]}" | grep . | sort -g | tail -1)
    bs=$(tr ' ' '\n' <<<"${batch[$k]}" | grep . | mediana)
    bk=$(tr ' ' '\n' <<<"${batchKb[$k]}" | grep . | sort -g | tail -1)
    awk -v c="$nombre" -v n="$n" -v p="$p" -v m="$m" -v mk="$mk" -v b="$bs" -v bk="$bk" 'BEGIN {
      printf "%-7s %9d %9.3f %9.3f %7.2f %9.0f %9.2f %7.2f %9.0f %12.1f\n", c, n, p, m, m / p, mk / 1024, b, b / p, bk / 1024, 1e6 * b / n }'
    anotar_por_empleado "${nombre}_motor" "$n" "$m"
    anotar_por_empleado "${nombre}_batch" "$n" "$bs"
  done
  unset motor motorKb batch batchKb
done
informar_por_empleado
