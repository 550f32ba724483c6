# nlohmann-json for a cross-build: the header-only library of the build machine's Debian package.
# Only its own folder goes on the include path, never /usr/include with the build machine's
# C library headers.
set(debian_json_include "${CMAKE_BINARY_DIR}/debian-headers")
file(MAKE_DIRECTORY "${debian_json_include}")
file(CREATE_LINK /usr/include/nlohmann "${debian_json_include}/nlohmann" SYMBOLIC)
add_library(nlohmann_json INTERFACE IMPORTED GLOBAL)
target_include_directories(nlohmann_json SYSTEM INTERFACE "${debian_json_include}")
add_library(nlohmann_json::nlohmann_json ALIAS nlohmann_json)
set(nlohmann_json_FOUND TRUE)
