# Sourced by scripts/build.sh and scripts/configure-sanitized.sh: talvo_configure_clang <folder>
# <cmake arguments...> configures <folder> as a clang build with Ninja. Both builds use one
# compiler: clang compiles this code at -O2 in two thirds of gcc's time. A folder configured
# with another compiler (gcc, as before) is configured afresh.
talvo_configure_clang() {
  local folder="$1"
  shift
  local fresh=()
  if [ -f "$folder/CMakeCache.txt" ] &&
     ! grep -q '^CMAKE_CXX_COMPILER:[A-Z]*=.*clang++$' "$folder/CMakeCache.txt"; then
    fresh=(--fresh)
  fi
  cmake "${fresh[@]}" -S . -B "$folder" -G Ninja -DCMAKE_C_COMPILER=clang -DCMAKE_CXX_COMPILER=clang++ "$@" >/dev/null
}
