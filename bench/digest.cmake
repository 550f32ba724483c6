# The archive check's SHA-256 against openssl's.
add_executable(digest_bench ${CMAKE_CURRENT_LIST_DIR}/digest_bench.cpp)
target_link_libraries(digest_bench PRIVATE mossgrove_logic)
