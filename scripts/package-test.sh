#!/usr/bin/env bash
# The Debian package from end to end, as a player meets it (needs root, as CI runs):
#   1. builds it (`cpack -G DEB` in the build folder) and checks it: lintian reports no error and
#      no warning, the menu entry and the AppStream metainfo validate;
#   2. installs it with apt-get, which pulls in its dependencies;
#   3. under the integration driver (private X server, throw-away HOME, a network of its own for
#      the demo site on the client's built-in address) starts the installed client through its
#      menu entry's Exec line and sees the launcher, then the frame (tests/integration/
#      installed_client_test.cpp), and the first start's per-user installation;
#   4. removes the package again and checks that the user's installation and settings are left
#      as they were.
#
# usage: scripts/package-test.sh        (BUILD_DIR: the build folder, default build/)
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build="${BUILD_DIR:-$root/build}"
package=morvane
entry=/usr/share/applications/com.zelqo.Morvane.desktop
metainfo=/usr/share/metainfo/com.zelqo.Morvane.metainfo.xml

# Step 4, inside the driver's world: the client's files in the throw-away HOME outlive the package.
if [ "${1:-}" = --in-session ]; then
  # CI runs as root, who may write the machine-wide hive: the throw-away world keeps that one too.
  export MORVANE_MACHINE_HIVE_DIR="$MORVANE_TEST_WORK/machine-hive"
  mkdir -p "$MORVANE_MACHINE_HIVE_DIR"
  MORVANE_DESKTOP_ENTRY="$entry" "$build/tests/integration/installed_client_test"
  # Everything the first start left for the user, with its checksum.
  user_files() {
    find "$XDG_DATA_HOME/Zelqomorvane" "$XDG_DATA_HOME/applications" "$XDG_DATA_HOME/icons" "$HOME/Desktop" \
         "$XDG_CONFIG_HOME/morvane-registry" -type f -print0 | sort -z | xargs -0 md5sum
  }
  before="$(user_files)"
  grep -q "systemset.ini" <<<"$before" || { echo "package-test: no per-user settings file" >&2; exit 1; }
  grep -q "user.reg" <<<"$before" || { echo "package-test: no per-user registry hive" >&2; exit 1; }
  DEBIAN_FRONTEND=noninteractive apt-get remove -y -q "$package" >/dev/null
  if [ -e /usr/games/Roviza_Mx ]; then
    echo "package-test: /usr/games/Roviza_Mx is still there after the removal" >&2
    exit 1
  fi
  after="$(user_files)"
  if [ "$before" != "$after" ]; then
    echo "package-test: removing the package changed the user's files:" >&2
    diff <(echo "$before") <(echo "$after") >&2 || true
    exit 1
  fi
  echo "package-test: the per-user installation and settings stay after the removal ($(wc -l <<<"$after") files)"
  exit 0
fi

if [ "$(id -u)" -ne 0 ]; then
  echo "package-test: installs a package, so it runs as root" >&2
  exit 1
fi
for tool in cpack lintian appstreamcli desktop-file-validate; do
  command -v "$tool" >/dev/null || { echo "package-test: $tool is missing (scripts/install-deps.sh)" >&2; exit 1; }
done
cmake --build "$build" --target Roviza_Mx package_files installed_client_test demo_site -j"$(nproc)" >/dev/null

# 1. Build and check.
rm -f "$build"/${package}_*.deb
(cd "$build" && cpack -G DEB >/dev/null)
deb="$(ls "$build"/${package}_*.deb)"
echo "package-test: built $deb"
lintian --fail-on error,warning "$deb"
echo "package-test: lintian: no error, no warning"

# 2. Install, with the dependencies from the archive. A package left by an earlier run goes first,
# so that this run installs its own.
export DEBIAN_FRONTEND=noninteractive
if dpkg -s "$package" >/dev/null 2>&1; then
  apt-get remove -y -q "$package" >/dev/null
fi
removed=0
remove_package() {
  [ "$removed" -eq 1 ] || apt-get remove -y -q "$package" >/dev/null 2>&1 || true
}
trap remove_package EXIT
apt-get install -y -q "$deb" >/dev/null
desktop-file-validate "$entry"
appstreamcli validate --no-net "$metainfo" >/dev/null
echo "package-test: installed; $entry and $metainfo validate"

# 3 and 4.
"$root/tests/integration/run_integration.sh" --own-network -- env BUILD_DIR="$build" MORVANE_BINARY_DIR="$build" \
  "$root/scripts/package-test.sh" --in-session
removed=1
if dpkg -s "$package" >/dev/null 2>&1; then
  echo "package-test: the package is still installed" >&2
  exit 1
fi
echo "package-test: passed"
