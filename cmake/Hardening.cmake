# The hardening Debian builds its own packages with (dpkg-buildflags with
# hardening=+all): stack protection, fortified libc calls, format checks,
# position-independent executables and a read-only, eagerly bound GOT. The
# sanitizer build leaves it out: it has its own instrumentation, and
# fortified calls need an optimised build.
include(CheckCXXCompilerFlag)
include(CheckPIESupported)

if(NOT GLINTMAZE_SANITIZE)
  add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security
                      $<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE> $<$<NOT:$<CONFIG:Debug>>:-D_FORTIFY_SOURCE=2>)
  foreach(flag -fstack-clash-protection -fcf-protection)
    string(MAKE_C_IDENTIFIER "GLINTMAZE_HAS${flag}" var)
    check_cxx_compiler_flag(${flag} ${var})
    if(${var})
      add_compile_options(${flag})
    endif()
  endforeach()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
  check_pie_supported(LANGUAGES CXX)
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
endif()
