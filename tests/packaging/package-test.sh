#!/usr/bin/env bash
# Builds the Debian package from a build folder, checks it with dpkg-deb and lintian, unpacks it
# into a scratch root and runs the game from there: the installed tree must stand on its own.
# Usage: package-test.sh BUILD_DIR game|game-and-board
set -euo pipefail
build=$(cd "$1" && pwd)
contents=$2
scratch=$(mktemp -d /tmp/kestravel-package-XXXXXX)
trap 'rm -rf "$scratch"' EXIT

cpack --config "$build/CPackConfig.cmake" -B "$scratch/out" >"$scratch/cpack.log" 2>&1 || { cat "$scratch/cpack.log"; exit 1; }
deb=$(ls "$scratch"/out/kestravel_*.deb)
echo "package: $(basename "$deb")"

dpkg-deb -c "$deb" | awk '{print $6}' | sed 's|^\./|/|' >"$scratch/contents"
for path in /usr/games/kestravel /usr/share/kestravel/scenes/build.json /usr/share/kestravel/scenes/level1.json \
    /usr/share/kestravel/scenes/JungleTerrain-heights.png /usr/share/kestravel/scenes/JungleTerrain-weights.png \
    /usr/share/kestravel/scenes/SnowTerrain-heights.png /usr/share/kestravel/scenes/SnowTerrain-weights.png \
    /usr/share/applications/org.kestravel.Kestravel.desktop /usr/share/metainfo/org.kestravel.Kestravel.metainfo.xml \
    /usr/share/icons/hicolor/scalable/apps/kestravel.svg /usr/share/icons/hicolor/64x64/apps/kestravel.png \
    /usr/share/icons/hicolor/128x128/apps/kestravel.png /usr/share/icons/hicolor/256x256/apps/kestravel.png \
    /usr/share/man/man6/kestravel.6.gz /usr/share/doc/kestravel/copyright /usr/share/doc/kestravel/changelog.gz; do
  grep -qx "$path" "$scratch/contents" || { echo "missing from the package: $path"; exit 1; }
done
if [ "$contents" = game-and-board ]; then
  for path in /usr/bin/kestravel-board /usr/share/man/man8/kestravel-board.8.gz /usr/lib/systemd/system/kestravel-board.service; do
    grep -qx "$path" "$scratch/contents" || { echo "missing from the package: $path"; exit 1; }
  done
fi
# Nothing runs at install time, so the board's unit stays disabled until an admin enables it.
if dpkg-deb --ctrl-tarfile "$deb" | tar -t | grep -Eq 'preinst|postinst|prerm|postrm'; then
  echo "the package has maintainer scripts"; exit 1
fi
if grep -q "$build\|$(dirname "$build")" <(dpkg-deb -c "$deb"); then
  echo "the package holds a path of the build tree"; exit 1
fi

depends=$(dpkg-deb -f "$deb" Depends)
echo "depends: $depends"
for lib in libsdl2 libsqlite3 libcurl; do
  grep -q "$lib" <<<"$depends" || { echo "run-time dependency on $lib not declared"; exit 1; }
done

# lintian: no errors (warnings are listed for the reader).
lintian --tag-display-limit 0 "$deb" >"$scratch/lintian.log" 2>&1 || true
cat "$scratch/lintian.log"
if grep -q '^E:' "$scratch/lintian.log"; then echo "lintian found errors"; exit 1; fi

root="$scratch/root"
dpkg-deb -x "$deb" "$root"
desktop-file-validate "$root/usr/share/applications/org.kestravel.Kestravel.desktop"
appstreamcli validate --no-net "$root/usr/share/metainfo/org.kestravel.Kestravel.metainfo.xml"
unit="$root/usr/lib/systemd/system/kestravel-board.service"
if [ -f "$unit" ]; then
  exec_start=$(sed -n 's/^ExecStart=\([^ ]*\).*/\1/p' "$unit")
  [ -x "$root$exec_start" ] || { echo "the unit starts $exec_start, which the package lacks"; exit 1; }
  for line in DynamicUser=yes StateDirectory=kestravel-board; do
    grep -qx "$line" "$unit" || { echo "the unit lacks $line"; exit 1; }
  done
fi

# The installed game, away from the build tree and with no scenes folder given.
cd "$scratch"
unset KESTRAVEL_SCENES_DIR
version=$("$root/usr/games/kestravel" --version)
echo "$version"
grep -Eq '^kestravel [0-9]+\.[0-9]+\.[0-9]+ \(git [^)]+\)$' <<<"$version" || { echo "unexpected --version: $version"; exit 1; }
"$root/usr/games/kestravel" --headless --frames 10 --data-dir "$scratch/data" >"$scratch/out.txt"
cat "$scratch/out.txt"
[ "$(cat "$scratch/out.txt")" = "scene splash (index 0) at frame 1, 0.02 s" ] || { echo "unexpected headless output"; exit 1; }
[ -f "$scratch/data/kestravel.log" ] || { echo "no log file in the data folder"; exit 1; }
# The level scene loads from the installed folder, the terrains' images beside it included.
level=$(printf '%s\n' '{"cmd": "load", "scene": "Level1"}' | "$root/usr/games/kestravel" --headless --drive --data-dir "$scratch/data")
grep -q '"ok":true' <<<"$level" || { echo "the installed level scene does not load: $level"; exit 1; }
echo "package test passed"
