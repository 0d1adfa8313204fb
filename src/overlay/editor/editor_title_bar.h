#pragma once

#include "shared/widgets/drag_start.h"

#include <QPoint>
#include <QString>
#include <QWidget>

#include <functional>

class QLabel;

namespace zq::ui {

class EditorButton;

/// The editor window's own title bar, 32 px: logo, the window title in the accent colour, then minimise and
/// close. Dragging any part of it but the buttons moves the window (the platform's move, else the window
/// follows the pointer). Both act only on a window titled exactly `title`, the one the host named.
class EditorTitleBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 32;

    EditorTitleBar(const QString& title, const QString& lang, std::function<void()> onClose, QWidget* parent = nullptr);

    EditorButton* minimizeButton() const { return m_minimize; }
    EditorButton* closeButton() const { return m_close; }
    QLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    /// The window manager's move when it may be asked and takes it (true), else ours, from where the pointer
    /// is; none for a window not ours.
    bool startMove(QPoint at, bool askSystem);
    bool ownsWindow() const;

    QString m_windowTitle;
    QLabel* m_title;
    EditorButton* m_minimize;
    EditorButton* m_close;
    DragStart m_drag;
    bool m_manualMove = false;
    QPoint m_grabOffset;
};

} // namespace zq::ui
