# `cmake --install` of the Windows build makes the folder a Windows user unzips and runs as it is: the two
# programs, the Qt, QCoro and mingw runtime DLLs they load, and the Qt plugins in the folders beside them where
# Qt looks first. Fonts, flags and Qt's own translations are in the programs' resources; qt.conf keeps Qt's
# other paths inside the folder. scripts/package-windows packs it as a zip.
install(TARGETS zelqorin zelqorin-window RUNTIME DESTINATION .)
install(IMPORTED_RUNTIME_ARTIFACTS Qt6::Core Qt6::Gui Qt6::Widgets Qt6::Network Qt6::Svg
    Qt6::SvgWidgets QCoro6::Core QCoro6::Network RUNTIME DESTINATION . LIBRARY DESTINATION .)
get_target_property(ZQ_QT_CORE_DLL Qt6::Core IMPORTED_LOCATION_RELEASE)
get_filename_component(ZQ_MINGW_PREFIX_BIN "${ZQ_QT_CORE_DLL}" DIRECTORY)
install(FILES "${ZQ_MINGW_PREFIX_BIN}/libstdc++-6.dll" "${ZQ_MINGW_PREFIX_BIN}/libgcc_s_seh-1.dll"
    "${ZQ_MINGW_PREFIX_BIN}/libwinpthread-1.dll" DESTINATION .)
foreach(plugin QWindowsIntegrationPlugin:platforms QWindowsVistaStylePlugin:styles QSvgPlugin:imageformats
        QSvgIconPlugin:iconengines)
    string(REPLACE ":" ";" plugin "${plugin}")
    list(GET plugin 0 target)
    list(GET plugin 1 folder)
    get_target_property(file Qt6::${target} IMPORTED_LOCATION_RELEASE)
    install(FILES "${file}" DESTINATION ${folder})
endforeach()
# Written apart from the build folder: there, beside the programs, it would send Qt to look for its plugins in
# the build folder, which has none. Without it the build folder's programs take Qt's paths from where they
# loaded Qt's DLLs, the prefix, whose plugins are the same ones. A build folder made before still holds one.
file(REMOVE "${PROJECT_BINARY_DIR}/qt.conf")
file(WRITE "${PROJECT_BINARY_DIR}/windows_install/qt.conf" "[Paths]\nPrefix = .\n")
install(FILES "${PROJECT_BINARY_DIR}/windows_install/qt.conf" DESTINATION .)
