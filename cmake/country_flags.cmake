# The 4:3 country flags of Debian's iso-flags-svg, compiled into zelqorin_ui's resources as ":/flags/<code>.svg",
# so the program reads no system folder for them at run time. Only two- and three-letter codes are taken.
set(ZQ_FLAG_SVG_DIR "/usr/share/iso-flags-svg/country-4x3" CACHE PATH "Folder of the 4:3 SVG country flags")
file(GLOB ZQ_FLAG_FILES CONFIGURE_DEPENDS "${ZQ_FLAG_SVG_DIR}/*.svg")
list(FILTER ZQ_FLAG_FILES INCLUDE REGEX "/[a-z][a-z][a-z]?\\.svg$")
if(NOT ZQ_FLAG_FILES)
    message(FATAL_ERROR "No country flags in ${ZQ_FLAG_SVG_DIR}: install iso-flags-svg (scripts/packages.txt)")
endif()
qt_add_resources(zelqorin_ui zelqorin_flags PREFIX "/flags" BASE "${ZQ_FLAG_SVG_DIR}" FILES ${ZQ_FLAG_FILES})
