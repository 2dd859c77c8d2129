#!/bin/sh
# Compiler and linker launcher: runs MinGW-w64's compiler in its posix thread
# model (COMPILER-posix), whose C++ library has the std::mutex GoogleTest needs.
#   posix_threads.sh COMPILER ARGS...
compiler=$1
shift
exec "$compiler-posix" "$@"
