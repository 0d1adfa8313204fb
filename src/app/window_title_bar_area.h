#pragma once

#include <QString>
#include <QWidget>

class QToolButton;

namespace zq::ui {

/// The strip at the top of the frameless main window that stands in for the native title bar: dragging it
/// moves the window, a double click maximises or restores it, and it keeps the window buttons (minimise,
/// maximise or restore, close) at its right end. Content may be added to its left part.
class WindowTitleBarArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 40;

    explicit WindowTitleBarArea(QString lang, QWidget* parent = nullptr);

    /// Where callers put their own title content (logo, name…), left of the window buttons.
    QWidget* leadingArea() const { return m_leading; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void toggleMaximized();
    void syncMaximizeButton();

    QWidget* m_leading;
    QToolButton* m_minimize;
    QToolButton* m_maximize;
    QToolButton* m_close;
};

} // namespace zq::ui
