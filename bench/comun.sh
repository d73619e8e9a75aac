# What the bench scripts share: the builds they time, the median, one timed command.
# Sourced after the script has set `build` (this build) and its name for messages.

# builds=(ESCALA_ANTES? build) and bin=$build/bin. Every build needs the programs of the
# first list, this build also those of the second (an earlier build may predate them).
preparar_builds() {
  local quien=$1 en_cada=$2 en_esta=$3 b p
  builds=()
  [ -n "${ESCALA_ANTES:-}" ] && builds+=("$ESCALA_ANTES")
  builds+=("$build")
  for b in "${builds[@]}"; do
    for p in $en_cada; do
      [ -x "$b/bin/$p" ] || { echo "$quien: falta $b/bin/$p (cmake -DVX_BUILD_BENCH=ON)" >&2; exit 2; }
    done
  done
  bin=$build/bin
  for p in $en_esta; do
    [ -x "$bin/$p" ] || { echo "$quien: falta $bin/$p (cmake -DVX_BUILD_BENCH=ON)" >&2; exit 2; }
  done
}

mediana() { sort -g | awk '{v[NR]=$1} END {print (NR%2) ? v[(NR+1)/2] : (v[NR/2]+v[NR/2+1])/2}'; }

# Seconds and peak KB of one command, as "SEGUNDOS KB".
medir() {
  local f
  f=$(mktemp)
  /usr/bin/time -o "$f" -f "%e %M" "$@" >/dev/null 2>&1 || true
  tail -1 "$f"
  rm -f "$f"
}

# How the time per employee grows with the company: each run's microseconds per employee
# noted by its name ("esta batch") and size, then per name the largest size's over the
# smallest's (1.00: the time grows as the company does; the goal is at most 1.10).
declare -A porEmpleadoMenor=() porEmpleadoMayor=() tamanoMenor=() tamanoMayor=()
anotar_por_empleado() {
  local quien=$1 n=$2 segundos=$3 us
  us=$(awk -v s="$segundos" -v n="$n" 'BEGIN { printf "%.3f", 1e6 * s / n }')
  if [ -z "${tamanoMenor[$quien]:-}" ] || [ "$n" -lt "${tamanoMenor[$quien]}" ]; then
    tamanoMenor[$quien]=$n porEmpleadoMenor[$quien]=$us
  fi
  if [ -z "${tamanoMayor[$quien]:-}" ] || [ "$n" -gt "${tamanoMayor[$quien]}" ]; then
    tamanoMayor[$quien]=$n porEmpleadoMayor[$quien]=$us
  fi
}
informar_por_empleado() {
  local quien
  for quien in $(printf "%s\n" "${!tamanoMenor[@]}" | sort); do
    [ "${tamanoMenor[$quien]}" != "${tamanoMayor[$quien]}" ] || continue
    awk -v q="${quien//_/ }" -v a="${tamanoMenor[$quien]}" -v b="${tamanoMayor[$quien]}" \
      -v ua="${porEmpleadoMenor[$quien]}" -v ub="${porEmpleadoMayor[$quien]}" 'BEGIN {
      printf "us/empleado %-14s %d: %.1f  %d: %.1f  crecimiento %.2fx\n", q, a, ua, b, ub, ub / ua }'
  done
}
