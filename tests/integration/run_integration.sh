#!/usr/bin/env bash
# Runs one integration test in a world of its own, so that tests can run in parallel and never
# touch the user's files:
#   - a throw-away HOME with its own XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME and
#     XDG_RUNTIME_DIR, removed afterwards; with --home DIR, the caller's folder DIR as HOME instead,
#     kept afterwards, and the caller's XDG_DATA_HOME, XDG_CONFIG_HOME and XDG_CACHE_HOME if set;
#   - a private X server (Xvfb on a display number it picks itself);
#   - a private D-Bus session bus (dbus-run-session);
#   - the demo platform site on a free port of 127.0.0.1, announced to the test as
#     DEMO_SITE_URL (http://127.0.0.1:PORT) and DEMO_SITE_PORT.
#   - with --desktop, a real desktop on that X server: the openbox window manager (EWMH) and a
#     tint2 panel along the bottom edge that reserves a 40-pixel strut; the test starts once the
#     manager's work area leaves the panel out. MORVANE_TEST_DESKTOP=1 and MORVANE_IT_PANEL_HEIGHT=40
#     tell the test.
#   - with --compositor (implies --desktop), the xcompmgr compositing manager as well.
#   - with --panel NAME (implies --desktop), that panel in place of the tray-less tint2 (see
#     "The desktop's panel" below); MORVANE_IT_PANEL names the panel that runs, and
#     MORVANE_IT_PANEL_PID its process (a test may stop it and start one of its own).
#   - with --wm NAME, the desktop of that window manager: openbox (the --desktop above), icewm
#     with its taskbar, i3 with i3bar, or a Wayland session with its XWayland as DISPLAY: weston,
#     or mutter (GNOME's compositor, on a session bus started for it that the test shares);
#     see desktop/window_managers.sh for what each tells the test.
# Without --desktop the X server is bare: no window manager, no panel, no work area.
# Everything started here is stopped when the test ends, whatever its outcome.
# With --own-network the test gets a network of its own with just a loopback interface (and
# X socket files of its own), so that it can serve the demo site on the fixed port the client is
# built for (127.0.0.1:18080) while other tests and runs use that port too. Where no network
# namespace can be made, such tests take turns instead.
#
# usage: run_integration.sh [--demo-site PATH] [--screen WxHxD] [--desktop] [--compositor] [--own-network]
#                           [--panel tint2|tint2-systray|lxpanel|xfce4-panel] [--wm openbox|icewm|i3|weston|mutter]
#                           [--keep] -- COMMAND [ARGS...]
set -euo pipefail

demo_site=""
screen="1920x1080x24"
keep=0
home=""
own_network=0
desktop=0
compositor=0
panel_name=tint2
wm=""
all_args=("$@")
while [ $# -gt 0 ]; do
  case "$1" in
    --demo-site) demo_site="$2"; shift 2 ;;
    --screen) screen="$2"; shift 2 ;;
    --desktop) desktop=1; shift ;;
    --compositor) desktop=1; compositor=1; shift ;;
    --panel) desktop=1; panel_name="$2"; shift 2 ;;
    --wm) wm="$2"; shift 2 ;;
    --keep) keep=1; shift ;;
    --own-network) own_network=1; shift ;;
    --home) home="$(cd "$2" && pwd)"; shift 2 ;;
    --) shift; break ;;
    *) break ;;
  esac
done
if [ $# -eq 0 ]; then
  echo "run_integration.sh: no command given" >&2
  exit 2
fi

if [ "$own_network" -eq 1 ] && [ -z "${MORVANE_IT_NETWORK:-}" ]; then
  # Root may make the namespace directly; anyone else maps itself to root in a user namespace.
  ns=(unshare --net --mount)
  [ "$(id -u)" -eq 0 ] || ns=(unshare --net --mount --map-root-user)
  if "${ns[@]}" true 2>/dev/null; then
    export MORVANE_IT_NETWORK=own
    exec "${ns[@]}" -- "$0" "${all_args[@]}"
  fi
  echo "run_integration.sh: no network namespace here; waiting for the shared port 18080" >&2
  export MORVANE_IT_NETWORK=shared
  exec flock "${TMPDIR:-/tmp}/morvane-integration-port-18080.lock" "$0" "${all_args[@]}"
fi
if [ "${MORVANE_IT_NETWORK:-}" = own ]; then
  ip link set lo up
  # The X server's socket files too: an X server in a network of its own finds the display
  # numbers of the others free (their abstract sockets are in the other network) and would
  # take over the socket file another test's sandboxed web processes connect through.
  mkdir -p /tmp/.X11-unix
  mount -t tmpfs -o mode=1777 tmpfs /tmp/.X11-unix
  # And the folder the X server compiles its keymap into: every test's server is display 0 in its
  # own network, and servers starting at the same moment wrote the same server-0.xkm there.
  if [ -d /var/lib/xkb ]; then
    mount -t tmpfs -o mode=755 tmpfs /var/lib/xkb
  fi
fi

work="$(mktemp -d "${TMPDIR:-/tmp}/morvane-it.XXXXXX")"
pids=()
# The processes of this run: all carry its folder in their environment (exported below), also
# those a bus, a panel or a web engine started and that left the tree of what was started here.
run_processes() {
  (
    unset MORVANE_TEST_WORK # not the search's own processes
    grep -lzxF "MORVANE_TEST_WORK=$work" /proc/[0-9]*/environ 2>/dev/null | sed -E 's|/proc/([0-9]+)/environ|\1|' || true
  )
}
cleanup() {
  local pid
  for pid in "${pids[@]}"; do
    kill "$pid" 2>/dev/null || true
  done
  # Each gets a bounded moment to end by itself; whatever of the run is left then (a program
  # stuck on its way out, a helper a panel or a bus started, still holding the test's output
  # open) is ended for good, so that the run ends.
  local end=$((SECONDS + 10))
  while [ "$SECONDS" -lt "$end" ] && [ -n "$(jobs -pr)" ]; do
    sleep 0.1
  done
  for pid in $(run_processes); do
    kill -KILL "$pid" 2>/dev/null || true
  done
  for pid in "${pids[@]}"; do
    wait "$pid" 2>/dev/null || true
  done
  if [ "$keep" -eq 1 ]; then
    echo "run_integration.sh: kept $work" >&2
  else
    # A web process of the program may still be writing its caches for a moment after the end.
    rm -rf "$work" 2>/dev/null || { sleep 1; rm -rf "$work" 2>/dev/null; } || true
  fi
}
trap cleanup EXIT
trap 'exit 130' INT TERM

if [ -z "$home" ]; then
  export HOME="$work/home"
  unset XDG_DATA_HOME XDG_CONFIG_HOME XDG_CACHE_HOME
else
  export HOME="$home"
fi
export XDG_DATA_HOME="${XDG_DATA_HOME:-$HOME/.local/share}"
export XDG_CONFIG_HOME="${XDG_CONFIG_HOME:-$HOME/.config}"
export XDG_CACHE_HOME="${XDG_CACHE_HOME:-$HOME/.cache}"
export XDG_RUNTIME_DIR="$work/runtime"
export MORVANE_TEST_WORK="$work"
mkdir -p "$XDG_DATA_HOME" "$XDG_CONFIG_HOME" "$XDG_CACHE_HOME" "$HOME/Desktop" "$XDG_RUNTIME_DIR"
chmod 700 "$XDG_RUNTIME_DIR"
unset DBUS_SESSION_BUS_ADDRESS WAYLAND_DISPLAY

# Xvfb writes the display number it chose to the descriptor given with -displayfd, which
# avoids the race of two runs guessing the same free number.
mkfifo "$work/displayfd"
Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp -noreset 3>"$work/displayfd" >"$work/xvfb.log" 2>&1 &
pids+=($!)
display=""
if ! read -r -t 30 display <"$work/displayfd" || [ -z "$display" ]; then
  echo "run_integration.sh: Xvfb did not start:" >&2
  cat "$work/xvfb.log" >&2 || true
  exit 1
fi
export DISPLAY=":$display"
export GDK_BACKEND=x11
# No accessibility bus: nothing here reads it, and starting it slows every test down.
export NO_AT_BRIDGE=1

# Waits until `xprop -root PROPERTY` prints a line matching PATTERN; false after 30 s.
wait_for_root_property() {
  local property="$1" pattern="$2" i
  for i in $(seq 1 300); do
    if xprop -root "$property" 2>/dev/null | grep -Eq "$pattern"; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

# The desktop's panel, each a 40-pixel strip along the bottom edge with a taskbar:
#   tint2          no system tray (the default);
#   tint2-systray  tint2's system tray (XEmbed);
#   lxpanel        lxpanel's tray plugin (XEmbed);
#   xfce4-panel    xfce's notification area: a StatusNotifierItem host with its own watcher, and
#                  an XEmbed tray, under xfwm4. It runs on the test's session bus (with its
#                  settings service), so that bus is started here instead of around the test command.
session=(dbus-run-session --)
# The session bus started here, before the desktop, for a desktop that needs one (the test then
# runs on it too, as in a player's session): a bus daemon of this run's own, a child that the end
# of the run stops like the rest.
start_session_bus() {
  [ -z "${DBUS_SESSION_BUS_ADDRESS:-}" ] || return 0
  mkfifo "$work/busfd"
  dbus-daemon --session --nofork --nopidfile --print-address=3 3>"$work/busfd" >"$work/bus.log" 2>&1 &
  pids+=($!)
  local bus_address=""
  if ! read -r -t 30 bus_address <"$work/busfd" || [ -z "$bus_address" ]; then
    echo "run_integration.sh: the session bus did not start:" >&2
    cat "$work/bus.log" >&2 || true
    return 1
  fi
  export DBUS_SESSION_BUS_ADDRESS="$bus_address"
  session=()
}
case "$panel_name" in
  tint2 | tint2-systray | lxpanel) ;;
  xfce4-panel)
    mkdir -p "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml"
    cp "$(dirname "${BASH_SOURCE[0]}")/desktop/xfce4-panel/xfce4-panel.xml" \
      "$XDG_CONFIG_HOME/xfce4/xfconf/xfce-perchannel-xml/"
    start_session_bus || exit 1
    ;;
  *) echo "run_integration.sh: unknown panel $panel_name" >&2; exit 2 ;;
esac
start_panel() {
  local desktop_dir
  desktop_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/desktop"
  case "$panel_name" in
    tint2) exec tint2 -c "$desktop_dir/tint2rc" ;;
    tint2-systray) exec tint2 -c "$desktop_dir/tint2-systray.tint2rc" ;;
    lxpanel)
      mkdir -p "$XDG_CONFIG_HOME/lxpanel/morvane"
      cp -r "$desktop_dir/lxpanel/." "$XDG_CONFIG_HOME/lxpanel/morvane/"
      exec lxpanel --profile morvane ;;
    xfce4-panel) exec xfce4-panel --sm-client-disable ;;
  esac
}
# The xfce panel runs with the xfce window manager (compositing off, as on the other desktops);
# every other panel with openbox.
start_window_manager() {
  case "$panel_name" in
    xfce4-panel) exec xfwm4 --compositor=off --sm-client-disable ;;
    *) exec openbox --sm-disable ;;
  esac
}
export MORVANE_IT_PANEL="$panel_name"
# --wm: openbox is the desktop below; any other comes from desktop/window_managers.sh.
if [ "$wm" = openbox ]; then
  desktop=1
elif [ -n "$wm" ]; then
  # shellcheck source=tests/integration/desktop/window_managers.sh
  source "$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)/desktop/window_managers.sh"
  start_named_desktop "$wm" || exit 1
fi

if [ "$desktop" -eq 1 ]; then
  start_window_manager >"$work/openbox.log" 2>&1 &
  pids+=($!)
  if ! wait_for_root_property _NET_SUPPORTING_WM_CHECK "window id"; then
    echo "run_integration.sh: openbox did not start:" >&2
    cat "$work/openbox.log" >&2 || true
    exit 1
  fi
  height="${screen#*x}"
  height="${height%%x*}"
  # The work area is "x, y, width, height" per desktop: ready once the panel's strut is out of it.
  # On a loaded machine the manager has at times never counted a panel's strut (the work area
  # stayed the whole screen while the panel ran): such a panel is started again.
  panel_ready=0
  for attempt in 1 2 3; do
    start_panel >"$work/panel.log" 2>&1 &
    panel=$!
    pids+=($panel)
    if wait_for_root_property _NET_WORKAREA "= 0, 0, [0-9]+, $((height - 40))(,|\$)"; then
      panel_ready=1
      break
    fi
    echo "run_integration.sh: the panel's strut did not reach the work area (attempt $attempt):" >&2
    xprop -root _NET_WORKAREA >&2 || true
    cat "$work/panel.log" >&2 || true
    kill "$panel" 2>/dev/null || true
    wait "$panel" 2>/dev/null || true
  done
  [ "$panel_ready" -eq 1 ] || exit 1
  export MORVANE_TEST_DESKTOP=1 MORVANE_IT_PANEL_HEIGHT=40 MORVANE_IT_PANEL_PID="$panel"
fi
if [ "$compositor" -eq 1 ]; then
  xcompmgr >"$work/xcompmgr.log" 2>&1 &
  pids+=($!)
  export MORVANE_TEST_COMPOSITOR=1
fi

if [ -n "$demo_site" ]; then
  mkfifo "$work/site.out"
  "$demo_site" --port 0 --hang-seconds 60 --lifetime 900 >"$work/site.out" 2>"$work/site.log" &
  pids+=($!)
  line=""
  if ! read -r -t 30 line <"$work/site.out" || [[ "$line" != LISTENING* ]]; then
    echo "run_integration.sh: the demo site did not start:" >&2
    cat "$work/site.log" >&2 || true
    exit 1
  fi
  # Keep draining the site's stdout so that it never blocks on a full pipe.
  cat "$work/site.out" >/dev/null &
  pids+=($!)
  export DEMO_SITE_PORT="${line##*:}"
  export DEMO_SITE_URL="http://127.0.0.1:$DEMO_SITE_PORT"
fi

status=0
"${session[@]}" "$@" || status=$?
if [ "$status" -ne 0 ] && [ -n "$demo_site" ]; then
  echo "---- demo site log (last lines) ----" >&2
  tail -n 40 "$work/site.log" >&2 || true
fi
exit "$status"
