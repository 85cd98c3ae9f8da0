# What `cmake --install` puts on a Linux desktop, and the Debian package that
# `cpack -G DEB` (run in the build folder) makes of it.
include(GNUInstallDirs)

set(packagingDir ${CMAKE_BINARY_DIR}/packaging)
file(MAKE_DIRECTORY ${packagingDir})
# Folders 0755 whatever the builder's umask, as Debian expects.
set(CMAKE_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
    OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

# Debian keeps manual pages and changelogs compressed, without a time stamp
# in the gzip header so that rebuilds give the same bytes. Makes file.gz
# beside file.
function(zovra_gzip file)
  add_custom_command(OUTPUT ${file}.gz
    COMMAND gzip -9nkf ${file}
    DEPENDS ${file}
    VERBATIM)
endfunction()

if(TARGET zovra)
  install(TARGETS zovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
  install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.zovra.zovra.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
  # What software centres list: the summary, the description, the screenshot.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.zovra.zovra.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/zovra.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps)
  # File types that the desktop entry names and a stock system lacks.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/mime/zovra.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages)

  configure_file(${PROJECT_SOURCE_DIR}/resources/man/zovra.1 ${packagingDir}/zovra.1 @ONLY)
  zovra_gzip(${packagingDir}/zovra.1)
  add_custom_target(zovra-man ALL DEPENDS ${packagingDir}/zovra.1.gz)
  install(FILES ${packagingDir}/zovra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

if(TARGET zovra-cli)
  install(TARGETS zovra-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

  # The page is the program's own --help and --version. help2man keeps
  # "Exit status:" as a subsection of the options; the page gets a section.
  find_program(HELP2MAN help2man REQUIRED)
  set(cliPageInclude ${PROJECT_SOURCE_DIR}/resources/man/zovra-cli.h2m)
  add_custom_command(OUTPUT ${packagingDir}/zovra-cli.1
    # In a UTF-8 locale, or help2man turns each byte beyond ASCII into "?".
    COMMAND ${HELP2MAN} --no-info --locale=C.UTF-8 --name "tell the musical key and tempo (BPM) of audio files"
            --include ${cliPageInclude} --output ${packagingDir}/zovra-cli.1 $<TARGET_FILE:zovra-cli>
    COMMAND sed -i "s/^\\.SS \"Exit status:\"$/.SH \"EXIT STATUS\"/" ${packagingDir}/zovra-cli.1
    # Roff's own name for the copyright sign, which a terminal without UTF-8
    # would show as "??".
    COMMAND sed -i "s/\\xc2\\xa9/\\\\(co/g" ${packagingDir}/zovra-cli.1
    DEPENDS zovra-cli ${cliPageInclude}
    VERBATIM)
  zovra_gzip(${packagingDir}/zovra-cli.1)
  add_custom_target(zovra-cli-man ALL DEPENDS ${packagingDir}/zovra-cli.1.gz)
  install(FILES ${packagingDir}/zovra-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endif()

# The changelog's latest entry is the version being built.
file(STRINGS ${PROJECT_SOURCE_DIR}/resources/changelog changelogTop LIMIT_COUNT 1)
if(NOT changelogTop MATCHES "^zovra \\(${PROJECT_VERSION}\\) ")
  message(FATAL_ERROR "resources/changelog has no entry for ${PROJECT_VERSION} at its top")
endif()
# So is the software centres' latest release.
file(READ ${PROJECT_SOURCE_DIR}/resources/io.github.zovra.zovra.metainfo.xml metainfo)
string(REGEX MATCH "<release version=\"[^\"]*\"" latestRelease "${metainfo}")
if(NOT latestRelease STREQUAL "<release version=\"${PROJECT_VERSION}\"")
  message(FATAL_ERROR "resources/io.github.zovra.zovra.metainfo.xml has no release ${PROJECT_VERSION} first")
endif()
configure_file(${PROJECT_SOURCE_DIR}/resources/changelog ${packagingDir}/changelog COPYONLY)
zovra_gzip(${packagingDir}/changelog)
add_custom_target(zovra-changelog ALL DEPENDS ${packagingDir}/changelog.gz)
# The copyright file covers our code and the fonts embedded in the binary,
# with their licence's full text.
install(FILES ${PROJECT_SOURCE_DIR}/resources/copyright ${packagingDir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zovra)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zovra)
set(CPACK_PACKAGE_CONTACT "Zovra developers <zovra@users.noreply.invalid>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Tells the musical key and tempo of audio files")
# Lines of at most 80 columns, as Debian's policy asks of the description.
set(CPACK_PACKAGE_DESCRIPTION [[
Drop audio files or folders on the window: each file is analysed in the
background and shows its key, its code on the key wheel, a runner-up key,
a confidence, the tempo and the length. Results export as CSV.

zovra-cli does the same without a window and prints CSV or JSON lines.

Reads WAV, MP3, M4A (AAC and ALAC), AAC, AIFF/AIFC, FLAC, CAF, MP4, M4B
and ALAC files.]])
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries come from dpkg-shlibdeps; Qt's platform plugins (X11
# and Wayland) are loaded at run time, so they are named here.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "qt6-qpa-plugins, qt6-wayland")
# Without their caches the file manager's "Open With" never offers Zovra.
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
include(CPack)
