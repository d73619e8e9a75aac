#!/usr/bin/env bash
# The reports of a bank run of the synthetic company at several sizes: the run alone, the run
# with the detailed listing as a PDF, and the run with the listing workbook, through
# vexora-batch. Runs alternate and the median time is printed with the largest resident size;
# the report's own share is the time (per employee) and the memory (+MB) over the run alone.
#
#   bench/reportes.sh [BUILD_DIR] [SIZES...]        default build-rel, 20000 100000
#   REPETICIONES=5 bench/reportes.sh ...             runs per size and program (default 3)
#   ESCALA_ANTES=OTHER_BUILD bench/reportes.sh ...   the same runs of another build, alternated
#                                                    with this one's ("antes" first); the PDFs'
#                                                    text (pdftotext) and the workbooks' cells of
#                                                    both builds are compared too
#
# The databases are written once into $ESCALA_DATOS (default /tmp/vx-escala) and kept; the
# PDFs and workbooks are removed after each run.
set -euo pipefail

raiz=$(cd "$(dirname "$0")/.." && pwd)
build=${1:-$raiz/build-rel}
shift || true
tamanos=("$@")
[ ${#tamanos[@]} -gt 0 ] || tamanos=(20000 100000)
repeticiones=${REPETICIONES:-3}
datos=${ESCALA_DATOS:-/tmp/vx-escala}
mkdir -p "$datos"
export QT_QPA_PLATFORM=${QT_QPA_PLATFORM:-offscreen}

source "$raiz/bench/comun.sh"
preparar_builds reportes "base_sintetica_bench vexora-batch" ""

# Seconds and peak KB of one command, as "SEGUNDOS KB"; a failed run stops the bench.
medir() {
  local f
  f=$(mktemp)
  if ! /usr/bin/time -o "$f" -f "%e %M" "$@" >/dev/null 2>"$f.err"; then
    echo "reportes: falló $*" >&2
    cat "$f.err" >&2
    rm -f "$f" "$f.err"
    exit 1
  fi
  tail -1 "$f"
  rm -f "$f" "$f.err"
}

# The workbook's cells, one "REF<TAB>VALUE" a line, texts resolved (shared or in the cell).
celdas() {
  python3 - "$1" <<'EOF'
import re, sys, zipfile
z = zipfile.ZipFile(sys.argv[1])
comp = []
if 'xl/sharedStrings.xml' in z.namelist():
    x = z.read('xl/sharedStrings.xml').decode()
    comp = [''.join(re.findall(r'<t[^>]*>(.*?)</t>', si, re.S)) for si in re.findall(r'<si>(.*?)</si>', x, re.S)]
hoja = z.read('xl/worksheets/sheet1.xml').decode()
for ref, atr, cuerpo in re.findall(r'<c r="([A-Z]+[0-9]+)"([^>]*?)(?:/>|>(.*?)</c>)', hoja, re.S):
    t = re.search(r' t="([^"]*)"', atr)
    t = t.group(1) if t else 'n'
    s = re.search(r' s="([^"]*)"', atr)
    f = re.search(r'<f>(.*?)</f>', cuerpo or '', re.S)
    v = re.search(r'<v>(.*?)</v>', cuerpo or '', re.S)
    if t == 's':
        valor = comp[int(v.group(1))]
    elif t == 'inlineStr':
        valor = ''.join(re.findall(r'<t[^>]*>(.*?)</t>', cuerpo, re.S))
    else:
        valor = v.group(1) if v else ''
    print(ref, 'str' if t in ('s', 'inlineStr', 'str') else t, s.group(1) if s else '', f.group(1) if f else '', valor, sep='\t')
EOF
}

corrida=(run --kind BANCOS --items all --from 2024-03-01 --to 2024-03-31 --pay-date 2024-03-29)

printf "%-6s %9s %8s %7s %8s %7s %8s %8s %7s %8s %9s %7s %8s\n" build empleados corrida_s MB pdf_s MB paginas xlsx_s MB \
  pdf_us/emp xlsx_us/emp pdf_+MB xlsx_+MB
for n in "${tamanos[@]}"; do
  base=$datos/e$n.db
  [ -s "$base" ] || "$bin/base_sintetica_bench" "$base" "$n" >/dev/null
  declare -A sola=() solaKb=() pdf=() pdfKb=() xlsx=() xlsxKb=() paginas=()
  for ((i = 0; i < repeticiones; ++i)); do
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      b=${builds[$k]}/bin
      root=$(mktemp -d)
      read -r s kb < <(medir "$b/vexora-batch" --root "$root" --db "sqlite:$base" --quiet "${corrida[@]}")
      sola[$k]+="$s "; solaKb[$k]+="$kb "
      rm -rf "$root"
    done
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      b=${builds[$k]}/bin
      root=$(mktemp -d)
      read -r s kb < <(medir "$b/vexora-batch" --root "$root" --db "sqlite:$base" --quiet "${corrida[@]}" \
        --listing detallado --pdf "$root/listado.pdf")
      pdf[$k]+="$s "; pdfKb[$k]+="$kb "
      paginas[$k]=$(pdfinfo "$root/listado.pdf" 2>/dev/null | sed -n 's/^Pages: *//p')
      if [ "$i" = 0 ] && [ ${#builds[@]} -gt 1 ] && command -v pdftotext >/dev/null; then
        # The header's date and time are the run's own moment: masked, the rest must match.
        pdftotext "$root/listado.pdf" - | sed -E 's/^(Hora: ).*/\1-/; s/^(Fecha: ).*/\1-/' >"$datos/texto-$k-$n.txt"
      fi
      rm -rf "$root"
    done
    for ((k = 0; k < ${#builds[@]}; ++k)); do
      b=${builds[$k]}/bin
      root=$(mktemp -d)
      read -r s kb < <(medir "$b/vexora-batch" --root "$root" --db "sqlite:$base" --quiet "${corrida[@]}" \
        --xlsx "$root/listado.xlsx")
      xlsx[$k]+="$s "; xlsxKb[$k]+="$kb "
      if [ "$i" = 0 ] && [ ${#builds[@]} -gt 1 ]; then
        celdas "$root/listado.xlsx" >"$datos/celdas-$k-$n.txt"
      fi
      rm -rf "$root"
    done
  done
  for ((k = 0; k < ${#builds[@]}; ++k)); do
    nombre=$([ ${#builds[@]} -gt 1 ] && [ "$k" = 0 ] && echo antes || echo esta)
    pico() { tr ' ' '\n' <<<"$1" | grep . | sort -g | tail -1; }
    med() { tr ' ' '\n' <<<"$1" | grep . | mediana; }
    awk -v c="$nombre" -v n="$n" -v s="$(med "${sola[$k]}")" -v sk="$(pico "${solaKb[$k]}")" \
      -v p="$(med "${pdf[$k]}")" -v pk="$(pico "${pdfKb[$k]}")" -v pg="${paginas[$k]:-0}" \
      -v x="$(med "${xlsx[$k]}")" -v xk="$(pico "${xlsxKb[$k]}")" 'BEGIN {
      printf "%-6s %9d %8.2f %7.0f %8.2f %7.0f %8d %8.2f %7.0f %8.1f %9.1f %7.0f %8.0f\n", c, n, s, sk / 1024, p, pk / 1024, pg,
        x, xk / 1024, 1e6 * (p - s) / n, 1e6 * (x - s) / n, (pk - sk) / 1024, (xk - sk) / 1024 }'
  done
  if [ ${#builds[@]} -gt 1 ]; then
    if [ -f "$datos/texto-0-$n.txt" ]; then
      cmp -s "$datos/texto-0-$n.txt" "$datos/texto-1-$n.txt" && echo "  $n: el texto de los PDF es igual" \
        || echo "  $n: EL TEXTO DE LOS PDF DIFIERE ($datos/texto-*-$n.txt)"
    fi
    cmp -s "$datos/celdas-0-$n.txt" "$datos/celdas-1-$n.txt" && echo "  $n: las celdas de los libros son iguales" \
      || echo "  $n: LAS CELDAS DE LOS LIBROS DIFIEREN ($datos/celdas-*-$n.txt)"
    # Kept only when they differ, to be looked at.
    cmp -s "$datos/texto-0-$n.txt" "$datos/texto-1-$n.txt" 2>/dev/null && rm -f "$datos"/texto-?-"$n".txt
    cmp -s "$datos/celdas-0-$n.txt" "$datos/celdas-1-$n.txt" && rm -f "$datos"/celdas-?-"$n".txt
  fi
  unset sola solaKb pdf pdfKb xlsx xlsxKb paginas
done
