#!/usr/bin/env bash
# Installs what is missing, builds, starts the demo platform site on 127.0.0.1:18080 and runs
# the client (build/app/Roviza_Mx) against it.
#
#   ./run-client.sh               run the client; the demo site plays the Zelqo platform
#   ./run-client.sh --real-home   use your own HOME (the client installs itself there: desktop
#                                 and start-menu entries, its folders under ~/.local/share)
#   ./run-client.sh --headless    run under a private X server even when a display exists
#   ./run-client.sh --seconds N   how long a headless run lasts (default 90)
#   ./run-client.sh --shots DIR   where a headless run saves its screenshots (default screenshots/)
#
# The screenshots of the README are made by: ./run-client.sh --headless --shots docs/screenshots
#
# By default the client gets a throw-away HOME (build/run-client/home, emptied at each start),
# so a try-out leaves nothing in your own folders.
#
# With a display you log in yourself: user "demo", password "demo" (or what DEMO_SITE_PASSWORD
# says when you set it). Without a display (or with --headless) the client runs on the desktop the
# integration tests run on, started by tests/integration/run_integration.sh: Xvfb with a window
# manager (openbox), a bottom panel (tint2), a compositing manager (xcompmgr), a private session
# bus and a network of its own. There the demo site logs the demo account in by itself and
# scripts/client-tour.sh uses the client, each step once the screen shows what it waits for, and
# saves in the screenshots folder:
#   launcher.png       the launcher with the login form
#   frame.png          the main frame with the game page
#   fullscreen.png     the frame in full screen (F11, and F11 again to leave it)
#   exit-question.png  the question the exit button asks (answered with cancel)
#   overlay.png        the overlay during a cache cleaning (the cache filled first)
# then stops the client. A step that never sees what it waits for is reported, and the run fails.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="${BUILD_DIR:-$root/build}"
real_home=0
headless=0
seconds=90
shots="$root/screenshots"
while [ $# -gt 0 ]; do
  case "$1" in
    --real-home) real_home=1; shift ;;
    --headless) headless=1; shift ;;
    --seconds) seconds="$2"; shift 2 ;;
    --shots) shots="$(mkdir -p "$2" && cd "$2" && pwd)"; shift 2 ;;
    -h|--help) sed -n '2,29p' "$0"; exit 0 ;;
    *) echo "run-client.sh: unknown argument $1" >&2; exit 2 ;;
  esac
done
[ -n "${DISPLAY:-}" ] || headless=1

"$root/scripts/install-deps.sh"
"$root/scripts/build.sh"

client="$build/app/Roviza_Mx"
site="$build/tools/demo_site/demo_site"
if [ ! -x "$client" ]; then
  echo "run-client.sh: the client executable $client was not built; nothing to run." >&2
  exit 1
fi

run="$build/run-client"
mkdir -p "$run"
pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ "$real_home" -eq 0 ]; then
  rm -rf "${run:?}/home"
  export HOME="$run/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME/Desktop"
  echo "run-client.sh: throw-away HOME $HOME"
fi

if [ "$headless" -eq 1 ]; then
  # The desktop the integration tests run on, started by their harness, in a network of its own
  # (the site serves the client's fixed port there, whatever else uses 127.0.0.1:18080).
  clean=$((1 - real_home)) # the pictures clean the client's cache: only in the throw-away HOME
  exec "$root/tests/integration/run_integration.sh" --home "$HOME" --compositor --own-network -- \
    "$root/scripts/client-tour.sh" "$client" "$site" "$run" "$shots" "$seconds" "$clean"
fi

# The client's platform host is a build setting whose default is this port.
"$site" --port 18080 >"$run/site.out" 2>"$run/site.log" &
pids+=($!)
for _ in $(seq 300); do
  grep -q LISTENING "$run/site.out" 2>/dev/null && break
  kill -0 "${pids[-1]}" 2>/dev/null || break
  sleep 0.1
done
if ! grep -q LISTENING "$run/site.out" 2>/dev/null; then
  echo "run-client.sh: the demo site could not start on 127.0.0.1:18080:" >&2
  cat "$run/site.log" >&2
  exit 1
fi
echo "run-client.sh: demo platform site on http://127.0.0.1:18080 (log: $run/site.log)"

echo "run-client.sh: log in as user \"demo\" (password \"demo\" unless DEMO_SITE_PASSWORD says otherwise)"
status=0
if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
  dbus-run-session -- "$client" || status=$?
else
  "$client" || status=$?
fi
echo "run-client.sh: the client ended with status $status"
exit "$status"

