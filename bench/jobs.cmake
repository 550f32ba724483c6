# Long work as jobs: how long the UI thread stands still while Run loads a slot and while a sync
# copies one, on the UI thread and as a job, against the copy itself.
add_executable(jobs_bench ${CMAKE_CURRENT_LIST_DIR}/jobs_bench.cpp)
target_link_libraries(jobs_bench PRIVATE mossgrove_ui)
