/*
 * Builds one labelled value row: an icon glyph, a label ending in " : ", and the value as plain
 * elided text or as a tappable link. setRow fills both value widgets but shows only one, chosen by
 * whether a tap action is given, and isLink reads that choice back. applyStyle colours the label
 * and the plain text from the theme and leaves the link to style itself.
 */
#include "features/knowledge_base/presentation/widgets/kb_info_row.h"

#include "shared/theme/zelqorin_theme.h"

#include <QHBoxLayout>

namespace zq::ui {

KbInfoRow::KbInfoRow(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    m_icon = new QLabel(this);
    m_icon->setTextFormat(Qt::PlainText);
    m_icon->setFont(MaterialIcons::font(16));
    m_icon->setFixedSize(18, 18);
    m_icon->setAlignment(Qt::AlignCenter);
    m_icon->setAccessibleName(QStringLiteral(" ")); // a drawing: its glyph is a private code point
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    m_plain = new ElidedLabel(this);
    m_link = new KbLinkText(this);
    row->addWidget(m_icon);
    row->addWidget(m_label);
    // Both value widgets take stretch 1; only one is ever visible, so that one fills the rest of
    // the row.
    row->addWidget(m_plain, 1);
    row->addWidget(m_link, 1);
    applyStyle();
}

void KbInfoRow::setRow(
    MaterialIcon icon, const QColor& iconColor, const QString& label, const QString& value, std::function<void()> onTap)
{
    m_icon->setText(QString(QChar(icon)));
    // The icon colour comes from each call, not from the theme, so applyStyle leaves it as it is.
    m_icon->setStyleSheet(QStringLiteral("color: %1;").arg(iconColor.name()));
    m_label->setText(label + QStringLiteral(" : "));
    // An empty std::function means no action and shows the plain text; any set function makes the
    // value a link.
    const bool link = static_cast<bool>(onTap);
    m_link->setOnTap(std::move(onTap));
    m_link->setFullText(value);
    m_plain->setFullText(value);
    m_link->setVisible(link);
    m_plain->setVisible(!link);
}

// isHidden rather than isVisible keeps the answer right even before the row is shown on screen.
bool KbInfoRow::isLink() const { return !m_link->isHidden(); }

void KbInfoRow::applyStyle()
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(c.secondaryText.name()));
    m_plain->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(c.onSurface.name()));
    m_link->applyStyle();
}

} // namespace zq::ui

#include "moc_kb_info_row.cpp"
