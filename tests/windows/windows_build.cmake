# The Windows build's part. For the Linux build's session test: the folder a Windows user gets (the
# windows_package fixture, scripts/windows-folder) and a program that tries to connect to the host without
# being its child; for the hide-all bench, a program that cuts an overlay's connection.
add_executable(zq_stranger stranger.cpp)
target_link_libraries(zq_stranger PRIVATE zelqorin_ui)
set_target_properties(zq_stranger PROPERTIES AUTOMOC OFF)
# For the hide-all bench under Wine: cuts an overlay's connection to its host from outside.
add_executable(zq_connection_cut connection_cut.cpp)
target_compile_options(zq_connection_cut PRIVATE -municode)
target_link_options(zq_connection_cut PRIVATE -municode -static)
set_target_properties(zq_connection_cut PROPERTIES AUTOMOC OFF)
# Crashes on purpose, for the tests below and the Windows session's.
add_executable(zq_crash crash.cpp)
target_link_options(zq_crash PRIVATE -static)
set_target_properties(zq_crash PROPERTIES AUTOMOC OFF)
add_test(NAME windows_package
    COMMAND ${PROJECT_SOURCE_DIR}/scripts/windows-folder ${CMAKE_BINARY_DIR} ${CMAKE_BINARY_DIR}/package/zelqorin)
set_tests_properties(windows_package PROPERTIES LABELS windows TIMEOUT 300 FIXTURES_SETUP windows_package)

# The Win32 platform layer uses only the standard library and the Windows API: its own tests link it with
# GoogleTest and nothing else (no Qt), and run under Wine on an X display of their own.
file(GLOB layer_sources CONFIGURE_DEPENDS
    "${PROJECT_SOURCE_DIR}/src/shared/services/platform/common/*.cpp"
    "${PROJECT_SOURCE_DIR}/src/shared/services/platform/win32/*.cpp")
file(GLOB layer_test_sources CONFIGURE_DEPENDS "${CMAKE_CURRENT_SOURCE_DIR}/win32_*.cpp")

add_executable(win32_link_check ${layer_sources} ${PROJECT_SOURCE_DIR}/tools/win32_link_check.cpp)
add_executable(win32_layer_test ${layer_sources} ${layer_test_sources})
target_link_libraries(win32_layer_test PRIVATE GTest::gtest)
foreach(program win32_link_check win32_layer_test)
    target_include_directories(${program} PRIVATE ${PROJECT_SOURCE_DIR}/src ${CMAKE_CURRENT_SOURCE_DIR})
    target_compile_options(${program} PRIVATE -O1 -Werror -municode)
    # wmain entry points; no DLL beside the program.
    target_link_options(${program} PRIVATE -municode -static)
    set_target_properties(${program} PROPERTIES AUTOMOC OFF)
endforeach()

# The cases inject desktop-wide input and move the pointer, so they get a session of their own and run one
# after the other in it while the other tests go on beside them.
zq_wine_session(win32 RESOURCE_LOCK)

# name | cases (a GoogleTest filter) | extra DLL overrides. The case without winmm is left out of a plain run
# (DISABLED_): it runs alone, in a process where winmm.dll cannot load.
set(groups
    "win32_hotkey|Win32HotkeyService.*|"
    "win32_sound|Win32SoundPlayer.*|"
    "win32_sound_without_winmm|Win32SoundPlayer.DISABLED_sound_without_winmm_logs_every_try|winmm=d"
    "win32_overlay|Win32OverlayService.*|")
foreach(group IN LISTS groups)
    string(REPLACE "|" ";" fields "${group}")
    list(GET fields 0 name)
    list(GET fields 1 filter)
    list(GET fields 2 overrides)
    set(run ${WIN32_RUN})
    if(overrides)
        list(TRANSFORM run REPLACE "^WINEDLLOVERRIDES=(.*)$" "WINEDLLOVERRIDES=${overrides}$<SEMICOLON>\\1")
    endif()
    set(options --gtest_filter=${filter})
    if(filter MATCHES "DISABLED_")
        list(APPEND options --gtest_also_run_disabled_tests)
    endif()
    add_test(NAME ${name} COMMAND ${run} $<TARGET_FILE:win32_layer_test> ${options})
    set_tests_properties(${name} PROPERTIES LABELS "windows;win32" TIMEOUT 300
        FIXTURES_REQUIRED "win32_prefix;win32_display" RESOURCE_LOCK win32)
endforeach()

# The build folder's sub-window program, started with no plugin path as a maintainer trying a change starts it,
# finds Qt's platform plugin in the prefix it loads Qt's DLLs from. Without a host it logs its start error,
# which it can only do once QApplication stands; a missing plugin instead shows Qt's message box, which holds
# the program until the timeout.
set(run ${WINDOWS_RUN})
list(TRANSFORM run REPLACE "^QT_PLUGIN_PATH=.*$" "--unset=QT_PLUGIN_PATH")
add_test(NAME windows_build_folder_start COMMAND ${run} $<TARGET_FILE:zelqorin-window> multi_window 1)
set_tests_properties(windows_build_folder_start PROPERTIES LABELS windows TIMEOUT 120
    FIXTURES_REQUIRED "windows_prefix;windows_display"
    PASS_REGULAR_EXPRESSION "Sub-window start error: no multi-window host in the environment"
    FAIL_REGULAR_EXPRESSION "Qt platform plugin")

# A crash in either session ends its process at once with Wine's message and the exception code (0xc0000005
# reaches the shell as 5), rather than holding its output in Wine's debugger until the timeout.
foreach(session windows win32)
    string(TOUPPER ${session} upper)
    add_test(NAME ${session}_crash_ends_at_once
        COMMAND sh -c "\"$@\"; echo \"exit status $?\"" sh ${${upper}_RUN} $<TARGET_FILE:zq_crash>)
    set_tests_properties(${session}_crash_ends_at_once PROPERTIES LABELS windows TIMEOUT 30
        FIXTURES_REQUIRED "${session}_prefix;${session}_display"
        PASS_REGULAR_EXPRESSION "wine: Unhandled page fault on read access.*exit status 5")
endforeach()
set_property(TEST win32_crash_ends_at_once APPEND PROPERTY RESOURCE_LOCK win32)
