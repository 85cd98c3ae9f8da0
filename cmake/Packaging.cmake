# What `cmake --install` puts on a Linux desktop, and the two Debian packages
# that `cpack -G DEB` (run in the build folder) makes of it: zovra-cli, the
# command line alone, for machines without a desktop (a server, a NAS), and
# zovra, the window, which depends on zovra-cli of the same version rather
# than carrying a copy of it, as Debian splits a program's parts (one file
# in one package, a single upgrade for both). Each install() names its
# package's component: cli or window.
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
  install(TARGETS zovra RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT window)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.zovra.zovra.desktop
          DESTINATION ${CMAKE_INSTALL_DATADIR}/applications COMPONENT window)
  # What software centres list: the summary, the description, the screenshot.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/io.github.zovra.zovra.metainfo.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo COMPONENT window)
  install(FILES ${PROJECT_SOURCE_DIR}/resources/icons/zovra.svg
          DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps COMPONENT window)
  # File types that the desktop entry names and a stock system lacks.
  install(FILES ${PROJECT_SOURCE_DIR}/resources/mime/zovra.xml
          DESTINATION ${CMAKE_INSTALL_DATADIR}/mime/packages COMPONENT window)

  configure_file(${PROJECT_SOURCE_DIR}/resources/man/zovra.1 ${packagingDir}/zovra.1 @ONLY)
  zovra_gzip(${packagingDir}/zovra.1)
  add_custom_target(zovra-man ALL DEPENDS ${packagingDir}/zovra.1.gz)
  install(FILES ${packagingDir}/zovra.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT window)
endif()

if(TARGET zovra-cli)
  install(TARGETS zovra-cli RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR} COMPONENT cli)
  # Where each shell looks for the completions of packaged commands.
  set(completions ${PROJECT_SOURCE_DIR}/resources/completions)
  install(FILES ${completions}/zovra-cli.bash RENAME zovra-cli
          DESTINATION ${CMAKE_INSTALL_DATADIR}/bash-completion/completions COMPONENT cli)
  install(FILES ${completions}/_zovra-cli DESTINATION ${CMAKE_INSTALL_DATADIR}/zsh/vendor-completions COMPONENT cli)
  install(FILES ${completions}/zovra-cli.fish
          DESTINATION ${CMAKE_INSTALL_DATADIR}/fish/vendor_completions.d COMPONENT cli)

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
  install(FILES ${packagingDir}/zovra-cli.1.gz DESTINATION ${CMAKE_INSTALL_MANDIR}/man1 COMPONENT cli)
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
# The copyright file covers our code and the fonts embedded in the window,
# with their licence's full text; each package carries it and the changelog
# in its own doc folder, as Debian asks.
install(FILES ${PROJECT_SOURCE_DIR}/resources/copyright ${packagingDir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zovra-cli COMPONENT cli)
install(FILES ${PROJECT_SOURCE_DIR}/resources/copyright ${packagingDir}/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/zovra COMPONENT window)

set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME zovra)
set(CPACK_PACKAGE_CONTACT "Zovra developers <zovra@users.noreply.invalid>")
set(CPACK_DEB_COMPONENT_INSTALL ON)
set(CPACK_COMPONENTS_ALL cli window)
set(CPACK_DEBIAN_CLI_PACKAGE_NAME zovra-cli)
set(CPACK_DEBIAN_WINDOW_PACKAGE_NAME zovra)
# Lines of at most 80 columns, as Debian's policy asks of the description;
# the first is the summary.
set(formats "Reads WAV, MP3, M4A (AAC and ALAC), AAC, AIFF/AIFC, FLAC, CAF, MP4, M4B,
ALAC, Ogg Vorbis and Opus files.")
set(CPACK_DEBIAN_CLI_DESCRIPTION "Tells the musical key and tempo of audio files on the command line
zovra-cli analyses audio files and whole folders without a window and
prints each file's key, its code on the key wheel, a runner-up key, the
tempo and the length as CSV or JSON lines. It can write key and tempo into
the files' own tags, where DJ programs read them.
.
${formats}")
set(CPACK_DEBIAN_WINDOW_DESCRIPTION "Tells the musical key and tempo of audio files, in a window
Drop audio files or folders on the window: each file is analysed in the
background and shows its key, its code on the key wheel, a runner-up key,
a confidence, the tempo and the length. Results export as CSV.
.
${formats}")
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION sound)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
# The shared libraries come from dpkg-shlibdeps, for each package its own.
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
# Qt's platform plugins (X11 and Wayland) are loaded at run time, so they
# are named here, with the command line of the very same build.
set(CPACK_DEBIAN_WINDOW_PACKAGE_DEPENDS "zovra-cli (= ${PROJECT_VERSION}), qt6-qpa-plugins, qt6-wayland")
# Without their caches the file manager's "Open With" never offers Zovra.
set(CPACK_DEBIAN_WINDOW_PACKAGE_RECOMMENDS "desktop-file-utils, shared-mime-info")
include(CPack)
