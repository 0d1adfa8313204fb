/*
 * Builds a card section as a vertical column: a plain-text title label, a word-wrapped body label,
 * six pixels of space and a one-pixel frame used as a bottom rule. setContent fills the two
 * labels. applyStyle reads the theme colours once per call, so it must run again for the section
 * to follow a theme change.
 */
#include "features/knowledge_base/presentation/widgets/kb_detail_section.h"

#include "shared/theme/zelqorin_theme.h"

#include <QFrame>
#include <QVBoxLayout>

namespace zq::ui {

KbDetailSection::KbDetailSection(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kbDetailSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_body = new QLabel(this);
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    // A QFrame fixed at one pixel high serves as the rule; its colour comes from the stylesheet
    // background set in applyStyle.
    m_line = new QFrame(this);
    m_line->setFixedHeight(1);
    column->addWidget(m_title);
    column->addWidget(m_body);
    column->addSpacing(6);
    column->addWidget(m_line);
    applyStyle();
}

void KbDetailSection::setContent(const QString& title, const QString& body)
{
    // The title is stored upper-cased, so titleLabel() returns "TITLES" after setContent("Titles",
    // ...).
    m_title->setText(title.toUpper());
    m_body->setText(body);
}

void KbDetailSection::applyStyle()
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    m_title->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; font-weight: 700; letter-spacing: 0.8px;").arg(c.accent.name()));
    m_body->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(c.secondaryText.name()));
    m_line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(c.border.name()));
}

} // namespace zq::ui

#include "moc_kb_detail_section.cpp"
