#pragma once

#include "test_support.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPoint>
#include <QPointer>
#include <QStyleHints>
#include <QTest>
#include <QWidget>
#include <QWindow>

#include <chrono>

namespace zq::test {

/// Drives the platform's pointer over one top-level widget as a user's hand does, in global coordinates:
/// the window delivers each move and click to whatever lies under the pointer. Puts the pointer back where
/// it found it when it ends, since the platform keeps it from one test to the next.
class PointerDriver {
public:
    explicit PointerDriver(QWidget* window)
        : m_window(window)
        , m_before(QCursor::pos())
    {
    }
    ~PointerDriver() { QCursor::setPos(m_before); }
    PointerDriver(const PointerDriver&) = delete;
    PointerDriver& operator=(const PointerDriver&) = delete;

    QPoint at() const { return m_at; }
    QWidget* under() const { return QApplication::widgetAt(m_at); }

    void moveTo(QPoint global)
    {
        m_at = global;
        QTest::mouseMove(m_window.data(), m_window->mapFromGlobal(global));
    }
    void moveOnto(const QWidget* widget) { moveOnto(widget, widget->rect().center()); }
    /// Moves to `local` in `widget`, again until the widget lies under the pointer there (for at most two
    /// seconds): a place worked out once goes stale while the window manager still places the window (Wine's
    /// does so late) or a layout still settles.
    void moveOnto(const QWidget* widget, QPoint local)
    {
        waitUntil(
            [&] {
                moveTo(widget->mapToGlobal(local));
                return under() == widget;
            },
            std::chrono::seconds(2));
    }
    /// A pixel aside and back: within the double-click distance, so the pointer counts as still; it lets
    /// the widgets under it see where it is.
    void nudge()
    {
        const QPoint at = m_at;
        moveTo(at - QPoint(1, 0));
        moveTo(at);
    }
    /// Further than the double-click distance, and back.
    void moveAwayAndBack()
    {
        const QPoint at = m_at;
        moveTo(at - QPoint(QGuiApplication::styleHints()->mouseDoubleClickDistance() + 12, 0));
        moveTo(at);
    }
    /// A press and release where the pointer is.
    void click()
    {
        QWindow* window = m_window->windowHandle();
        QTest::mouseClick(window, Qt::LeftButton, {}, window->mapFromGlobal(m_at));
    }

private:
    QPointer<QWidget> m_window;
    QPoint m_before;
    QPoint m_at;
};

} // namespace zq::test
