# Copies that skip what is already there: a Run's backup and a sync, against full copies.
add_executable(quick_copy_bench ${CMAKE_CURRENT_LIST_DIR}/quick_copy_bench.cpp)
target_link_libraries(quick_copy_bench PRIVATE mossgrove_logic bench_support)
