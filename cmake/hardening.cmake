# Debian's usual hardening for what we ship: fortified libc calls, stack protector and clash
# protection, position-independent executables, full RELRO with immediate binding. On by default
# for Release builds (the package's build type); sanitizer and fuzzing builds keep it off, since
# fortified calls hide faults from the sanitizers.
if(CMAKE_BUILD_TYPE STREQUAL "Release")
  set(lv_hardening_default ON)
else()
  set(lv_hardening_default OFF)
endif()
option(LANTERNVALE_HARDENING "Build with Debian's hardening flags" ${lv_hardening_default})

if(LANTERNVALE_HARDENING AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang" AND NOT WIN32)
  include(CheckPIESupported)
  check_pie_supported()
  set(CMAKE_POSITION_INDEPENDENT_CODE ON)
  # Fortification needs the optimiser; a build type without it would only warn.
  add_compile_options(-U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=2 -fstack-protector-strong
                      -fstack-clash-protection -Wformat -Werror=format-security)
  if(CMAKE_SYSTEM_PROCESSOR MATCHES "x86_64|AMD64|i.86")
    add_compile_options(-fcf-protection)
  endif()
  add_link_options(LINKER:-z,relro LINKER:-z,now)
endif()
