# Shared build settings and the helpers every folder's CMakeLists uses.

add_library(cardguide_options INTERFACE)
target_compile_options(cardguide_options INTERFACE
    -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Woverloaded-virtual)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    # g++ 12 reports -Wrestrict inside std::string concatenation at -O2 (a known false positive).
    target_compile_options(cardguide_options INTERFACE -Wno-restrict)
    # ... and -Wmaybe-uninitialized inside std::shared_ptr's destructor in optimised builds; the
    # sanitizer builds check the real thing.
    target_compile_options(cardguide_options INTERFACE
        $<$<NOT:$<CONFIG:Debug>>:-Wno-maybe-uninitialized>)
endif()
# Includes are written from the root ("kit/views/View.h"); which folder may include which is
# checked by the layering test (tests/architecture) against docs/architecture.md.
target_include_directories(cardguide_options INTERFACE ${PROJECT_SOURCE_DIR})
target_compile_definitions(cardguide_options INTERFACE
    OPENSSL_API_COMPAT=30000 OPENSSL_NO_DEPRECATED
    CARDGUIDE_VERSION="${PROJECT_VERSION}")
if(CARDGUIDE_WERROR)
    target_compile_options(cardguide_options INTERFACE -Werror)
endif()
if(CARDGUIDE_SANITIZE)
    target_compile_options(cardguide_options INTERFACE -fsanitize=${CARDGUIDE_SANITIZE} -fno-omit-frame-pointer)
    target_link_options(cardguide_options INTERFACE -fsanitize=${CARDGUIDE_SANITIZE})
    if(CARDGUIDE_SANITIZE MATCHES "undefined")
        target_compile_options(cardguide_options INTERFACE -fno-sanitize-recover=undefined)
    endif()
endif()

# cardguide_library(NAME SOURCES ... [PUBLIC deps ...] [PRIVATE deps ...]): a static library.
# PUBLIC names what the library's headers expose; PRIVATE what only its sources use.
function(cardguide_library name)
    cmake_parse_arguments(ARG "" "" "SOURCES;PUBLIC;PRIVATE" ${ARGN})
    add_library(${name} STATIC ${ARG_SOURCES})
    target_link_libraries(${name} PUBLIC cardguide_options ${ARG_PUBLIC} PRIVATE ${ARG_PRIVATE})
endfunction()

# cardguide_tests(NAME SOURCES ... DEPS ...): one GoogleTest executable, discovered by CTest.
function(cardguide_tests name)
    cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
    add_executable(${name} ${ARG_SOURCES})
    target_link_libraries(${name} PRIVATE cardguide_options ${ARG_DEPS} test_main GTest::gtest GTest::gmock)
    # Tests read the shipped files from the build's bundle.
    add_dependencies(${name} bundle)
    gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60
        PROPERTIES ENVIRONMENT "KIT_SNAPSHOT_DIR=${PROJECT_BINARY_DIR}/../snapshots")
endfunction()

# cardguide_fuzzer(NAME SOURCE CORPUS DEPS ...): a libFuzzer target, run for a few seconds as a test.
function(cardguide_fuzzer name source corpus)
    cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
    if(NOT CARDGUIDE_FUZZ)
        return()
    endif()
    add_executable(${name} ${source})
    target_compile_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    target_link_libraries(${name} PRIVATE cardguide_options ${ARG_DEPS})
    # New inputs go to the first folder, so the seeds in the source tree stay as they are.
    set(work ${CMAKE_CURRENT_BINARY_DIR}/${name}.corpus)
    file(MAKE_DIRECTORY ${work})
    add_test(NAME fuzz.${name}
        COMMAND ${name} -max_total_time=15 -rss_limit_mb=2048 ${work} ${corpus})
endfunction()
