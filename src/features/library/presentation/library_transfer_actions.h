#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

class QWidget;

namespace zq {

class ProviderRegistry;

/// The Library tab's export and import of the exchange file. Each reports to the user only through
/// showLibrarySnack over `tab`, and only while `tab` exists; errors are logged "[Library] export error: …"
/// or "[Library] import error: …". Neither ever throws.
struct LibraryTransferActions {
    /// Builds the file; nothing to export shows "library_export_empty" without a dialog. The chosen file
    /// is replaced only once the new text is wholly written; a failed write shows "library_export_error"
    /// (noticeText) and logs its reason.
    static QCoro::Task<> exportLibrary(QWidget* tab, ProviderRegistry& registry, QString lang);
    /// Reads a chosen file and merges it; an unreadable or invalid file stores nothing and shows
    /// "library_import_invalid". After a merge the phrase and diagram libraries reload.
    static QCoro::Task<> importLibrary(QWidget* tab, ProviderRegistry& registry, QString lang);

    /// Clears every snack message over `tab`'s window, then shows `text` for 2200 ms; a null tab does nothing.
    static void showLibrarySnack(QWidget* tab, const QString& text);
    static constexpr int snackDurationMs = 2200;
};

} // namespace zq
