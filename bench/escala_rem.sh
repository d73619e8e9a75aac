#!/usr/bin/env bash
# A ".rem" run (SUNAT structure 18) of the synthetic company at several sizes as a ratio to
# its two floors (piso_rem_bench): xpiso_arch, to the rows the file needs read once with
# SQLite's C interface and the same lines written; xpiso_compl, to all the run does that
# way — its reads, the same file and the same history rows in one transaction (their
# counts are checked against the run's). Floors and run alternate, the median of the runs
# is printed; the peak memory is the largest resident size of the run's process. Last, the
# time per employee at the largest size over the smallest's. The time of the run is the
# run alone (sunat_rem_bench times the SUNAT run over a copy of the database).
#
#   bench/escala_rem.sh [BUILD_DIR] [SIZES...]    default build-rem-rel, 20000 100000 500000
#   REPETICIONES=5 bench/escala_rem.sh ...         runs per size and program (default 3)
#   ESCALA_ANTES=OTHER_BUILD bench/escala_rem.sh   the same runs of another build, alternated
#                                                  with this one's (a line each, "antes" first)
#
# The databases are written once into $ESCALA_DATOS (default /tmp/vx-escala-rem) and kept.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build-rem-rel}
shift || true
tamanos=("$@")
[ ${#tamanos[@]} -gt 0 ] || tamanos=(20000 100000 500000)
repeticiones=${REPETICIONES:-3}
datos=${ESCALA_DATOS:-/tmp/vx-escala-rem}
mkdir -p "$datos"

source "$raiz/bench/comun.sh"
preparar_builds escala_rem "piso_rem_bench sunat_rem_bench" ""

valor() { sed -n "s/.*$1=\([0-9.]*\).*/\1/p"; }

printf "%-7s %9s %9s %9s %9s %11s %11s %9s %11s %9s\n" build empleados piso_s compl_s rem_s xpiso_arch xpiso_compl \
  rem_MB rem_us/emp lineas
for n in "${tamanos[@]}"; do
  base=$datos/rem$n.db
  [ -s "$base" ] || "$bin/sunat_rem_bench" --base "$base" "$n" >/dev/null
  piso=() compl=()
  declare -A rem=() remKb=() remLineas=() remFilas=()
  for ((i = 0; i < repeticiones; ++i)); do
    l=$("$bin/piso_rem_bench" "$base" "$datos/piso.rem")
    piso+=("$(valor segundos <<<"$l")")
    pisoLineas=$(valor lineas <<<"$l")
    compl+=("$(valor segundos_completo <<<"$l")")
    [ "$(valor lineas_completo <<<"$l")" = "$pisoLineas" ] ||
      echo "escala_rem: los dos pisos no escribieron las mismas líneas" >&2
    pisoFilas="$(valor filas_hiass <<<"$l")/$(valor filas_dhass <<<"$l")"
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      l=$("${builds[$k]}/bin/sunat_rem_bench" "$n" "$base")
      rem[$k]+="$(valor segundos <<<"$l") "
      remKb[$k]+="$(valor pico_memoria_kb <<<"$l") "
      remLineas[$k]=$(valor lineas <<<"$l")
      remFilas[$k]="$(valor contratos <<<"$l")/$(valor filas_dhass <<<"$l")"
    done
  done
  p=$(printf "%s\n" "${piso[@]}" | mediana)
  pc=$(printf "%s\n" "${compl[@]}" | mediana)
  for ((k = 0; k < ${#builds[@]}; ++k)); do
    nombre=$([ ${#builds[@]} -gt 1 ] && [ "$k" = 0 ] && echo antes || echo esta)
    r=$(tr ' ' '\n' <<<"${rem[$k]}" | grep . | mediana)
    rk=$(tr ' ' '\n' <<<"${remKb[$k]}" | grep . | sort -g | tail -1)
    [ "${remLineas[$k]}" = "$pisoLineas" ] ||
      echo "escala_rem: el piso escribió $pisoLineas líneas y la corrida ${remLineas[$k]}" >&2
    [ "${remFilas[$k]}" = "$pisoFilas" ] ||
      echo "escala_rem: filas NM_HIASS/NM_DHASS del piso $pisoFilas y de la corrida ${remFilas[$k]}" >&2
    awk -v c="$nombre" -v n="$n" -v p="$p" -v pc="$pc" -v r="$r" -v rk="$rk" -v l="${remLineas[$k]}" 'BEGIN {
      printf "%-7s %9d %9.3f %9.3f %9.3f %11.2f %11.2f %9.0f %11.1f %9d\n", c, n, p, pc, r, r / p, r / pc, rk / 1024,
        1e6 * r / n, l }'
    anotar_por_empleado "${nombre}_rem" "$n" "$r"
  done
  unset rem remKb remLineas remFilas
done
informar_por_empleado
