# Sourced by the scripts that run Windows programs under Wine: starts an Xvfb screen (1920 x 1080,
# the usual laptop's, on which the window at 150 % and 175 % must be fitted)
# and a fresh Wine prefix for this run only, both removed when the sourcing script exits, and
# defines wine_program, wineserver_program, wine_reg and restart_wineserver.

wine_program=$(command -v wine64 || true)
if [ -z "$wine_program" ] && [ -x /usr/lib/wine/wine64 ]; then
    wine_program=/usr/lib/wine/wine64
fi
wine_program=${wine_program:-wine}
wineserver_program=$(command -v wineserver || echo /usr/lib/wine/wineserver)

# A fresh Wine prefix and X server for this run only, both gone when it ends.
work=$(mktemp -d)
xvfb_pid=""
cleanup() {
    timeout 30 "$wineserver_program" -k 2>/dev/null || true
    if [ -n "$xvfb_pid" ]; then
        kill "$xvfb_pid" 2>/dev/null || true
        wait "$xvfb_pid" 2>/dev/null || true
    fi
    rm -rf "$work"
}
trap cleanup EXIT

Xvfb -displayfd 3 -screen 0 1920x1080x24 -nolisten tcp 3>"$work/display" >"$work/xvfb.log" 2>&1 &
xvfb_pid=$!
for _ in $(seq 1 100); do
    [ -s "$work/display" ] && break
    sleep 0.1
done
if [ ! -s "$work/display" ]; then
    echo "Xvfb did not start:" >&2
    cat "$work/xvfb.log" >&2
    exit 1
fi

export DISPLAY=":$(head -n1 "$work/display")"
export WINEPREFIX="$work/prefix"
export WINEDEBUG=-all
# No Mono or Gecko: nothing here needs them, and asking for them would stall the first start. No
# menu builder either: a Start menu shortcut made in the prefix must not become a launcher in the
# desktop's own menus.
export WINEDLLOVERRIDES="mscoree,mshtml=;winemenubuilder.exe=d"

wine_reg() {
    timeout 300 "$wine_program" reg add "$@" /f >/dev/null
}
restart_wineserver() {
    timeout 60 "$wineserver_program" -k 2>/dev/null || true
    timeout 60 "$wineserver_program" -w 2>/dev/null || true
}

# A crash fails the run at once instead of waiting on a dialog. Windows are left unmanaged: with no
# window manager on the virtual screen, Wine would otherwise wait two seconds for one each time a
# shown window goes away.
wine_reg 'HKCU\Software\Wine\WineDbg' /v ShowCrashDialog /t REG_DWORD /d 0
wine_reg 'HKCU\Software\Wine\X11 Driver' /v Managed /t REG_SZ /d N

# Tahoma, the font behind Windows' "MS Shell Dlg", in the prefix's Fonts folder as on Windows.
# Wine as packaged here lists only the machine's fonts to programs, so Qt would fall back to the
# first of them (a math font whose text boxes are four times too tall: text fields then draw
# their line above their visible area).
wine_fonts=/usr/share/wine/fonts
if [ ! -f "$wine_fonts/tahoma.ttf" ]; then
    echo "Wine's fonts are missing: there is no $wine_fonts/tahoma.ttf (package fonts-wine)." >&2
    exit 1
fi
cp "$wine_fonts"/tahoma*.ttf "$WINEPREFIX/drive_c/windows/Fonts/"
