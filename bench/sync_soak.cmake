# A game saving through a temporary file beside the watch step's syncs, for minutes on end.
add_executable(sync_soak_bench ${CMAKE_CURRENT_LIST_DIR}/sync_soak_bench.cpp)
target_link_libraries(sync_soak_bench PRIVATE mossgrove_logic)
add_dependencies(sync_soak_bench stand-in-game)
target_compile_definitions(sync_soak_bench PRIVATE MG_STAND_IN_GAME="$<TARGET_FILE:stand-in-game>")
