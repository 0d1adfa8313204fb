#pragma once

#include "features/favorites/domain/favorite_item.h"

#include <QPointer>
#include <QWidget>

#include <functional>

class QLabel;
class QToolButton;
class QVariantAnimation;

namespace zq::ui {

/// One favourite in the favourites bar: the kind's icon and the label (cut at 130 px with an ellipsis).
/// A click, Enter or Space activates it; the close mark, shown while the pointer is over the chip or the
/// keyboard focus is in it, unpins it without activating (so does Delete).
class FavoriteChip final : public QWidget {
    Q_OBJECT
public:
    static constexpr int labelMaxWidth = 130;

    FavoriteChip(zq::FavoriteItem item, bool dark, QString closeTooltip, std::function<void()> onActivate,
        std::function<void()> onUnpin, QWidget* parent = nullptr);

    const zq::FavoriteItem& item() const { return m_item; }
    bool isHovered() const { return m_hovered; }
    QLabel* label() const { return m_label; }
    /// The kind's icon: a glyph of the icon font, or the painted outline of one the font ships filled only.
    QLabel* icon() const { return m_icon; }
    QToolButton* closeMark() const { return m_close; }
    /// The close mark's size from nothing (0) to full (1): it grows in and out over 120 ms.
    QVariantAnimation* closeMarkAnimation() const { return m_grow; }

    /// The chip icon of each kind.
    static char16_t iconOf(zq::FavoriteKind kind);

Q_SIGNALS:
    void focused(zq::ui::FavoriteChip* chip);

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void setHovered(bool hovered);
    void updateCloseMark();
    void sizeCloseMark(qreal grown);

    zq::FavoriteItem m_item;
    bool m_dark;
    std::function<void()> m_onActivate;
    std::function<void()> m_onUnpin;
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    QToolButton* m_close = nullptr;
    QPointer<QVariantAnimation> m_fade;
    QVariantAnimation* m_grow = nullptr;
    qreal m_hoverLevel = 0;
    bool m_hovered = false;
    bool m_pressed = false;
};

} // namespace zq::ui
