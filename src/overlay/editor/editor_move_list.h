#pragma once

#include <QRectF>
#include <QStringList>
#include <QWidget>

#include <functional>

class QVariantAnimation;

namespace zq::ui {

/// The loaded game's moves flowing in rows: a muted move number before each White move (and before the first
/// move), then the move, the current one on an accent fill. A click goes to the position after that move, the
/// wheel steps one half-move. It scrolls only under program control.
class EditorMoveList final : public QWidget {
    Q_OBJECT
public:
    struct Item {
        QString text;
        /// The half-move index of a move item; -1 for a move number.
        int move = -1;
        QRectF rect; ///< in content coordinates
    };

    EditorMoveList(
        std::function<void(int ply)> onGoTo, std::function<void(int step)> onStep, QWidget* parent = nullptr);

    /// `current` is the shown ply: move i is current when current == i + 1.
    void setMoves(const QStringList& labels, int current);
    const QList<Item>& items() const { return m_items; }
    /// The move labels as given, one per half-move.
    const QStringList& labels() const { return m_labels; }
    int current() const { return m_current; }
    /// Goes to the position after move `move` (0-based), as a click on it does.
    void goToMove(int move);
    int scrollOffset() const { return m_scroll; }
    int contentHeight() const { return m_contentHeight; }
    /// After the next frame: centres the current move (ply > 0), or goes to the top, over 120 ms.
    void scrollCurrentIntoView();

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;

private:
    void relayout();
    int targetScroll() const;

    std::function<void(int)> m_onGoTo;
    std::function<void(int)> m_onStep;
    QStringList m_labels;
    int m_current = 0;
    QList<Item> m_items;
    int m_contentHeight = 0;
    int m_scroll = 0;
    QVariantAnimation* m_animation;
};

/// Splits a move label at its "." or "…": the number part (separator included) and the move.
std::pair<QString, QString> splitMoveLabel(const QString& label);

} // namespace zq::ui
