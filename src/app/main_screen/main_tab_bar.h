#pragma once

#include "shared/widgets/material_icons.h"

#include <QList>
#include <QTabBar>

namespace zq::ui {

/// The main screen's icon-only tab bar: tabs 44 pixels high sharing the width, each with its name as
/// tooltip and accessible name; the selected one in the light accent on a rounded accentBgStrong
/// indicator, the others in the muted text colour. No base line.
class MainTabBar final : public QTabBar {
    Q_OBJECT
public:
    static constexpr int tabHeight = 44;
    static constexpr int iconSize = 22;

    explicit MainTabBar(bool dark, QWidget* parent = nullptr);

    int addIconTab(MaterialIcon icon, const QString& name);
    void setTabName(int index, const QString& name);
    void setDark(bool dark);
    MaterialIcon iconAt(int index) const { return m_icons.value(index); }
    /// The colour the icon of tab `index` is drawn in.
    QColor iconColor(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<MaterialIcon> m_icons;
    bool m_dark;
};

} // namespace zq::ui
