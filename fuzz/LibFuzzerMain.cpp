// LibFuzzerMain.cpp: the libFuzzer program of one target, named at build time.
#include <cstddef>
#include <cstdint>

#include "entries/FuzzEntries.h"

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    fuzz::prepare();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    static const fuzz::Target* target = fuzz::find(DRELVAN_FUZZ_TARGET);
    if (!target) fuzz::fail(DRELVAN_FUZZ_TARGET, "no such target");
    return target->run(data, size);
}
