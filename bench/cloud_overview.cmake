# What the Cloud dialog's overview and the look at start cost with many shared slots.
add_executable(cloud_overview_bench ${CMAKE_CURRENT_LIST_DIR}/cloud_overview_bench.cpp)
target_link_libraries(cloud_overview_bench PRIVATE mossgrove_app bench_support)
