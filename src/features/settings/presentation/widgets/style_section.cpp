/*
 * Builds one style section as a foldable card: its body holds a font-size row (icon, slider, pixel
 * label) and a color palette, and its header holds the reset button. User actions reach the owner
 * only through the Callbacks, and each is read when the action happens: a slider move sends the
 * new size, a palette pick sends the color, and the reset button sends reset. The owner redraws
 * through setTexts and setValues. setValues blocks the slider's signals, so a redraw never comes
 * back as a font-size callback. The card's folded state is bound to the collapse notifier under
 * the section key.
 */
#include "features/settings/presentation/widgets/style_section.h"

#include "core/providers/section_collapse_notifier.h"
#include "features/settings/presentation/widgets/color_palette.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/section_card.h"
#include "shared/widgets/theme_slider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>

#include <cmath>

namespace zq::ui {

StyleSection::StyleSection(QString key, zq::SectionCollapseNotifier& collapse, Callbacks callbacks, QWidget* parent)
    : QWidget(parent)
    , m_key(std::move(key))
    , m_callbacks(std::move(callbacks))
{
    setObjectName(m_key);
    const ThemeColors c = ZelqorinTheme::currentColors();

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(12, 8, 12, 10);
    bodyLayout->setSpacing(8);

    auto* sizeRow = new QHBoxLayout;
    sizeRow->setSpacing(8);
    // The icon is one glyph of the Material icons font, shown as plain text so the character is
    // never read as rich text.
    m_sizeIcon = new QLabel(QString(QChar(MaterialIcons::formatSize)));
    m_sizeIcon->setTextFormat(Qt::PlainText);
    m_sizeIcon->setFont(MaterialIcons::font(18));
    m_sizeIcon->setStyleSheet(QStringLiteral("color: %1;").arg(c.secondaryText.name()));
    m_slider = new ThemeSlider(Qt::Horizontal);
    m_slider->setObjectName(QStringLiteral("fontSizeSlider"));
    m_slider->setRange(minFontSize, maxFontSize);
    m_slider->setFocusPolicy(Qt::StrongFocus);
    m_sizeLabel = new QLabel;
    m_sizeLabel->setObjectName(QStringLiteral("fontSizeLabel"));
    m_sizeLabel->setTextFormat(Qt::PlainText);
    m_sizeLabel->setFixedWidth(48);
    m_sizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sizeLabel->setStyleSheet(
        QStringLiteral("font-family: Roboto; font-size: 12px; color: %1;").arg(c.secondaryText.name()));
    sizeRow->addWidget(m_sizeIcon);
    sizeRow->addWidget(m_slider, 1);
    sizeRow->addWidget(m_sizeLabel);
    bodyLayout->addLayout(sizeRow);

    // The color callback is copied and tested at each pick, so an empty one turns a pick into
    // nothing.
    m_palette = new ColorPalette(QString(), [this](QString color) {
        if (auto pick = m_callbacks.color)
            pick(std::move(color));
    });
    bodyLayout->addWidget(m_palette);

    m_reset = new MiniIconButton(
        MaterialIcons::restartAlt,
        [this] {
            // An empty reset callback makes the button do nothing.
            if (auto reset = m_callbacks.reset)
                reset();
        },
        26, 16, QString());
    m_reset->setObjectName(QStringLiteral("resetStyleButton"));

    // The reset button sits in the card's header. The title starts empty and setTexts fills it in
    // later.
    m_card = new SectionCard(QString(), nullptr, { m_reset }, body, false, {});
    // Folding is read from and written to the collapse notifier's entry for m_key.
    bindSectionCollapse(*m_card, collapse, m_key);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);

    // Whole numbers only: the slider's integer value is already the rounded one.
    connect(m_slider, &QSlider::valueChanged, this, [this](int value) {
        // The label is updated before the owner hears of the new size, so it already matches when
        // the callback runs.
        m_sizeLabel->setText(sizeText(value));
        if (auto size = m_callbacks.fontSize)
            size(static_cast<double>(value));
    });
}

QString StyleSection::sizeText(double fontSize)
{
    // llround rounds halves away from zero, so 43.5 gives "44px" and 43.4 gives "43px".
    return QString::number(static_cast<qint64>(std::llround(fontSize))) + QStringLiteral("px");
}

void StyleSection::setTexts(const QString& title, const QString& resetTooltip, const QString& sizeName)
{
    m_sizeIcon->setAccessibleName(sizeName);
    m_title = title;
    // The card may have no title label. In that case only m_title keeps the text.
    if (QLabel* label = m_card->titleLabel())
        label->setText(title);
    m_reset->setTooltip(resetTooltip);
    // Screen readers hear the section title on the slider and `sizeName` on the icon beside it.
    m_slider->setAccessibleName(title);
}

void StyleSection::setValues(double fontSize, const QString& color)
{
    {
        // Without the blocker, setValue would emit valueChanged and send the owner's own value
        // back through the fontSize callback. The blocker's scope ends before the label is set.
        const QSignalBlocker block(m_slider);
        // The value is rounded first and then held to 16..120. For example, 7.2 rounds to 7 and
        // sets 16, and 130.6 rounds to 131 and sets 120.
        m_slider->setValue(static_cast<int>(std::clamp<double>(std::llround(fontSize), minFontSize, maxFontSize)));
    }
    m_sizeLabel->setText(sizeText(fontSize));
    // The description repeats the label's text, so a screen reader reads the size along with the
    // slider.
    m_slider->setAccessibleDescription(m_sizeLabel->text());
    m_palette->setCurrent(color);
}

} // namespace zq::ui
