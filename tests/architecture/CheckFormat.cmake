# cmake -DCLANG_FORMAT=clang-format -DSOURCE_DIR=path -P CheckFormat.cmake
# Fails, naming the files, when a source differs from what clang-format makes of it.
set(sources)
foreach(dir app account bench carddb cards common home kit mycards tests tools ui)
    file(GLOB_RECURSE found ${SOURCE_DIR}/${dir}/*.cpp ${SOURCE_DIR}/${dir}/*.h)
    list(APPEND sources ${found})
endforeach()
list(FILTER sources EXCLUDE REGEX "/corpus/")
list(LENGTH sources count)
if(count EQUAL 0)
    message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
execute_process(
    COMMAND ${CLANG_FORMAT} --dry-run -Werror --style=file ${sources}
    WORKING_DIRECTORY ${SOURCE_DIR}
    RESULT_VARIABLE result
    ERROR_VARIABLE output)
if(NOT result EQUAL 0)
    message(FATAL_ERROR "clang-format would change these sources (run clang-format -i):\n${output}")
endif()
message(STATUS "${count} sources are formatted")
