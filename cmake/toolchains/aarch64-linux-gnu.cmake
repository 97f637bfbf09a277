# 64-bit ARM (Debian arm64): char is unsigned, long and pointers 64 bits.
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(DRELVAN_CROSS_TRIPLET aarch64-linux-gnu)
set(DRELVAN_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
