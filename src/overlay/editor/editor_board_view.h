#pragma once

#include <QPoint>
#include <QWidget>

#include <functional>

namespace zq::ui {

class ChessBoardWidget;
class EditorDocument;

/// The editor's board: draws the document and turns the pointer and the wheel into its gestures (left
/// press or hand drag, right click or drag, wheel over the board to change the tool). Calls `onChanged`
/// after anything that may change what is drawn, `onFocus` when a gesture should give the editor the
/// keyboard focus.
class EditorBoardView final : public QWidget {
    Q_OBJECT
public:
    EditorBoardView(EditorDocument& document, std::function<void()> onChanged, std::function<void()> onFocus,
        QWidget* parent = nullptr);

    void setSide(double side);
    double side() const { return m_side; }
    /// Draws the document's displayed FEN, annotations and orientation.
    void sync();
    ChessBoardWidget* board() const { return m_board; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool event(QEvent* event) override;

private:
    void cancelGestures();

    EditorDocument& m_doc;
    std::function<void()> m_onChanged;
    std::function<void()> m_onFocus;
    ChessBoardWidget* m_board;
    double m_side = 400;
    bool m_leftDown = false;
    bool m_leftDragging = false;
    QPointF m_leftPress;
};

/// Wheel steps as the editor counts them: a turn downwards (negative angle) is +1, upwards -1, none 0.
int editorWheelStep(const QWheelEvent* event);

} // namespace zq::ui
