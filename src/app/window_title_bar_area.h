#pragma once

#include "shared/widgets/drag_start.h"

#include <QPoint>
#include <QString>
#include <QWidget>

namespace zq {
class MainWindowManager;
}

namespace zq::ui {

class WindowButton;

/// The strip at the top of the frameless main window that stands in for the native title bar: its left
/// part ("titleDragArea", content included) moves the window when dragged and maximises or restores it on
/// a double click; at the right end sit the minimise, maximise-or-restore and close buttons. The platform
/// is asked to move the window; where it cannot, the window follows the pointer here.
class WindowTitleBarArea final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 32;

    WindowTitleBarArea(MainWindowManager& manager, bool dark, QString lang, QWidget* parent = nullptr);

    /// Where callers put their own title content (logo, name…); it is part of the drag area.
    QWidget* leadingArea() const { return m_leading; }
    WindowButton* minimizeButton() const { return m_minimize; }
    WindowButton* maximizeButton() const { return m_maximize; }
    WindowButton* closeButton() const { return m_close; }

    void setDark(bool dark);
    void setLanguage(const QString& lang);

protected:
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    bool handleDragAreaEvent(QEvent* event);
    /// The window manager's move when it may be asked and takes it (true), else ours, from where the pointer
    /// is.
    bool startMove(QPoint at, bool askSystem);
    void syncTexts();

    MainWindowManager& m_manager;
    QString m_lang;
    QWidget* m_leading;
    WindowButton* m_minimize;
    WindowButton* m_maximize;
    WindowButton* m_close;
    QWidget* m_watchedWindow = nullptr;
    DragStart m_drag;
    QPoint m_grabOffset;
    bool m_manualMove = false;
};

} // namespace zq::ui
