# Optimised builds get the hardening Debian builds its own packages with:
# checked buffer functions, stack protector, position-independent executable
# and a read-only relocation table resolved at start (on Windows: a relocatable
# image with high-entropy address randomisation and no executable data).
# Sanitizer builds keep their own instrumentation instead.
if(NOT DRAMLET_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                      -Wformat -Werror=format-security)
  if(WIN32)
    # mingw's stack protector lives in libssp, which only the flag at link time brings in.
    add_link_options(-fstack-protector-strong -Wl,--dynamicbase,--nxcompat,--high-entropy-va)
  else()
    add_link_options(-Wl,-z,relro,-z,now)
  endif()
endif()
