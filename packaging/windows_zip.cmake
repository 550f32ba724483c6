# The zip players on Windows unpack: one folder, MossgroveLauncher-<version>/, holding
# mossgrove-launcher.exe (statically linked: no DLL beside it; without the debugging information,
# which Windows' own tools cannot read from a mingw program anyway) and the shipped pictures,
# sounds, icon and room table. Built with the Windows program into packages/ of the build folder;
# scripts/package copies it to build/packages/.
set(windows_zip_name "MossgroveLauncher-${PROJECT_VERSION}-windows.zip")
set(windows_zip "${CMAKE_BINARY_DIR}/packages/${windows_zip_name}")
set(windows_zip_staging "${CMAKE_BINARY_DIR}/zip-staging")
set(windows_zip_folder "MossgroveLauncher-${PROJECT_VERSION}")
file(GLOB zipped_shipped_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/shipped/*")
add_custom_command(OUTPUT "${windows_zip}"
  COMMAND ${CMAKE_COMMAND} -E rm -rf "${windows_zip_staging}"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${windows_zip_staging}/${windows_zip_folder}"
    "${CMAKE_BINARY_DIR}/packages"
  COMMAND ${CMAKE_COMMAND} -E copy "$<TARGET_FILE:mossgrove-launcher>" ${zipped_shipped_files}
    "${windows_zip_staging}/${windows_zip_folder}"
  COMMAND ${CMAKE_STRIP} --strip-debug
    "${windows_zip_staging}/${windows_zip_folder}/$<TARGET_FILE_NAME:mossgrove-launcher>"
  COMMAND ${CMAKE_COMMAND} -E chdir "${windows_zip_staging}"
    ${CMAKE_COMMAND} -E tar cf "${windows_zip}" --format=zip "${windows_zip_folder}"
  DEPENDS mossgrove-launcher ${zipped_shipped_files}
  COMMENT "Packing ${windows_zip_name}"
  VERBATIM)
add_custom_target(windows_zip ALL DEPENDS "${windows_zip}")
