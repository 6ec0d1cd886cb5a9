#!/usr/bin/env bash
# Builds the message-text fuzz target with clang++ (libFuzzer, AddressSanitizer,
# UndefinedBehaviorSanitizer). The foundation library's sources are compiled
# into an archive, so only what the message layer uses is linked.
#
#   build_fuzzer.sh OUT WORKDIR INCLUDES_FILE UTIL_SOURCES_FILE QORMSG_SOURCES_FILE HARNESS
#
# The *_FILE arguments hold one entry per line. Both trees have sources of
# the same name (Trace.cpp, BaseQOR.cpp, ...): objects are named by path.
set -euo pipefail
out=$1 work=$2 incs=$3 utilsrcs=$4 msgsrcs=$5 harness=$6

cxx=${CLANGXX:-clang++}
mkdir -p "$work/util" "$work/msg"
flags=(-std=c++20 -g -O1 -fno-omit-frame-pointer -finput-charset=UTF-8
       -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
       -Wno-unused-parameter)
while IFS= read -r dir; do
  [ -n "$dir" ] && flags+=("-I$dir")
done <"$incs"

# xargs cannot see the array: hand the compiler and flags over through the
# environment.
export cxx FUZZ_FLAGS="${flags[*]}"
compile_all() { # LIST_FILE OUTDIR
  grep -v '^$' "$1" | xargs -P 4 -I{} bash -c \
    'src="$1"; out="$2"; read -ra f <<<"$FUZZ_FLAGS"; "$cxx" "${f[@]}" -c "$src" -o "$out/$(echo "${src%.cpp}" | tr / _).o"' _ {} "$2"
}
rm -f "$work"/util/*.o "$work"/msg/*.o
compile_all "$utilsrcs" "$work/util"
compile_all "$msgsrcs" "$work/msg"
rm -f "$work/libutil.a"
ar rcs "$work/libutil.a" "$work"/util/*.o
"$cxx" "${flags[@]}" -c "$harness" -o "$work/harness.o"
"$cxx" -fsanitize=fuzzer,address,undefined -o "$out" "$work/harness.o" "$work"/msg/*.o "$work/libutil.a"
