# Cross-compiling for 64-bit ARM Linux with Debian's aarch64 toolchain, against the
# arm64 libraries of Debian's multiarch (libsdl2-dev:arm64 and the like, in
# /usr/lib/aarch64-linux-gnu). The machine that builds the programs does not run them:
# the build's own tools and the tests start under qemu-user, which loads them with the
# arm64 system's own loader and libraries (libc6:arm64), as on a 64-bit ARM Debian.
# (Started with the cross toolchain's loader, from /usr/aarch64-linux-gnu, a program
# would load the multiarch libc.so.6 of another build of the C library beside it, and
# hang as soon as it starts a thread.)
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Packages and libraries are looked for in the aarch64 folders of the multiarch tree.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(CMAKE_CROSSCOMPILING_EMULATOR /usr/bin/qemu-aarch64)
