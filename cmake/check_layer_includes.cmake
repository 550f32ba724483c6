cmake_minimum_required(VERSION 3.25)
# Fails when a source of one layer includes a header of a layer it may not use.
#   cmake -DLAYER=slots "-DMAY_INCLUDE=platform;core;slots" -DFOLDER=<sources> [-DSTAMP=<file>]
#         -P check_layer_includes.cmake
# Project headers are included by their layer's folder ("core/names.hpp"); a path that climbs
# out with ".." would hide the layer, so it is refused too.
set(layers platform core slots builds app ui)

file(GLOB sources "${FOLDER}/*.cpp" "${FOLDER}/*.hpp")
list(JOIN MAY_INCLUDE ", " allowed)
set(wrong "")
foreach(source IN LISTS sources)
  file(STRINGS "${source}" includes REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
  foreach(line IN LISTS includes)
    string(REGEX REPLACE "^[^\"]*\"([^\"]*)\".*$" "\\1" header "${line}")
    string(REGEX MATCH "^[^/]+" top "${header}")
    if(header MATCHES "(^|/)\\.\\.(/|$)")
      list(APPEND wrong "${source}: \"${header}\" climbs out of the layer folders")
    elseif(header MATCHES "/" AND top IN_LIST layers AND NOT top IN_LIST MAY_INCLUDE)
      list(APPEND wrong "${source}: \"${header}\": the ${LAYER} layer may include only ${allowed}")
    endif()
  endforeach()
endforeach()

if(wrong)
  list(JOIN wrong "\n  " report)
  message(FATAL_ERROR "Includes across the layers:\n  ${report}")
endif()
if(STAMP)
  file(TOUCH "${STAMP}")
endif()
