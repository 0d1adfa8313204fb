/*
 * Lays the logo and the name into the leading area of a WindowTitleBarArea, which fills the bar,
 * and paints the page background and the bottom rule behind it. setDark and setLanguage pass the
 * state on to the area. The bar itself repaints only when the theme really changes.
 */
#include "app/main_screen/zelqorin_title_bar.h"

#include "app/window_title_bar_area.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/title_bar_rule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSvgRenderer>

namespace zq::ui {

ZelqorinTitleBar::ZelqorinTitleBar(MainWindowManager& manager, bool dark, QString lang, QWidget* parent)
    : QWidget(parent)
    , m_dark(dark)
    , m_area(new WindowTitleBarArea(manager, dark, std::move(lang), this))
    , m_logo(new QLabel(m_area->leadingArea()))
    , m_name(new QLabel(QStringLiteral("Zelqorin"), m_area->leadingArea()))
{
    setObjectName(QStringLiteral("zelqorinTitleBar"));
    setFixedHeight(barHeight);

    m_logo->setObjectName(QStringLiteral("titleLogo"));
    m_logo->setFixedSize(logoSize, logoSize);
    renderLogo();

    m_name->setObjectName(QStringLiteral("titleName"));
    m_name->setTextFormat(Qt::PlainText);
    QFont font(ZelqorinTheme::fontFamily());
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
    m_name->setFont(font);
    // The name uses the dark theme's accent in both themes and is not updated by setDark.
    m_name->setStyleSheet(QStringLiteral("color: %1; background: transparent;")
                              .arg(ZelqorinTheme::colors(ThemeBrightness::Dark).accent.name()));

    auto* leading = new QHBoxLayout(m_area->leadingArea());
    leading->setContentsMargins(12, 0, 8, 0);
    leading->setSpacing(8);
    leading->addWidget(m_logo);
    leading->addWidget(m_name);
    leading->addStretch(1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_area);
}

void ZelqorinTitleBar::setDark(bool dark)
{
    // Forwarded before the early return, so the area hears every call even when the bar's own flag
    // is unchanged.
    m_area->setDark(dark);
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
}

void ZelqorinTitleBar::setLanguage(const QString& lang) { m_area->setLanguage(lang); }

void ZelqorinTitleBar::paintEvent(QPaintEvent*)
{
    const ThemeColors colors = ZelqorinTheme::colors(m_dark ? ThemeBrightness::Dark : ThemeBrightness::Light);
    QPainter painter(this);
    painter.fillRect(rect(), colors.pageBackground);
    paintTitleBarRule(painter, QRect(0, height() - 1, width(), 1), colors.accent);
}

void ZelqorinTitleBar::renderLogo()
{
    QSvgRenderer renderer(QStringLiteral(":/assets/zelqorin_logo.svg"));
    const qreal ratio = devicePixelRatioF();
    // The pixmap is logoSize times the device pixel ratio, e.g. 36 by 36 at ratio 2. It is tagged
    // with that ratio so it shows at 18 by 18 logical pixels and stays sharp.
    QPixmap pixmap(QSize(logoSize, logoSize) * ratio);
    pixmap.fill(Qt::transparent);
    // An asset that cannot be read leaves a transparent logo.
    if (renderer.isValid()) {
        QPainter painter(&pixmap);
        renderer.render(&painter);
    }
    pixmap.setDevicePixelRatio(ratio);
    m_logo->setPixmap(pixmap);
}

} // namespace zq::ui

#include "moc_zelqorin_title_bar.cpp"
