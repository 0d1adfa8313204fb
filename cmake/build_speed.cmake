# Build speed.
#
# Precompiled headers, off by default: each source parses 70,000 to 140,000 lines of Qt and standard headers
# (<QString> alone brings most of them), but GCC 12 loads a precompiled header of that size (120-250 MB
# with -g, 230 MB for the tests' set without) and with -g writes its debug information in about the time the
# parse takes: a build with them was measured no faster, and without -g a test source gained 0-25 %, less
# than the libraries' unity batches give. -DZQ_PRECOMPILED_HEADERS=ON gives each layer the header set below
# and every program the header of the layer it is built on; each set holds only what its layer may include,
# so no widget header reaches core code.
option(ZQ_PRECOMPILED_HEADERS "Precompile the Qt and standard headers each layer shares" OFF)
if(NOT ZQ_PRECOMPILED_HEADERS)
    set(CMAKE_DISABLE_PRECOMPILE_HEADERS ON)
endif()
set(ZQ_PCH_STD <algorithm> <array> <chrono> <functional> <map> <memory> <optional> <stdexcept> <string>
    <utility> <variant> <vector>)
set(ZQ_PCH_CORE ${ZQ_PCH_STD} <QDateTime> <QFuture> <QHash> <QList> <QObject> <QPromise> <QString>
    <QStringList>)
# No X11 header: its macros (None, Bool, Status...) would reach every source.
set(ZQ_PCH_PLATFORM ${ZQ_PCH_STD} <QString>)
set(ZQ_PCH_UI ${ZQ_PCH_CORE} <QApplication> <QCborMap> <QCborValue> <QColor> <QFrame> <QHBoxLayout> <QLabel>
    <QMouseEvent> <QPainter> <QPointer> <QPushButton> <QTimer> <QVBoxLayout> <QWidget> <nlohmann/json.hpp>
    <qcoro/qcorotask.h>)
set(ZQ_PCH_TESTS ${ZQ_PCH_UI} <QDir> <QImage> <QTemporaryDir> <SQLiteCpp/Database.h> <gtest/gtest.h>)

# Debug information in .dwo files next to the objects (gdb finds it there), so the linker reads and writes a
# fraction of the bytes. Off by default: it changes every compile command, so it was not measured whole here.
option(ZQ_SPLIT_DWARF "Keep debug information out of the objects the linker reads" OFF)
if(ZQ_SPLIT_DWARF)
    add_compile_options($<$<CONFIG:Debug,RelWithDebInfo>:-gsplit-dwarf>)
endif()

# Every test program links the whole static libraries, which lld does much faster than the default linker.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=lld ZQ_HAVE_LLD)
if(ZQ_HAVE_LLD)
    add_link_options(-fuse-ld=lld)
endif()

# A test or benchmark program of one or more sources: zq_program(name pch_from source...). The moc step (a
# scan, a compiler run for its macros and one more object per program) only when a source declares a
# Q_OBJECT: a new file re-runs CMake through the glob; after adding one to an existing file, re-run CMake.
# With precompiled headers, it reuses the one of `pch_from`.
function(zq_program name pch_from)
    add_executable(${name} ${ARGN})
    set(qobject)
    foreach(source IN LISTS ARGN)
        file(STRINGS ${source} found REGEX "Q_(OBJECT|GADGET|NAMESPACE)")
        list(APPEND qobject ${found})
    endforeach()
    if(NOT qobject)
        set_target_properties(${name} PROPERTIES AUTOMOC OFF)
    endif()
    target_precompile_headers(${name} REUSE_FROM ${pch_from})
endfunction()

# For a test or benchmark that starts the built programs (the main window and its sub-window program): they
# are needed when it links, not when it compiles; a target dependency would hold its compiles back until
# both are linked.
function(zq_needs_programs name)
    set_property(TARGET ${name} APPEND PROPERTY LINK_DEPENDS $<TARGET_FILE:zelqorin> $<TARGET_FILE:zelqorin-window>)
endfunction()
