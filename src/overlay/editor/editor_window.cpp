/*
 * Assembles the editor page (title bar, board area, divider and side panel) and keeps every widget
 * in step with the EditorDocument through refresh, which each action calls after changing the
 * document. An overlay paints a dragged piece above everything, and a floating label shows notices
 * that a scheduler hides. Save and Cancel send one message to the host and close the window after
 * a delay, with m_closing locking both buttons. Saving a titled position as an extra goes through
 * a guard that refuses quick repeats of the same payload.
 */
#include "overlay/editor/editor_window.h"

#include "core/constants/app_constants.h"
#include "core/constants/log_tags.h"
#include "core/constants/window_messages.h"
#include "core/l10n/tr.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "overlay/editor/editor_board_view.h"
#include "overlay/editor/editor_button.h"
#include "overlay/editor/editor_game_bar.h"
#include "overlay/editor/editor_move_list.h"
#include "overlay/editor/editor_pgn_dialog.h"
#include "overlay/editor/editor_title_bar.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/delay_scheduler.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    /// The dragged piece, drawn over the whole page (not clipped to the board) and deaf to the pointer.
    class DragLayer final : public QWidget {
    public:
        // The callback yields the piece's box in page coordinates and the name handed to
        // editorPieceRenderer, or nothing when no piece is dragged.
        DragLayer(std::function<std::optional<std::pair<QRectF, QString>>()> piece, QWidget* parent)
            : QWidget(parent)
            , m_piece(std::move(piece))
        {
            // Deaf to the pointer, so presses and moves during a drag still reach the widgets
            // beneath.
            setAttribute(Qt::WA_TransparentForMouseEvents);
            setAttribute(Qt::WA_NoSystemBackground);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            const auto piece = m_piece();
            if (!piece)
                return;
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            editorPieceRenderer(piece->second)->render(&painter, piece->first);
        }

    private:
        std::function<std::optional<std::pair<QRectF, QString>>()> m_piece;
    };

    // Started from the scheduled close; the returned task is not awaited by anyone.
    QCoro::Task<> closeOwnWindow(zq::mw::MultiWindowClient client, int windowId)
    {
        try {
            co_await client.controller(windowId).close();
        } catch (...) {
            // The host ends this process as it closes the window, so the answer is mostly a dropped
            // connection: the close worked. Nothing else could be done here anyway.
        }
    }
}

EditorWindow::EditorWindow(zq::mw::MultiWindowClient client, int windowId, const nlohmann::ordered_json& args,
    Options options, QWidget* parent)
    : QWidget(parent)
    , m_client(std::move(client))
    , m_windowId(windowId)
    , m_scheduler(options.scheduler ? std::move(options.scheduler) : DelayScheduler::system())
    , m_doc(EditorDocument::fromStartMap(args))
{
    setObjectName(QStringLiteral("editorShortcuts"));
    setFocusPolicy(Qt::StrongFocus);
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAccessibleName(zq::AppConstants::overlayTitle(zq::AppConstants::editorType));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_titleBar = new EditorTitleBar(
        zq::AppConstants::overlayTitle(zq::AppConstants::editorType), m_doc.lang(), [this] { cancel(); }, this);
    page->addWidget(m_titleBar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildBoardArea());
    m_saveExtraGuard = new DeleteGuard(std::move(options.clock), this);
    // A save is repeated only by one that would send the same position under the same title.
    m_saveExtraGuard->refuseQuickRepeats([this] { return EditorDocument::jsonText(m_doc.resultObject(false)); });
    // The guarded button is the game bar's fifth; gameBarActions sends savePosition through this
    // same guard.
    m_saveExtraGuard->guard(m_gameBar->buttons().at(4));
    auto* divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(ZelqorinTheme::colors(true).border.name()));
    row->addWidget(divider);
    row->addWidget(buildSidePanel(), 1);
    page->addLayout(row, 1);

    m_dragLayer = new DragLayer(
        [this]() -> std::optional<std::pair<QRectF, QString>> {
            const auto piece = m_doc.dragPiece();
            const QRectF box = dragPieceBox();
            if (!piece || box.isNull())
                return std::nullopt;
            return std::pair { box, *piece };
        },
        this);
    // Stays hidden until refresh sees a drag in progress.
    m_dragLayer->hide();

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("editorNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setStyleSheet(
        QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                       " padding: 8px 14px;")
            .arg(ZelqorinTheme::colors(true).inputFill.name(), ZelqorinTheme::colors(true).onSurface.name(),
                ZelqorinTheme::colors(true).accent.name()));
    m_notice->hide();

    // First sync of every widget with the document loaded from the start arguments.
    refresh();
}

EditorWindow::~EditorWindow()
{
    // A pending notice callback captures this, so its timer is cancelled before the object goes.
    if (m_noticeTimer)
        m_scheduler->cancel(m_noticeTimer);
    // The filter installed in showEvent is removed so the top-level window never calls into a
    // destroyed object.
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

// ---- state to widgets ----

void EditorWindow::refresh()
{
    m_boardView->sync();
    // Set only when the text differs, so a field being typed in is left alone; signals are blocked
    // so this programmatic change emits none.
    if (m_fenField->text() != m_doc.fenFieldText()) {
        const QSignalBlocker block(m_fenField);
        m_fenField->setText(m_doc.fenFieldText());
    }
    if (m_titleField->text() != m_doc.title()) {
        const QSignalBlocker block(m_titleField);
        m_titleField->setText(m_doc.title());
    }
    const bool annotated = !m_doc.highlights().isEmpty() || !m_doc.arrows().isEmpty();
    // Commands 0, 1 and 4 follow the undo count, the redo count and whether any highlight or arrow
    // exists.
    m_commands[0]->setEnabled(m_doc.undoCount() > 0);
    m_commands[1]->setEnabled(m_doc.redoCount() > 0);
    m_commands[4]->setEnabled(annotated);

    const auto& tool = m_doc.tool();
    // No tool makes the hand active; the trash and each piece button light only when the tool
    // equals them.
    m_hand->setActive(!tool);
    m_trash->setActive(tool == EditorDocument::trashTool);
    for (EditorButton* piece : std::as_const(m_pieces))
        piece->setActive(tool == piece->pieceLetter());

    const bool withGame = m_doc.game().has_value();
    // The game bar and move list are synced only while a game is loaded; without one they keep
    // their last state but the move list is hidden.
    if (withGame) {
        const int ply = m_doc.ply();
        m_gameBar->sync(ply, m_doc.plyCount(), m_doc.gameBarText());
        m_moveList->setMoves(m_doc.game()->labels, ply);
    }
    m_pgnLabel->setVisible(withGame);
    m_moveList->setVisible(withGame);
    m_gap->setVisible(!withGame);
    // The board area is laid out again only when game presence differs from m_layoutHasGame.
    if (withGame != m_layoutHasGame)
        layoutBoardArea();

    // Once closing, Save and Cancel both stay disabled.
    m_save->setEnabled(m_doc.canSave() && !m_closing);
    m_cancel->setEnabled(!m_closing);

    const bool dragging = m_doc.isDragging();
    if (dragging) {
        const QRect piece = dragPieceRect();
        if (!m_dragLayer->isVisible()) {
            // At the start of a drag the layer covers the whole page and is raised above all
            // siblings.
            m_dragLayer->setGeometry(rect());
            m_dragLayer->raise();
            m_dragLayer->show();
        }
        // Only where the piece was and where it is now.
        m_dragLayer->update(piece.united(m_lastDragRect));
        // Remembered so the next update also repaints where the piece was drawn last time.
        m_lastDragRect = piece;
    } else if (m_dragLayer->isVisible()) {
        m_dragLayer->hide();
        m_lastDragRect = QRect();
    }
}

QRectF EditorWindow::dragPieceBox() const
{
    const auto position = m_doc.dragPosition();
    if (!position)
        return {};
    // A square is an eighth of the board side, and the box is one square centred on the drag
    // position, taken relative to the board's top-left. With a 480 px board at (20, 40) and a
    // position of (100, 60), side is 60, the centre is (120, 100) and the box spans (90, 70) to
    // (150, 130).
    const double side = m_boardView->side() / 8;
    const QPointF centre = QPointF(m_boardView->mapTo(this, QPoint(0, 0))) + *position;
    return { centre.x() - side / 2, centre.y() - side / 2, side, side };
}

// Grown by 2 px on every side so antialiased edges are repainted too.
QRect EditorWindow::dragPieceRect() const { return dragPieceBox().toAlignedRect().adjusted(-2, -2, 2, 2); }

void EditorWindow::showNotice(const QString& text)
{
    // A new notice replaces the current one and restarts its timeout.
    if (m_noticeTimer)
        m_scheduler->cancel(m_noticeTimer);
    m_notice->setText(text);
    m_notice->adjustSize();
    const QRect board(m_boardView->mapTo(this, QPoint(0, 0)), m_boardView->size());
    // Centred horizontally on the board, with its bottom edge 16 px above the board's bottom.
    m_notice->move(board.center().x() - m_notice->width() / 2, board.bottom() - m_notice->height() - 16);
    m_notice->raise();
    m_notice->show();
    QPointer<QLabel> notice(m_notice);
    // The guarded label keeps a late callback from touching a deleted label; clearing
    // m_noticeTimer tells later calls that no timer is pending.
    m_noticeTimer = m_scheduler->schedule(noticeMs, [this, notice] {
        if (!notice)
            return;
        m_noticeTimer = 0;
        notice->hide();
    });
}

void EditorWindow::focusEditor() { setFocus(Qt::MouseFocusReason); }

// ---- actions ----

void EditorWindow::copyFen() { QGuiApplication::clipboard()->setText(m_doc.fen()); }

void EditorWindow::pasteFen()
{
    // A paste that throws is only logged; one the document refuses changes nothing and shows no
    // notice.
    bool pasted = false;
    try {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        pasted = clipboard && m_doc.paste(clipboard->text());
    } catch (...) {
        logLine(LogTag::editor + QStringLiteral(" Paste FEN error: ") + currentExceptionText());
        return;
    }
    if (!pasted)
        return;
    refresh();
    showNotice(zq::tr(QStringLiteral("editor_fen_pasted"), m_doc.lang()));
}

void EditorWindow::openPgnDialog()
{
    // The callback holds a guarded pointer and applies the game only while this window exists and
    // is visible.
    QPointer<EditorWindow> self(this);
    auto* dialog = new EditorPgnDialog(
        m_doc.lang(),
        [self](zq::ParsedPgn game) {
            if (self && self->isVisible())
                self->applyImportedGame(game);
        },
        this);
    dialog->open();
}

QWidget* EditorWindow::gameBar() const { return m_gameBar; }

const QList<EditorButton*>& EditorWindow::gameBarButtons() const { return m_gameBar->buttons(); }

QLabel* EditorWindow::gameBarLabel() const { return m_gameBar->label(); }

// Returns null when no EditorPgnDialog child exists.
EditorPgnDialog* EditorWindow::pgnDialog() const { return findChild<EditorPgnDialog*>(); }

void EditorWindow::applyImportedGame(const zq::ParsedPgn& game)
{
    // A game the document refuses leaves the view unchanged.
    if (!m_doc.importGame(game))
        return;
    refresh();
    m_moveList->scrollCurrentIntoView();
}

void EditorWindow::goToPly(int ply)
{
    // Ignored without a loaded game. Previous at ply 0 passes -1 and next at the last ply passes
    // plyCount() + 1; goTo decides what those do.
    if (!m_doc.game())
        return;
    m_doc.goTo(ply);
    refresh();
    m_moveList->scrollCurrentIntoView();
}

EditorGameBar::Actions EditorWindow::gameBarActions()
{
    return {
        .first = [this] { goToPly(0); },
        .previous = [this] { goToPly(m_doc.ply() - 1); },
        .next = [this] { goToPly(m_doc.ply() + 1); },
        .last = [this] { goToPly(m_doc.plyCount()); },
        .savePosition =
            [this] {
                // Without a title nothing is saved: no save for the next press to repeat.
                if (m_doc.title().trimmed().isEmpty())
                    return;
                // The guard starts savePgnPosition under the editor log tag and decides whether
                // this press repeats the last save.
                m_saveExtraGuard->start(
                    [this] { return savePgnPosition(); }, LogTag::editor, QStringLiteral("savePgnPosition"));
            },
        .closeGame =
            [this] {
                // Leaving the game hides the move list and PGN label on the following refresh.
                m_doc.exitGame();
                refresh();
            },
    };
}

void EditorWindow::save()
{
    // resultObject(true) builds the final result sent as editorResult; the extra save builds it
    // with false.
    if (m_closing || !m_doc.canSave())
        return;
    zq::spawn(sendAndClose(zq::WindowMessage::editorResult, EditorDocument::jsonText(m_doc.resultObject(true))),
        LogTag::editor);
}

void EditorWindow::cancel()
{
    if (m_closing)
        return;
    // Cancel carries an empty argument.
    zq::spawn(sendAndClose(zq::WindowMessage::editorCancelled, QString()), LogTag::editor);
}

QCoro::Task<> EditorWindow::sendAndClose(QString method, QString argument)
{
    // Set before the first await, so a second Save or Cancel during the send is ignored, and
    // refresh greys both buttons at once.
    m_closing = true;
    refresh();
    // The close goes out even when this view is gone by then: the window must not stay open.
    const zq::mw::MultiWindowClient client = m_client;
    const int windowId = m_windowId;
    const std::shared_ptr<DelayScheduler> scheduler = m_scheduler;
    QString failure;
    try {
        co_await client.invokeMethod(0, method, argument);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logLine(LogTag::editor + QStringLiteral(" Failed to send ") + method + QStringLiteral(": ") + failure);
    // Scheduled even when the send failed. After closeDelayMs the lambda uses only the copied
    // client and id, not this object.
    scheduler->schedule(closeDelayMs, [client, windowId] {
        auto closing = closeOwnWindow(client, windowId);
        Q_UNUSED(closing);
    });
}

QCoro::Task<> EditorWindow::savePgnPosition()
{
    // m_savingExtra prevents overlapping saves; it is set only after the title check, so an
    // untitled call leaves it clear.
    if (m_savingExtra)
        co_return;
    const QString title = m_doc.title().trimmed();
    if (title.isEmpty())
        co_return;
    m_savingExtra = true;
    QPointer<EditorWindow> self(this);
    const zq::mw::MultiWindowClient client = m_client;
    const QString argument = EditorDocument::jsonText(m_doc.resultObject(false));
    QString failure;
    try {
        co_await client.invokeMethod(0, zq::WindowMessage::editorSaveExtra, argument);
    } catch (...) {
        failure = currentExceptionText();
    }
    // If the window was deleted during the send, no member is touched, m_savingExtra included.
    if (!self)
        co_return;
    m_savingExtra = false;
    if (!failure.isNull()) {
        logLine(LogTag::editor + QStringLiteral(" editorSaveExtra failed: ") + failure);
        co_return;
    }
    // When hidden, the save has gone out but no notice is shown and the title is not marked as
    // saved.
    if (!isVisible())
        co_return;
    // The notice is the translated message, an em dash, and the trimmed title.
    showNotice(zq::tr(QStringLiteral("editor_pgn_saved"), m_doc.lang()) + QStringLiteral(" \u2014 ") + title);
    m_doc.markSavedExtra(title);
}

// ---- events ----

void EditorWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // The whole rect is filled each time, which the opaque-paint attribute set in the constructor
    // relies on.
    painter.fillRect(rect(), ZelqorinTheme::fixedColors().editorPage);
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // When the top-level window changes, the filter moves from the old one to the new one; none is
    // installed when this widget is the window itself.
    if (QWidget* top = window(); top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        if (top != this)
            top->installEventFilter(this);
    }
    // Focus is taken only on the first show, so later shows keep whatever had focus.
    if (!m_shownOnce) {
        m_shownOnce = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void EditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The drag layer follows the page size only while visible; refresh sizes it again when the
    // next drag begins.
    if (m_dragLayer && m_dragLayer->isVisible())
        m_dragLayer->setGeometry(rect());
}

} // namespace zq::ui

#include "moc_editor_window.cpp"
