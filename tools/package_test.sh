#!/usr/bin/env bash
# Makes the Debian package in a build directory and checks it: lintian finds
# no error and no warning, it holds what the build made (the dialog, its
# desktop entry and icons only when the build has the dialog), every library
# the programs load belongs to a package it declares, and the programs, the
# man pages and the completion work from it. The package is unpacked into a
# temporary folder, never installed.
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

# Debian's own checks: an error or a warning fails the test; the
# informational tags are shown.
command -v lintian >/dev/null || { echo "no lintian to check the package with"; exit 1; }
lintian --fail-on error,warning --display-info "$deb" ||
  { echo "lintian found errors or warnings in the package (see above)"; exit 1; }
echo "lintian: no errors, no warnings"

# What it holds, with the dialog when the build made it.
dialog=no
grep -qx 'VOCABULOR_GUI:BOOL=ON' "$build/CMakeCache.txt" && dialog=yes
expected=(./usr/bin/vocabulor-cli ./usr/share/man/man1/vocabulor-cli.1.gz
          ./usr/share/bash-completion/completions/vocabulor-cli
          ./usr/share/doc/vocabulor/copyright ./usr/share/doc/vocabulor/changelog.gz)
if [ "$dialog" = yes ]; then
  expected+=(./usr/bin/vocabulor ./usr/share/man/man1/vocabulor.1.gz
             ./usr/share/applications/vocabulor.desktop
             ./usr/share/icons/hicolor/scalable/apps/vocabulor.svg)
  for size in 16 22 24 32 48 64 128 256; do
    expected+=("./usr/share/icons/hicolor/${size}x$size/apps/vocabulor.png")
  done
fi
contents=$(dpkg-deb -c "$deb")
for path in "${expected[@]}"; do
  grep -q " $path\$" <<<"$contents" || { echo "missing from the package: $path"; exit 1; }
done
if [ "$dialog" = no ] && grep -q ' ./usr/bin/vocabulor$' <<<"$contents"; then
  echo "a build without the dialog packaged one"; exit 1
fi
# The description speaks of the dialog exactly when the package holds it.
description=$(dpkg-deb -f "$deb" Description)
if grep -qi dialog <<<"$description"; then described=yes; else described=no; fi
[ "$described" = "$dialog" ] ||
  { echo "the description (dialog: $described) does not match the package (dialog: $dialog)"; exit 1; }

# Every shared library the programs need comes from a declared dependency.
depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
dpkg-deb -x "$deb" "$work/root"
programs=(vocabulor-cli)
[ "$dialog" = yes ] && programs+=(vocabulor)
for program in "${programs[@]}"; do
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
if [ "$dialog" = yes ]; then
  status=0
  HOME="$work" XDG_RUNTIME_DIR="$work" NO_AT_BRIDGE=1 xvfb-run -a -s "-screen 0 1024x768x24" bash -c \
    "\"$bin/vocabulor\" & p=\$!; sleep 2; kill -0 \$p || exit 1; kill \$p; wait \$p; exit 0" ||
    status=$?
  [ "$status" -eq 0 ] || { echo "the dialog from the package did not stay up"; exit 1; }
fi
# Each man page has a name line (lintian has read them with man).
for page in "$work"/root/usr/share/man/man1/*.1.gz; do
  gzip -dc "$page" | grep -q '^\.SH NAME' || { echo "$page has no NAME section"; exit 1; }
done
# The changelog's latest entry is this version.
gzip -dc "$work/root/usr/share/doc/vocabulor/changelog.gz" > "$work/changelog"
version=$(dpkg-deb -f "$deb" Version)
[ "$(dpkg-parsechangelog -l "$work/changelog" -S Version)" = "$version" ] ||
  { echo "the changelog's latest entry is not version $version"; exit 1; }
# The icons are PNGs of the size their folder names (width and height from
# the IHDR chunk).
for icon in "$work"/root/usr/share/icons/hicolor/*x*/apps/vocabulor.png; do
  [ -e "$icon" ] || break
  size=$(basename "$(dirname "$(dirname "$icon")")")
  read -r -a ihdr < <(od -An -tu1 -j16 -N8 "$icon")
  width=$(( (ihdr[0] << 24) + (ihdr[1] << 16) + (ihdr[2] << 8) + ihdr[3] ))
  height=$(( (ihdr[4] << 24) + (ihdr[5] << 16) + (ihdr[6] << 8) + ihdr[7] ))
  [ "${width}x$height" = "$size" ] || { echo "$icon is ${width}x$height"; exit 1; }
done
# The completion registers itself.
bash -c "source '$work/root/usr/share/bash-completion/completions/vocabulor-cli' &&
         complete -p vocabulor-cli" >/dev/null ||
  { echo "the packaged completion does not register for vocabulor-cli"; exit 1; }
echo "package test passed"
