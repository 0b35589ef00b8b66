#!/bin/sh
# Rebuilds the small sound fixtures of the tests with the ffmpeg and lame command-line tools.
# Run from anywhere; the files are written beside this script. The output is deterministic.
set -eu
cd "$(dirname "$0")"

wav() {  # wav <out> <ffmpeg options...>: a PCM WAV without an encoder tag
  out=$1; shift
  ffmpeg -v error -y "$@" -bitexact -map_metadata -1 "$out"
}

# WAV images for the chunk walk and the MP3 encoder.
wav wav_mono16_8k.wav -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.25" -ac 1 -c:a pcm_s16le
wav wav_stereo16_16k.wav -f lavfi -i "sine=frequency=440:sample_rate=16000:duration=0.1" \
  -f lavfi -i "sine=frequency=660:sample_rate=16000:duration=0.1" \
  -filter_complex "[0][1]amerge=inputs=2" -c:a pcm_s16le
wav wav_mono8_11k.wav -f lavfi -i "sine=frequency=440:sample_rate=11025:duration=0.1" -ac 1 -c:a pcm_u8
# A title makes ffmpeg write a LIST/INFO chunk between "fmt " and "data".
ffmpeg -v error -y -f lavfi -i "sine=frequency=440:sample_rate=44100:duration=0.05" -ac 1 -c:a pcm_s16le \
  -bitexact -metadata title=Orvana wav_mono16_44k_info.wav

# What the lame encoder itself makes of two of them, with the settings the program uses:
# 64 kbit/s CBR with CRC, not marked original, no tag frame, no ReplayGain.
lame --quiet -b 64 -m m --cbr -p -o -t --noreplaygain wav_mono16_8k.wav ref_mono16_8k.mp3
lame --quiet -b 64 -m s --cbr -p -o -t --noreplaygain wav_stereo16_16k.wav ref_stereo16_16k.mp3

# Decoder fixtures: an 8-bit stereo WAV, a 96 kHz WAV, and one 440 Hz tone of 1 s at 22050 Hz
# as MP3 (with the tag frame that tells its encoder delay), Ogg Vorbis and WMA.
wav wav_stereo8_8k.wav -f lavfi -i "sine=frequency=440:sample_rate=8000:duration=0.1" \
  -f lavfi -i "sine=frequency=660:sample_rate=8000:duration=0.1" \
  -filter_complex "[0][1]amerge=inputs=2" -c:a pcm_u8
wav wav_mono16_96k.wav -f lavfi -i "sine=frequency=440:sample_rate=96000:duration=0.02" -c:a pcm_s16le
tone="sine=frequency=440:sample_rate=22050:duration=1"
ffmpeg -v error -y -f lavfi -i "$tone" -c:a libmp3lame -b:a 32k -bitexact -map_metadata -1 tone_22k.mp3
ffmpeg -v error -y -f lavfi -i "$tone" -c:a libvorbis -q:a 0 -bitexact -map_metadata -1 tone_22k.ogg
ffmpeg -v error -y -f lavfi -i "$tone" -c:a wmav2 -b:a 32k -bitexact -map_metadata -1 tone_22k.wma
