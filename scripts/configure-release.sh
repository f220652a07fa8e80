# Sourced by the benchmark scripts: configures build/release, the optimized build with line tables
# only (-g1), without the tests and with the benchmarks.
export CCACHE_BASEDIR="$PWD"
cmake -S . -B build/release -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -DNDEBUG" -DTALVO_BUILD_TESTS=OFF \
      -DTALVO_BUILD_BENCH=ON >/dev/null
