# What `cmake --install` puts on a Linux desktop, and the Debian package that
# `cpack -G DEB` (run in the build folder) makes of it.
include(GNUInstallDirs)

if(TARGET zovra)
  install(TARGETS zovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/zovra.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/zovra.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
endif()
if(TARGET zovra-cli)
  install(TARGETS zovra-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
endif()
# The fonts are inside the binary; their licence asks for its text beside them.
install(FILES ${PROJECT_SOURCE_DIR}/resources/fonts/OFL-Archivo.txt
              ${PROJECT_SOURCE_DIR}/resources/fonts/OFL-IBMPlexMono.txt
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zovra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zovra)
set(CPACK_PACKAGE_CONTACT "Zovra developers <zovra@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tells the musical key and tempo of audio files")
set(CPACK_PACKAGE_DESCRIPTION
    "Drop audio files or folders on the window: each file is analysed in the background and shows its key, its code on the key wheel, a runner-up key, a confidence, the tempo and the length. Results export as CSV. zovra-cli does the same without a window.")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries come from dpkg-shlibdeps; Qt's platform plugins (X11
# and Wayland) are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
include(CPack)
