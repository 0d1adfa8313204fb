#pragma once

#include "multi_window/multi_window_client.h"
#include "overlay/editor/editor_document.h"
#include "overlay/editor/editor_game_bar.h"
#include "shared/widgets/delete_guard.h"

#include <QList>
#include <QString>
#include <QWidget>

#include <nlohmann/json.hpp>
#include <qcoro/qcorotask.h>

#include <memory>

class QLabel;
class QLineEdit;
class QPushButton;

namespace zq::ui {

class DelayScheduler;
class EditorBoardView;
class EditorButton;
class EditorMoveList;
class EditorPgnDialog;
class EditorTitleBar;

/// The board editor window's page: title bar, board with palette, commands and game bar, and the side
/// panel with the FEN and title fields, the move list and Save/Cancel. It edits one EditorDocument, read
/// from the start map, and reports to window 0: "editorResult" (Save) or "editorCancelled" (Cancel, the
/// close button, a close by the window manager) once, after which its window closes itself 50 ms later;
/// "editorSaveExtra" (the game bar's save position) any number of times.
class EditorWindow final : public QWidget {
    Q_OBJECT
public:
    static constexpr int noticeMs = 1500;
    static constexpr int closeDelayMs = 50;

    struct Options {
        /// Delays of the notices and of the close after the final message; QTimer-based when empty.
        std::shared_ptr<DelayScheduler> scheduler;
        /// The clock that tells a double click on save position from two saves; the steady clock when empty.
        DeleteGuard::Clock clock;
    };

    EditorWindow(zq::mw::MultiWindowClient client, int windowId, const nlohmann::ordered_json& args,
        Options options = {}, QWidget* parent = nullptr);
    ~EditorWindow() override;

    const EditorDocument& document() const { return m_doc; }
    bool isClosing() const { return m_closing; }
    bool isSavingExtra() const { return m_savingExtra; }

    // ---- actions ----
    void save();
    void cancel();
    QCoro::Task<> savePgnPosition();
    void pasteFen();
    void copyFen();
    void openPgnDialog();
    void applyImportedGame(const zq::ParsedPgn& game);
    void goToPly(int ply);

    // ---- parts, for tests ----
    EditorTitleBar* titleBar() const { return m_titleBar; }
    EditorBoardView* boardView() const { return m_boardView; }
    QWidget* palette() const { return m_palette; }
    EditorButton* handButton() const { return m_hand; }
    EditorButton* trashButton() const { return m_trash; }
    const QList<EditorButton*>& pieceButtons() const { return m_pieces; }
    /// Undo, redo, flip, clear, clear annotations, start position, import PGN.
    const QList<EditorButton*>& commandButtons() const { return m_commands; }
    QWidget* gameBar() const;
    /// First, previous, next, last, save position, close game.
    const QList<EditorButton*>& gameBarButtons() const;
    QLabel* gameBarLabel() const;
    EditorMoveList* moveList() const { return m_moveList; }
    QLineEdit* fenField() const { return m_fenField; }
    EditorButton* copyButton() const { return m_copy; }
    QLineEdit* titleField() const { return m_titleField; }
    QPushButton* saveButton() const { return m_save; }
    QPushButton* cancelButton() const { return m_cancel; }
    QLabel* notice() const { return m_notice; }
    EditorPgnDialog* pgnDialog() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBoardArea();
    QWidget* buildPalette();
    QWidget* buildCommands();
    QWidget* buildSidePanel();
    EditorGameBar::Actions gameBarActions();
    void layoutBoardArea();
    void layoutPalette(double width, double pieceSide);
    void refresh();
    void showNotice(const QString& text);
    QRectF dragPieceBox() const;
    QRect dragPieceRect() const;
    void focusEditor();
    QCoro::Task<> sendAndClose(QString method, QString argument);

    zq::mw::MultiWindowClient m_client;
    int m_windowId;
    std::shared_ptr<DelayScheduler> m_scheduler;
    EditorDocument m_doc;
    bool m_closing = false;
    bool m_savingExtra = false;
    bool m_shownOnce = false;
    bool m_layoutHasGame = false;
    int m_noticeTimer = 0;
    QWidget* m_watchedWindow = nullptr;

    EditorTitleBar* m_titleBar = nullptr;
    QWidget* m_boardArea = nullptr;
    EditorBoardView* m_boardView = nullptr;
    QWidget* m_dragLayer = nullptr;
    QRect m_lastDragRect;
    QWidget* m_palette = nullptr;
    QWidget* m_paletteSeparator = nullptr;
    EditorButton* m_hand = nullptr;
    EditorButton* m_trash = nullptr;
    QList<EditorButton*> m_pieces;
    QWidget* m_commandColumn = nullptr;
    QList<EditorButton*> m_commands;
    EditorGameBar* m_gameBar = nullptr;
    /// The send takes a few milliseconds, far less than a double click: this keeps its second press (or a
    /// key pressed twice) from saving the same position again.
    DeleteGuard* m_saveExtraGuard = nullptr;
    QLineEdit* m_fenField = nullptr;
    EditorButton* m_copy = nullptr;
    QLineEdit* m_titleField = nullptr;
    QLabel* m_pgnLabel = nullptr;
    EditorMoveList* m_moveList = nullptr;
    QWidget* m_gap = nullptr;
    QPushButton* m_save = nullptr;
    QPushButton* m_cancel = nullptr;
    QLabel* m_notice = nullptr;
};

} // namespace zq::ui
