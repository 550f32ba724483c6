# Start-up to the first painted window, for the launcher and for the smallest Qt program.
add_executable(bench_minimal_qt_window ${CMAKE_CURRENT_LIST_DIR}/minimal_qt_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/first_paint.hpp)
target_link_libraries(bench_minimal_qt_window PRIVATE Qt6::Widgets)

add_executable(bench_launcher_first_window ${CMAKE_CURRENT_LIST_DIR}/launcher_first_window.cpp
  ${CMAKE_CURRENT_LIST_DIR}/first_paint.hpp)
target_link_libraries(bench_launcher_first_window PRIVATE mossgrove_ui)
