# The Material Design icon font of Debian's fonts-material-design-icons-iconfont, compiled into zelqorin_ui's
# resources as ":/fonts/MaterialIcons-Regular.ttf", so the program reads no system folder for it at run time.
set(ZQ_MATERIAL_ICONS_FONT "/usr/share/fonts/truetype/material-design-icons-iconfont/MaterialIcons-Regular.ttf"
    CACHE FILEPATH "The Material Design icon font")
if(NOT EXISTS "${ZQ_MATERIAL_ICONS_FONT}")
    message(FATAL_ERROR "No ${ZQ_MATERIAL_ICONS_FONT}: install fonts-material-design-icons-iconfont (scripts/packages.txt)")
endif()
get_filename_component(dir "${ZQ_MATERIAL_ICONS_FONT}" DIRECTORY)
qt_add_resources(zelqorin_ui zelqorin_icon_font PREFIX "/fonts" BASE "${dir}" FILES "${ZQ_MATERIAL_ICONS_FONT}")
