# What keeps a cross build cheap: the standard and GoogleTest headers every file of a layer
# includes are compiled once per target. (Not a unity build: screens and tests keep helpers and
# layout tables under the same names in their own files.)
set(DRELVAN_COMMON_HEADERS <algorithm> <cstdint> <functional> <map> <memory> <string> <vector>)
foreach(target engine_core engine_platform engine_backends drelvan_module)
    if(TARGET ${target})
        target_precompile_headers(${target} PRIVATE ${DRELVAN_COMMON_HEADERS})
    endif()
endforeach()
foreach(target engine_tests module_tests)
    if(TARGET ${target})
        target_precompile_headers(${target} PRIVATE ${DRELVAN_COMMON_HEADERS} <gtest/gtest.h>)
    endif()
endforeach()
