/*
 * Draws the icon tabs itself. addIconTab stores each tab's glyph and outline flag in lists at the
 * same index as the tab, and paintEvent reads them back with the current index and the dark flag
 * to choose the indicator and the colours.
 */
#include "app/main_screen/main_tab_bar.h"

#include "shared/theme/zelqorin_theme.h"

#include <QPainter>
#include <QPainterPath>

namespace zq::ui {

MainTabBar::MainTabBar(bool dark, QWidget* parent)
    : QTabBar(parent)
    , m_dark(dark)
{
    setObjectName(QStringLiteral("mainTabBar"));
    // Expanding tabs share the bar's width; the size hints below only set a 44-pixel square
    // minimum.
    setExpanding(true);
    setDrawBase(false);
    setDocumentMode(true);
    setUsesScrollButtons(false);
    setElideMode(Qt::ElideNone);
    setCursor(Qt::PointingHandCursor);
    setFixedHeight(tabHeight);
}

int MainTabBar::addIconTab(MaterialIcon icon, const QString& name, bool outlined)
{
    // The lists line up with tab indices only while every tab is added through this method, in
    // order.
    m_icons.append(icon);
    m_outlined.append(outlined);
    const int index = addTab(QString());
    setTabName(index, name);
    return index;
}

void MainTabBar::setTabName(int index, const QString& name)
{
    setTabToolTip(index, name);
    setAccessibleTabName(index, name);
}

void MainTabBar::setDark(bool dark)
{
    if (m_dark == dark)
        return;
    m_dark = dark;
    update();
}

QColor MainTabBar::iconColor(int index) const
{
    const ThemeColors colors = ZelqorinTheme::colors(m_dark);
    return index == currentIndex() ? colors.lightAccent : colors.muted;
}

QSize MainTabBar::tabSizeHint(int) const { return QSize(tabHeight, tabHeight); }

QSize MainTabBar::minimumTabSizeHint(int) const { return QSize(tabHeight, tabHeight); }

void MainTabBar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    for (int i = 0; i < count(); ++i) {
        const QRectF tab = tabRect(i);
        if (i == currentIndex()) {
            QPainterPath indicator;
            indicator.addRoundedRect(tab, 8, 8);
            painter.fillPath(indicator, ZelqorinTheme::accentBgStrong());
        }
        // value() yields false or a default icon for an index with no entry, so a tab added
        // another way still paints without reading out of range.
        if (m_outlined.value(i))
            MaterialIcons::paintOutlined(painter, tab, m_icons.value(i), iconSize, iconColor(i));
        else
            MaterialIcons::paint(painter, tab, m_icons.value(i), iconSize, iconColor(i));
    }
}

} // namespace zq::ui

#include "moc_main_tab_bar.cpp"
