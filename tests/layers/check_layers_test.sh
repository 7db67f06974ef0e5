#!/usr/bin/env bash
# The layer check must name every kind of upward include in a small tree of
# its own, and pass the same tree once the faults are gone.
set -euo pipefail
script="$1/scripts/check_layers.sh"
tree="$(mktemp -d)"
trap 'rm -rf "$tree"' EXIT
core="$tree/src/core"
mkdir -p "$core"/{util,model,stats,app/table,app/view,app/shell}
put() { printf '%s\n' "${@:2}" > "$core/$1"; }

put util/a.h '#include "core/model/table.h"'
put stats/b.cpp '#include "core/app/shell/menu.h"'
put app/state.h '#include "core/app/view/view.h"'
put app/table/undo.cpp '#include "core/app/shell/menu.h"'
put app/view/view.cpp '#include <QWidget>'
# Allowed: a top .cpp includes an area, areas include the top, table/ and each other.
put app/command_table.cpp '#include "core/app/view/view.h"' '#include "core/app/shell/menu.h"'
put app/view/find.cpp '#include "core/app/state.h"' '#include "core/app/table/undo.h"' '#include "core/app/shell/menu.h"'
put app/table/moves.cpp '#include "core/app/state.h"' '#include "core/app/table/undo.h"'

set +e
out="$(bash "$script" "$tree")"
rc=$?
set -e
expect() {
  grep -qF "$1" <<<"$out" || { echo "the check did not report: $1"; echo "$out"; exit 1; }
}
[[ $rc -ne 0 ]] || { echo "the check passed a tree with faults"; exit 1; }
expect 'src/core/util/a.h:1: includes "core/model/table.h"'
expect 'src/core/stats/b.cpp:1: includes "core/app/shell/menu.h"'
expect 'src/core/app/state.h:1: includes "core/app/view/view.h": a header at the top of app/'
expect 'src/core/app/table/undo.cpp:1: includes "core/app/shell/menu.h": app/table/ includes only the top'
expect 'src/core/app/view/view.cpp:1: includes <QWidget>'
expect '5 fault(s)'

rm "$core"/util/a.h "$core"/stats/b.cpp "$core"/app/state.h "$core"/app/table/undo.cpp "$core"/app/view/view.cpp
bash "$script" "$tree" >/dev/null || { echo "the check refused a tree without faults"; bash "$script" "$tree"; exit 1; }
echo "The layer check reports every upward include."
