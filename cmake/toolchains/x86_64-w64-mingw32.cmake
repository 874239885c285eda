# 64-bit Windows with MinGW-w64. The programs run here under Wine (see wine-run.sh).
set(CMAKE_SYSTEM_PROCESSOR x86_64)
set(LV_MINGW_TRIPLE x86_64-w64-mingw32)
include(${CMAKE_CURRENT_LIST_DIR}/mingw-w64-common.cmake)

set(CMAKE_CROSSCOMPILING_EMULATOR ${CMAKE_CURRENT_LIST_DIR}/wine-run.sh)
