#pragma once

#include <QString>

namespace zq {

/// Error notices the interface text table has no row for, in the same seven languages: "library_export_error"
/// (the exchange file could not be written), "window_start_error" (a sub-window could not be started) and
/// "overlay_host_error" (the multi-window host could not listen, so no overlay can open).
/// Like tr: the text of key in lang, else its French text, else the key itself.
QString noticeText(const QString& key, const QString& lang);

} // namespace zq
