#!/usr/bin/env bash
# Runs the README's two commands, scripts/run.sh and scripts/test.sh, on a fresh Debian 12: a root
# made with debootstrap --variant=minbase from the Debian mirror this machine's apt uses, with
# nothing added by hand but git and a clone of this commit, and ../shared beside it (a copy,
# without write bits, as CI has it). A green run here shows that the set-up installs everything
# the commands need. Prints how long each took.
#
#   sudo scripts/fresh-machine-check.sh [ROOT]
#
# ROOT defaults to a new folder in /var/tmp, outside the tree (whose build steps search it).
# VANTREL_FRESH_CPUS (for example 0,1) runs the commands on those processors only, to measure
# what a two-core machine takes; VANTREL_FRESH_WARM=1 runs the test command a second time, as a
# warm run on the same machine; VANTREL_FRESH_KEEP=1 keeps the root afterwards. The program that
# run.sh starts shows its window on a virtual screen of this machine; the check waits for the
# window "Vantrel", reads its place and size, and asks it to close as its close button does:
# run.sh must end with 0.
set -euo pipefail
cd "$(dirname "$0")/.."
tree=$PWD

[ "$(id -u)" -eq 0 ] || { echo "Needs root (debootstrap, chroot, mounts)." >&2; exit 1; }
root=$(realpath -m "${1:-$(mktemp -d /var/tmp/vantrel-fresh-root.XXXXXX)}")
commit=$(git rev-parse HEAD)
shared=$(realpath ../shared)

for tool in debootstrap Xvfb xdotool; do
    if ! command -v "$tool" >/dev/null; then
        echo "Installing what the check itself needs"
        apt-get install -y -qq --no-install-recommends debootstrap xvfb xdotool >/dev/null
        break
    fi
done

# The Debian mirror and the security mirror of this machine's apt sources.
sources=$(cat /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources \
    2>/dev/null || true)
uris=$(echo "$sources" | sed -n -e 's/^URIs: *//p' -e 's/^deb \(\[[^]]*\] \)\?\([^ ]*\) .*/\2/p')
mirror=$(echo "$uris" | grep -v security | grep -m1 -i debian || true)
security=$(echo "$uris" | grep -m1 -i 'debian-security' || true)
[ -n "$mirror" ] || { echo "No Debian mirror in this machine's apt sources." >&2; exit 1; }

work=$(mktemp -d)
xvfb_pid=""
mounted=()
cleanup() {
    if [ -n "$xvfb_pid" ]; then kill "$xvfb_pid" 2>/dev/null || true; fi
    # Processes the commands left running in the root (a Wine server, a bus) go first.
    for pid in $(ls /proc | grep -E '^[0-9]+$'); do
        if [ "$(readlink "/proc/$pid/root" 2>/dev/null)" = "$root" ]; then
            kill -9 "$pid" 2>/dev/null || true
        fi
    done
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount -R "${mounted[$i]}" 2>/dev/null || umount -R -l "${mounted[$i]}" || true
    done
    if findmnt -R -n -o TARGET "$root" 2>/dev/null | grep -q .; then
        echo "Still mounted under $root; left in place:" >&2
        findmnt -R "$root" >&2 || true
    elif [ "${VANTREL_FRESH_KEEP:-0}" != 1 ]; then
        rm -rf --one-file-system "$root"
    fi
    rm -rf "$work"
}
trap cleanup EXIT

if findmnt -R -n "$root" >/dev/null 2>&1; then
    echo "Something is mounted under $root; unmount it first." >&2
    exit 1
fi
rm -rf --one-file-system "$root"
mkdir -p "$root"

seconds() { date +%s; }
start=$(seconds)
echo "=== debootstrap --variant=minbase bookworm $root $mirror"
debootstrap --variant=minbase bookworm "$root" "$mirror" >"$work/debootstrap.log" 2>&1 ||
    { tail -n 30 "$work/debootstrap.log"; exit 1; }
{
    echo "deb $mirror bookworm main"
    echo "deb $mirror bookworm-updates main"
    if [ -n "$security" ]; then echo "deb $security bookworm-security main"; fi
} >"$root/etc/apt/sources.list"
cp /etc/resolv.conf "$root/etc/resolv.conf" 2>/dev/null || true

for fs in proc sys dev; do
    mkdir -p "$root/$fs"
    case $fs in
    proc) mount -t proc proc "$root/proc" ;;
    sys) mount --rbind /sys "$root/sys" && mount --make-rslave "$root/sys" ;;
    dev) mount --rbind /dev "$root/dev" && mount --make-rslave "$root/dev" ;;
    esac
    mounted+=("$root/$fs")
done

pin=()
if [ -n "${VANTREL_FRESH_CPUS:-}" ]; then pin=(taskset -c "$VANTREL_FRESH_CPUS"); fi
in_root() {
    "${pin[@]}" chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 TERM=dumb \
        PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin CI=true "$@"
}

echo "=== git and the clone of $commit, ../shared beside it"
in_root apt-get update -qq >/dev/null
in_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends git \
    ca-certificates >/dev/null
mkdir -p "$root/work"
git clone -q --no-hardlinks "$tree" "$root/work/vantrel"
git -C "$root/work/vantrel" checkout -q --detach "$commit"
cp -a "$shared" "$root/work/shared"
chmod -R a-w "$root/work/shared"
prepared=$(seconds)

# A screen for the program that run.sh starts: this machine's Xvfb, which the root reaches through
# its abstract socket.
Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp 3>"$work/display" 2>"$work/xvfb.log" &
xvfb_pid=$!
for _ in $(seq 1 100); do [ -s "$work/display" ] && break; sleep 0.1; done
display=":$(head -n1 "$work/display")"
export DISPLAY=$display
# Asks a window to close as its close button does (WM_DELETE_WINDOW).
cat >"$work/close.c" <<'C'
#include <stdlib.h>
#include <string.h>
#include <xcb/xcb.h>
static xcb_atom_t atom(xcb_connection_t* c, const char* name) {
    xcb_intern_atom_reply_t* r =
        xcb_intern_atom_reply(c, xcb_intern_atom(c, 0, strlen(name), name), NULL);
    xcb_atom_t a = r ? r->atom : 0;
    free(r);
    return a;
}
int main(int argc, char** argv) {
    xcb_connection_t* c = xcb_connect(NULL, NULL);
    if (argc != 2 || xcb_connection_has_error(c)) return 2;
    xcb_client_message_event_t e = {0};
    e.response_type = XCB_CLIENT_MESSAGE;
    e.format = 32;
    e.window = (xcb_window_t)strtoul(argv[1], NULL, 0);
    e.type = atom(c, "WM_PROTOCOLS");
    e.data.data32[0] = atom(c, "WM_DELETE_WINDOW");
    e.data.data32[1] = XCB_CURRENT_TIME;
    xcb_send_event(c, 0, e.window, XCB_EVENT_MASK_NO_EVENT, (const char*)&e);
    /* A round trip, so that the server has sent the message on before the connection goes. */
    free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
    xcb_disconnect(c);
    return 0;
}
C
cc -o "$work/close" "$work/close.c" -lxcb

status=0
echo "=== scripts/run.sh"
run_start=$(seconds)
in_root DISPLAY="$display" bash -c 'cd /work/vantrel && scripts/run.sh' >"$work/fresh-run.log" 2>&1 &
run_pid=$!
# The program's visible top-level window "Vantrel" (the search ignores case; the title must not).
find_window() {
    local candidate
    for candidate in $(xdotool search --onlyvisible --name '^Vantrel$' 2>/dev/null); do
        if [ "$(xdotool getwindowname "$candidate" 2>/dev/null)" = Vantrel ] &&
            xdotool getwindowpid "$candidate" >/dev/null 2>&1; then
            echo "$candidate"
            return
        fi
    done
}
window=""
while kill -0 "$run_pid" 2>/dev/null; do
    window=$(find_window)
    [ -n "$window" ] && break
    sleep 1
done
run_code=0
if [ -n "$window" ]; then
    shown=$(seconds)
    echo "The window: $(xdotool getwindowgeometry "$window" | tr -s ' \n' ' ')"
    # Asked to close, and asked again every half second until it has gone (a minute at most).
    program=$(xdotool getwindowpid "$window")
    for _ in $(seq 1 120); do
        window=$(find_window)
        [ -n "$window" ] && "$work/close" "$window"
        sleep 0.5
        kill -0 "$program" 2>/dev/null || break
    done
    wait "$run_pid" || run_code=$?
    echo "run.sh: the window shown after $((shown - run_start)) s, closed: exit code $run_code"
else
    wait "$run_pid" || run_code=$?
    echo "run.sh ended without showing the window (exit code $run_code):"
    tail -n 40 "$work/fresh-run.log"
    [ "$run_code" -ne 0 ] || run_code=1
fi
[ "$run_code" -eq 0 ] || status=1
run_end=$(seconds)

test_runs=1
[ "${VANTREL_FRESH_WARM:-0}" = 1 ] && test_runs=2
test_figures=()
for run in $(seq 1 $test_runs); do
    echo "=== scripts/test.sh ($([ "$run" = 1 ] && echo "first run" || echo "again, warm"))"
    test_start=$(seconds)
    test_code=0
    in_root bash -c 'cd /work/vantrel && scripts/test.sh' >"$work/fresh-test-$run.log" 2>&1 || test_code=$?
    test_seconds=$(($(seconds) - test_start))
    grep -E '^=== |tests passed|tests failed|^Windows: |same bytes|differs|Package: |Installer: ' \
        "$work/fresh-test-$run.log" || true
    if [ "$test_code" -ne 0 ]; then
        echo "test.sh failed (exit code $test_code); its last lines:"
        tail -n 60 "$work/fresh-test-$run.log"
        status=1
    fi
    test_figures+=("test.sh run $run: exit code $test_code, $test_seconds s")
done
cp "$work"/*.log "$tree/build/" 2>/dev/null || true

echo
echo "=== Figures (processors: ${VANTREL_FRESH_CPUS:-all $(nproc)})"
echo "root and clone: $((prepared - start)) s"
echo "run.sh: exit code $run_code, $((run_end - run_start)) s (set-up, build, start)"
printf '%s\n' "${test_figures[@]}"
echo "Logs: build/fresh-run.log, build/fresh-test-*.log"
exit $status
