# Optimised builds get the hardening Debian builds its own packages with:
# checked buffer functions, stack protector, position-independent executable
# and a read-only relocation table resolved at start.  Sanitizer builds keep
# their own instrumentation instead.
if(NOT DRAMLET_SANITIZE AND CMAKE_BUILD_TYPE MATCHES "^(Release|RelWithDebInfo|MinSizeRel)$")
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                      -Wformat -Werror=format-security)
  add_link_options(-Wl,-z,relro,-z,now)
endif()
