#!/usr/bin/env bash
# Makes one demo clip with ffmpeg: a soft gradient with the scene title, the clip name, a moving square and a
# running time code, and three sound tracks in the order the game routes them: 0 ambient music,
# 1 the other character's voice, 2 the main character's voice (spoken by espeak-ng when it is there).
#
#   make_clip.sh NAME SECONDS TITLE LINE OUTPUT [WIDTH HEIGHT [LOOP]]
# A loop (LOOP=1, the clips a timed choice plays under itself) has no spoken lines and no fades, and its
# moving square comes back to where it started, so the seam does not show.
set -euo pipefail

name=$1 seconds=$2 title=$3 line=$4 output=$5
width=${6:-960} height=${7:-540} loop=${8:-0}
font=/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf
bold=/usr/share/fonts/truetype/dejavu/DejaVuSans-Bold.ttf
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
mkdir -p "$(dirname "$output")"

# Each clip gets its own colour and chord from its name, so neighbouring clips are easy to tell apart.
hash=$(printf '%s' "$name" | cksum | cut -d' ' -f1)
hue=$((hash % 360))
roots=(196.00 220.00 246.94 261.63 293.66 329.63)
root=${roots[$((hash % 6))]}

# Ambient pad: a major triad of sines breathing slowly, quiet under the voices.
ffmpeg -v error -y -f lavfi -i "aevalsrc=exprs='(0.05*sin(2*PI*${root}*t)+0.035*sin(2*PI*${root}*1.26*t)+0.035*sin(2*PI*${root}*1.498*t))*(0.7+0.3*sin(2*PI*0.2*t))':s=48000:d=${seconds}" \
    -af "$([[ $loop == 1 ]] && echo "anull" || echo "afade=t=in:d=0.3,afade=t=out:st=$(awk -v s="$seconds" 'BEGIN { print (s > 0.6 ? s - 0.4 : 0) }'):d=0.4,aecho=0.8:0.5:120:0.25")" \
    -ac 2 "$work/music.wav"

voice() {
    local voice=$1 text=$2 out=$3 delay=$4
    if [[ $loop == 1 || -z $text ]]; then
        ffmpeg -v error -y -f lavfi -i "anullsrc=r=48000:cl=stereo" -t "$seconds" "$out"
        return
    fi
    if command -v espeak-ng >/dev/null; then
        espeak-ng -v "$voice" -s 150 -a 90 -w "$work/raw.wav" "$text"
    else
        # Without a speech synthesiser a short soft tone stands in for the line.
        ffmpeg -v error -y -f lavfi -i "sine=f=440:d=0.6" -af "volume=0.2" "$work/raw.wav"
    fi
    ffmpeg -v error -y -i "$work/raw.wav" -af "adelay=${delay}|${delay},apad,atrim=0:${seconds}" -ar 48000 -ac 2 "$out"
}
voice en-us+f3 "$line" "$work/other.wav" 300
voice en-us+m3 "$title" "$work/main.wav" "$(awk -v s="$seconds" 'BEGIN { printf "%d", s * 500 }')"

# drawtext takes the texts from files, so quotes and colons in the manifest need no escaping.
printf '%s' "$title" >"$work/title.txt"
printf '%s' "$name" >"$work/name.txt"
big=$((height / 9)) small=$((height / 20)) disc=$((height / 8))

ffmpeg -v error -y \
    -f lavfi -i "gradients=s=${width}x${height}:d=${seconds}:r=30:speed=0.02:c0=0x203050:c1=0x506080:seed=${hash}" \
    -i "$work/music.wav" -i "$work/other.wav" -i "$work/main.wav" \
    -filter_complex "[0:v]hue=h=${hue},
        drawbox=x='(iw-${disc})/2+(iw/3)*sin(2*PI*t/${seconds})':y='ih*0.62':w=${disc}:h=${disc}:color=white@0.55:t=fill,
        drawtext=fontfile=${bold}:textfile=$work/title.txt:fontsize=${big}:fontcolor=white:x=(w-tw)/2:y=h*0.18:shadowx=2:shadowy=2,
        drawtext=fontfile=${font}:textfile=$work/name.txt:fontsize=${small}:fontcolor=white@0.85:x=(w-tw)/2:y=h*0.18+${big}*1.4,
        drawtext=fontfile=${font}:text='%{pts\:hms}':fontsize=${small}:fontcolor=white:x=w-tw-${small}:y=h-th-${small}:box=1:boxcolor=black@0.4:boxborderw=6[v]" \
    -map "[v]" -map 1:a -map 2:a -map 3:a \
    -c:v libx264 -preset veryfast -crf 26 -pix_fmt yuv420p -g 30 \
    -c:a aac -b:a 96k \
    -metadata:s:a:0 title=ambient -metadata:s:a:1 title=other-voice -metadata:s:a:2 title=main-voice \
    -t "$seconds" -movflags +faststart "$output"
