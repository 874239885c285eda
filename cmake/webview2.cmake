# The Windows shell's system browser: the SDK that scripts/fetch-browser-sdk.sh brings (its
# header and the loader library per architecture). Without it the program still builds, with
# the browser that only says it is missing.
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/webview2-sdk.txt lv_sdk_version_line REGEX "^version ")
string(REGEX REPLACE "^version +" "" lv_sdk_version "${lv_sdk_version_line}")
set(LANTERNVALE_WEBVIEW2_SDK ${PROJECT_SOURCE_DIR}/build/third_party/webview2-sdk/${lv_sdk_version}
    CACHE PATH "The browser SDK's folder (include/, x64/, x86/), as scripts/fetch-browser-sdk.sh prints it")

if(CMAKE_SIZEOF_VOID_P EQUAL 8)
  set(LV_WEBVIEW2_ARCH x64)
else()
  set(LV_WEBVIEW2_ARCH x86)
endif()
set(LV_WEBVIEW2_LOADER ${LANTERNVALE_WEBVIEW2_SDK}/${LV_WEBVIEW2_ARCH}/WebView2Loader.dll CACHE INTERNAL "")

if(EXISTS ${LANTERNVALE_WEBVIEW2_SDK}/include/WebView2.h AND EXISTS ${LV_WEBVIEW2_LOADER})
  set(LV_HAVE_WEBVIEW2 ON)
  # The SDK's header as a system header: its MSVC pragmas would fail -Werror otherwise.
  add_library(lanternvale_webview2_sdk INTERFACE)
  target_include_directories(lanternvale_webview2_sdk SYSTEM INTERFACE
    ${LANTERNVALE_WEBVIEW2_SDK}/include ${CMAKE_CURRENT_LIST_DIR}/webview2-shim)
else()
  set(LV_HAVE_WEBVIEW2 OFF)
  message(STATUS "No browser SDK in ${LANTERNVALE_WEBVIEW2_SDK} (run scripts/fetch-browser-sdk.sh): "
                 "lanternvale.exe is built with the browser that says it is missing")
endif()
