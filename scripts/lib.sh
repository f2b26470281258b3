# Shared by the scripts in this folder: where things live, the database settings, logging,
# and how to run a Windows program under the project's own Wine prefix. Sourced, never run.
# shellcheck shell=bash

REMIND_ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
REMIND_BUILD="$REMIND_ROOT/build"
REMIND_DEPS="$REMIND_BUILD/deps"
REMIND_WINEPREFIX="${REMIND_WINEPREFIX:-$REMIND_BUILD/wineprefix}"
REMIND_TOOLCHAIN="$REMIND_ROOT/cmake/mingw-i686.cmake"

# The database the tests and the demo use. With REMIND_DB_HOST unset, scripts/db runs a throwaway
# server on this machine; with it set, everything talks to that server and nothing is started.
# The choice is made once, by the first script, and handed down, because the host gets exported.
if [[ -z "${REMIND_DB_EXTERNAL:-}" ]]; then
  if [[ -n "${REMIND_DB_HOST:-}" ]]; then
    REMIND_DB_EXTERNAL=1
  else
    REMIND_DB_EXTERNAL=0
  fi
fi
export REMIND_DB_EXTERNAL
REMIND_DB_HOST="${REMIND_DB_HOST:-127.0.0.1}"
REMIND_DB_PORT="${REMIND_DB_PORT:-33061}"
REMIND_DB_USER="${REMIND_DB_USER:-remind}"
REMIND_DB_PASSWORD="${REMIND_DB_PASSWORD-remind}"
REMIND_DB_NAME="${REMIND_DB_NAME:-remind}"
export REMIND_DB_HOST REMIND_DB_PORT REMIND_DB_USER REMIND_DB_PASSWORD REMIND_DB_NAME

say()  { printf '%s\n' "==> $*"; }
note() { printf '%s\n' "    $*"; }
warn() { printf '%s\n' "warning: $*" >&2; }
die()  { printf '%s\n' "error: $*" >&2; exit 1; }

# Runs a command as root: directly when we are root, else through sudo.
as_root() {
  if [[ $(id -u) -eq 0 ]]; then
    "$@"
  elif command -v sudo >/dev/null 2>&1; then
    sudo "$@"
  else
    die "need root for: $* (run as root or install sudo)"
  fi
}

# Seconds since the epoch with a fraction, for the timings the scripts print.
now() { date +%s.%N; }
elapsed() { awk -v a="$1" -v b="$(now)" 'BEGIN { printf "%.1f s", b - a }'; }

# Environment for every Wine run: the project's prefix, Chinese locale so GBK texts show,
# no Mono/Gecko installer dialogs, no desktop menu entries, quiet.
wine_env() {
  export WINEPREFIX="$REMIND_WINEPREFIX"
  export WINEARCH=win32
  export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"
  export WINEDEBUG="${WINEDEBUG:--all}"
  export LANG=zh_CN.UTF-8
  export LC_ALL=zh_CN.UTF-8
}

# Starts Xvfb on a display it picks itself; sets XVFB_PID and DISPLAY. The caller stops it.
# 1024x768 is the screen the window placement is checked on.
start_xvfb() {
  local screen="${REMIND_XVFB_SCREEN:-1024x768x24}" fdfile
  fdfile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 "$screen" -nolisten tcp 3>"$fdfile" </dev/null >/dev/null 2>&1 &
  XVFB_PID=$!
  local i
  for ((i = 0; i < 100; i++)); do
    if [[ -s "$fdfile" ]]; then
      DISPLAY=":$(tr -dc '0-9' <"$fdfile")"
      export DISPLAY
      rm -f "$fdfile"
      return 0
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$fdfile"
  kill "$XVFB_PID" 2>/dev/null || true
  XVFB_PID=
  die "Xvfb did not start"
}

stop_xvfb() {
  if [[ -n "${XVFB_PID:-}" ]]; then
    kill "$XVFB_PID" 2>/dev/null || true
    wait "$XVFB_PID" 2>/dev/null || true
    XVFB_PID=
  fi
}

# Ends the project prefix's wineserver, and with it that prefix's Wine processes: first by letting
# it finish (it leaves a few seconds after its last program), then by force.
stop_wine() {
  [[ -d "$REMIND_WINEPREFIX" ]] || return 0
  WINEPREFIX="$REMIND_WINEPREFIX" timeout 15 wineserver -w 2>/dev/null ||
    WINEPREFIX="$REMIND_WINEPREFIX" wineserver -k 2>/dev/null || true
}

# Runs a Windows program of the win32 build under the project's prefix, in a subshell so that the
# caller's environment stays as it was; with no $DISPLAY, on a private Xvfb for the run. Windows
# takes at most 32,767 characters on a command line, and beyond that Wine starts nothing and says
# nothing, so a longer one is named here. Answers the program's status.
#   run_windows_program PROGRAM.exe ARGUMENTS...   (from the current folder)
run_windows_program() {
  local exe="${REMIND_WIN32_DIR:-$REMIND_BUILD/win32}/bin/$1" length arg
  shift
  [[ -f "$exe" ]] || die "no $exe: run scripts/build win32 first"
  length=$((${#exe} + 3))
  for arg in "$@"; do length=$((length + ${#arg} + 3)); done
  if ((length > 32767)); then
    die "the command line has about $length characters, more than the 32,767 Windows takes: put a long recipient list in a file (--to-file PATH, or - for standard input) and a long content too (--content-file PATH or -)"
  fi
  (
    wine_env
    XVFB_PID=
    if [[ -z "${DISPLAY:-}" ]]; then
      start_xvfb
      # Wine's own processes leave before the display they are connected to.
      trap 'stop_wine; stop_xvfb' EXIT
    fi
    wine "$exe" "$@"
  )
}
