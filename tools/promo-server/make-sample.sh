#!/bin/sh
# Makes the promotion server's sample folder: the settings text, the house advert of a
# made-up sister game ("Harbour Hauler") and two house icons, drawn with ImageMagick from
# rectangles, circles and the DejaVu font, for the default package identifier
# org.parkline.drivingschool (picture name "drivingschool"). Run it from anywhere; it rewrites
# tools/promo-server/sample.
set -eu
here=$(cd "$(dirname "$0")" && pwd)
out="$here/sample"
name=${1:-drivingschool}
font=$(fc-match -f '%{file}' 'DejaVu Sans:bold')

rm -rf "$out"
mkdir -p "$out/images" "$out/house_icon"
printf '1<->1<->1<->unity<->1<->admob' > "$out/settings.txt"

# The house advert: 1024 x 512, sea and quay, a lorry carrying a container, the title.
convert -size 1024x512 gradient:'#5fb3e8-#1d5fa0' \
  -fill '#174a7a' -draw 'rectangle 0,330 1024,512' \
  -fill '#2a6aa5' -draw 'rectangle 0,345 1024,352' -draw 'rectangle 0,380 1024,386' \
  -fill '#6d7580' -draw 'rectangle 0,300 1024,336' \
  -fill '#f4b400' -draw 'rectangle 0,296 1024,302' \
  -fill '#e4572e' -draw 'rectangle 520,150 860,270' \
  -fill '#c8441f' -draw 'rectangle 540,160 548,260' -draw 'rectangle 580,160 588,260' \
                  -draw 'rectangle 620,160 628,260' -draw 'rectangle 660,160 668,260' \
                  -draw 'rectangle 700,160 708,260' -draw 'rectangle 740,160 748,260' \
                  -draw 'rectangle 780,160 788,260' -draw 'rectangle 820,160 828,260' \
  -fill '#2f3a48' -draw 'rectangle 500,270 880,286' \
  -fill '#ffd23f' -draw 'roundrectangle 880,170 980,286 14,14' \
  -fill '#9bd3ff' -draw 'rectangle 900,186 962,226' \
  -fill '#1b1f26' -draw 'circle 560,292 560,322' -draw 'circle 640,292 640,322' \
                  -draw 'circle 930,292 930,322' \
  -fill '#b9c2cc' -draw 'circle 560,292 560,306' -draw 'circle 640,292 640,306' \
                  -draw 'circle 930,292 930,306' \
  -font "$font" -fill white -stroke '#0b2a4a' -strokewidth 3 \
  -pointsize 64 -annotate +48+110 'HARBOUR' -annotate +48+180 'HAULER' \
  -stroke none -pointsize 26 -fill '#fff6c8' -annotate +52+230 'DELIVER EVERY CONTAINER' \
  -fill '#2ecc71' -draw 'roundrectangle 48,420 360,488 20,20' \
  -fill white -pointsize 34 -annotate +92+467 'PLAY FREE' \
  -quality 90 "$out/images/${name}_landscape-android.jpg"

# House icons: 256 x 256 rounded tiles.
icon() {
  convert -size 256x256 xc:none \
    -fill "$2" -draw 'roundrectangle 8,8 248,248 44,44' \
    -fill "$3" -draw "$4" \
    -font "$font" -fill white -pointsize 40 -gravity south -annotate +0+22 "$5" \
    "$out/house_icon/${name}_$1-android.png"
}
icon 1 '#1d5fa0' '#e4572e' 'rectangle 48,70 208,150' 'HAULER'
icon 2 '#2f3a48' '#ffd23f' 'circle 128,110 128,52' 'RALLY'

echo "sample folder written to $out"
