/*
 * Factories for the library views' shared widgets: an empty state with a faded icon and a text
 * label, a busy page with an indeterminate bar, and a flat accent link. Colours are read from the
 * current theme once, at creation, so a later theme change does not restyle these widgets.
 */
#include "shared/widgets/library_page_parts.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"

#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::ui {

// `text` is an out-parameter that receives the new label, which the caller fills in; the box's
// layout owns it.
QWidget* makeLibraryEmptyState(MaterialIcon icon, QLabel*& text, QWidget* parent)
{
    auto* box = new QWidget(parent);
    auto* column = new QVBoxLayout(box);
    column->addStretch(1);
    const ThemeColors colors = ZelqorinTheme::currentColors();
    auto* glyph = new QLabel(QString(QChar(icon)));
    glyph->setTextFormat(Qt::PlainText);
    glyph->setFont(MaterialIcons::font(48));
    glyph->setAlignment(Qt::AlignCenter);
    glyph->setStyleSheet(QStringLiteral("color: %1;").arg(rgba(colors.muted, 0.4)));
    // A non-empty accessible name replaces the label's text, the icon's code point, as what
    // assistive tools read.
    glyph->setAccessibleName(QStringLiteral(" "));
    text = new QLabel;
    text->setTextFormat(Qt::PlainText);
    text->setAlignment(Qt::AlignCenter);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("color: %1;").arg(colors.muted.name()));
    column->addWidget(glyph);
    column->addWidget(text);
    column->addStretch(1);
    return box;
}

QWidget* makeLibraryBusyPage(const QString& objectName, const QString& accessibleName)
{
    auto* page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* busy = new QProgressBar;
    busy->setObjectName(objectName);
    // A range of 0 to 0 makes the bar indeterminate: it shows a busy animation with no progress.
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedWidth(120);
    busy->setAccessibleName(accessibleName);
    column->addStretch(1);
    column->addWidget(busy, 0, Qt::AlignCenter);
    column->addStretch(1);
    return page;
}

QPushButton* makeLibraryAddLink(const QString& text, std::function<void()> onTap, QWidget* parent)
{
    auto* link = new QPushButton(QString(QChar(MaterialIcons::add)) + QStringLiteral("  ") + text, parent);
    link->setObjectName(QStringLiteral("addLink"));
    link->setAccessibleName(text);
    link->setFlat(true);
    link->setCursor(Qt::PointingHandCursor);
    link->setFocusPolicy(Qt::StrongFocus);
    QFont font = link->font();
    // The icon font is added as a fallback family, so the plus glyph comes from it while the text
    // keeps the normal face.
    font.setFamilies({ font.family(), MaterialIcons::family() });
    link->setFont(font);
    link->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: none; background: transparent; padding: 6px; }"
                                       "QPushButton:focus { text-decoration: underline; }")
                            .arg(ZelqorinTheme::currentColors().accent.name()));
    // An empty action makes the click do nothing.
    QObject::connect(link, &QPushButton::clicked, link, [onTap = std::move(onTap)] {
        if (onTap)
            onTap();
    });
    return link;
}

} // namespace zq::ui
