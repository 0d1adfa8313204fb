/*
 * Draws a country flag, or a grey rounded placeholder when there is no flag, as a fixed-size
 * widget. Rendered pixmaps sit in a static cache keyed by code, size and device pixel ratio, so
 * every badge that shows the same flag at the same scale shares one render. paintEvent only draws
 * the cached pixmap.
 */
#include "features/knowledge_base/presentation/widgets/kb_country_badge.h"

#include "features/knowledge_base/presentation/kb_card_rules.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/country_flag.h"

#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QtMath>

namespace zq::ui {

namespace {

    QPixmap renderBadge(const QString& code, qreal baseSize, qreal dpr)
    {
        const QSizeF box = kbBadgeSize(baseSize);
        // The pixmap is sized in physical pixels and rounded up: a box of 43.2 by 28.8 at ratio
        // 1.5 gives 65 by 44.
        QPixmap pixmap(qCeil(box.width() * dpr), qCeil(box.height() * dpr));
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const QRectF rect(QPointF(0, 0), box);
        if (!CountryFlag::paint(painter, rect, code, 3)) {
            // A grey that reads on both themes: the code is kept out of the picture on purpose.
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(rect, 3, 3);
            painter.fillPath(path, withAlpha(ZelqorinTheme::fixedColors().neutralMark, 110 / 255.0));
        }
        return pixmap;
    }

} // namespace

KbCountryBadge::KbCountryBadge(const QString& code, qreal baseSize, QWidget* parent)
    : QWidget(parent)
    , m_code(code)
    , m_baseSize(baseSize)
{
    setObjectName(QStringLiteral("kbCountryBadge"));
    const QSizeF box = kbBadgeSize(baseSize);
    setFixedSize(qCeil(box.width()), qCeil(box.height()));
}

void KbCountryBadge::setCode(const QString& code)
{
    if (code == m_code)
        return;
    m_code = code;
    update();
}

KbCountryBadge::Look KbCountryBadge::look() const
{
    if (m_code.isEmpty())
        return Look::empty;
    // Decides from the image path without painting, so the look can be asked for without
    // rendering.
    return CountryFlag::imagePath(m_code).isEmpty() ? Look::placeholder : Look::flag;
}

QPixmap KbCountryBadge::pixmap(const QString& code, qreal baseSize, qreal dpr)
{
    if (code.isEmpty())
        return {};
    static QHash<QString, QPixmap> cache;
    // The code is upper-cased for the key only, so codes that differ in case share the entry
    // rendered from the first one seen; entries are never removed.
    const QString key = QStringLiteral("%1|%2|%3").arg(code.toUpper()).arg(baseSize).arg(dpr);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, renderBadge(code, baseSize, dpr));
    return *it;
}

void KbCountryBadge::paintEvent(QPaintEvent*)
{
    const QPixmap shown = pixmap(m_code, m_baseSize, devicePixelRatioF());
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown);
}

} // namespace zq::ui

#include "moc_kb_country_badge.cpp"
