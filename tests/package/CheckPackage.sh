#!/usr/bin/env bash
# The install and the Debian package: `cmake --install` puts every file in its standard place,
# cpack packs the same files, the package depends on the Debian package of every library its
# programs link, and the programs run from the unpacked package.
#   CheckPackage.sh BUILD_DIR WORK_DIR SAMPLE_GENERATOR
set -euo pipefail
build="$1"
work="$2"
make_samples="$3"
rm -rf "$work"
mkdir -p "$work"

fail() { echo "FAIL: $*" >&2; exit 1; }

expected=(
  bin/orvane
  bin/orvane-snapshot
  bin/orvane-thumbnailer
  share/applications/orvane.desktop
  share/thumbnailers/orvane.thumbnailer
  share/man/man1/orvane.1
  share/icons/hicolor/48x48/apps/orvane.png
  share/icons/hicolor/256x256/apps/orvane.png
)

# The install.
cmake --install "$build" --prefix "$work/root" >"$work/install.log" 2>&1 ||
  fail "cmake --install failed: $(cat "$work/install.log")"
for file in "${expected[@]}"; do
  [[ -s "$work/root/$file" ]] || fail "cmake --install left out $file"
done
grep -qx 'Exec=orvane-thumbnailer -s %s %i %o' "$work/root/share/thumbnailers/orvane.thumbnailer" ||
  fail "the thumbnailer entry does not run orvane-thumbnailer"
grep -qx 'MimeType=image/tiff;' "$work/root/share/thumbnailers/orvane.thumbnailer" ||
  fail "the thumbnailer entry is not for image/tiff"
version=$(sed -n 's/^orvane-thumbnailer \([0-9.]*\)$/\1/p' <<<"$("$work/root/bin/orvane-thumbnailer" --version)")
grep -q "^\.TH ORVANE 1 .*\"Orvane $version\"" "$work/root/share/man/man1/orvane.1" ||
  fail "the man page does not carry the version $version"

# The package.
(cd "$build" && cpack -G DEB -B "$work/deb" >"$work/cpack.log" 2>&1) ||
  fail "cpack failed: $(cat "$work/cpack.log")"
deb=$(ls "$work"/deb/orvane_*.deb)
contents=$(dpkg-deb --contents "$deb")
for file in "${expected[@]}"; do
  grep -q " \./usr/$file\$" <<<"$contents" || fail "the package holds no /usr/$file"
done
depends=$(dpkg-deb --field "$deb" Depends)
info=$(dpkg-deb --info "$deb")
grep -q "Depends: $depends" <<<"$info" || fail "dpkg-deb --info shows no Depends"
declare -A listed=()
IFS=',' read -ra entries <<<"$depends"
for entry in "${entries[@]}"; do
  name=$(sed 's/^ *//; s/[ (].*//' <<<"$entry")
  listed[$name]=1
done
for package in fonts-wine qt6-qpa-plugins libtiff6 libqt6widgets6; do
  [[ -n "${listed[$package]:-}" ]] || fail "the package does not depend on $package"
done
# Every dependency names a Debian package apt can install here, at a version the package accepts
# (the set-up installed them all): apt would install the package (simulated, nothing changes).
apt-get install --simulate --no-install-recommends "$deb" >"$work/apt.log" 2>&1 ||
  fail "apt would not install the package: $(cat "$work/apt.log")"

# Every library a program of the package links directly comes from a package it depends on.
dpkg-deb -x "$deb" "$work/unpacked"
for program in orvane orvane-snapshot orvane-thumbnailer; do
  binary="$work/unpacked/usr/bin/$program"
  [[ -x "$binary" ]] || fail "$program is not an executable in the package"
  while read -r library; do
    # The library the loader finds, named by its folder so that another architecture's copy
    # (/lib32/libm.so.6) does not answer.
    found=$(ldd "$binary" |
            awk -v l="$library" '{ n = $1; sub(".*/", "", n) } n == l { print ($2 == "=>") ? $3 : $1 }')
    [[ -n "$found" ]] || fail "$program links $library, which the loader does not find"
    owner=$(dpkg -S "*/$(basename "$(dirname "$found")")/$library" 2>/dev/null |
            head -n 1 | cut -d: -f1) || true
    [[ -n "$owner" ]] || fail "no Debian package holds $library, which $program links"
    [[ -n "${listed[$owner]:-}" ]] || fail "$program links $library of $owner, not a dependency"
  done < <(readelf -d "$binary" | sed -n 's/.*(NEEDED).*\[\(.*\)\]/\1/p')
done

# The programs run from the package.
bin="$work/unpacked/usr/bin"
QT_QPA_PLATFORM=offscreen "$bin/orvane" --version | grep -q '^Orvane ' || fail "orvane --version"
"$make_samples" "$work/samples" >/dev/null
"$bin/orvane-thumbnailer" -s 128 "$work/samples/relief16.tif" "$work/relief16.png" ||
  fail "the packaged thumbnailer failed"
[[ $(head -c 8 "$work/relief16.png" | od -An -tx1 | tr -d ' \n') == 89504e470d0a1a0a ]] ||
  fail "the packaged thumbnailer wrote no PNG"
QT_QPA_PLATFORM=xcb "$bin/orvane-snapshot" --no-timings --json "$work/report.json" \
  "$work/samples/relief16.tif" || fail "the packaged orvane-snapshot failed"
grep -q '"opened": true' "$work/report.json" || fail "the packaged orvane-snapshot opened nothing"
echo "package: $(basename "$deb"), $(wc -l <<<"$contents") entries; Depends: $depends"
