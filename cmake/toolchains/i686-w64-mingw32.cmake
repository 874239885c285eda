# 32-bit Windows with MinGW-w64, for players on 32-bit systems. Our machines cannot run 32-bit
# Windows programs, so this build is compiled and linked but not tested.
set(CMAKE_SYSTEM_PROCESSOR x86)
set(LV_MINGW_TRIPLE i686-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)
