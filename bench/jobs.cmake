# Long work as jobs: how long the UI thread stands still while Run loads a slot and while a sync
# copies one, on the UI thread and as a job, against the copy itself.
add_executable(jobs_bench ${CMAKE_CURRENT_LIST_DIR}/jobs_bench.cpp)
target_link_libraries(jobs_bench PRIVATE mossgrove_ui bench_support)
# The window's path starts from the launcher's shipped files (pictures, icon, room table).
target_compile_definitions(jobs_bench PRIVATE MG_SHIPPED_DIR="${PROJECT_SOURCE_DIR}/assets/shipped")
