/*
 * Builds a small dialog with one text field. Spec.multiline chooses a QLineEdit or a four-line
 * QPlainTextEdit. open() shows the dialog window-modal and gives the field the focus. The confirm
 * button runs confirm() as a detached task: the field turns read-only, onConfirm is awaited with
 * the text, and the dialog is accepted if it still exists and is visible. An optional destructive
 * button sits before the confirm button; it rejects the dialog and then runs its callback.
 */
#include "shared/widgets/text_entry_dialog.h"

#include "core/constants/log_tags.h"
#include "core/utils/spawn.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/dialog_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::ui {

namespace {
    constexpr int kShownLines = 4;
}

TextEntryDialog* TextEntryDialog::open(QWidget* parent, Spec spec)
{
    auto* dialog = new TextEntryDialog(parent, std::move(spec));
    // The base class is named explicitly because the static open() hides QDialog::open.
    dialog->QDialog::open();
    dialog->field()->setFocus();
    return dialog;
}

TextEntryDialog::TextEntryDialog(QWidget* parent, Spec spec)
    : QDialog(parent)
    , m_spec(std::move(spec))
{
    setUpSmallDialog(*this, m_spec.objectName, m_spec.title);
    // The selector is limited to the dialog's object name, so the surface background does not
    // reach the child widgets.
    setStyleSheet(QStringLiteral("QDialog#%1 { background: %2; }")
                      .arg(m_spec.objectName, ZelqorinTheme::currentColors().surface.name(QColor::HexArgb)));

    QWidget* field = nullptr;
    if (m_spec.multiline) {
        m_lines = new QPlainTextEdit;
        m_lines->setPlainText(m_spec.text);
        m_lines->setPlaceholderText(m_spec.hint);
        m_lines->setTabChangesFocus(true);
        const int lineHeight = m_lines->fontMetrics().lineSpacing();
        // For example, with 17 px line spacing, a 1 px frame and a 4 px document margin: 68 + 2 +
        // 8 = 78 px.
        m_lines->setFixedHeight(
            lineHeight * kShownLines + 2 * m_lines->frameWidth() + int(m_lines->document()->documentMargin() * 2));
        // The cursor is placed after any starting text, so typing continues it.
        m_lines->moveCursor(QTextCursor::End);
        field = m_lines;
    } else {
        m_line = new QLineEdit(m_spec.text);
        m_line->setPlaceholderText(m_spec.hint);
        field = m_line;
    }
    field->setObjectName(QStringLiteral("dialogTextField"));
    // The hint doubles as the field's accessible name.
    field->setAccessibleName(m_spec.hint);

    const DialogButtonRow buttons
        = makeDialogButtonRow(*this, m_spec.cancelText, m_spec.confirmText, QStringLiteral("dialogConfirmButton"),
            [this] { zq::spawn(confirm(), LogTag::textEntryDialog, m_spec.objectName); });
    if (!m_spec.destructiveText.isEmpty()) {
        auto* destructive = new QPushButton(m_spec.destructiveText);
        destructive->setObjectName(QStringLiteral("dialogDestructiveButton"));
        destructive->setAutoDefault(false);
        destructive->setProperty("zqRole", QStringLiteral("filled"));
        destructive->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; }")
                                       .arg(ZelqorinTheme::currentColors().error.name()));
        // Inserted just before the confirm button, so it sits between cancel and confirm.
        buttons.layout->insertWidget(buttons.layout->indexOf(buttons.action), destructive);
        connect(destructive, &QPushButton::clicked, this, [this] {
            // The callback is copied out of m_spec first, so running it does not depend on the
            // dialog after reject().
            auto run = m_spec.onDestructive;
            reject();
            if (run)
                run();
        });
    }
    auto* column = makeDialogColumn(*this);
    column->addWidget(makeDialogHeading(m_spec.title));
    column->addWidget(field);
    column->addSpacing(8);
    column->addLayout(buttons.layout);
    setFocusProxy(field);
}

// The constructor creates exactly one of m_line and m_lines.
QString TextEntryDialog::text() const { return m_line ? m_line->text() : m_lines->toPlainText(); }

QWidget* TextEntryDialog::field() const { return m_line ? static_cast<QWidget*>(m_line) : m_lines; }

QCoro::Task<> TextEntryDialog::confirm()
{
    // While the coroutine waits, the dialog may be closed or destroyed, so self is checked
    // afterwards.
    QPointer<TextEntryDialog> self(this);
    if (m_line)
        m_line->setReadOnly(true);
    else
        m_lines->setReadOnly(true);
    const auto onConfirm = m_spec.onConfirm;
    if (onConfirm) {
        auto confirmed = onConfirm(text());
        // The answer is not looked at; the dialog closes either way. A null onConfirm goes
        // straight to accept.
        co_await std::move(confirmed);
    }
    // A dialog that was closed during the wait is not accepted again.
    if (self && self->isVisible())
        self->accept();
}

} // namespace zq::ui

#include "moc_text_entry_dialog.cpp"
