#!/usr/bin/env bash
# A T-REGISTRO run (every structure of the catalogue) of the synthetic company at several
# sizes as a ratio to its floor (piso_registro_bench: the rows the structures read, read once
# with SQLite's C interface, and the same files written). At every size the floor's files are
# compared with the run's, byte for byte. Floor and runs alternate and the median is printed;
# the peak memory is the largest resident size of the batch runner. Last, the time per
# employee at the largest size over the smallest's. Each run works on a copy
# of the database (the copy is not timed).
#
#   bench/escala_registro.sh [BUILD_DIR] [SIZES...]   default build-k-rel, 20000 100000 500000
#   REPETICIONES=5 ...                                 runs per size and program (default 3)
#   ESCALA_ANTES=OTHER_BUILD ...                       the same runs of another build,
#                                                      alternated with this one's
#
# The databases are written once into $ESCALA_DATOS (default /tmp/vx-escala-registro) and kept.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build-k-rel}
shift || true
tamanos=("$@")
[ ${#tamanos[@]} -gt 0 ] || tamanos=(20000 100000 500000)
repeticiones=${REPETICIONES:-3}
datos=${ESCALA_DATOS:-/tmp/vx-escala-registro}
mkdir -p "$datos"

source "$raiz/bench/comun.sh"
preparar_builds escala_registro "vexora-batch" "sunat_registro_bench piso_registro_bench"

printf "%-7s %9s %9s %9s %7s %9s %12s %9s\n" build empleados piso_s run_s xpiso run_MB run_us/emp lineas
for n in "${tamanos[@]}"; do
  base=$datos/reg$n.db
  [ -s "$base" ] || "$bin/sunat_registro_bench" --base "$base" "$n" >/dev/null
  piso=()
  declare -A corrida=() corridaKb=()
  for ((i = 0; i < repeticiones; ++i)); do
    salida=$(mktemp -d)
    l=$("$bin/piso_registro_bench" "$base" "$salida")
    piso+=("$(sed -n 's/.*segundos=\([0-9.]*\).*/\1/p' <<<"$l")")
    lineas=$(sed -n 's/.*lineas=\([0-9]*\).*/\1/p' <<<"$l")
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      root=$(mktemp -d)
      cp "$base" "$root/base.db"
      read -r s kb < <(medir "${builds[$k]}/bin/vexora-batch" --root "$root" --db "sqlite:$root/base.db" --quiet \
        run --kind SUNAT --process T --items all --from 2024-03-01 --to 2024-03-31)
      corrida[$k]+="$s "
      corridaKb[$k]+="$kb "
      # The floor writes what the run writes: every file, byte for byte.
      for f in "$salida"/*; do
        cmp -s "$f" "$root/Ruda/nm/wrk/SUNAT/$(basename "$f")" ||
          echo "escala_registro: $(basename "$f") del piso difiere del de la corrida (${builds[$k]})" >&2
      done
      rm -rf "$root"
    done
    rm -rf "$salida"
  done
  p=$(printf "%s\n" "${piso[@]}" | mediana)
  for ((k = 0; k < ${#builds[@]}; ++k)); do
    nombre=$([ ${#builds[@]} -gt 1 ] && [ "$k" = 0 ] && echo antes || echo esta)
    s=$(tr ' ' '\n' <<<"${corrida[$k]}" | grep . | mediana)
    kb=$(tr ' ' '\n' <<<"${corridaKb[$k]}" | grep . | sort -g | tail -1)
    awk -v c="$nombre" -v n="$n" -v p="$p" -v s="$s" -v kb="$kb" -v l="$lineas" 'BEGIN {
      printf "%-7s %9d %9.3f %9.2f %7.2f %9.0f %12.1f %9d\n", c, n, p, s, s / p, kb / 1024, 1e6 * s / n, l }'
    anotar_por_empleado "${nombre}_run" "$n" "$s"
  done
  unset corrida corridaKb
done
informar_por_empleado
