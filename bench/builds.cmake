# Build installs: download against curl, unpacking against unzip.
if(TARGET https_test_server)
  add_executable(builds_bench ${CMAKE_CURRENT_LIST_DIR}/builds_bench.cpp)
  target_link_libraries(builds_bench PRIVATE mossgrove_logic https_test_server libzip::zip)
endif()
