#!/usr/bin/env bash
# Makes the Debian package in a build directory and checks it: what it holds,
# that every library the programs load belongs to a package it declares, and
# that both programs, the man page and the completion work from it. The
# package is unpacked into a temporary folder, never installed.
set -euo pipefail
# (No reader in a pipe below stops early: with pipefail, a writer ended by
# SIGPIPE would fail the script.)

build=${1:?usage: package_test.sh BUILD_DIR}
build=$(cd "$build" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

(cd "$build" && cpack -G DEB >/dev/null)
deb=$(ls -t "$build"/vocabulor_*.deb | sed -n 1p)
echo "package: $deb"

# What it holds.
contents=$(dpkg-deb -c "$deb")
for path in ./usr/bin/vocabulor ./usr/bin/vocabulor-cli ./usr/share/applications/vocabulor.desktop \
            ./usr/share/pixmaps/vocabulor.xpm ./usr/share/man/man1/vocabulor-cli.1 \
            ./usr/share/bash-completion/completions/vocabulor-cli; do
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path"; exit 1; }
done

# Every shared library the programs need comes from a declared dependency.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
dpkg-deb -x "$deb" "$work/root"
for program in vocabulor vocabulor-cli; do
  for lib in $(objdump -p "$work/root/usr/bin/$program" | awk '/NEEDED/ {print $2}'); do
    path=$(ldconfig -p | awk -v l="$lib" '$1 == l && found == "" {found = $NF} END {print found}')
    owner=""
    # With a merged /usr a library is listed under one of its two paths.
    for candidate in "$path" "$(readlink -f "$path")" "${path#/usr}" "$(readlink -f "$path" | sed 's|^/usr||')"; do
      owner=$(dpkg -S "$candidate" 2>/dev/null | sed -n 1p | cut -d: -f1 || true)
      [ -n "$owner" ] && break
    done
    tr ',' '\n' <<<"$depends" | awk '{print $1}' | grep -xF "$owner" >/dev/null ||
      { echo "$program needs $lib from $owner, which the package does not declare"; exit 1; }
  done
done

# Both programs run as packaged, from the unpacked tree; a library the
# package carried would be found beside them.
bin="$work/root/usr/bin"
export LD_LIBRARY_PATH="$work/root/usr/lib:$work/root/usr/lib/x86_64-linux-gnu${LD_LIBRARY_PATH:+:$LD_LIBRARY_PATH}"
printf 'The cat saw the Elephant and the elephant saw the cat.' > "$work/source.txt"
[ "$("$bin/vocabulor-cli" --lf "$work/source.txt" -)" = $'Elephant\nelephant' ] ||
  { echo "vocabulor-cli from the package gave a wrong list"; exit 1; }
# The dialog: still up after two seconds on a virtual screen, then ended.
status=0
HOME="$work" XDG_RUNTIME_DIR="$work" NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" bash -c \
  "\"$bin/vocabulor\" & p=\$!; sleep 2; kill -0 \$p || exit 1; kill \$p; wait \$p; exit 0" ||
  status=$?
[ "$status" -eq 0 ] || { echo "the dialog from the package did not stay up"; exit 1; }
# The man page has a name line; the completion registers itself.
grep -q '^\.SH NAME' "$work/root/usr/share/man/man1/vocabulor-cli.1" ||
  { echo "the packaged man page has no NAME section"; exit 1; }
bash -c "source '$work/root/usr/share/bash-completion/completions/vocabulor-cli' &&
         complete -p vocabulor-cli" >/dev/null ||
  { echo "the packaged completion does not register for vocabulor-cli"; exit 1; }
echo "package test passed"
