# Shared part of the Debian cross toolchains: the target's compilers come from the
# g++-<triplet> package and its libraries from the <arch> multiarch -dev packages, which install
# beside the build machine's own under /usr/lib/<triplet> and /usr/include/<triplet>.
# The including file sets DRELVAN_CROSS_TRIPLET, DRELVAN_CROSS_QEMU and CMAKE_SYSTEM_PROCESSOR.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_C_COMPILER ${DRELVAN_CROSS_TRIPLET}-gcc)
set(CMAKE_CXX_COMPILER ${DRELVAN_CROSS_TRIPLET}-g++)
set(CMAKE_LIBRARY_ARCHITECTURE ${DRELVAN_CROSS_TRIPLET})
set(PKG_CONFIG_EXECUTABLE ${DRELVAN_CROSS_TRIPLET}-pkg-config CACHE FILEPATH "pkg-config of the target")

# Programs run on the build machine; libraries, headers and packages are the target's, which
# multiarch keeps apart by CMAKE_LIBRARY_ARCHITECTURE.
set(CMAKE_FIND_ROOT_PATH /)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Test programs run under qemu-user with the multiarch root as the
# target's library path: libc6:<arch> puts the loader in /lib and every library in /lib/<triplet>.
# (Not /usr/<triplet>: its loader would meet the multiarch libc of another build, and threads hang.)
set(CMAKE_CROSSCOMPILING_EMULATOR ${DRELVAN_CROSS_QEMU} -L /)
