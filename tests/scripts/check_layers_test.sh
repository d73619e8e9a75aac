#!/usr/bin/env bash
# scripts/check-layers on a copy of the tree: the tree passes; an include planted across a
# floor, an include between floors of one rank, a Widgets header below the windows, a link
# up in floors.txt and a source on no floor are each refused, naming the fault.
# Usage: check_layers_test.sh SOURCE_TREE
set -euo pipefail
src="$(cd "${1:?source tree}" && pwd)"
work=$(mktemp -d /tmp/vx-layers-test.XXXXXX)
trap 'rm -rf "$work"' EXIT
tree="$work/tree"
mkdir "$tree"
# The sources and what the check reads; not the build trees.
(cd "$src" && find . \( -name '.*' ! -name . -prune \) -o \
   \( -type d -exec test -e '{}/CMakeCache.txt' ';' -prune \) -o \
   -type f \( -name '*.h' -o -name '*.cpp' -o -name floors.txt -o -path ./scripts/check-layers \) -print |
   tar -cf - -T -) | (cd "$tree" && tar -xf -)
cp "$tree/floors.txt" "$work/floors.orig"

failures=0
# case NAME EXPECT(pass|fail) WHAT_THE_OUTPUT_NAMES [FILE CONTENT]
case_() {
  local name="$1" expect="$2" names="$3" file="${4:-}" content="${5:-}"
  if [ -n "$file" ]; then mkdir -p "$tree/$(dirname "$file")"; printf '%s\n' "$content" >"$tree/$file"; fi
  local out rc=0
  out=$(bash "$tree/scripts/check-layers" "$tree" 2>&1) || rc=$?
  local ok=1
  if [ "$expect" = pass ]; then
    [ "$rc" -eq 0 ] || ok=0
  else
    [ "$rc" -eq 1 ] && grep -qF -- "$names" <<<"$out" || ok=0
  fi
  if [ "$ok" -eq 1 ]; then echo "ok    $name"; else
    echo "FAIL  $name: expected $expect${names:+ naming \"$names\"}, got exit $rc:"; sed 's/^/      /' <<<"$out"
    failures=$((failures + 1))
  fi
  if [ -n "$file" ]; then rm -f "$tree/$file"; fi
  cp "$work/floors.orig" "$tree/floors.txt"
}

case_ "the tree as it is"                pass ""
case_ "an include down a floor"          pass "" engine/VxPlantado.cpp '#include "runtime/VxRuntime.h"'
case_ "an include of its own folder"     pass "" data/VxPlantado.cpp '#include "SDataSet.h"'
case_ "an include up a floor"            fail "runtime/VxPlantado.cpp:1 → engine/DMgEngin.h  (runtime may not include engine, a higher floor)" \
      runtime/VxPlantado.cpp '#include "engine/DMgEngin.h"'
case_ "an include up, written relative"  fail "data/VxPlantado.h:2 → ui/VxControles.h" \
      data/VxPlantado.h $'#pragma once\n#include "../ui/VxControles.h"'
case_ "the parameters up to the engine"  fail "(parameters may not include engine, a higher floor)" \
      parameters/VxPlantado.cpp '#include "engine/DMgEngin.h"'
case_ "the engine up to the windows"     fail "(engine may not include windows, a higher floor)" \
      engine/VxPlantado.cpp '#include "windows/UNmPemag.h"'
case_ "a floor of the same rank"         fail "(apps/vexora-batch may not include apps/vexora, a floor of the same rank)" \
      apps/vexora-batch/VxPlantado.cpp '#include "apps/vexora/VxHostModulo.h"'
# library and report at one rank: the library's own include of the report engine is refused.
cp "$work/floors.orig" "$work/floors.equal"
sed -i -E 's/^5([ \t]+library)/4\1/' "$work/floors.equal"
case_equal() {
  cp "$work/floors.equal" "$tree/floors.txt"
  local out rc=0
  out=$(bash "$tree/scripts/check-layers" "$tree" 2>&1) || rc=$?
  if [ "$rc" -eq 1 ] && grep -qE '^library/[^ ]+ → report/[^ ]+  \(library may not include report, a floor of the same rank\)' <<<"$out"; then
    echo "ok    library and report at one rank"
  else
    echo "FAIL  library and report at one rank: exit $rc"; sed 's/^/      /' <<<"$out"; failures=$((failures + 1))
  fi
  cp "$work/floors.orig" "$tree/floors.txt"
}
case_equal
case_ "a Widgets header in the engine"   fail "engine/VxPlantado.cpp:1 → <QWidget>  (engine includes no Qt Widgets header)" \
      engine/VxPlantado.cpp '#include <QWidget>'
case_ "a Widgets path in the session"    fail "session/VxPlantado.h:1 → <QtWidgets/QDialog>" \
      session/VxPlantado.h '#include <QtWidgets/QDialog>'
case_ "a Widgets header in the sunat run" fail "(sunat includes no Qt Widgets header)" \
      sunat/VxPlantado.cpp '#include <QMessageBox>'
case_ "a Widgets header in ui/"          pass "" ui/VxPlantado.cpp '#include <QWidget>'
case_ "Qt GUI in the report engine"      pass "" report/VxPlantado.cpp '#include <QPainter>'
case_ "a source on no floor"             fail "otro/VxPlantado.cpp: a source in a folder that is on no floor" \
      otro/VxPlantado.cpp '#include "runtime/VxRuntime.h"'
# A link up in the table itself.
sed -E 's/^(0[ \t]+runtime[ \t]+vx_runtime[ \t]+no[ \t]+)/\1vx_engine /' "$work/floors.orig" >"$work/floors.up"
cp "$work/floors.up" "$tree/floors.txt"
rc=0; out=$(bash "$tree/scripts/check-layers" "$tree" 2>&1) || rc=$?
if [ "$rc" -eq 1 ] && grep -qF "floors.txt: runtime links vx_engine of engine, not a lower floor" <<<"$out"; then
  echo "ok    a link up in floors.txt"
else
  echo "FAIL  a link up in floors.txt: exit $rc"; sed 's/^/      /' <<<"$out"; failures=$((failures + 1))
fi
cp "$work/floors.orig" "$tree/floors.txt"

if [ "$failures" -ne 0 ]; then echo "$failures case(s) failed"; exit 1; fi
echo "every case as expected"
