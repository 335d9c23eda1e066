# cmake -DAPP=path/to/cardguide -P StartsHeadless.cmake
# Off-line, so whatever listens on the shipped server address does not change the outcome.
string(RANDOM LENGTH 10 suffix)
set(work "/tmp/cardguide-start-${suffix}")
if(DEFINED ENV{TMPDIR})
    set(work "$ENV{TMPDIR}/cardguide-start-${suffix}")
endif()
file(MAKE_DIRECTORY "${work}")
# The device identity goes outside the data root: keep it out of the user's own.
set(ENV{XDG_CONFIG_HOME} "${work}/config")
execute_process(
    COMMAND "${APP}" --headless --offline --home "${work}/home" --snapshot "${work}/out/start.png"
    RESULT_VARIABLE status
    TIMEOUT 30)
if(NOT status STREQUAL "0")
    message(FATAL_ERROR "cardguide ended with ${status}; files left in ${work}")
endif()
if(NOT EXISTS "${work}/out/start.png")
    message(FATAL_ERROR "no snapshot written; files left in ${work}")
endif()
file(READ "${work}/out/start.png" signature LIMIT 8 HEX)
if(NOT signature STREQUAL "89504e470d0a1a0a")
    message(FATAL_ERROR "the snapshot is not a PNG (${signature}); files left in ${work}")
endif()
file(REMOVE_RECURSE "${work}")
