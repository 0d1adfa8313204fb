# Fonts compiled into zelqorin_ui's resources under ":/fonts/", so the program reads no system folder for them
# at run time: the Material Design icon font of Debian's fonts-material-design-icons-iconfont in both builds,
# and in the Windows build the theme's Roboto of fonts-roboto-unhinted too, which Windows does not have (on
# Linux the system's font configuration gives it). Only the weights the interface uses.
set(ZQ_MATERIAL_ICONS_FONT "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    CACHE FILEPATH "The Material Design icon font")
set(ZQ_ROBOTO_DIR "/usr/share/fonts/truetype/roboto/unhinted/RobotoTTF" CACHE PATH "Folder of the Roboto fonts")
if(NOT EXISTS "${ZQ_MATERIAL_ICONS_FONT}")
    message(FATAL_ERROR "No ${ZQ_MATERIAL_ICONS_FONT}: install fonts-material-design-icons-iconfont (scripts/packages.txt)")
endif()
get_filename_component(dir "${ZQ_MATERIAL_ICONS_FONT}" DIRECTORY)
get_filename_component(name "${ZQ_MATERIAL_ICONS_FONT}" NAME)
qt_add_resources(zelqorin_ui zelqorin_icon_font PREFIX "/fonts" BASE "${dir}" FILES "${ZQ_MATERIAL_ICONS_FONT}")
if(WIN32)
    set(files)
    foreach(weight Regular Medium Bold)
        set(file "${ZQ_ROBOTO_DIR}/Roboto-${weight}.ttf")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "No ${file}: install fonts-roboto (scripts/packages.txt)")
        endif()
        list(APPEND files "${file}")
    endforeach()
    qt_add_resources(zelqorin_ui zelqorin_roboto PREFIX "/fonts" BASE "${ZQ_ROBOTO_DIR}" FILES ${files})
endif()
