# cmake -DIMAGEGEN=path/to/imagegen -P ImageGenJpeg.cmake
# A recipe may ask for a JPEG only for an opaque picture: a translucent one would lose its
# transparency, so the generator refuses it and writes nothing.
string(RANDOM LENGTH 10 suffix)
set(work "/tmp/cardguide-imagegen-${suffix}")
if(DEFINED ENV{TMPDIR})
    set(work "$ENV{TMPDIR}/cardguide-imagegen-${suffix}")
endif()
file(MAKE_DIRECTORY "${work}")
# As the build runs it: font caches live until exit and fontconfig races inside itself.
set(ENV{ASAN_OPTIONS} "detect_leaks=0")
set(ENV{TSAN_OPTIONS} "report_bugs=0")

function(paint name colour format expected)
    file(WRITE "${work}/${name}.json"
        "{\"images\": [{\"folder\": \"t\", \"name\": \"${name}\", \"size\": [4, 4], "
        "\"kind\": \"picture\", \"format\": \"${format}\", "
        "\"layers\": [{\"op\": \"fill\", \"color\": \"${colour}\"}]}]}")
    execute_process(
        COMMAND "${IMAGEGEN}" "${work}/${name}.json" "${work}/out"
        RESULT_VARIABLE status
        OUTPUT_QUIET ERROR_QUIET
        TIMEOUT 60)
    if(expected STREQUAL "ok" AND NOT status STREQUAL "0")
        message(FATAL_ERROR "${name}: imagegen ended with ${status}; files left in ${work}")
    endif()
    if(expected STREQUAL "refused" AND status STREQUAL "0")
        message(FATAL_ERROR "${name}: imagegen accepted it; files left in ${work}")
    endif()
endfunction()

paint(opaque "#336699" jpeg ok)
foreach(file "t/opaque.jpg" "t/opaque@2x.jpg")
    if(NOT EXISTS "${work}/out/${file}")
        message(FATAL_ERROR "${file} not written; files left in ${work}")
    endif()
    file(READ "${work}/out/${file}" signature LIMIT 3 HEX)
    if(NOT signature STREQUAL "ffd8ff")
        message(FATAL_ERROR "${file} is not a JPEG (${signature}); files left in ${work}")
    endif()
endforeach()
if(EXISTS "${work}/out/t/opaque.png")
    message(FATAL_ERROR "a JPEG picture was also written as a PNG; files left in ${work}")
endif()

paint(translucent "#33669980" jpeg refused)
paint(unknown "#336699" gif refused)
foreach(file "t/translucent.jpg" "t/translucent@2x.jpg" "t/unknown.png" "t/unknown.jpg")
    if(EXISTS "${work}/out/${file}")
        message(FATAL_ERROR "${file} written although refused; files left in ${work}")
    endif()
endforeach()
file(REMOVE_RECURSE "${work}")
