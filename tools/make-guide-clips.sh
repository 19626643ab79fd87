#!/bin/sh
# Makes the guide clips of the guide screen from the app's own pictures (assets/pictures) and captions:
# two clip sets, set 0 with English captions and set 1 with Chinese ones (simplified and traditional), each with the
# two guides (putting the band on, then checking its fit). Every clip is 1280 x 720, 12 frames a second, H.264 in
# MP4 without sound, a few seconds long; a bar along the bottom edge grows with the clip's time, so each moment of a
# clip looks different from the others. Every picture is a key frame, so the player decodes exactly the pictures it
# shows, even after a jump (about 250 KB a clip). The clips are committed: the app only decodes them, and ffmpeg's command-
# line tool is needed only here. Run from anywhere: sh tools/make-guide-clips.sh [OUT_DIR]
set -eu
root=$(cd "$(dirname "$0")/.." && pwd)
out=${1:-$root/assets/guides}
pictures=$root/assets/pictures
latin=/usr/share/fonts/truetype/noto/NotoSans-Regular.ttf
cjk=/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc
mkdir -p "$out"

# clip FILE FONT PICTURE_A CAPTION_A PICTURE_B CAPTION_B
clip() {
    file=$1 font=$2 a=$3 captionA=$4 b=$5 captionB=$6
    ffmpeg -hide_banner -loglevel error -y \
        -f lavfi -i "color=c=0x151B26:s=1280x720:r=12:d=4" \
        -width 420 -height 420 -keep_ar 1 -i "$pictures/$a" \
        -width 420 -height 420 -keep_ar 1 -i "$pictures/$b" \
        -f lavfi -i "color=c=0x2EC4B6:s=1280x16:r=12:d=4" \
        -filter_complex "\
[1:v]format=rgba,loop=-1:1:0[pa];[2:v]format=rgba,loop=-1:1:0[pb];\
[0:v][pa]overlay=x=(W-w)/2:y=90:enable='lt(t,2)':shortest=1[v1];\
[v1][pb]overlay=x=(W-w)/2:y=90:enable='gte(t,2)':shortest=1[v2];\
[v2][3:v]overlay=x='-W+W*(t+1/12)/4':y=H-16:eval=frame[v3];\
[v3]drawtext=fontfile=$font:fontsize=52:fontcolor=0xEBF0F8:x=(w-text_w)/2:y=560:text='$captionA':enable='lt(t,2)',\
drawtext=fontfile=$font:fontsize=52:fontcolor=0xEBF0F8:x=(w-text_w)/2:y=560:text='$captionB':enable='gte(t,2)',\
format=yuv420p[v]" \
        -map "[v]" -an -c:v libx264 -preset veryslow -crf 30 -g 1 -tune stillimage -t 4 \
        -movflags +faststart -map_metadata -1 -fflags +bitexact -flags:v +bitexact "$out/$file"
}

clip set0_guide1.mp4 "$latin" devices/switch_on.svg "Switch the band on" devices/kelvara1.svg "Pair it in the app"
clip set0_guide2.mp4 "$latin" fitcheck/adjust_band.svg "Wear it across the forehead" devices/head_top.svg \
    "Check the fit"
clip set1_guide1.mp4 "$cjk" devices/switch_on.svg "打开头带 · 打開頭帶" devices/kelvara1.svg "在应用中配对 · 在應用程式中配對"
clip set1_guide2.mp4 "$cjk" fitcheck/adjust_band.svg "戴在额头上 · 戴在額頭上" devices/head_top.svg "检查佩戴 · 檢查佩戴"
