#!/usr/bin/env bash
# The Debian package: cpack builds it from the build folder of the given binary; it must hold the
# program, the menu entry and the icon and nothing else, depend on the Qt 6 libraries it links,
# be installable here (apt's simulation), and the program unpacked from it must start on Xvfb and
# end when its main window is closed.
# Usage: package.sh <path of the hurtohraf binary>
set -euo pipefail

program=$(realpath "$1")
build=$(dirname "$program")
here=$(cd "$(dirname "$0")" && pwd)
# shellcheck source=x11_session.bash
source "$here/x11_session.bash"

work=$(mktemp -d)
trap 'stop_session; rm -rf "$work"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$work/out" >"$work/cpack.log" 2>&1 || {
  cat "$work/cpack.log" >&2
  fail "cpack could not build the package"
}
debs=("$work"/out/*.deb)
((${#debs[@]} == 1)) && [ -f "${debs[0]}" ] || fail "cpack made no single .deb: ${debs[*]}"
deb=${debs[0]}

[ "$(dpkg-deb -f "$deb" Package)" = hurtohraf ] || fail "the package is not named hurtohraf"

# Run-time dependencies: the libraries the program links, and the font its layout is made for.
depends=$(dpkg-deb -f "$deb" Depends)
for package in libqt6widgets6 libqt6gui6 libqt6core6 libstdc++6 libc6 fonts-dejavu-core; do
  [[ ", $depends," == *", $package "* || ", $depends," == *", $package,"* ]] ||
    fail "the package does not depend on $package (Depends: $depends)"
done
# Every library the program links directly must come from a dependency.
while read -r library; do
  path=$(ldd "$program" | awk -v name="$library" '$1 == name {print $3}')
  # dpkg knows a library by the path it was unpacked to, /lib or /usr/lib.
  owner=$( (dpkg -S "$path" || dpkg -S "$(readlink -f "$path")") 2>/dev/null | head -n 1 | cut -d: -f1) || true
  [ -n "$owner" ] || fail "no Debian package holds $library"
  [[ ", $depends," == *", $owner "* || ", $depends," == *", $owner,"* ]] ||
    fail "the program links $library from $owner, which the package does not depend on"
done < <(readelf -d "$program" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')

# Contents: the program, the menu entry and the icon, under /usr.
expected_files=$(printf '%s\n' ./usr/bin/hurtohraf ./usr/share/applications/hurtohraf.desktop \
  ./usr/share/icons/hicolor/scalable/apps/hurtohraf.svg)
files=$(dpkg-deb -c "$deb" | awk '$1 !~ /^d/ {print $6}' | sort)
[ "$files" = "$expected_files" ] || fail "the package holds other files than expected:
$files"

dpkg-deb -x "$deb" "$work/root"
desktop=$work/root/usr/share/applications/hurtohraf.desktop
# Errors and warnings fail; a hint (Education and Science are both main categories) does not.
validation=$(desktop-file-validate "$desktop" 2>&1) || fail "the desktop entry is not valid: $validation"
grep -v ': hint: ' <<<"$validation" | grep -q . && fail "the desktop entry has warnings: $validation"
for line in 'Name=Гуртограф' 'Exec=hurtohraf' 'Icon=hurtohraf' 'Categories=Education;Science;' 'Terminal=false'; do
  grep -qxF "$line" "$desktop" || fail "the desktop entry lacks the line $line"
done
grep -q '^Comment=[^[:space:]]' "$desktop" || fail "the desktop entry has no comment"
python3 -c 'import sys, xml.etree.ElementTree as t; r = t.parse(sys.argv[1]).getroot()
sys.exit(r.tag != "{http://www.w3.org/2000/svg}svg")' \
  "$work/root/usr/share/icons/hicolor/scalable/apps/hurtohraf.svg" || fail "the icon is not an SVG picture"
if readelf -d "$work/root/usr/bin/hurtohraf" | grep -qE 'RPATH|RUNPATH'; then
  fail "the installed program still looks for libraries in the build folder"
fi

# Installable here: apt resolves the dependencies without installing anything.
apt-get --simulate install "$deb" >"$work/apt.log" 2>&1 || {
  cat "$work/apt.log" >&2
  fail "apt cannot install the package"
}
grep -q '^Inst hurtohraf ' "$work/apt.log" || fail "apt would not install the package"

# The unpacked program starts, shows its main window and ends when it is closed.
mkdir -p "$work/home" "$work/runtime"
chmod 700 "$work/runtime"
start_xvfb "$work"
start_program "$work/program.log" env HOME="$work/home" XDG_RUNTIME_DIR="$work/runtime" \
  LC_ALL=uk_UA.UTF-8 "$work/root/usr/bin/hurtohraf"
main=$(wait_window "Гуртограф")
close_window "$main"
wait_program_end
((PROGRAM_STATUS == 0)) || fail "the unpacked program ended with status $PROGRAM_STATUS"
echo "PASS: $(basename "$deb") ($(dpkg-deb -f "$deb" Installed-Size) KiB installed), Depends: $depends"
