# Pushing a shared slot where one file changed, against its first push.
add_executable(cloud_push_bench ${CMAKE_CURRENT_LIST_DIR}/cloud_push_bench.cpp)
target_link_libraries(cloud_push_bench PRIVATE mossgrove_logic bench_support)
