# Install layout for a desktop game: the executable in the games directory,
# its desktop entry, its icon in the hicolor theme, its AppStream metainfo,
# its manual page in section 6 and the copyright and change log, all under
# the standard directories.

# The Windows build is installed by its own installer (packaging/windows).
if(WIN32)
  return()
endif()

include(GNUInstallDirs)

set(DRAMLET_APP_ID "org.dramlet.dramlet")
set(DRAMLET_ICON_NAME "dramlet")
set(DRAMLET_ICON_SIZES 16 32 48 64 128 256)
set(_dramlet_res "${PROJECT_SOURCE_DIR}/resources")

# The program links only system libraries, so the installed executable needs
# no run path of its own (Qt's project set-up would add $ORIGIN/../lib).
set_target_properties(dramlet PROPERTIES INSTALL_RPATH "")
set(DRAMLET_INSTALL_GAMESDIR "games" CACHE STRING "Where the executable goes, below the prefix")
install(TARGETS dramlet RUNTIME DESTINATION ${DRAMLET_INSTALL_GAMESDIR})
# The audio module the program loads on its first sound (see app/CMakeLists.txt).
install(TARGETS dramlet_audio LIBRARY DESTINATION ${DRAMLET_AUDIO_MODULE_INSTALL_DIR})
# The local network's module, loaded on the first LAN game or port mapping.
install(TARGETS dramlet_lan LIBRARY DESTINATION ${DRAMLET_MODULE_INSTALL_DIR})
# The module that reaches a friend anywhere, loaded on the first invitation
# or private game.
install(TARGETS dramlet_reach_module LIBRARY DESTINATION ${DRAMLET_MODULE_INSTALL_DIR})
# The modules are built hardened like the rest, but every call it makes that
# could be checked has sizes the compiler can prove, so no checked variant is
# left for lintian to find in it.
file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides"
     CONTENT "dramlet: hardening-no-fortify-functions [*/dramlet/dramlet-lan.so]\ndramlet: hardening-no-fortify-functions [*/dramlet/dramlet-reach.so]\n")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/lintian-overrides"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides RENAME dramlet)
# A stripped install (cpack, cmake --install --strip) also drops the sections
# that only say which compiler made the file, as Debian's own packages do.
install(CODE "
  if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" --remove-section=.comment --remove-section=.note
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DRAMLET_INSTALL_GAMESDIR}/dramlet\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DRAMLET_AUDIO_MODULE_INSTALL_DIR}/${DRAMLET_AUDIO_MODULE_FILE}\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DRAMLET_MODULE_INSTALL_DIR}/dramlet-lan.so\"
      \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${DRAMLET_MODULE_INSTALL_DIR}/dramlet-reach.so\"
      COMMAND_ERROR_IS_FATAL ANY)
  endif()")

# The manual page and the change log, compressed as Debian wants them (no
# name or time stamp in the gzip header, so builds are reproducible); the
# copyright file is the licence in Debian's machine-readable form.
set(_dramlet_pkg "${PROJECT_SOURCE_DIR}/packaging")
set(_dramlet_docdir "${CMAKE_INSTALL_DATADIR}/doc/dramlet")
foreach(doc dramlet.6 changelog)
  add_custom_command(
    OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz"
    COMMAND sh -c "gzip -9n -c '${_dramlet_pkg}/${doc}' > '${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz'"
    DEPENDS "${_dramlet_pkg}/${doc}"
    VERBATIM)
  list(APPEND _dramlet_docs_gz "${CMAKE_CURRENT_BINARY_DIR}/${doc}.gz")
endforeach()
add_custom_target(dramlet_docs ALL DEPENDS ${_dramlet_docs_gz})
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/dramlet.6.gz" DESTINATION ${CMAKE_INSTALL_MANDIR}/man6)
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/changelog.gz" DESTINATION ${_dramlet_docdir})

file(READ "${_dramlet_pkg}/copyright.in" _dramlet_copyright)
file(READ "${PROJECT_SOURCE_DIR}/LICENSE" _dramlet_license)
# The licence text proper, without the title and the copyright line above it.
string(FIND "${_dramlet_license}" "Permission is hereby granted" _dramlet_start)
string(SUBSTRING "${_dramlet_license}" ${_dramlet_start} -1 _dramlet_license)
string(REGEX REPLACE "\n+$" "" _dramlet_license "${_dramlet_license}")
string(REPLACE "\n\n" "\n.\n" _dramlet_license "${_dramlet_license}")
string(REPLACE "\n" "\n " _dramlet_license "${_dramlet_license}")
string(APPEND _dramlet_copyright " ${_dramlet_license}\n")
file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/copyright" CONTENT "${_dramlet_copyright}")
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS
             "${_dramlet_pkg}/copyright.in" "${PROJECT_SOURCE_DIR}/LICENSE")
install(FILES "${CMAKE_CURRENT_BINARY_DIR}/copyright" DESTINATION ${_dramlet_docdir})

install(FILES "${_dramlet_res}/${DRAMLET_APP_ID}.desktop"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES "${_dramlet_res}/${DRAMLET_APP_ID}.metainfo.xml"
        DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)

# The icons are installed only when the whole set is present, so that a
# checkout without them still configures; re-run cmake once they arrive.
set(_dramlet_icons "${_dramlet_res}/icons/${DRAMLET_ICON_NAME}.svg")
foreach(size IN LISTS DRAMLET_ICON_SIZES)
  list(APPEND _dramlet_icons "${_dramlet_res}/icons/${DRAMLET_ICON_NAME}-${size}.png")
endforeach()
set(DRAMLET_HAVE_ICONS ON)
foreach(icon IN LISTS _dramlet_icons)
  if(NOT EXISTS "${icon}")
    set(DRAMLET_HAVE_ICONS OFF)
    message(WARNING "Program icon ${icon} is missing: the icons will not be installed")
    break()
  endif()
endforeach()
# The build re-runs cmake when an icon file appears or disappears.
file(GLOB _dramlet_icons_seen CONFIGURE_DEPENDS "${_dramlet_res}/icons/${DRAMLET_ICON_NAME}*")

if(DRAMLET_HAVE_ICONS)
  set(_hicolor "${CMAKE_INSTALL_DATADIR}/icons/hicolor")
  install(FILES "${_dramlet_res}/icons/${DRAMLET_ICON_NAME}.svg"
          DESTINATION ${_hicolor}/scalable/apps)
  foreach(size IN LISTS DRAMLET_ICON_SIZES)
    install(FILES "${_dramlet_res}/icons/${DRAMLET_ICON_NAME}-${size}.png"
            DESTINATION ${_hicolor}/${size}x${size}/apps
            RENAME ${DRAMLET_ICON_NAME}.png)
  endforeach()
endif()
