#pragma once

#include <QStringList>

namespace zq::ui {

/// The font files the program carries for a system that lacks them, as resource paths: on Windows Roboto,
/// the theme's font, in the weights the interface uses; none on Linux, whose font configuration has it.
QStringList shippedFontFiles();

/// Registers the shipped fonts with the application, once; call after the QApplication exists and before
/// the first text is laid out. Writes one log line for each file that does not load.
void registerShippedFonts();

} // namespace zq::ui
