# Install layout for a desktop program: the executable, its desktop entry,
# its icon in the hicolor theme and its AppStream metainfo, all under the
# standard GNU directories.
include(GNUInstallDirs)

set(DRAMLET_APP_ID "org.dramlet.Dramlet")
set(DRAMLET_ICON_NAME "dramlet")
set(DRAMLET_ICON_SIZES 16 32 48 64 128 256)
set(_dramlet_res "${PROJECT_SOURCE_DIR}/resources")

# The program links only system libraries, so the installed executable needs
# no run path of its own (Qt's project set-up would add $ORIGIN/../lib).
set_target_properties(dramlet PROPERTIES INSTALL_RPATH "")
install(TARGETS dramlet RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
# The audio module the program loads on its first sound (see app/CMakeLists.txt).
install(TARGETS dramlet_audio LIBRARY DESTINATION ${DRAMLET_AUDIO_MODULE_INSTALL_DIR})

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
