#!/usr/bin/env bash
# Prints the figures of how the code is shaped, for a tree and its build:
#   scripts/figures-layers.sh [SOURCE_DIR [BUILD_DIR]]
# (default: this checkout and its build/). Figures only; nothing is judged.
#   parallel arrays   member arrays of one type in src/tables that share their
#                     extent (kept in step by index), counted each
#   hand-kept indices a column's place or count written as a number beside its
#                     list (constants k...Column/Field/Index = N, a grid's
#                     .Cols = N, SetFixedCols(N))
#   version literals  a software version compared with a number outside
#                     src/tables/version.h
#   mutable globals   per library (build/src/*/libkvt_*.a): the data symbols
#                     nm shows (B/D/b/d, typeinfo and vtables left out), and of
#                     them those in writable sections (objdump -t), the state
#   program includes  an include of one program's folder from another's
#   screen symbols    the toolkit's and ncurses' symbols in stncalls and
#                     stndiff (nm), and ncurses among their libraries (ldd)
set -euo pipefail

src=${1:-$(cd "$(dirname "$0")/.." && pwd)}
build=${2:-$src/build}
cd "$src"

parallel_arrays() {
  local headers=(src/tables/*.h)
  [ -e "${headers[0]}" ] || headers=()
  python3 - "${headers[@]}" <<'EOF'
import re, sys
total = 0
for path in sys.argv[1:]:
    text = re.sub(r'//[^\n]*', '', open(path, encoding='utf-8').read())
    # Each class or struct body on its own, nested bodies cut out of it.
    for m in re.finditer(r'\b(class|struct)\s+(\w+)[^;{]*\{', text):
        depth, at, body = 1, m.end(), []
        while at < len(text) and depth:
            c = text[at]
            depth += c == '{'
            depth -= c == '}'
            if depth == 1 and c != '}':
                body.append(c)
            at += 1
        extents = {}
        for d in re.finditer(r'^\s*(?!static|constexpr|inline|using|return)[\w:<>, ]+?\s+\**(\w+)\[([^\]]+)\]',
                             ''.join(body), re.M):
            extents.setdefault(d.group(2).strip(), []).append(d.group(1))
        for ext, names in extents.items():
            if len(names) > 1:
                total += len(names)
                print(f"    {path}: {m.group(2)}::{', '.join(names)} [{ext}]", file=sys.stderr)
print(total)
EOF
}

hand_kept_indices() {
  grep -rEn --include='*.cpp' --include='*.h' \
    -e 'constexpr[[:space:]]+(int|std::size_t|size_t|int16_t)[[:space:]]+k[A-Za-z]*(Column|Field|Index)[[:space:]]*=[[:space:]]*[0-9]+' \
    -e '\.Cols[[:space:]]*=[[:space:]]*[0-9]+[[:space:]]*[,}]' \
    -e 'SetFixedCols\([[:space:]]*[0-9]+[[:space:]]*\)' src || true
}

version_literals() {
  local name='(Ver[A-Za-z]*|[A-Za-z]*[Vv]ersion[A-Za-z]*)(\(\))?(\.[A-Za-z]+\(\))?'
  local op='(<|>|<=|>=|==|!=)'
  local lit='1[0-2](\.[0-9])?'
  grep -rEn --include='*.cpp' --include='*.h' \
    -e "${name}[[:space:]]*${op}[[:space:]]*${lit}([^0-9.]|\$)" \
    -e "(^|[^0-9.])${lit}[[:space:]]*${op}[[:space:]]*${name}" src | grep -v '^src/tables/version\.h:' || true
}

data_symbols() {
  nm -C --defined-only "$1" 2>/dev/null | awk '$2 ~ /^[BDbd]$/' | grep -v -e ' typeinfo for ' -e ' typeinfo name for ' \
    -e ' vtable for ' || true
}

writable_objects() {
  objdump -t "$1" | awk -F'\t' 'NF >= 2 {
      n = split($1, a, " "); sec = a[n]; split($2, b, " ")
      if (a[n - 1] == "O" && sec ~ /^\.(bss|data|tbss|tdata)/ && sec !~ /^\.data\.rel\.ro/ && sec !~ /DW\.ref/ &&
          b[2] !~ /^_ZT[ISV]/) print b[2] }' | c++filt
}

program_includes() {
  local programs='stnserv|stnprog|kvtcfg|stndiff|stncalls|sim'
  local p
  for p in stnserv stnprog kvtcfg stndiff stncalls sim; do
    [ -d "src/$p" ] || continue
    grep -rEn --include='*.cpp' --include='*.h' "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"](\.\./)*($programs)/" "src/$p" |
      grep -vE "[<\"](\.\./)*$p/" || true
  done
}

count() { grep -c . || true; }

echo "tree: $src"
echo "build: $build"
echo "parallel arrays in src/tables: $(parallel_arrays)"
echo "hand-kept indices: $(hand_kept_indices | count)"
hand_kept_indices | sed 's/^/    /'
echo "literal version comparisons outside src/tables/version.h: $(version_literals | count)"
version_literals | sed 's/^/    /'
echo "mutable globals (nm -C --defined-only LIB | awk '\$2 ~ /^[BDbd]\$/', typeinfo and vtables left out; of them in writable sections):"
all_nm=0 all_w=0
for lib in "$build"/src/*/libkvt_*.a; do
  [ -e "$lib" ] || continue
  n=$(data_symbols "$lib" | count)
  w=$(writable_objects "$lib" | count)
  all_nm=$((all_nm + n)) all_w=$((all_w + w))
  printf '    %-22s %3d %3d\n' "$(basename "$lib")" "$n" "$w"
  writable_objects "$lib" | sed 's/^/        /'
done
printf '    %-22s %3d %3d\n' total "$all_nm" "$all_w"
echo "includes of one program's folder from another's: $(program_includes | count)"
program_includes | sed 's/^/    /'
for prog in stncalls stndiff; do
  bin="$build/bin/$prog"
  [ -x "$bin" ] || continue
  echo "screen symbols in $prog: nm $(nm -C "$bin" | grep -cE 'kvt::textwin::|curses' || true)," \
    "ldd ncurses $(ldd "$bin" | grep -c curses || true)"
done
