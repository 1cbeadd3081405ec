#!/bin/sh
# Builds the fuzz targets (clang's libFuzzer with address and undefined
# behaviour sanitizers) and runs each one for a short while, seeded with the
# issue's art and the test fixtures. Exits non-zero on the first crash.
#   PRISM_FUZZ_SECONDS  how long each target runs (default 20)
#   PRISM_FUZZ_DIR      where binaries, corpora and crash files go
#   CXX_FUZZ            the clang++ to use
set -eu
here=$(cd "$(dirname "$0")" && pwd)
root=$(cd "$here/../.." && pwd)
out=${PRISM_FUZZ_DIR:-${TMPDIR:-/tmp}/prism-fuzz}
seconds=${PRISM_FUZZ_SECONDS:-20}
cxx=${CXX_FUZZ:-clang++}
flags="-std=c++20 -g -O1 -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=all -I$root/src -I$root/tools"

mkdir -p "$out/decoder_corpus" "$out/art_corpus"
$cxx $flags "$here/decoder_fuzz.cpp" "$root/src/screen/draw_image.cpp" -o "$out/decoder_fuzz"
$cxx $flags "$here/art_fuzz.cpp" "$root"/tools/artsource/*.cpp "$root/src/console/cp437.cpp" -o "$out/art_fuzz"

# Seeds: each art file for the art target (a selector byte first), and a
# few hand-made streams for the decoder.
seed() { printf "$1" > "$out/$2"; }
seed '\000\000\000\017\020A\031\002\032\001\333\030B' decoder_corpus/ten_bytes
seed '\000\302\005\033\016\021x\030\030y\032\377*' decoder_corpus/offset_1474
seed '\001\377\377\377\177\031\377\030\030' decoder_corpus/huge_offset
n=0
for file in "$root"/tests/fixtures/art/* "$root"/art/*.scr; do
    [ -f "$file" ] || continue
    case "$file" in
        *.ans) selector='\000' ;;
        *.bin) selector='\001' ;;
        *) selector='\002' ;;
    esac
    n=$((n + 1))
    { printf "$selector"; cat "$file"; } > "$out/art_corpus/seed$n"
done

cd "$out"
"$out/decoder_fuzz" -max_total_time="$seconds" -print_final_stats=1 "$out/decoder_corpus"
"$out/art_fuzz" -max_total_time="$seconds" -max_len=16384 -print_final_stats=1 "$out/art_corpus"
