#pragma once

#include <QObject>

class QCoreApplication;

namespace zq::ui {

/// Keeps a paste from reaching a text field (line edit, text edit, plain text edit) while the clipboard holds
/// no data: Ctrl+V and Shift+Insert, and where the system has a selection, Ctrl+Shift+Insert and the middle
/// click, which read the selection. Qt 6.4's text edits crash on such a paste, and a line edit replaces its
/// selected text with nothing. A paste with data, and every other event, passes untouched.
class EmptyPasteGuard final : public QObject {
public:
    using QObject::QObject;

    /// One guard for every window of the process, owned by the application.
    static void install(QCoreApplication& app);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace zq::ui
