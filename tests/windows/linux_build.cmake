# The Linux build's part: the Windows session, the program for Windows in a real session under Wine, run from
# the folder the Windows build packs for a Windows user and driven over X11. With ZQ_WINDOWS_TESTS on
# (scripts/test turns it on when it builds the program for Windows), this build's ctest runs the Windows
# build's own tests and the session together with its own.
option(ZQ_WINDOWS_TESTS
    "ctest also runs the tests of the Windows build in ZQ_WINDOWS_BUILD_DIR, and the Windows session" OFF)
set(ZQ_WINDOWS_BUILD_DIR "${PROJECT_SOURCE_DIR}/build/windows" CACHE PATH
    "The Windows build whose tests run with this build's")

zq_program(windows_session_system_test zq_test_support windows_session_system_test.cpp)
target_link_libraries(windows_session_system_test PRIVATE zq_test_support)
target_compile_options(windows_session_system_test PRIVATE $<$<CONFIG:Release>:-O1>)
target_compile_definitions(windows_session_system_test PRIVATE
    ZQ_OVERLAY_HEAP_CHECKS="${CMAKE_CURRENT_LIST_DIR}/overlay_heap_checks.reg")

if(ZQ_WINDOWS_TESTS)
    include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)
    # Read by ctest, so the Windows build may be made after this one is configured; a missing one stops ctest
    # with a clear error rather than leaving its tests out.
    set(folder "${ZQ_WINDOWS_BUILD_DIR}/package/zelqorin")
    file(GENERATE OUTPUT "${CMAKE_CURRENT_BINARY_DIR}/windows_tests.cmake" CONTENT "\
if(NOT EXISTS \"${ZQ_WINDOWS_BUILD_DIR}/CTestTestfile.cmake\")
    message(FATAL_ERROR \"ZQ_WINDOWS_TESTS is on, but ${ZQ_WINDOWS_BUILD_DIR} holds no Windows build: \"
        \"scripts/build Windows makes it\")
endif()
subdirs(\"${ZQ_WINDOWS_BUILD_DIR}\")
add_test(windows_session \"${PROJECT_SOURCE_DIR}/scripts/own-display\" run \"$<TARGET_FILE:windows_session_system_test>\" --gtest_filter=WindowsSession.*)
set_tests_properties(windows_session PROPERTIES LABELS windows TIMEOUT 600 PROCESSORS 2
    FIXTURES_REQUIRED windows_package
    ENVIRONMENT \"ZQ_WINDOWS_FOLDER=${folder};ZQ_WINDOWS_STRANGER=${ZQ_WINDOWS_BUILD_DIR}/tests/windows/zq_stranger.exe;ZQ_WINDOWS_CRASH=${ZQ_WINDOWS_BUILD_DIR}/tests/windows/zq_crash.exe;ZQ_WINDOWS_DLLS=${ZQ_WINDOWS_BUILD_DIR}/prefix/bin;ZQ_WINE64=${ZQ_WINE64};ZQ_WINESERVER=${ZQ_WINESERVER}\")
add_test(windows_overlay_first_shows \"${PROJECT_SOURCE_DIR}/scripts/own-display\" run \"$<TARGET_FILE:windows_session_system_test>\" --gtest_filter=OverlayFirstShows.*)
set_tests_properties(windows_overlay_first_shows PROPERTIES LABELS windows TIMEOUT 900 PROCESSORS 2 COST 10000
    FIXTURES_REQUIRED windows_package
    ENVIRONMENT \"ZQ_WINDOWS_FOLDER=${folder};ZQ_WINE64=${ZQ_WINE64};ZQ_WINESERVER=${ZQ_WINESERVER}\")
")
    set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${CMAKE_CURRENT_BINARY_DIR}/windows_tests.cmake")
endif()
