#!/usr/bin/env bash
# Fails on an include against the layers of src/core:
#   ground   util/ platform/        includes only ground
#   model    model/                 model and ground
#   formats  formats/               formats, model and ground
#   areas    stats/ view/ ...       areas, formats, model and ground; never app/ or gui/
#   commands app/                   anything in core; never gui/
# and no core file includes a Qt header. Painters build a display list from
# the program state read as const, so view/ and synoptic/ may include
# core/app/app_state.h and nothing else of app/; no file outside app/ takes
# a non-const AppState& (only commands change the state).
#
# Inside app/, the top (the state, the settings by name, the command
# protocol and the command table) sits under the area folders:
#   - a header at the top of app/ includes no area folder of app/ (its .cpp
#     files may: the command table lists every command, and reading the
#     settings file applies them to the menus and the view);
#   - app/table/ (the steps every command shares: undo backup, header rows,
#     work files, edits of the table) includes only the top of app/;
#   - the other area folders include the top, table/ and each other.
# Prints each fault.
set -euo pipefail
root="${1:-$(cd "$(dirname "$0")/.." && pwd)}"
core="$root/src/core"

# Sets the variable named $2 to the layer of folder $1 (no subshell: the
# check runs once per include line).
layer_of() {
  case "$1" in
    util|platform) printf -v "$2" ground ;;
    model) printf -v "$2" model ;;
    formats) printf -v "$2" formats ;;
    app) printf -v "$2" commands ;;
    *) printf -v "$2" area ;;
  esac
}

allowed() {  # from-layer to-layer
  case "$1:$2" in
    ground:ground) return 0 ;;
    model:ground|model:model) return 0 ;;
    formats:ground|formats:model|formats:formats) return 0 ;;
    area:ground|area:model|area:formats|area:area) return 0 ;;
    commands:*) return 0 ;;
  esac
  return 1
}

# The area folder of a path under app/ ("" for the top).
app_area() {
  local rest="${1#app/}"
  if [[ "$rest" == */* ]]; then printf -v "$2" '%s' "${rest%%/*}"; else printf -v "$2" ''; fi
}

app_rule() {  # from (path under src/core), to (path under core/app), line
  local from_area to_area
  app_area "$1" from_area
  app_area "app/$2" to_area
  [[ -z "$to_area" || "$to_area" == "$from_area" ]] && return 0
  if [[ -z "$from_area" && "$1" == *.h ]]; then
    echo "src/core/$1:$3: includes \"core/app/$2\": a header at the top of app/ includes no area folder of app/"
    faults=$((faults + 1))
  elif [[ "$from_area" == table ]]; then
    echo "src/core/$1:$3: includes \"core/app/$2\": app/table/ includes only the top of app/"
    faults=$((faults + 1))
  fi
  return 0
}

include_re='^[[:space:]]*#[[:space:]]*include[[:space:]]*([<"])([^">]+)[">]'
qt_re='^Q[A-Za-z]*(/|$)'
faults=0
# One pass of grep over the tree: "path:line:text" for every include line.
while IFS= read -r hit; do
  file="${hit%%:*}"
  rest="${hit#*:}"
  lineno="${rest%%:*}"
  line="${rest#*:}"
  rel="${file#"$core"/}"
  [[ "$line" =~ $include_re ]] || continue
  from_folder="${rel%%/*}"
  layer_of "$from_folder" from_layer
  target="${BASH_REMATCH[2]}"
  if [[ "${BASH_REMATCH[1]}" == "<" ]]; then
    if [[ "$target" =~ $qt_re ]]; then
      echo "src/core/$rel:$lineno: includes <$target>: the core includes no Qt header"
      faults=$((faults + 1))
    fi
    continue
  fi
  if [[ "$target" == gui/* ]]; then
    echo "src/core/$rel:$lineno: includes \"$target\": the core never includes gui/"
    faults=$((faults + 1))
    continue
  fi
  [[ "$target" == core/* ]] || continue
  to_rel="${target#core/}"
  to_folder="${to_rel%%/*}"
  layer_of "$to_folder" to_layer
  if [[ "$target" == core/app/app_state.h && ( "$from_folder" == view || "$from_folder" == synoptic ) ]]; then
    continue
  fi
  if [[ "$from_folder" == app && "$target" == core/app/* ]]; then
    app_rule "$rel" "${target#core/app/}" "$lineno"
    continue
  fi
  if ! allowed "$from_layer" "$to_layer"; then
    echo "src/core/$rel:$lineno: includes \"$target\": $from_folder/ ($from_layer) may not include $to_folder/ ($to_layer)"
    faults=$((faults + 1))
  fi
done < <(grep -rnE --include='*.h' --include='*.cpp' '^[[:space:]]*#[[:space:]]*include' "$core" | sort)

# AppState& without const in front: a function outside app/ that changes the state.
while IFS= read -r hit; do
  rel="${hit#"$core"/}"
  echo "src/core/${rel%%:*}:$(cut -d: -f2 <<<"$rel"): takes a non-const AppState&: only app/ changes the state"
  faults=$((faults + 1))
done < <(grep -rnE --include='*.h' --include='*.cpp' '(^|[^[:alnum:]_])AppState[[:space:]]*&' "$core" \
           | grep -vE "^$core/app/" | sed -E 's/const[[:space:]]+AppState[[:space:]]*&//g' \
           | grep -E '(^|[^[:alnum:]_])AppState[[:space:]]*&' | sort || true)

if (( faults > 0 )); then
  echo "$faults fault(s) against the layers."
  exit 1
fi
echo "Layers: every include of src/core keeps to its layer."
