# Sourced by the benchmark scripts: configures build/release, the optimized build with line tables
# only (-g1), without the tests and with the benchmarks, with clang as scripts/build.sh builds the
# driver (a folder first configured with another compiler is configured afresh). The line tables
# are DWARF 4: valgrind 3.19 cannot read clang's DWARF 5, and callgrind counts the benchmarks.
export CCACHE_BASEDIR="$PWD"
source scripts/configure-clang.sh
talvo_configure_clang build/release -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DCMAKE_C_FLAGS_RELWITHDEBINFO="-O2 -g1 -gdwarf-4 -DNDEBUG" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -g1 -gdwarf-4 -DNDEBUG" \
  -DTALVO_BUILD_TESTS=OFF -DTALVO_BUILD_BENCH=ON
