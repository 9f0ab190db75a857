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
# says when you set it). Without a display (or with --headless) the client runs under Xvfb with
# a window manager (openbox), a bottom panel (tint2), a compositing manager (xcompmgr) and a
# private session bus, the demo site logs the demo account in by itself, and the script saves in
# the screenshots folder:
#   launcher.png       the launcher with the login form
#   frame.png          the main frame with the game page
#   fullscreen.png     the frame in full screen (F11, and F11 again to leave it)
#   exit-question.png  the question the exit button asks (answered with cancel)
#   overlay.png        the overlay during a cache cleaning (the cache filled first)
# then stops the client.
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
    -h|--help) sed -n '2,27p' "$0"; exit 0 ;;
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
  rm -rf "$run/home"
  export HOME="$run/home"
  export XDG_DATA_HOME="$HOME/.local/share" XDG_CONFIG_HOME="$HOME/.config" XDG_CACHE_HOME="$HOME/.cache"
  mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME/Desktop"
  echo "run-client.sh: throw-away HOME $HOME"
fi

if [ "$headless" -eq 1 ]; then
  rm -f "$run/displayfd"
  mkfifo "$run/displayfd"
  Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$run/displayfd" >"$run/xvfb.log" 2>&1 &
  pids+=($!)
  read -r -t 30 display <"$run/displayfd" || { echo "run-client.sh: Xvfb did not start" >&2; cat "$run/xvfb.log" >&2; exit 1; }
  export DISPLAY=":$display"
  unset WAYLAND_DISPLAY
  export NO_AT_BRIDGE=1
  echo "run-client.sh: private X server on $DISPLAY"
  # A desktop as users have one: a window manager and a panel along the bottom edge.
  openbox --sm-disable >"$run/openbox.log" 2>&1 &
  pids+=($!)
  tint2 -c "$root/tests/integration/desktop/tint2rc" >"$run/tint2.log" 2>&1 &
  pids+=($!)
  # A compositing manager, as desktops have one: translucent windows (the cache overlay) show so.
  xcompmgr >"$run/xcompmgr.log" 2>&1 &
  pids+=($!)
  for _ in $(seq 100); do
    xprop -root _NET_WORKAREA 2>/dev/null | grep -q '= 0, 0, 1920, 1040' && break
    sleep 0.1
  done
fi

# The client's platform host is a build setting whose default is this port.
site_args=(--port 18080)
# Unattended: the form stays on the screen long enough to be photographed, then logs in.
[ "$headless" -eq 1 ] && site_args+=(--autologin --autologin-ms 6000)
"$site" "${site_args[@]}" >"$run/site.out" 2>"$run/site.log" &
pids+=($!)
for _ in $(seq 50); do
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

if [ "$headless" -eq 0 ]; then
  echo "run-client.sh: log in as user \"demo\" (password \"demo\" unless DEMO_SITE_PASSWORD says otherwise)"
  status=0
  if [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ]; then
    dbus-run-session -- "$client" || status=$?
  else
    "$client" || status=$?
  fi
  echo "run-client.sh: the client ended with status $status"
  exit "$status"
fi

mkdir -p "$shots"
rm -f "$shots"/{launcher,frame,fullscreen,exit-question,overlay}.png
echo "run-client.sh: running the client (at most $seconds s); the demo site logs in by itself"
dbus-run-session -- "$client" >"$run/client.log" 2>&1 &
client_pid=$!
pids+=("$client_pid")
start=$(date +%s)
# The client's mapped window of the given size ("1600x800" is the launcher), named after the client.
client_window() {
  xwininfo -root -tree 2>/dev/null | grep '"《Morvane》微端"' | grep -E "$1" | head -n 1
}
# The exit question: the only window of its size (it has no name of its own).
question_window() {
  xwininfo -root -tree 2>/dev/null | grep -E ' 256x112\+' | head -n 1
}
alive() { kill -0 "$client_pid" 2>/dev/null && [ $(( $(date +%s) - start )) -lt "$seconds" ]; }
# The screen position and size of a window, from its line of `xwininfo -tree`: "X Y W H".
window_geometry() {
  grep -oE '[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+ +[+-][0-9]+[+-][0-9]+' |
    sed -E 's/^([0-9]+)x([0-9]+)[+-][0-9]+[+-][0-9]+ +[+]?(-?[0-9]+)[+]?(-?[0-9]+)$/\3 \4 \1 \2/'
}
# Clicks a point and puts the pointer back in the corner, out of the pictures.
click_at() { xdotool mousemove "$1" "$2" click 1 mousemove 1 1079; }
# Waits (at most $1 tenths of a second) until the command that follows finds its window.
wait_window() {
  local tenths=$1 tries=0
  shift
  while alive && [ -z "$("$@")" ] && [ "$tries" -lt "$tenths" ]; do sleep 0.1; tries=$((tries + 1)); done
  [ -n "$("$@")" ]
}
# fullscreen.png, exit-question.png and overlay.png: the frame's services as a player uses them,
# the frame's title buttons clicked at their places from its right edge.
frame_services_shots() {
  local x y w h
  read -r x y w h <<<"$(client_window ' [0-9]+x[0-9]+\+0\+0 ' | window_geometry)"
  [ -n "${h:-}" ] || return 0
  # F11: full screen and back.
  xdotool key F11
  if wait_window 50 client_window " $(xdpyinfo | awk '/dimensions:/ {print $2}')\+"; then
    sleep 2
    import -window root "$shots/fullscreen.png" && echo "  saved $shots/fullscreen.png"
  fi
  xdotool key F11
  wait_window 50 client_window " ${w}x${h}\+" || return 0
  sleep 1
  # The exit button asks first; the question is cancelled.
  click_at $((x + w - 28 + 12)) $((y + 14))
  if wait_window 50 question_window; then
    sleep 1
    import -window root "$shots/exit-question.png" && echo "  saved $shots/exit-question.png"
    local bx by bw bh
    read -r bx by bw bh <<<"$(question_window | window_geometry)"
    click_at $((bx + 178)) $((by + 84))
    sleep 1
  fi
  # The cache cleaning, behind its overlay; a full cache keeps it busy long enough to be seen.
  local planted="$XDG_CACHE_HOME/morvane/webkit/planted"
  for d in $(seq 100); do mkdir -p "$planted/d$d" && (cd "$planted/d$d" && touch $(seq -f 'f%g' 1000)); done
  # The overlay is one more window on exactly the frame's rectangle.
  frame_sized() { xwininfo -root -tree | grep -c " ${w}x${h}+${x}+${y} "; }
  local before tries=0
  before=$(frame_sized)
  click_at $((x + w - 384 + 12)) $((y + 14))
  while alive && [ "$(frame_sized)" -le "$before" ] && [ "$tries" -lt 50 ]; do
    sleep 0.1; tries=$((tries + 1))
  done
  if [ "$(frame_sized)" -gt "$before" ]; then
    sleep 0.2 # its first picture
    import -window root "$shots/overlay.png" && echo "  saved $shots/overlay.png"
  fi
}
# launcher.png: once the login page has loaded and been painted.
while alive && ! grep -q 'GET /pc_game_morvane.php' "$run/site.log"; do sleep 0.2; done
sleep 4
if alive && [ -n "$(client_window ' 1600x800\+')" ]; then
  import -window root "$shots/launcher.png" && echo "  saved $shots/launcher.png"
fi
# frame.png: once the game page has been asked for and drawn.
while alive && ! grep -q 'GET /play.php' "$run/site.log"; do sleep 0.2; done
sleep 4
if alive && [ -n "$(client_window ' [0-9]+x[0-9]+\+0\+0 ')" ]; then
  import -window root "$shots/frame.png" && echo "  saved $shots/frame.png"
  # Only in the throw-away HOME: the pictures clean the client's cache and fill it first.
  [ "$real_home" -eq 0 ] && frame_services_shots
fi
if kill -0 "$client_pid" 2>/dev/null; then
  echo "run-client.sh: stopping the client"
  kill "$client_pid" 2>/dev/null || true
  status=0
else
  status=0
  wait "$client_pid" || status=$?
  echo "run-client.sh: the client ended by itself with status $status (log: $run/client.log)"
fi
echo "run-client.sh: what the demo site saw:"
grep -E 'login|play.php|pc_game_morvane' "$run/site.log" | sed 's/^/  /' || echo "  (no login traffic)"
echo "run-client.sh: screenshots in $shots"
exit "$status"
