#!/usr/bin/env bash
# On a screen that has no 800x600 mode the game covers the desktop and shows its picture scaled
# to fit, shape kept, with black borders: on 1280x720 the picture is 960x720 from x 160 to 1119.
#   bash desktop_fallback.sh PLOD PLOD_REPLAY SOURCE_DIR
set -u
PLOD=$1
# shellcheck source=lib/x11.bash
source "$(dirname "$0")/lib/x11.bash"
x11_need Xvfb xdpyinfo xdotool xwd convert compare

x11_start 1280x720
x11_start_plod "$PLOD"
x11_find_window "$PLOD_PID"
read -r x y width height <<<"$(x11_window_geometry "$PLOD_WINDOW")"
[[ "$x $y $width $height" == "0 0 1280 720" ]] ||
    fail "window at $x,$y size ${width}x$height (want 0,0 size 1280x720, covering the screen)"

shot="$X11_WORK/screen.png"
x11_settled_screenshot "$shot"
check() {
    local colour
    colour=$(x11_pixel "$shot" "$1" "$2")
    [[ ${colour^^} == "$3" ]] || { X11_KEEP=1; fail "pixel ($1, $2) is $colour (want $3, $4)"; }
}
check 0 0 000000 "left border"
check 159 360 000000 "left border"
check 160 360 FFFFFF "the picture's left edge"
check 1119 360 FFFFFF "the picture's right edge"
check 1120 360 000000 "right border"
check 1279 719 000000 "right border"
check 640 100 FFFFFF "background"

x11_escape_ends "$PLOD_PID" "$PLOD_WINDOW"
echo "PASS"
