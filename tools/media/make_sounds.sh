#!/usr/bin/env bash
# Makes the game's music and sound effects from plain tones with sox: soft sine and plucked-string notes
# with gentle envelopes and a little room reverb. Every music key (kBGM) and effect key (kSFX) gets a clip.
#
#   make_sounds.sh OUTPUT_DIR     writes OUTPUT_DIR/Sounds/BGM/<KEY>.ogg and OUTPUT_DIR/Sounds/SFX/<KEY>.wav
set -euo pipefail

out=${1:?usage: make_sounds.sh OUTPUT_DIR}
bgm="$out/Sounds/BGM"
sfx="$out/Sounds/SFX"
mkdir -p "$bgm" "$sfx"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

rate=48000

# Frequency of a note name such as C4, F#3 or Bb5 (equal temperament, A4 = 440 Hz).
freq() {
    local name=$1 letter accidental octave semitone
    letter=${name:0:1}
    if [[ ${name:1:1} == "#" || ${name:1:1} == "b" ]]; then accidental=${name:1:1}; octave=${name:2}; else accidental=""; octave=${name:1}; fi
    case $letter in C) semitone=-9 ;; D) semitone=-7 ;; E) semitone=-5 ;; F) semitone=-4 ;; G) semitone=-2 ;; A) semitone=0 ;; B) semitone=2 ;; esac
    [[ $accidental == "#" ]] && semitone=$((semitone + 1))
    [[ $accidental == "b" ]] && semitone=$((semitone - 1))
    awk -v s="$semitone" -v o="$octave" 'BEGIN { printf "%.3f", 440 * 2 ^ ((s + 12 * (o - 4)) / 12) }'
}

# One note as a sox pipe input: kind (sine, triangle or pluck), note, start, length and gain in dB.
# The envelope rises in a few milliseconds and dies away softly, so nothing clicks.
note() {
    local kind=$1 name=$2 start=$3 length=$4 gain=$5 f attack
    f=$(freq "$name")
    attack=0.008
    [[ $kind != pluck ]] && attack=0.02
    echo "|sox -n -r $rate -c 1 -p synth $length $kind $f fade h $attack $length $(awk -v l="$length" -v a="$attack" 'BEGIN { print (l - a) * 0.95 }') gain $gain pad $start"
}

# Mixes note inputs into one stereo clip with reverb, normalised to a quiet peak.
render() {
    local output=$1 peak=$2 reverb=$3
    shift 3
    local inputs=()
    for input in "$@"; do inputs+=("$input"); done
    if [[ ${#inputs[@]} -eq 1 ]]; then
        sox "${inputs[0]}" -r $rate -c 2 "$work/mix.wav"
    else
        sox -m "${inputs[@]}" -r $rate -c 2 "$work/mix.wav"
    fi
    sox "$work/mix.wav" -b 16 "$output" pad 0 0.2 reverb "$reverb" 50 70 norm "$peak"
}

# --- effects -----------------------------------------------------------------------------------------

effect() { local key=$1; shift; render "$sfx/$key.wav" -9 22 "$@"; }

effect CANCEL      "$(note sine E5 0 0.16 -3)" "$(note sine C5 0.09 0.24 -3)"
effect CONFIRM     "$(note sine C5 0 0.16 -3)" "$(note sine G5 0.08 0.30 -3)" "$(note pluck C6 0.08 0.30 -12)"
effect TAB         "$(note pluck A5 0 0.20 -2)" "$(note sine A5 0 0.16 -10)"
effect LOCKED      "$(note triangle D4 0 0.14 -4)" "$(note triangle D4 0.13 0.22 -6)"
effect SELECT      "$(note pluck E5 0 0.30 -3)" "$(note pluck B5 0.05 0.32 -5)"
effect MOUSEOVER   "$(note sine C6 0 0.07 -8)"
effect CHAT_POPUP  "$(note sine G5 0 0.45 -3)" "$(note sine D6 0.06 0.45 -7)" "$(note pluck G6 0.06 0.30 -14)"
effect POPUP       "$(note sine C5 0 0.22 -4)" "$(note sine E5 0.06 0.24 -4)" "$(note sine G5 0.12 0.30 -4)"
effect TEXT        "$(note pluck A5 0 0.06 -6)"
effect TOAST       "$(note sine E5 0 0.22 -4)" "$(note sine A5 0.10 0.32 -4)"
effect VOTE        "$(note sine C5 0 0.55 -5)" "$(note sine E5 0.03 0.55 -6)" "$(note sine G5 0.06 0.55 -6)" "$(note pluck C6 0.06 0.4 -12)"
effect BADENDING   "$(note triangle A4 0 0.55 -4)" "$(note triangle F4 0.35 0.6 -4)" "$(note triangle D4 0.7 0.9 -4)" "$(note sine D3 0.7 1.0 -8)"
effect GENERAL_BT  "$(note pluck D5 0 0.16 -2)" "$(note sine D5 0 0.10 -12)"
effect LOVELETTER  "$(note sine C5 0 0.5 -5)" "$(note sine E5 0.10 0.5 -5)" "$(note sine G5 0.20 0.5 -5)" "$(note sine C6 0.30 0.7 -5)" "$(note pluck E6 0.30 0.6 -14)"
effect UP          "$(note sine G5 0 0.10 -4)" "$(note sine C6 0.06 0.16 -4)"
effect DOWN        "$(note sine C6 0 0.10 -4)" "$(note sine G5 0.06 0.16 -4)"
effect TAB_CHANGE  "$(note pluck G5 0 0.18 -3)" "$(note pluck C6 0.06 0.22 -4)"
effect EXIT_POPUP  "$(note sine G5 0 0.18 -4)" "$(note sine D5 0.09 0.30 -4)"

# --- music -------------------------------------------------------------------------------------------

# A loop of four chords: each chord a soft pad (three sines and a triangle bass) under a plucked
# arpeggio, 2.5 s per chord, so every loop is 10 s long.
music() {
    local key=$1; shift
    local inputs=() bar=2.5 start=0 chord root third fifth
    for chord in "$@"; do
        IFS=, read -r root third fifth <<<"$chord"
        inputs+=("$(note sine "${root}4" "$start" 2.7 -9)" "$(note sine "${third}4" "$start" 2.7 -11)"
                 "$(note sine "${fifth}4" "$start" 2.7 -11)" "$(note triangle "${root}2" "$start" 2.7 -8)")
        local step=0
        for arp in "${root}5" "${third}5" "${fifth}5" "${third}5"; do
            inputs+=("$(note pluck "$arp" "$(awk -v s="$start" -v i=$step 'BEGIN { print s + i * 0.625 }')" 0.9 -10)")
            step=$((step + 1))
        done
        start=$(awk -v s="$start" -v b=$bar 'BEGIN { print s + b }')
    done
    sox -m "${inputs[@]}" -r $rate -c 2 "$work/music.wav"
    # Cut to exactly four bars so the loop closes on the beat; the reverb tail of the last chord is folded
    # away by the fade, the next loop's first chord covers it.
    sox "$work/music.wav" -C 4 "$bgm/$key.ogg" reverb 35 50 80 trim 0 10 fade t 0.05 10 0.3 norm -12
}

music INTRO         C,E,G  A,C,E  F,A,C  G,B,D
music CHAT          F,A,C  G,B,D  E,G,B  A,C,E
music OBJECT        D,F,A  Bb,D,F F,A,C  C,E,G
music HAPPYENDING   G,B,D  D,F#,A E,G,B  C,E,G
music HIDDENENDING  A,C,E  F,A,C  C,E,G  E,G#,B
music ENDING_SELECT E,G,B  C,E,G  G,B,D  D,F#,A
