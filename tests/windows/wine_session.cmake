# Wine sessions for the Windows build's tests: each is an X display of its own (scripts/own-display) and a
# Wine prefix made once per build folder, started by fixtures before the first test that needs them and
# stopped after the last. The programs find their DLLs in the toolchain prefix (WINEPATH) and Qt's plugins
# there too, and draw real windows on Wine's display through Qt's windows platform.
include(${CMAKE_CURRENT_LIST_DIR}/wine.cmake)

get_target_property(ZQ_QT_CORE_DLL Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(ZQ_MINGW_PREFIX_BIN "${ZQ_QT_CORE_DLL}" DIRECTORY)
get_filename_component(ZQ_MINGW_PREFIX "${ZQ_MINGW_PREFIX_BIN}" DIRECTORY)

# zq_wine_session(<name> [RESOURCE_LOCK]): fixtures <name>_display and <name>_prefix, and <NAME>_RUN, the
# command prefix that runs a program in the session (Wine needs it by absolute path: a relative one was seen
# to fail with c0000135). With RESOURCE_LOCK its tests also run one after the other (they inject input).
function(zq_wine_session name)
    cmake_parse_arguments(ARG "RESOURCE_LOCK" "" "" ${ARGN})
    set(lock)
    if(ARG_RESOURCE_LOCK)
        set(lock RESOURCE_LOCK ${name})
    endif()
    set(scripts ${CMAKE_CURRENT_FUNCTION_LIST_DIR})
    set(display_state "${CMAKE_CURRENT_BINARY_DIR}/${name}_display")
    set(on_display ${scripts}/on_display.sh ${display_state})
    add_test(NAME ${name}_display COMMAND ${PROJECT_SOURCE_DIR}/scripts/own-display start ${display_state})
    set_tests_properties(${name}_display PROPERTIES LABELS "windows;${name}" TIMEOUT 60
        FIXTURES_SETUP ${name}_display ${lock})
    add_test(NAME ${name}_display_stop COMMAND ${PROJECT_SOURCE_DIR}/scripts/own-display stop ${display_state})
    set_tests_properties(${name}_display_stop PROPERTIES LABELS "windows;${name}" TIMEOUT 60
        FIXTURES_CLEANUP ${name}_display ${lock})

    set(prefix "${CMAKE_CURRENT_BINARY_DIR}/${name}_wineprefix")
    set(wine_env "WINEPREFIX=${prefix}" "WINEDEBUG=-all" "WINESERVER=${ZQ_WINESERVER}"
        "WINEDLLOVERRIDES=mscoree,mshtml=")
    add_test(NAME ${name}_wine_prefix
        COMMAND ${CMAKE_COMMAND} -E env ${wine_env}
            ${on_display} sh ${scripts}/make_wine_prefix.sh ${ZQ_WINE64} ${ZQ_WINESERVER} ${prefix}
            ${scripts}/no_crash_debugger.reg)
    set_tests_properties(${name}_wine_prefix PROPERTIES LABELS "windows;${name}" TIMEOUT 300
        FIXTURES_SETUP ${name}_prefix FIXTURES_REQUIRED ${name}_display ${lock})
    # Stops the server and the session processes; a server that has already gone away answers 1, which is fine.
    add_test(NAME ${name}_wine_stop
        COMMAND ${CMAKE_COMMAND} -E env ${wine_env} sh -c "\"$1\" -k || true" sh ${ZQ_WINESERVER})
    set_tests_properties(${name}_wine_stop PROPERTIES LABELS "windows;${name}" TIMEOUT 60
        FIXTURES_CLEANUP ${name}_prefix FIXTURES_REQUIRED ${name}_display ${lock})

    string(TOUPPER ${name} upper)
    set(${upper}_RUN ${CMAKE_COMMAND} -E env ${wine_env} "WINEPATH=Z:${ZQ_MINGW_PREFIX_BIN}"
        "QT_PLUGIN_PATH=Z:${ZQ_MINGW_PREFIX}/plugins" QT_QPA_PLATFORM=windows ${on_display} ${ZQ_WINE64}
        PARENT_SCOPE)
endfunction()
