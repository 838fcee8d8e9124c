# Run by cpack after it has written the packages: a Debian package without
# the libraries it links in its Depends field is refused.
foreach(package IN LISTS CPACK_PACKAGE_FILES)
  if(package MATCHES "\\.deb$")
    execute_process(COMMAND dpkg-deb -f "${package}" Depends
                    OUTPUT_VARIABLE depends OUTPUT_STRIP_TRAILING_WHITESPACE
                    RESULT_VARIABLE failed)
    if(failed OR NOT depends MATCHES "libqt6core6")
      file(REMOVE "${package}")
      message(FATAL_ERROR "${package}: the dependencies could not be computed "
                          "(Depends: '${depends}'); the package was removed")
    endif()
  endif()
endforeach()
