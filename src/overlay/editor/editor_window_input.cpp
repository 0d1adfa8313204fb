#include "overlay/editor/editor_window.h"

#include "overlay/editor/editor_board_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QWheelEvent>

namespace zq::ui {

namespace {
    bool isTextInput(const QWidget* widget)
    {
        return qobject_cast<const QLineEdit*>(widget) || qobject_cast<const QPlainTextEdit*>(widget)
            || (widget && widget->inherits("QTextEdit"));
    }

    /// The letter of a shortcut key. Layouts without Latin letters (Cyrillic…) give other key codes, so those
    /// fall back to the key's physical position.
    QChar shortcutLetter(const QKeyEvent* event)
    {
        const int key = event->key();
        if (key >= Qt::Key_A && key <= Qt::Key_Z)
            return QChar('A' + (key - Qt::Key_A));
#ifdef Q_OS_WIN
        constexpr quint32 scanZ = 0x2C, scanY = 0x15, scanV = 0x2F;
#else
        // X keycodes of the evdev driver.
        constexpr quint32 scanZ = 52, scanY = 29, scanV = 55;
#endif
        switch (event->nativeScanCode()) {
        case scanZ:
            return QLatin1Char('Z');
        case scanY:
            return QLatin1Char('Y');
        case scanV:
            return QLatin1Char('V');
        default:
            return QChar();
        }
    }
}

void EditorWindow::keyPressEvent(QKeyEvent* event)
{
    // Keys of a focused text field stay with it (its own undo and paste).
    if (isTextInput(QApplication::focusWidget()) || !(event->modifiers() & Qt::ControlModifier)) {
        QWidget::keyPressEvent(event);
        return;
    }
    const bool shift = event->modifiers() & Qt::ShiftModifier;
    switch (shortcutLetter(event).unicode()) {
    case 'Z':
        if (shift)
            m_doc.redo();
        else
            m_doc.undo();
        refresh();
        break;
    case 'Y':
        m_doc.redo();
        refresh();
        break;
    case 'V':
        pasteFen();
        break;
    default:
        QWidget::keyPressEvent(event);
        return;
    }
    event->accept();
}

bool EditorWindow::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Close) {
        // A close by the window manager (Alt+F4) is a cancel: the main window must hear of it.
        event->ignore();
        cancel();
        return true;
    }
    if (watched == m_boardArea && event->type() == QEvent::Resize) {
        layoutBoardArea();
        return false;
    }
    if (event->type() == QEvent::Wheel) {
        auto* widget = qobject_cast<QWidget*>(watched);
        if (widget && (widget == m_palette || m_palette->isAncestorOf(widget))) {
            const int step = editorWheelStep(static_cast<QWheelEvent*>(event));
            if (step != 0) {
                m_doc.scrollTool(step);
                refresh();
            }
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace zq::ui
