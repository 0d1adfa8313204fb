#pragma once

#include "shared/widgets/material_icons.h"

#include <QList>
#include <QTabBar>

namespace zq::ui {

/// The main screen's icon-only tab bar: tabs 44 pixels high sharing the width, each with its name as
/// tooltip and accessible name and its icon (outlined where asked); the selected one in the light accent on a rounded
/// accentBgStrong indicator that covers the whole tab, the others in the muted text colour. No base line.
class MainTabBar final : public QTabBar {
    Q_OBJECT
public:
    static constexpr int tabHeight = 44;
    static constexpr int iconSize = 22;

    explicit MainTabBar(bool dark, QWidget* parent = nullptr);

    /// `outlined`: the glyph's painted outline, for a glyph the font ships filled only.
    int addIconTab(MaterialIcon icon, const QString& name, bool outlined = false);
    void setTabName(int index, const QString& name);
    void setDark(bool dark);
    MaterialIcon iconAt(int index) const { return m_icons.value(index); }
    bool iconOutlinedAt(int index) const { return m_outlined.value(index); }
    /// The colour the icon of tab `index` is drawn in.
    QColor iconColor(int index) const;

protected:
    QSize tabSizeHint(int index) const override;
    QSize minimumTabSizeHint(int index) const override;
    void paintEvent(QPaintEvent* event) override;

private:
    QList<MaterialIcon> m_icons;
    QList<bool> m_outlined;
    bool m_dark;
};

} // namespace zq::ui
