/*
 * Lets the user paste FEN positions, one per line, and imports the usable ones as diagrams through
 * the DiagramNotifier. Every edit runs onChanged, which re-parses the whole text with
 * parseFenImport, keeps the result, and updates the status line and the import button's count.
 * Pressing import spawns runImport, which names untitled entries, hands the batch to
 * importFenBatch, then closes the dialog and shows the stored count as a snack over the context
 * widget. m_importing blocks a second run and any later re-parse.
 */
#include "features/diagrams/presentation/widgets/fen_import_dialog.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/utils/spawn.h"
#include "features/diagrams/presentation/diagram_notifier.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/dialog_parts.h"
#include "shared/widgets/snack_messages.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTextOption>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    // Lines the input shows without scrolling; its fixed height is computed from this.
    constexpr int visibleLines = 8;
    // Input width in pixels; the dialog is 48 px wider for its margins.
    constexpr int contentWidth = 380;

} // namespace

FenImportDialog::FenImportDialog(zq::DiagramNotifier& notifier, QString lang, QWidget* context, QWidget* parent)
    : QDialog(parent)
    , m_notifier(notifier)
    , m_lang(std::move(lang))
    , m_context(context)
{
    const QString title = zq::tr(QStringLiteral("import_fen"), m_lang);
    setUpSmallDialog(*this, QStringLiteral("fenImportDialog"), title, contentWidth + 48);

    auto* heading = makeDialogHeading(title);

    const QString hint = zq::tr(QStringLiteral("fen_import_hint"), m_lang);
    m_input = new QPlainTextEdit;
    m_input->setObjectName(QStringLiteral("fenImportField"));
    m_input->setPlaceholderText(hint);
    m_input->setAccessibleName(title);
    m_input->setAccessibleDescription(hint);
    // Tab moves to the buttons instead of typing a tab into the text.
    m_input->setTabChangesFocus(true);
    // No wrapping, so each shown line is one pasted line and one position.
    m_input->setWordWrapMode(QTextOption::NoWrap);
    const QFontMetrics metrics(m_input->font());
    // With a 1 px frame, a 4 px document margin and 17 px line spacing: 8 × 17 + 2 × (1 + 4) = 146
    // px.
    const int frame = 2 * (m_input->frameWidth() + static_cast<int>(m_input->document()->documentMargin()));
    m_input->setFixedHeight(visibleLines * metrics.lineSpacing() + frame);
    m_input->setFixedWidth(contentWidth);

    m_status = makeDialogBodyLabel(QString(), QStringLiteral("bodySmall"));
    m_status->setObjectName(QStringLiteral("fenImportStatus"));
    m_status->setVisible(false);

    const DialogButtonRow buttons = makeDialogButtonRow(*this, zq::tr(QStringLiteral("cancel"), m_lang),
        zq::tr(QStringLiteral("import"), m_lang), QStringLiteral("fenImportButton"),
        [this] { zq::spawn(runImport(), LogTag::diagramNotifier, QStringLiteral("_import")); });
    m_import = buttons.action;
    // Stays disabled until onChanged finds at least one usable line.
    m_import->setEnabled(false);

    auto* column = makeDialogColumn(*this);
    column->addWidget(heading);
    column->addWidget(m_input);
    column->addWidget(m_status);
    column->addSpacing(8);
    column->addLayout(buttons.layout);

    connect(m_input, &QPlainTextEdit::textChanged, this, &FenImportDialog::onChanged);
    // Focus given to the dialog goes to the input.
    setFocusProxy(m_input);
    m_input->setFocus();
}

void FenImportDialog::onChanged()
{
    // Once an import has started, edits no longer replace the result being imported.
    if (m_importing)
        return;
    const QString text = m_input->toPlainText();
    m_result = parseFenImport(text);
    const int valid = static_cast<int>(m_result.entries.size());

    // Blank or whitespace-only text hides the status line.
    m_status->setVisible(!text.trimmed().isEmpty());
    // For example "3 valid · 2 ignored" (in the chosen language); the ignored part appears only
    // when there are ignored lines.
    QString status = QString::number(valid) + QLatin1Char(' ') + zq::tr(QStringLiteral("fen_import_valid"), m_lang);
    if (m_result.ignoredCount > 0)
        status += QStringLiteral(" · ") + QString::number(m_result.ignoredCount) + QLatin1Char(' ')
            + zq::tr(QStringLiteral("fen_import_ignored"), m_lang);
    m_status->setText(status);
    // The warning colour is fixed across themes; the plain colour follows the current theme.
    const QColor ink = m_result.ignoredCount > 0 ? ZelqorinTheme::fixedColors().warning
                                                 : ZelqorinTheme::currentColors().secondaryText;
    m_status->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(ink.name()));

    QString label = zq::tr(QStringLiteral("import"), m_lang);
    if (valid > 0)
        label += QStringLiteral(" (") + QString::number(valid) + QLatin1Char(')');
    m_import->setText(label);
    m_import->setEnabled(valid > 0);
}

QCoro::Task<> FenImportDialog::runImport()
{
    // A second press while an import runs, or a press with nothing usable, does nothing.
    if (m_result.entries.empty() || m_importing)
        co_return;
    m_importing = true;
    m_input->setReadOnly(true);

    std::vector<FenImportEntry> batch;
    batch.reserve(m_result.entries.size());
    const QString untitled = zq::tr(QStringLiteral("fen_import_position"), m_lang);
    // The position counts every entry, titled or not: untitled, "A", untitled become "position 1",
    // "A", "position 3".
    int position = 0;
    for (const FenImportEntry& entry : m_result.entries) {
        ++position;
        batch.push_back({ entry.fen,
            entry.title.isEmpty() ? untitled + QLatin1Char(' ') + QString::number(position) : entry.title });
    }

    // The dialog can be closed while the batch is stored, so the context and language are copied
    // before the await.
    QPointer<FenImportDialog> self(this);
    const QPointer<QWidget> context = m_context;
    const QString lang = m_lang;
    auto importing = m_notifier.importFenBatch(std::move(batch));
    const int stored = co_await std::move(importing);
    // Closed or deleted during the import: no accept and no snack message.
    if (!self || !self->isVisible())
        co_return;
    self->accept();
    // The snack appears only while the context widget still exists.
    if (context)
        SnackMessages::show(
            context, QString::number(stored) + QLatin1Char(' ') + zq::tr(QStringLiteral("fen_import_done"), lang));
}

FenImportDialog* showFenImportDialog(QWidget* context, zq::DiagramNotifier& notifier, const QString& lang)
{
    // Parented to the context's window; a null context gives a dialog with no parent.
    auto* dialog = new FenImportDialog(notifier, lang, context, context ? context->window() : nullptr);
    dialog->open();
    return dialog;
}

} // namespace zq::ui

#include "moc_fen_import_dialog.cpp"
