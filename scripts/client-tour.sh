#!/usr/bin/env bash
# The unattended part of ./run-client.sh: on the desktop tests/integration/run_integration.sh has
# started (DISPLAY, a window manager, a panel, a compositor, a session bus, a network of its
# own), starts the demo site that logs in by itself, runs the client, uses the frame as a player
# does and saves the pictures. Every step waits for what it needs to see, within a bound: a step
# whose wait runs out is reported and the run fails, with the client's and the site's logs named.
#
# usage: client-tour.sh CLIENT SITE RUN_DIR SHOTS_DIR SECONDS CLEAN(0|1)
#   CLEAN=1: also the pictures that fill and clean the client's cache (only in a throw-away HOME).
set -euo pipefail
here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
client="$1" site="$2" run="$3" shots="$4" seconds="$5" clean="$6"

pids=()
cleanup() {
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
}
trap cleanup EXIT
trap 'exit 130' INT TERM

start=$(date +%s)
# Whether the client runs and the run has time left: every wait below ends when either does not.
client_pid=""
alive() {
  { [ -z "$client_pid" ] || kill -0 "$client_pid" 2>/dev/null; } && [ $(( $(date +%s) - start )) -lt "$seconds" ]
}
# Waits (at most $1 tenths of a second, and while alive) until the command that follows succeeds.
wait_until() {
  local tenths=$1 tries=0
  shift
  until "$@"; do
    alive && [ "$tries" -lt "$tenths" ] || return 1
    sleep 0.1
    tries=$((tries + 1))
  done
}
failed=()
fail() { echo "run-client.sh: $1" >&2; failed+=("$1"); }

# The demo site on the port the client is built for, in this run's own network. The form stays on
# the screen long enough to be photographed, then the page logs the demo account in.
"$site" --port 18080 --autologin --autologin-ms 6000 >"$run/site.out" 2>"$run/site.log" &
pids+=($!)
site_pid=$!
site_up() { grep -q LISTENING "$run/site.out" 2>/dev/null || ! kill -0 "$site_pid" 2>/dev/null; }
wait_until 300 site_up || true
if ! grep -q LISTENING "$run/site.out" 2>/dev/null; then
  echo "run-client.sh: the demo site could not start on 127.0.0.1:18080:" >&2
  cat "$run/site.log" >&2
  exit 1
fi

# A listener to the client's debug output, which can keep the cleaning worker where it starts.
hold="$run/hold"
rm -rf "$hold"
mkdir -p "$hold"
export MORVANE_DEBUG_LISTENER="$XDG_RUNTIME_DIR/debug.sock"
python3 "$here/debug_hold.py" "$MORVANE_DEBUG_LISTENER" "开始清理" "$hold" 2>"$run/listener.log" &
pids+=($!)
if ! wait_until 100 test -S "$MORVANE_DEBUG_LISTENER"; then
  echo "run-client.sh: the debug listener did not start:" >&2
  cat "$run/listener.log" >&2
  exit 1
fi

mkdir -p "$shots"
rm -f "$shots"/{launcher,frame,fullscreen,exit-question,overlay}.png
echo "run-client.sh: running the client (at most $seconds s); the demo site logs in by itself"
"$client" >"$run/client.log" 2>&1 &
client_pid=$!
pids+=("$client_pid")

# The client's window whose `xwininfo -tree` line matches the pattern ("1600x800" is the
# launcher), named after the client.
client_window() {
  xwininfo -root -tree 2>/dev/null | grep '"《Morvane》微端"' | grep -E "$1" | head -n 1
}
# The exit question: the only window of its size (it has no name of its own).
question_window() {
  xwininfo -root -tree 2>/dev/null | grep -E ' 256x112\+' | head -n 1
}
# The screen position and size of a window, from its line of `xwininfo -tree`: "X Y W H".
window_geometry() {
  grep -oE '[0-9]+x[0-9]+[+-][0-9]+[+-][0-9]+ +[+-][0-9]+[+-][0-9]+' |
    sed -E 's/^([0-9]+)x([0-9]+)[+-][0-9]+[+-][0-9]+ +[+]?(-?[0-9]+)[+]?(-?[0-9]+)$/\3 \4 \1 \2/'
}
found() { [ -n "$("$@")" ]; }
gone() { [ -z "$("$@")" ]; }
# The colour of the screen's pixel at X Y, as "1d2433".
pixel() {
  import -window root -crop "1x1+$1+$2" -depth 8 txt:- 2>/dev/null | grep -oE '#[0-9A-Fa-f]{6}' | head -n 1 |
    tr -d '#' | tr 'A-F' 'a-f'
}
pixel_is() { [ "$(pixel "$1" "$2")" = "$3" ]; }
pixel_is_not() { local p; p="$(pixel "$1" "$2")"; [ -n "$p" ] && [ "$p" != "$3" ]; }
# Clicks a point and puts the pointer back in the corner, out of the pictures.
click_at() { xdotool mousemove "$1" "$2" click 1 mousemove 1 1079; }
# Saves the screen as NAME.png once it is painted: two looks in a row the same (at most 10 s) of
# the screen, or of the part given as WxH+X+Y where the rest moves (the game page animates).
screen_settled() {
  import -window root ${1:+-crop "$1"} -depth 8 rgb:"$run/look.rgb" 2>/dev/null || return 1
  cmp -s "$run/look.rgb" "$run/last.rgb" && return 0
  mv "$run/look.rgb" "$run/last.rgb"
  return 1
}
shoot_settled() {
  rm -f "$run/last.rgb"
  if wait_until 100 screen_settled "${2:-}" && import -window root "$shots/$1.png"; then
    echo "  saved $shots/$1.png"
  else
    fail "the screen did not settle for $1.png"
  fi
}

# The login page's background, and the game page's.
login_background=1d2433
game_background=0b1020

# launcher.png: the launcher with the login form shown, at the form's lower left inside it
# (the form is 986 × 526 at (337, 175) of the 1600 × 800 launcher).
form_shown() {
  local x y w h
  read -r x y w h <<<"$(client_window ' 1600x800\+' | window_geometry)"
  [ -n "${h:-}" ] && pixel_is $((x + 337 + 20)) $((y + 175 + 526 - 20)) "$login_background"
}
if wait_until 600 form_shown; then
  shoot_settled launcher
else
  fail "the launcher never showed the login form"
fi

# frame.png: the frame, maximised at the top left, showing the game page below its title strip.
frame_line() { client_window ' [0-9]+x[0-9]+\+0\+0 '; }
game_shown() { found frame_line && pixel_is 2 31 "$game_background"; }
if wait_until 600 game_shown; then
  read -r fx fy fw _ <<<"$(frame_line | window_geometry)"
  # The title strip and the page's first rows: the page's animation and clock are below them.
  shoot_settled frame "${fw}x50+${fx}+${fy}"
else
  fail "the frame never showed the game page"
fi

# fullscreen.png, exit-question.png and overlay.png: the frame's services as a player uses them,
# the frame's title buttons clicked at their places from its right edge.
frame_services_shots() {
  local x y w h screen
  read -r x y w h <<<"$(frame_line | window_geometry)"
  screen="$(xdpyinfo | awk '/dimensions:/ {print $2}')"
  # F11: full screen, then back.
  xdotool key F11
  full_screen_shown() {
    found client_window " ${screen}\+0\+0 " && pixel_is $((${screen%x*} - 3)) $((${screen#*x} - 3)) "$game_background"
  }
  if wait_until 100 full_screen_shown; then
    # The page's top left, its first line of text: the animation and the clock are below it.
    shoot_settled fullscreen "600x40+0+0"
  else
    fail "F11 did not make the frame full screen"
  fi
  xdotool key F11
  if ! wait_until 100 found client_window " ${w}x${h}\+${x}\+${y} "; then
    fail "F11 again did not give the frame its size back"
    return
  fi
  # The exit button asks first; the question is cancelled.
  click_at $((x + w - 28 + 12)) $((y + 14))
  if wait_until 100 found question_window; then
    local bx by bw bh
    read -r bx by bw bh <<<"$(question_window | window_geometry)"
    shoot_settled exit-question "${bw}x${bh}+${bx}+${by}"
    click_at $((bx + 178)) $((by + 84))
    wait_until 100 gone question_window || fail "cancel did not close the exit question"
  else
    fail "the exit button asked nothing"
  fi
  # The cache cleaning, behind its overlay, its worker kept where it starts on the cache folder
  # until the picture is taken (a full cache, so that the picture shows a cleaning with work).
  local planted="$XDG_CACHE_HOME/morvane/webkit/planted" d
  for d in $(seq 100); do mkdir -p "$planted/d$d" && (cd "$planted/d$d" && touch $(seq -f 'f%g' 1000)); done
  touch "$hold/arm"
  click_at $((x + w - 384 + 12)) $((y + 14))
  # The overlay is one more window on exactly the frame's rectangle, 90 % opaque over the page.
  frame_sized() { xwininfo -root -tree | grep -c " ${w}x${h}+${x}+${y} " || true; }
  overlay_painted() { [ "$(frame_sized)" -ge 2 ] && pixel_is_not $((x + 2)) $((y + 31)) "$game_background"; }
  if wait_until 100 test -e "$hold/held" && wait_until 50 overlay_painted; then
    # Its spinner turns: the picture once the spinner has shown a second look.
    local spinner_x=$((x + (w - 23) / 2 + 11)) spinner_y=$((y + (h - 23) / 2 - 40 + 11)) first
    spinner_look() { import -window root -crop "23x23+$((spinner_x - 11))+$((spinner_y - 11))" -depth 8 rgb:- 2>/dev/null | md5sum; }
    first="$(spinner_look)"
    turned() { [ "$(spinner_look)" != "$first" ]; }
    wait_until 30 turned || true
    import -window root "$shots/overlay.png" && echo "  saved $shots/overlay.png"
  else
    fail "the cleaning showed no overlay over the frame"
  fi
  touch "$hold/release"
}
if [ "$clean" -eq 1 ] && alive && found frame_line; then
  frame_services_shots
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
if [ "${#failed[@]}" -gt 0 ]; then
  echo "run-client.sh: ${#failed[@]} step(s) failed (logs: $run/client.log, $run/site.log)" >&2
  [ "$status" -ne 0 ] || status=1
fi
exit "$status"
