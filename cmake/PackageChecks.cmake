# Read by cpack before it packages: the Debian package's dependencies are
# computed by dpkg-shlibdeps, and CPack's DEB generator needs `file` to find
# the executables. Without either it would quietly write a package whose
# Depends field is empty, which installs but cannot start.
if(CPACK_GENERATOR STREQUAL "DEB")
  foreach(tool dpkg-shlibdeps file)
    find_program(_dramlet_tool_${tool} ${tool})
    if(NOT _dramlet_tool_${tool})
      message(FATAL_ERROR "Cannot compute the package's dependencies: '${tool}' is missing "
                          "(install the Debian packages dpkg-dev and file)")
    endif()
  endforeach()
endif()
