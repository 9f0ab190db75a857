# Sourced by the build scripts: when ccache is installed, compiles go through it, keyed on paths
# relative to the checkout, so a second checkout or a rebuild after a clean reuses earlier work.
if command -v ccache >/dev/null 2>&1; then
  export CMAKE_C_COMPILER_LAUNCHER=ccache CMAKE_CXX_COMPILER_LAUNCHER=ccache
  export CCACHE_BASEDIR="$root" CCACHE_NOHASHDIR=1
fi
