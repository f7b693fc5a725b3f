# Sourced by the scripts that need a virtual X server (the window test, the
# windowed benchmark): `start_xvfb WORK_DIR SIZE` starts one on a free display,
# waits until it listens, exports DISPLAY and leaves its pid in `xvfb_pid`
# (the caller's cleanup kills it). Returns 1 when the server did not start.
start_xvfb() {
  local work=$1 size=$2
  # The server picks a free display and writes its number once it listens.
  Xvfb -displayfd 3 -screen 0 "${size}x24" -nolisten tcp 3>"$work/display" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 100); do [ -s "$work/display" ] && break; sleep 0.1; done
  [ -s "$work/display" ] || return 1
  export DISPLAY=":$(head -n1 "$work/display")"
}
