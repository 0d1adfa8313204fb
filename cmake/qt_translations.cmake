# The Windows build carries Qt's own texts in the interface languages (Debian's qt6-translations-l10n, made for
# this Qt version), compiled into zelqorin_core's resources as ":/i18n/qtbase_<lang>.qm": on Linux they are
# read from the system's Qt, which Windows does not have. English is the toolkit's own language.
set(ZQ_QT_TRANSLATIONS_DIR "/usr/share/qt6/translations" CACHE PATH "Folder of Qt's own translations")
if(WIN32)
    set(files)
    foreach(lang de es fr it pt_BR ru)
        set(file "${ZQ_QT_TRANSLATIONS_DIR}/qtbase_${lang}.qm")
        if(NOT EXISTS "${file}")
            message(FATAL_ERROR "No ${file}: install qt6-translations-l10n (scripts/packages.txt)")
        endif()
        list(APPEND files "${file}")
    endforeach()
    qt_add_resources(zelqorin_core zelqorin_qt_translations PREFIX "/i18n" BASE "${ZQ_QT_TRANSLATIONS_DIR}"
        FILES ${files})
endif()
