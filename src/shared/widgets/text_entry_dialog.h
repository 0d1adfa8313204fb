#pragma once

#include <QDialog>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>

class QLineEdit;
class QPlainTextEdit;

namespace zq::ui {

/// The small dialog of one text field: a title, the field with its hint (also its accessible name),
/// "cancel" and a confirm button, and optionally a red action between them. Window-modal, deletes itself
/// when closed; the field has the focus when it opens. Confirming (the button, or Enter in a one-line
/// field) disables the buttons, awaits `onConfirm` with the field's text as typed and then closes the
/// dialog when it is still open, whatever the answer. The red action closes the dialog first, then runs.
class TextEntryDialog final : public QDialog {
    Q_OBJECT
public:
    struct Spec {
        QString objectName;
        QString title;
        QString hint;
        QString text;
        QString cancelText;
        QString confirmText;
        /// Several lines, four of them shown; Enter starts a new line.
        bool multiline = false;
        std::function<QCoro::Task<bool>(QString text)> onConfirm;
        QString destructiveText; ///< empty: no red action
        std::function<void()> onDestructive;
    };

    /// Builds the dialog over `parent` and opens it.
    static TextEntryDialog* open(QWidget* parent, Spec spec);

    QString text() const;
    QWidget* field() const;

private:
    TextEntryDialog(QWidget* parent, Spec spec);
    QCoro::Task<> confirm();

    Spec m_spec;
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

} // namespace zq::ui
