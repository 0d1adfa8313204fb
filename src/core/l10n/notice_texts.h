#pragma once

#include <QString>

namespace zq {

/// Error notices the interface text table has no row for, in the same seven languages: "library_export_error"
/// (the exchange file could not be written) and "window_start_error" (a sub-window could not be started).
/// Like tr: the text of key in lang, else its French text, else the key itself.
QString noticeText(const QString& key, const QString& lang);

} // namespace zq
