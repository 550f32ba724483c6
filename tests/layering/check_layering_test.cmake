cmake_minimum_required(VERSION 3.25)
# The include check the build runs on every layer, tried on small sources: a wrong include must
# fail with a line naming the file and the header, a right one must pass.
#   cmake -DCHECKER=<check_layer_includes.cmake> -DFIXTURES=<this folder> -P check_layering_test.cmake
function(expect_check layer may_include outcome message_part)
  execute_process(
    COMMAND ${CMAKE_COMMAND} -DLAYER=${layer} "-DMAY_INCLUDE=${may_include}"
            "-DFOLDER=${FIXTURES}/${layer}" -P "${CHECKER}"
    RESULT_VARIABLE result ERROR_VARIABLE output OUTPUT_VARIABLE output)
  if(outcome STREQUAL "fails" AND result EQUAL 0)
    message(FATAL_ERROR "${layer}: the wrong include passed the check")
  elseif(outcome STREQUAL "passes" AND NOT result EQUAL 0)
    message(FATAL_ERROR "${layer}: a right include failed the check:\n${output}")
  endif()
  string(FIND "${output}" "${message_part}" found)
  if(found EQUAL -1)
    message(FATAL_ERROR "${layer}: expected \"${message_part}\" in:\n${output}")
  endif()
endfunction()

expect_check(slots "platform;core;slots" fails
  "reaches_into_builds.cpp: \"builds/game.hpp\": the slots layer may include only platform, core, slots")
expect_check(platform "platform" fails
  "reaches_into_core.cpp: \"core/error.hpp\": the platform layer may include only platform")
expect_check(core "platform;core" fails "climbs_out.cpp: \"../app/run.hpp\" climbs out")
expect_check(builds "platform;core;builds" passes "")
