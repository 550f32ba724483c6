# The Debian package: the program and its shipped files in a folder of their own, a command on
# the PATH that starts it in the player's launcher folder, a desktop entry and the themed icon.
# `cpack` (see scripts/package) turns this install layout into build/packages/*.deb.

include(GNUInstallDirs)
set(program_folder "${CMAKE_INSTALL_LIBDIR}/mossgrove-launcher")
set(packaging_dir "${PROJECT_SOURCE_DIR}/packaging")

install(TARGETS mossgrove-launcher RUNTIME DESTINATION "${program_folder}")
file(GLOB packaged_shipped_files CONFIGURE_DEPENDS "${PROJECT_SOURCE_DIR}/assets/shipped/*")
install(FILES ${packaged_shipped_files} DESTINATION "${program_folder}")
install(PROGRAMS "${packaging_dir}/mossgrove-launcher.sh"
        DESTINATION "${CMAKE_INSTALL_BINDIR}" RENAME mossgrove-launcher)
install(FILES "${packaging_dir}/mossgrove-launcher.desktop"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/applications")
foreach(size 16 32 48 64 128 256)
  install(FILES "${PROJECT_SOURCE_DIR}/assets/icons/mossgrove-launcher-${size}.png"
          DESTINATION "${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps"
          RENAME mossgrove-launcher.png)
endforeach()

# Debian wants the changelog and the man page compressed, without a time stamp inside.
set(compressed_dir "${CMAKE_BINARY_DIR}/packaging")
add_custom_command(
  OUTPUT "${compressed_dir}/changelog.Debian.gz" "${compressed_dir}/mossgrove-launcher.1.gz"
  COMMAND ${CMAKE_COMMAND} -E make_directory "${compressed_dir}"
  COMMAND gzip -9nc "${packaging_dir}/changelog" > "${compressed_dir}/changelog.Debian.gz"
  COMMAND gzip -9nc "${packaging_dir}/mossgrove-launcher.1" > "${compressed_dir}/mossgrove-launcher.1.gz"
  DEPENDS "${packaging_dir}/changelog" "${packaging_dir}/mossgrove-launcher.1"
  VERBATIM)
add_custom_target(package_documents ALL
  DEPENDS "${compressed_dir}/changelog.Debian.gz" "${compressed_dir}/mossgrove-launcher.1.gz")
install(FILES "${packaging_dir}/copyright" "${compressed_dir}/changelog.Debian.gz"
        DESTINATION "${CMAKE_INSTALL_DATADIR}/doc/mossgrove-launcher")
install(FILES "${compressed_dir}/mossgrove-launcher.1.gz"
        DESTINATION "${CMAKE_INSTALL_MANDIR}/man1")

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME mossgrove-launcher)
set(CPACK_PACKAGE_VENDOR "Mossgrove Launcher developers")
set(CPACK_PACKAGE_CONTACT "Mossgrove Launcher developers <larkspur42@users.noreply.github.com>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "keeps several play-throughs and builds of MOSSGROVE")
set(CPACK_PACKAGE_DESCRIPTION
    "Mossgrove Launcher turns the one save folder of the game MOSSGROVE into many\n\
named save slots, installs game builds side by side from their release\n\
archives, loads a slot and starts a build, copies every new save back into\n\
its slot, and keeps what the save folder held before each start as a backup.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_RELEASE 1)
set(CPACK_DEBIAN_PACKAGE_SECTION misc)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://github.com/larkspur42/MossgroveLauncher")
set(CPACK_STRIP_FILES ON)
# The libraries the program links are found by dpkg-shlibdeps; the plug-ins Qt loads at run time
# (the X11 and Wayland window back-ends) are not linked, so they are named here, as is libcurl,
# loaded when the first transfer starts (7.85 brought the protocol lists it is given). libcanberra
# plays the cues through ALSA by itself, and through the desktop's sound server with its
# PulseAudio back-end, which is recommended.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, libcurl4 (>= 7.85.0), ca-certificates")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "wine, libcanberra-pulse")
set(CPACK_OUTPUT_FILE_PREFIX "${CMAKE_BINARY_DIR}/packages")
include(CPack)
