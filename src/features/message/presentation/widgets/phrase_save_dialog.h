#pragma once

#include <QDialog>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;

namespace zq {
class LibraryNotifier;
}

namespace zq::ui {

/// What the dialogs that save a message text into the phrase library share: the small-dialog frame with
/// its heading, the text, the language, the panel over which the outcome shows, and the last step.
class PhraseSaveDialog : public QDialog {
protected:
    /// A small dialog named `objectName`, titled (window and heading) with the text of `titleKey`.
    PhraseSaveDialog(zq::LibraryNotifier& library, QString text, QString lang, QWidget* panel, QWidget* parent,
        const QString& objectName, const QString& titleKey);

    /// What the last step needs, taken before the first wait: the dialog may be gone after it.
    struct Target {
        QPointer<QDialog> dialog;
        zq::LibraryNotifier* library = nullptr;
        QString text;
        QString lang;
        QPointer<QWidget> panel;
    };
    Target target();

    /// Adds the text to the library's selected category, then closes the dialog (when it still shows) and
    /// reports `savedKey`, or `errorKey` when the library refused, over the panel (when it still exists).
    static QCoro::Task<> addPhraseAndReport(Target target, QString savedKey, QString errorKey);

    zq::LibraryNotifier& m_library;
    const QString m_text;
    const QString m_lang;
    QPointer<QWidget> m_panel;
    QLabel* m_heading = nullptr;
};

} // namespace zq::ui
