# Save slots: one refresh tick's logic and a sync, each against a reference run.
add_executable(slots_bench ${CMAKE_CURRENT_LIST_DIR}/slots_bench.cpp)
target_link_libraries(slots_bench PRIVATE mossgrove_logic bench_support)

# One step of slot work that bench/kill_torture.py kills at random moments.
add_executable(kill_torture_step ${CMAKE_CURRENT_LIST_DIR}/kill_torture_step.cpp)
target_link_libraries(kill_torture_step PRIVATE mossgrove_logic)
