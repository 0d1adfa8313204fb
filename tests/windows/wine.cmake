# Wine, looked up here for both builds: the Windows build runs its tests under it, the Linux build's session
# test starts the program for Windows with it.
find_program(ZQ_WINE64 NAMES wine64 PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ZQ_WINE64 NAMES wine64)
find_program(ZQ_WINESERVER NAMES wineserver64 wineserver PATHS /usr/lib/wine NO_DEFAULT_PATH)
find_program(ZQ_WINESERVER NAMES wineserver64 wineserver)
if(NOT ZQ_WINE64 OR NOT ZQ_WINESERVER)
    if(WIN32)
        set(without "-DZQ_BUILD_TESTS=OFF")
    else()
        set(without "-DZQ_WINDOWS_TESTS=OFF")
    endif()
    message(FATAL_ERROR "The Windows build's tests run under Wine: install wine64 (scripts/packages.txt), or "
        "configure with ${without}")
endif()
