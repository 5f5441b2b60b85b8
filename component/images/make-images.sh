#!/bin/sh
# Draws the window chrome, function bar and page images of Rureruvud with ImageMagick.
# The results are committed; run this again only to change their look.
set -eu
dir=$(cd "$(dirname "$0")" && pwd)
cd "$dir"
font=DejaVu-Sans-Bold
fontRegular=DejaVu-Sans
# -strip keeps the files free of time stamps, so a re-run gives identical bytes.
png() { last=$1; shift; convert "$@" -strip "PNG32:$last"; }

# Title bar glyphs, 32 x 32 (shown at 15 x 15), white on transparent.
W='-stroke white -fill none -strokewidth 3'
png minimize.png   -size 32x32 xc:none $W -draw 'line 6,22 26,22'
png maximize.png   -size 32x32 xc:none $W -draw 'rectangle 6,6 26,26'
png normalSize.png -size 32x32 xc:none $W -draw 'rectangle 5,11 21,27' \
    -draw 'polyline 11,11 11,5 27,5 27,21 21,21'
png back.png       -size 32x32 xc:none $W -draw "stroke-linejoin round path 'M 4,16 L 16,5 L 28,16'" \
    -draw 'polyline 8,13 8,27 14,27 14,20 18,20 18,27 24,27 24,13'

# Function bar icons, 64 x 64, white on transparent (the buttons are coloured).
B='-stroke white -fill none -strokewidth 4'
# Gear: a ring with eight teeth and a hole.
teeth=""
for a in 0 45 90 135 180 225 270 315; do
    teeth="$teeth $(awk -v a=$a 'BEGIN { r = a * 3.14159265 / 180;
        printf "line %.1f,%.1f %.1f,%.1f", 32 + 16 * cos(r), 32 + 16 * sin(r), 32 + 27 * cos(r), 32 + 27 * sin(r) }')"
done
png settings.png -size 64x64 xc:none -stroke white -strokewidth 9 -draw "$teeth" \
    -strokewidth 0 -fill white -draw 'circle 32,32 32,12' -fill none -draw '' \
    -compose DstOut -size 64x64 xc:none -fill black -draw 'circle 32,32 32,24' -composite
# Firmware: a chip with pins and an upward arrow.
png upgrade_fw.png -size 64x64 xc:none $B -draw 'roundrectangle 14,14 50,50 4,4' \
    -draw 'line 22,6 22,14 line 32,6 32,14 line 42,6 42,14 line 22,50 22,58 line 32,50 32,58 line 42,50 42,58' \
    -draw 'line 6,22 14,22 line 6,42 14,42 line 50,22 58,22 line 50,42 58,42' \
    -fill white -stroke none -draw 'polygon 32,20 42,32 35,32 35,44 29,44 29,32 22,32'
# Printer with a page coming out.
png printer.png -size 64x64 xc:none $B -draw 'rectangle 18,6 46,22' \
    -draw 'roundrectangle 6,22 58,46 5,5' -draw 'rectangle 18,38 46,58' \
    -fill white -stroke none -draw 'circle 49,30 49,27.5'
png printTest.png -size 64x64 xc:none $B -draw 'rectangle 18,6 46,22' \
    -draw 'roundrectangle 6,22 58,46 5,5' -draw 'rectangle 18,38 46,58' \
    -strokewidth 3 -draw 'line 23,45 41,45 line 23,51 36,51' \
    -fill white -stroke none -draw 'circle 49,30 49,27.5'
# Label: a tag with a hole and a positioning mark.
png lable.png -size 64x64 xc:none $B -draw "stroke-linejoin round path 'M 6,14 L 40,14 L 58,32 L 40,50 L 6,50 Z'" \
    -draw 'circle 40,32 40,27' -strokewidth 3 -draw 'line 14,26 28,26 line 14,38 28,38'
# About: a round badge with a question mark.
png about.png -size 64x64 xc:none $B -draw 'circle 32,32 32,6' \
    -draw "stroke-linecap round path 'M 23,25 A 9,9 0 0 1 41,25 C 41,33 32,31 32,39 L 32,40'" \
    -fill white -stroke none -draw 'circle 32,48 32,45'
# Information: a round badge with an "i".
png info.png -size 64x64 xc:none $B -draw 'circle 32,32 32,6' \
    -fill white -stroke none -draw 'circle 32,19 32,15.5' -draw 'roundrectangle 28,26 36,48 2,2'
# Swap: a round badge with an up and a down arrow.
png swap_vertical_circle.png -size 64x64 xc:none $B -draw 'circle 32,32 32,6' \
    -draw 'line 24,22 24,46 line 40,18 40,42' -fill white -stroke none \
    -draw 'polygon 24,14 32,24 16,24' -draw 'polygon 40,50 32,40 48,40'

# Window icon, 64 x 64: a white printer on a rounded blue square.
convert -size 64x64 xc:none -fill '#2c6e9e' -draw 'roundrectangle 0,0 63,63 12,12' \
    \( printTest.png -resize 48x48 \) -gravity center -composite -strip PNG32:rureruvud.png

# Logo strip of the home page, 1020 x 400: a calm gradient and a large printer outline on the
# right. Its words (the product name, the tag line, the port kinds) are drawn by the window over
# the left part, so that they follow the interface's language.
convert -size 400x1020 gradient:'#2c6e9e'-'#34495E' -rotate -90 \
    -fill '#ffffff14' -stroke none -draw 'circle 880,-40 880,240' -draw 'circle 80,480 80,280' \
    -fill none -stroke '#ffffffc0' -strokewidth 10 \
    -draw 'rectangle 760,90 900,160' -draw 'roundrectangle 700,160 960,290 22,22' \
    -draw 'rectangle 760,250 900,350' -strokewidth 6 -draw 'line 785,285 875,285 line 785,315 850,315' \
    -fill '#ffffffc0' -stroke none -draw 'circle 925,195 925,185' \
    -strip PNG32:logo.png
echo "images written to $dir"
