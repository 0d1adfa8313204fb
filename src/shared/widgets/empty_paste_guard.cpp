/*
 * Installs one application-wide event filter that swallows paste keys and middle clicks aimed at
 * text fields while the clipboard mode they read holds no data. The key branch works out which
 * mode its key reads; the mouse branch always checks the selection. Both test the target before
 * reading the clipboard. Returning true eats the event, and false lets it through.
 */
#include "shared/widgets/empty_paste_guard.h"

#include <QAbstractScrollArea>
#include <QClipboard>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTextEdit>

namespace zq::ui {

namespace {

    bool isTextField(const QObject* object)
    {
        return qobject_cast<const QLineEdit*>(object) || qobject_cast<const QTextEdit*>(object)
            || qobject_cast<const QPlainTextEdit*>(object);
    }

    /// A text edit takes keys itself but the mouse on its viewport.
    bool isPasteTarget(const QObject* watched)
    {
        if (isTextField(watched))
            return true;
        const auto* widget = qobject_cast<const QWidget*>(watched);
        // A viewport's parent widget is its scroll area, which for QTextEdit and QPlainTextEdit is
        // the field itself.
        const auto* area = widget ? qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()) : nullptr;
        return area && area->viewport() == widget && isTextField(area);
    }

    bool holdsNoData(QClipboard::Mode mode)
    {
        const QMimeData* data = QGuiApplication::clipboard()->mimeData(mode);
        // Mime data with no formats counts as empty, just like null mime data.
        return !data || data->formats().isEmpty();
    }

    /// The fields paste the selection on Ctrl+Shift+Insert where the system has one, else the clipboard.
    QClipboard::Mode pasteSource(const QKeyEvent& key)
    {
        const bool selectionKey
            = key.key() == Qt::Key_Insert && key.modifiers() == (Qt::ControlModifier | Qt::ShiftModifier);
        return selectionKey && QGuiApplication::clipboard()->supportsSelection() ? QClipboard::Selection
                                                                                 : QClipboard::Clipboard;
    }

} // namespace

void EmptyPasteGuard::install(QCoreApplication& app) { app.installEventFilter(new EmptyPasteGuard(&app)); }

bool EmptyPasteGuard::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::KeyPress: {
        const auto* key = static_cast<const QKeyEvent*>(event);
        // QKeySequence::Paste covers the platform's paste bindings. The clipboard is read only
        // after the key and target tests pass.
        return key->matches(QKeySequence::Paste) && isPasteTarget(watched) && holdsNoData(pasteSource(*key));
    }
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* mouse = static_cast<const QMouseEvent*>(event);
        // Press, release and double click are all eaten, so the field sees no part of an empty
        // middle-click paste.
        return mouse->button() == Qt::MiddleButton && QGuiApplication::clipboard()->supportsSelection()
            && isPasteTarget(watched) && holdsNoData(QClipboard::Selection);
    }
    default:
        return false;
    }
}

} // namespace zq::ui
