# Shared part of the MinGW-w64 toolchains. The including file sets LV_MINGW_TRIPLE and
# CMAKE_SYSTEM_PROCESSOR first.
set(CMAKE_SYSTEM_NAME Windows)

# The -posix variants: the default (win32 threads) variant has no std::thread, which the
# control servers need.
set(CMAKE_C_COMPILER ${LV_MINGW_TRIPLE}-gcc-posix)
set(CMAKE_CXX_COMPILER ${LV_MINGW_TRIPLE}-g++-posix)
set(CMAKE_RC_COMPILER ${LV_MINGW_TRIPLE}-windres)

set(CMAKE_FIND_ROOT_PATH /usr/${LV_MINGW_TRIPLE})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# Statically linked: the programs need no MinGW runtime DLLs next to them.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static -static-libgcc -static-libstdc++")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static-libgcc -static-libstdc++")

# Standalone Asio is header-only and the same for every target system, but Debian installs it
# only under the host's /usr/include, which must not be searched as a whole for a Windows
# build. Expose just the Asio headers through a folder of links in the build tree.
find_path(LV_HOST_ASIO_INCLUDE_DIR asio.hpp PATHS /usr/include NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH)
if(LV_HOST_ASIO_INCLUDE_DIR)
  set(lv_asio_links ${CMAKE_BINARY_DIR}/mingw-asio-include)
  if(NOT EXISTS ${lv_asio_links}/asio.hpp)
    file(MAKE_DIRECTORY ${lv_asio_links})
    file(CREATE_LINK ${LV_HOST_ASIO_INCLUDE_DIR}/asio.hpp ${lv_asio_links}/asio.hpp SYMBOLIC)
    file(CREATE_LINK ${LV_HOST_ASIO_INCLUDE_DIR}/asio ${lv_asio_links}/asio SYMBOLIC)
  endif()
  set(CMAKE_CXX_FLAGS_INIT "-isystem ${lv_asio_links}")
endif()
