#!/bin/sh
# Draws the small images of the settings form and of the message and busy dialogs with
# ImageMagick. The results are committed; run this again only to change their look.
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
form="$root/settingsform/images"
dlg="$root/pages/images"
mkdir -p "$form" "$dlg"
# -strip keeps the files free of time stamps, so a re-run gives identical bytes.
out() { convert "$@" -strip "PNG32:$last"; }

# Spin box arrows: a grey triangle pointing up / down.
last="$form/add_top.png";    out -size 11x7 xc:none -fill '#6b6e70' -draw 'polygon 0,6 10,6 5,1'
last="$form/add_bottom.png"; out -size 11x7 xc:none -fill '#6b6e70' -draw 'polygon 0,1 10,1 5,6'
# Page area background.
last="$form/white.png";      out -size 16x16 xc:white

# Message icons, 40 x 40: a round badge with a white sign.
badge() { # colour, sign drawing
    convert -size 40x40 xc:none -fill "$1" -draw 'circle 19.5,19.5 19.5,1.5' \
        -stroke white -strokewidth 4 -fill none -draw "$2" -strip "PNG32:$last"
}
last="$dlg/msg_error.png";   badge '#d9453b' 'line 12,12 27,27 line 27,12 12,27'
last="$dlg/msg_success.png"; badge '#2e9e62' "stroke-linejoin round stroke-linecap round path 'M 10,20 L 17,27 L 30,13'"
last="$dlg/msg_question.png"
convert -size 40x40 xc:none -fill '#3a78c2' -draw 'circle 19.5,19.5 19.5,1.5' \
    -fill none -stroke white -strokewidth 4 \
    -draw 'arc 14,8 26,20 180,400' -draw 'line 24,19 20,22 line 20,22 20,25' \
    -stroke none -fill white -draw 'circle 20,30.5 20,28.3' \
    -strip "PNG32:$last"

# Button icons: a white cross for closing, a check and a cross for the dialog buttons.
last="$dlg/close.png";     out -size 20x20 xc:none -stroke white -strokewidth 2.5 -draw 'line 5,5 15,15 line 15,5 5,15'
last="$dlg/btn_ok.png";    out -size 20x20 xc:none -fill none -stroke '#2e9e62' -strokewidth 3 -draw "stroke-linejoin round stroke-linecap round path 'M 3,10 L 8,15 L 17,5'"
last="$dlg/btn_close.png"; out -size 20x20 xc:none -stroke '#d9453b' -strokewidth 3 -draw 'line 4,4 16,16 line 16,4 4,16'

# Busy spinner, 75 x 75: twelve dots round a circle, the bright one moving on each frame.
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
frames=12
i=0
while [ $i -lt $frames ]; do
    draw=""
    j=0
    while [ $j -lt $frames ]; do
        # Dots behind the bright one fade out: age 0 is the brightest.
        age=$(( (i - j + frames) % frames ))
        grey=$(( 60 + age * 15 ))
        xy=$(awk -v k=$j -v n=$frames 'BEGIN { a = 2 * 3.14159265 * k / n;
            x = 37 + 26 * sin(a); y = 37 - 26 * cos(a);
            printf "%.1f,%.1f %.1f,%.1f", x, y, x + 4.5, y }')
        draw="$draw fill rgb($grey,$((grey + 40 > 255 ? 255 : grey + 40)),$((grey + 80 > 255 ? 255 : grey + 80))) circle $xy"
        j=$((j + 1))
    done
    convert -size 75x75 xc:white -draw "$draw" -strip "$tmp/f$(printf %02d $i).png"
    i=$((i + 1))
done
convert -delay 8 -loop 0 -dispose background "$tmp"/f*.png -strip "$dlg/waitting_01.gif"
echo "images written to $form and $dlg"
