#!/usr/bin/env bash
# Installs the build into a fresh prefix and checks what a player's system gets: the program in
# bin, the content in share/quillo (which the installed program finds with no flag or variable),
# the desktop entry and the icon in the freedesktop places, and a version line naming the commit.
#   install_check.sh BUILD_DIR
set -euo pipefail
build="$1"
prefix="$(mktemp -d)"
trap 'rm -rf "$prefix"' EXIT
fail() { echo "install check: $*" >&2; exit 1; }

cmake --install "$build" --prefix "$prefix" >/dev/null

for f in bin/quillo share/quillo/setup.json share/applications/quillo.desktop \
         share/icons/hicolor/scalable/apps/quillo.svg; do
  [[ -e "$prefix/$f" ]] || fail "missing $prefix/$f"
done
[[ -x "$prefix/bin/quillo" ]] || fail "$prefix/bin/quillo is not executable"
grep -q '^Exec=quillo' "$prefix/share/applications/quillo.desktop" || fail "the desktop entry does not start quillo"
grep -q '^Icon=quillo$' "$prefix/share/applications/quillo.desktop" || fail "the desktop entry names no quillo icon"

# Away from the source tree, with nothing pointing at the content.
cd /
unset QUILLO_CONTENT
version="$("$prefix/bin/quillo" --version)"
[[ "$version" =~ ^quillo\ [0-9]+\.[0-9]+\.[0-9]+\ \(commit\ [0-9a-f]{7,}(-modified)?\)$ ]] ||
  fail "unexpected version line: '$version'"

check="$("$prefix/bin/quillo" content check)" || fail "content check failed: $check"
[[ "$check" == *"OK in $prefix/bin/../share/quillo"* || "$check" == *"OK in $prefix/share/quillo"* ]] ||
  fail "the installed program did not use its own content: $check"
echo "install check: $version; $check"
