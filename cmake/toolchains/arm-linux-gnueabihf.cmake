# 32-bit ARM, hard float (Debian armhf): char is unsigned; long, size_t and pointers 32 bits.
set(CMAKE_SYSTEM_PROCESSOR armv7l)
set(DRELVAN_CROSS_TRIPLET arm-linux-gnueabihf)
set(DRELVAN_CROSS_QEMU qemu-arm)
include(${CMAKE_CURRENT_LIST_DIR}/debian-multiarch.cmake)
