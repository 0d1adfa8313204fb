/*
 * Shows a flat push button with the translated "back" word and a left arrow in the theme's accent
 * colour, and runs a stored callback when clicked. applyStyle renders the arrow and the style
 * sheet for the current brightness and records that brightness. event() calls applyStyle again
 * whenever the theme reports a change against the recorded value.
 */
#include "features/knowledge_base/presentation/widgets/kb_back_button.h"

#include "core/l10n/tr.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"

#include <QEvent>
#include <QIcon>
#include <QPainter>
#include <QtMath>

namespace zq::ui {

namespace {

    // Renders at ceil(pixelSize × ratio) physical pixels and then tags the pixmap with the ratio,
    // so it still lays out as pixelSize logical pixels; 18 at ratio 1.25 gives a 23-pixel square.
    QPixmap glyphPixmap(MaterialIcon icon, qreal pixelSize, const QColor& color, qreal dpr)
    {
        const int side = qCeil(pixelSize * dpr);
        QPixmap pixmap(side, side);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        MaterialIcons::paint(painter, QRectF(0, 0, pixelSize, pixelSize), icon, pixelSize, color);
        return pixmap;
    }

} // namespace

KbBackButton::KbBackButton(const QString& lang, std::function<void()> onTap, QWidget* parent)
    : QPushButton(parent)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("kbBackButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setLang(lang);
    applyStyle();
    connect(this, &QPushButton::clicked, this, [this] {
        // Calls a copy, so a callback that replaces m_onTap while it runs stays alive; an empty
        // callback does nothing.
        if (auto tap = m_onTap)
            tap();
    });
}

void KbBackButton::setLang(const QString& lang)
{
    setText(zq::tr(QStringLiteral("back"), lang));
    setAccessibleName(text());
}

void KbBackButton::setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

bool KbBackButton::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        applyStyle();
    return QPushButton::event(event);
}

void KbBackButton::applyStyle()
{
    m_styledDark = ZelqorinTheme::currentIsDark();
    const QColor accent = ZelqorinTheme::colors(m_styledDark).accent;
    setIconSize(QSize(18, 18));
    setIcon(QIcon(glyphPixmap(MaterialIcons::arrowBack, 18, accent, devicePixelRatioF())));
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; border-radius: 6px;"
                                 " padding: 4px 8px; text-align: left; font-size: 13px; font-weight: 500; }"
                                 "QPushButton:hover, QPushButton:focus { background: %2; }")
                      .arg(accent.name(), rgba(accent, 0.10)));
}

} // namespace zq::ui

#include "moc_kb_back_button.cpp"
