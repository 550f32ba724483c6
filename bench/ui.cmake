# Main window: how long one refresh tick blocks the UI thread, against starting `ps -e`.
add_executable(ui_bench ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp)
target_link_libraries(ui_bench PRIVATE mossgrove_ui)
target_compile_definitions(ui_bench PRIVATE
  MG_SHIPPED_DIR="${PROJECT_SOURCE_DIR}/assets/shipped")
