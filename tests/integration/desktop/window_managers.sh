# The desktops run_integration.sh starts for --wm NAME besides openbox with tint2, each from its
# Debian package as a player runs it. Sourced by run_integration.sh, which provides $work, $screen,
# the pids array, wait_for_root_property and start_session_bus. Each function waits until its desktop is ready
# (bounded) and exports for the test:
#   MORVANE_TEST_DESKTOP=1, MORVANE_IT_WM=NAME, MORVANE_IT_PANEL (the panel that runs: icewm,
#   i3bar, top-bar or none), MORVANE_IT_PANEL_HEIGHT (device pixels it reserves along the bottom
#   edge, or along the top where MORVANE_IT_PANEL_EDGE=top).

screen_height() {
  local h="${screen#*x}"
  echo "${h%%x*}"
}

# Waits (at most 30 s) until COMMAND ARGS... succeeds.
wait_until() {
  local i
  for i in $(seq 1 300); do
    if "$@" >/dev/null 2>&1; then
      return 0
    fi
    sleep 0.1
  done
  return 1
}

work_area_height() {
  xprop -root _NET_WORKAREA 2>/dev/null | sed -n 's/^_NET_WORKAREA(CARDINAL) = [0-9]*, [0-9]*, [0-9]*, \([0-9]*\).*/\1/p'
}

panel_reserved() {
  local h
  h="$(work_area_height)"
  [ -n "$h" ] && [ "$h" -lt "$(screen_height)" ]
}

# icewm with its own taskbar along the bottom edge.
start_icewm() {
  mkdir -p "$work/icewm"
  ICEWM_PRIVCFG="$work/icewm" icewm >"$work/icewm.log" 2>&1 &
  pids+=($!)
  if ! wait_for_root_property _NET_SUPPORTING_WM_CHECK "window id" || ! wait_until panel_reserved; then
    echo "run_integration.sh: icewm or its taskbar did not start:" >&2
    cat "$work/icewm.log" >&2 || true
    return 1
  fi
  export MORVANE_IT_PANEL_HEIGHT=$(($(screen_height) - $(work_area_height)))
}

i3bar_mapped() {
  xwininfo -root -tree 2>/dev/null | grep -q '"i3bar")'
}

# i3 with i3bar: a tiling manager without a work area record; the bar reserves its strip.
start_i3() {
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  i3 -c "$here/i3config" >"$work/i3.log" 2>&1 &
  pids+=($!)
  if ! wait_for_root_property _NET_SUPPORTING_WM_CHECK "window id" || ! wait_until i3bar_mapped; then
    echo "run_integration.sh: i3 or i3bar did not start:" >&2
    cat "$work/i3.log" >&2 || true
    return 1
  fi
  local geometry
  geometry="$(xwininfo -root -tree | grep '"i3bar")' | head -n 1 | grep -o '[0-9]*x[0-9]*+[0-9-]*+[0-9-]*' | head -n 1)"
  geometry="${geometry#*x}"
  export MORVANE_IT_PANEL_HEIGHT="${geometry%%+*}"
}

# A Wayland session: weston's headless compositor with XWayland, which the X clients of the
# test reach as DISPLAY. The session's environment is a Wayland one (WAYLAND_DISPLAY,
# XDG_SESSION_TYPE, no GDK_BACKEND), as GNOME and KDE give it; the X server started before stays
# unused.
start_weston() {
  local width="${screen%%x*}" height
  height="$(screen_height)"
  # The X window manager's trace (xwm-wm-x11) goes to the log too: where the compositor put an X
  # window is decided there (map requests, configure requests it answers, its own placements),
  # and run_integration.sh --keep leaves the log for reading.
  weston --backend=headless-backend.so --xwayland --width="$width" --height="$height" --idle-time=0 \
    --socket=wayland-morvane --logger-scopes=log,xwm-wm-x11 >"$work/weston.log" 2>&1 &
  pids+=($!)
  if ! wait_until grep -q "xserver listening on display" "$work/weston.log"; then
    echo "run_integration.sh: weston did not start XWayland:" >&2
    cat "$work/weston.log" >&2 || true
    return 1
  fi
  DISPLAY="$(sed -n 's/.*xserver listening on display \(:[0-9]*\).*/\1/p' "$work/weston.log" | head -n 1)"
  export DISPLAY WAYLAND_DISPLAY=wayland-morvane XDG_SESSION_TYPE=wayland
  unset GDK_BACKEND
  # XWayland starts with its first client; the compositor's X window manager comes with it.
  if ! wait_for_root_property _NET_SUPPORTING_WM_CHECK "window id"; then
    echo "run_integration.sh: XWayland or weston's window manager did not start:" >&2
    cat "$work/weston.log" >&2 || true
    return 1
  fi
  export MORVANE_IT_PANEL_HEIGHT=0
}

# GNOME's Wayland session: mutter's headless compositor with one virtual monitor and XWayland, as
# GNOME players run it, with a bar in place of the shell's top bar (no tray, as in GNOME without
# extensions: no StatusNotifierWatcher, no XEmbed tray).
# mutter needs a session bus, which the test then shares. Its XWayland takes the first free
# display and an authority file of its own in XDG_RUNTIME_DIR; both are handed to the test.
start_mutter() {
  local width="${screen%%x*}" height
  height="$(screen_height)"
  start_session_bus || return 1
  # No "not responding" question: mutter asks it (through zenity) of a window that has not
  # answered its ping within 5 s, which a loaded test machine must not turn into a failure. The
  # setting comes from a settings file of mutter's own, read by GSettings' key-file backend.
  mkdir -p "$work/mutter-config/glib-2.0/settings"
  printf '[org/gnome/mutter]\ncheck-alive-timeout=uint32 0\n' >"$work/mutter-config/glib-2.0/settings/keyfile"
  XDG_CONFIG_HOME="$work/mutter-config" GSETTINGS_BACKEND=keyfile \
    mutter --wayland --headless --virtual-monitor "${width}x${height}" --wayland-display=wayland-morvane \
    --sm-disable >"$work/mutter.log" 2>&1 &
  pids+=($!)
  if ! wait_until grep -q "Using public X11 display" "$work/mutter.log" ||
    ! wait_until compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*"; then
    echo "run_integration.sh: mutter did not start XWayland:" >&2
    cat "$work/mutter.log" >&2 || true
    return 1
  fi
  DISPLAY="$(sed -n 's/.*Using public X11 display \(:[0-9]*\).*/\1/p' "$work/mutter.log" | head -n 1)"
  XAUTHORITY="$(compgen -G "$XDG_RUNTIME_DIR/.mutter-Xwaylandauth.*" | head -n 1)"
  export DISPLAY XAUTHORITY WAYLAND_DISPLAY=wayland-morvane XDG_SESSION_TYPE=wayland XDG_CURRENT_DESKTOP=GNOME
  unset GDK_BACKEND
  # The X window manager is mutter's own, ready once it has claimed the root window.
  if ! wait_for_root_property _NET_SUPPORTING_WM_CHECK "window id"; then
    echo "run_integration.sh: XWayland or mutter's window manager did not start:" >&2
    cat "$work/mutter.log" >&2 || true
    return 1
  fi
  # The shell's top bar is no X window; a bar that reserves the same strip plays it, so that the
  # work area is the one GNOME gives. (Without it the work area is the whole monitor, and mutter
  # takes an undecorated window of the monitor's size for one in full screen.)
  local here
  here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
  tint2 -c "$here/top-bar.tint2rc" >"$work/top-bar.log" 2>&1 &
  pids+=($!)
  if ! wait_for_root_property _NET_WORKAREA "= 0, 32, $width, $((height - 32))(,|\$)"; then
    echo "run_integration.sh: the top bar did not reserve its strip:" >&2
    xprop -root _NET_WORKAREA >&2 || true
    cat "$work/top-bar.log" >&2 || true
    return 1
  fi
  export MORVANE_IT_PANEL_HEIGHT=32 MORVANE_IT_PANEL_EDGE=top
}

start_named_desktop() {
  case "$1" in
    icewm) start_icewm && MORVANE_IT_PANEL=icewm ;;
    i3) start_i3 && MORVANE_IT_PANEL=i3bar ;;
    weston) start_weston && MORVANE_IT_PANEL=none ;;
    mutter) start_mutter && MORVANE_IT_PANEL=top-bar ;;
    *) echo "run_integration.sh: unknown window manager '$1' (openbox, icewm, i3, weston, mutter)" >&2; return 2 ;;
  esac || return 1
  export MORVANE_IT_PANEL
  export MORVANE_TEST_DESKTOP=1 MORVANE_IT_WM="$1"
}
