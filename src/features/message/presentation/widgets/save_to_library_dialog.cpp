/*
 * Builds the dialog that saves a message text into an existing category. It has a combo filled
 * from the given list, with each category id as item data, a preview of the text elided to two
 * lines, and cancel and save buttons. The preview is rebuilt on every resize because its elision
 * depends on the label's width. Save selects the chosen category in the library, then hands the
 * text to the shared add-and-report step.
 */
#include "features/message/presentation/widgets/save_to_library_dialog.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/utils/spawn.h"
#include "features/library/presentation/library_notifier.h"
#include "shared/widgets/dialog_parts.h"
#include "shared/widgets/snack_messages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QLabel>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    /// `text` laid out in `width` on at most `maxLines` lines, the last one cut with an ellipsis when
    /// the text goes on.
    QString elideToLines(const QString& text, const QFont& font, int width, int maxLines)
    {
        QString flat = text;
        // Line breaks become spaces, so the preview wraps as one paragraph.
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(flat, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        // The loop stops after maxLines lines, or earlier when the text runs out and createLine
        // returns an invalid line.
        while (lines.size() < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            // The last allowed line takes all remaining text and elides it at the width. Example:
            // with maxLines 2, the first line is plain and the second ends in an ellipsis if any
            // text is left.
            if (lines.size() == maxLines - 1) {
                lines.append(QFontMetrics(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width));
                break;
            }
            // Earlier lines are trimmed of the spaces that the wrap leaves at their ends.
            lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return lines.join(QLatin1Char('\n'));
    }

} // namespace

SaveToLibraryDialog::SaveToLibraryDialog(zq::LibraryNotifier& library, const std::vector<zq::db::Category>& categories,
    qint64 preselectedId, QString text, QString lang, QWidget* panel, QWidget* parent)
    : PhraseSaveDialog(library, std::move(text), std::move(lang), panel, parent, QStringLiteral("saveToLibraryDialog"),
        QStringLiteral("save_to_library"))
{
    auto* label = makeDialogBodyLabel(zq::tr(QStringLiteral("category_label"), m_lang));

    m_categories = new QComboBox;
    m_categories->setObjectName(QStringLiteral("categoryCombo"));
    m_categories->setAccessibleName(label->text());
    m_categories->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categories->setMinimumContentsLength(16);
    m_categories->view()->setTextElideMode(Qt::ElideRight);
    for (const auto& category : categories)
        m_categories->addItem(category.name, QVariant::fromValue(category.id));
    // findData returns -1 when the id is not in the list; the first item is chosen then.
    const int preselected = m_categories->findData(QVariant::fromValue(preselectedId));
    m_categories->setCurrentIndex(preselected >= 0 ? preselected : 0);

    m_preview = makeDialogBodyLabel(QString(), QStringLiteral("bodySmall"));
    m_preview->setObjectName(QStringLiteral("phrasePreview"));
    // The Ignored horizontal policy keeps a long preview from widening the dialog.
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    const DialogButtonRow buttons = makeDialogButtonRow(*this, zq::tr(QStringLiteral("cancel"), m_lang),
        zq::tr(QStringLiteral("save"), m_lang), QStringLiteral("dialogSaveButton"),
        [this] { zq::spawn(save(), LogTag::messageNotifier, QStringLiteral("savePhrase")); });

    auto* column = makeDialogColumn(*this);
    column->addWidget(m_heading);
    column->addWidget(label);
    column->addWidget(m_categories);
    column->addWidget(m_preview);
    column->addSpacing(8);
    column->addLayout(buttons.layout);

    updatePreview();
}

void SaveToLibraryDialog::resizeEvent(QResizeEvent* event)
{
    QDialog::resizeEvent(event);
    updatePreview();
}

void SaveToLibraryDialog::updatePreview()
{
    const QString full = zq::tr(QStringLiteral("phrase_preview"), m_lang, m_text);
    m_preview->setToolTip(full);
    // Before the first layout the contents width can be 0; 330 pixels is used then.
    const int width = m_preview->contentsRect().width() > 0 ? m_preview->contentsRect().width() : 330;
    m_preview->setText(elideToLines(full, m_preview->font(), width, 2));
}

QCoro::Task<> SaveToLibraryDialog::save()
{
    const Target target = this->target();
    const QVariant chosen = m_categories->currentData();
    // With no valid data, as in an empty combo, the library's current selection is kept.
    if (chosen.isValid())
        target.library->selectCategory(chosen.toLongLong());
    auto saving = addPhraseAndReport(target, QStringLiteral("phrase_saved"), QStringLiteral("phrase_save_error"));
    co_await std::move(saving);
}

} // namespace zq::ui

#include "moc_save_to_library_dialog.cpp"
