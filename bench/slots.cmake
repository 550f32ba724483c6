# Save slots: one refresh tick's logic and a sync, each against a reference run.
add_executable(slots_bench ${CMAKE_CURRENT_LIST_DIR}/slots_bench.cpp)
target_link_libraries(slots_bench PRIVATE mossgrove_logic)
