#include "features/message/presentation/widgets/save_to_library_dialog.h"

#include "core/l10n/tr.h"
#include "core/utils/spawn.h"
#include "features/library/presentation/library_notifier.h"
#include "shared/widgets/snack_messages.h"

#include <QAbstractItemView>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    constexpr int outcomeDurationMs = 2000;

    /// `text` laid out in `width` on at most `maxLines` lines, the last one cut with an ellipsis when
    /// the text goes on.
    QString elideToLines(const QString& text, const QFont& font, int width, int maxLines)
    {
        QString flat = text;
        flat.replace(QLatin1Char('\n'), QLatin1Char(' '));
        QTextLayout layout(flat, font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        layout.setTextOption(option);
        layout.beginLayout();
        QStringList lines;
        while (lines.size() < maxLines) {
            QTextLine line = layout.createLine();
            if (!line.isValid())
                break;
            line.setLineWidth(width);
            if (lines.size() == maxLines - 1) {
                lines.append(QFontMetrics(font).elidedText(flat.mid(line.textStart()), Qt::ElideRight, width));
                break;
            }
            lines.append(flat.mid(line.textStart(), line.textLength()).trimmed());
        }
        layout.endLayout();
        return lines.join(QLatin1Char('\n'));
    }

} // namespace

SaveToLibraryDialog::SaveToLibraryDialog(zq::LibraryNotifier& library,
    const std::vector<zq::db::Category>& categories, qint64 preselectedId, QString text, QString lang,
    QWidget* panel, QWidget* parent)
    : QDialog(parent)
    , m_library(library)
    , m_text(std::move(text))
    , m_lang(std::move(lang))
    , m_panel(panel)
{
    setObjectName(QStringLiteral("saveToLibraryDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    const QString title = zq::tr(QStringLiteral("save_to_library"), m_lang);
    setWindowTitle(title);
    setMinimumWidth(380);

    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("zqText", QStringLiteral("bodyLarge"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);

    auto* label = new QLabel(zq::tr(QStringLiteral("category_label"), m_lang));
    label->setTextFormat(Qt::PlainText);
    label->setProperty("zqText", QStringLiteral("bodyMedium"));

    m_categories = new QComboBox;
    m_categories->setObjectName(QStringLiteral("categoryCombo"));
    m_categories->setAccessibleName(label->text());
    m_categories->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    m_categories->setMinimumContentsLength(16);
    m_categories->view()->setTextElideMode(Qt::ElideRight);
    for (const auto& category : categories)
        m_categories->addItem(category.name, QVariant::fromValue(category.id));
    const int preselected = m_categories->findData(QVariant::fromValue(preselectedId));
    m_categories->setCurrentIndex(preselected >= 0 ? preselected : 0);

    m_preview = new QLabel;
    m_preview->setObjectName(QStringLiteral("phrasePreview"));
    m_preview->setTextFormat(Qt::PlainText);
    m_preview->setProperty("zqText", QStringLiteral("bodySmall"));
    m_preview->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);

    m_cancel = new QPushButton(zq::tr(QStringLiteral("cancel"), m_lang));
    m_cancel->setObjectName(QStringLiteral("dialogCancelButton"));
    m_cancel->setAutoDefault(false);
    m_save = new QPushButton(zq::tr(QStringLiteral("save"), m_lang));
    m_save->setObjectName(QStringLiteral("dialogSaveButton"));
    m_save->setProperty("zqRole", QStringLiteral("filled"));
    m_save->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(heading);
    column->addWidget(label);
    column->addWidget(m_categories);
    column->addWidget(m_preview);
    column->addSpacing(8);
    column->addLayout(buttons);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_save, &QPushButton::clicked, this, [this] {
        if (!m_save->isEnabled())
            return;
        zq::spawn(save(), QStringLiteral("[MessagePanel]"), QStringLiteral("savePhrase"));
    });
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
    const int width = m_preview->contentsRect().width() > 0 ? m_preview->contentsRect().width() : 330;
    m_preview->setText(elideToLines(full, m_preview->font(), width, 2));
}

QCoro::Task<> SaveToLibraryDialog::save()
{
    QPointer<SaveToLibraryDialog> self(this);
    m_save->setEnabled(false);
    m_cancel->setEnabled(false);
    zq::LibraryNotifier* library = &m_library;
    const QString text = m_text;
    const QString lang = m_lang;
    const QPointer<QWidget> panel = m_panel;
    const QVariant chosen = m_categories->currentData();

    if (chosen.isValid())
        library->selectCategory(chosen.toLongLong());
    auto adding = library->addPhrase(text);
    const bool added = co_await std::move(adding);

    if (self && self->isVisible())
        self->accept();
    if (panel)
        SnackMessages::show(panel,
            zq::tr(added ? QStringLiteral("phrase_saved") : QStringLiteral("phrase_save_error"), lang),
            outcomeDurationMs);
}

} // namespace zq::ui
