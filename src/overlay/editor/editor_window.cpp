#include "overlay/editor/editor_window.h"

#include "core/constants/app_constants.h"
#include "core/l10n/accessible_names.h"
#include "core/l10n/tr.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "overlay/editor/editor_board_view.h"
#include "overlay/editor/editor_button.h"
#include "overlay/editor/editor_move_list.h"
#include "overlay/editor/editor_pgn_dialog.h"
#include "overlay/editor/editor_title_bar.h"
#include "shared/widgets/chess_board_widget.h"
#include "shared/widgets/control_colors.h"
#include "shared/widgets/delay_scheduler.h"

#include <QApplication>
#include <QClipboard>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSvgRenderer>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <cmath>

namespace zq::ui {

namespace {
    const QString kEditorTag = QStringLiteral("[Editor]");
    constexpr int padSide = 16;
    constexpr int padBottom = 8;
    constexpr int columnGap = 12;
    constexpr int rowGap = 8;
    constexpr int paletteHeight = 34;
    constexpr int gameBarHeight = 36;
    constexpr QRgb pageColor = 0xFF0C0E13;

    /// The dragged piece, drawn over the whole page (not clipped to the board) and deaf to the pointer.
    class DragLayer final : public QWidget {
    public:
        DragLayer(std::function<std::optional<std::pair<QRectF, QString>>()> piece, QWidget* parent)
            : QWidget(parent)
            , m_piece(std::move(piece))
        {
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

    QLabel* sectionLabel(const QString& text)
    {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        font.setPixelSize(11);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ControlColors::of(true).accent.name()));
        return label;
    }

    QCoro::Task<> closeOwnWindow(zq::mw::MultiWindowClient client, int windowId)
    {
        try {
            co_await client.controller(windowId).close();
        } catch (...) {
            // The host ends this process as it closes the window, so the answer is mostly a dropped
            // connection: the close worked. Nothing else could be done here anyway.
        }
    }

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
    setAccessibleName(zq::AppConstants::overlayTitle(QStringLiteral("editor")));

    auto* page = new QVBoxLayout(this);
    page->setContentsMargins(0, 0, 0, 0);
    page->setSpacing(0);
    m_titleBar = new EditorTitleBar(
        zq::AppConstants::overlayTitle(QStringLiteral("editor")), m_doc.lang(), [this] { cancel(); }, this);
    page->addWidget(m_titleBar);
    auto* row = new QHBoxLayout;
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(buildBoardArea());
    auto* divider = new QWidget;
    divider->setFixedWidth(1);
    divider->setAutoFillBackground(true);
    divider->setStyleSheet(QStringLiteral("background: %1;").arg(ControlColors::of(true).cardBorder.name()));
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
    m_dragLayer->hide();

    m_notice = new QLabel(this);
    m_notice->setObjectName(QStringLiteral("editorNotice"));
    m_notice->setTextFormat(Qt::PlainText);
    m_notice->setAlignment(Qt::AlignCenter);
    m_notice->setStyleSheet(QStringLiteral("background: %1; color: %2; border: 1px solid %3; border-radius: 8px;"
                                           " padding: 8px 14px;")
                                .arg(ControlColors::of(true).popupSurface.name(),
                                    ControlColors::of(true).primaryText.name(), ControlColors::of(true).accent.name()));
    m_notice->hide();

    refresh();
}

EditorWindow::~EditorWindow()
{
    if (m_noticeTimer)
        m_scheduler->cancel(m_noticeTimer);
    if (m_watchedWindow)
        m_watchedWindow->removeEventFilter(this);
}

// ---- building ----

QWidget* EditorWindow::buildBoardArea()
{
    m_boardArea = new QWidget;
    m_boardArea->setObjectName(QStringLiteral("editorBoardArea"));
    m_boardArea->installEventFilter(this);
    m_boardView = new EditorBoardView(m_doc, [this] { refresh(); }, [this] { focusEditor(); }, m_boardArea);
    m_palette = buildPalette();
    m_palette->setParent(m_boardArea);
    m_commandColumn = buildCommands();
    m_commandColumn->setParent(m_boardArea);
    m_gameBar = buildGameBar();
    m_gameBar->setParent(m_boardArea);
    m_gameBar->hide();
    return m_boardArea;
}

QWidget* EditorWindow::buildPalette()
{
    auto* palette = new QWidget;
    palette->setObjectName(QStringLiteral("editorPalette"));
    palette->installEventFilter(this);
    const QString lang = m_doc.lang();
    m_hand = new EditorButton(EditorButton::Kind::mode, EditorIcons::panTool, zq::tr(QStringLiteral("editor_hand"), lang), palette);
    m_hand->setObjectName(QStringLiteral("editorHandButton"));
    connect(m_hand, &QAbstractButton::clicked, this, [this] {
        m_doc.selectHand();
        refresh();
    });
    m_hand->installEventFilter(this);
    for (const QString& letter : EditorDocument::toolOrder()) {
        // The text table has no piece names; the FEN letter names the button.
        auto* button = new EditorButton(letter, letter, palette);
        button->setObjectName(QStringLiteral("editorPiece_") + (letter.at(0).isUpper() ? QStringLiteral("w") : QStringLiteral("b")) + letter.toUpper());
        connect(button, &QAbstractButton::clicked, this, [this, letter] {
            m_doc.selectPiece(letter);
            refresh();
        });
        button->installEventFilter(this);
        m_pieces.append(button);
    }
    m_paletteSeparator = new QWidget(palette);
    m_paletteSeparator->setStyleSheet(QStringLiteral("background: %1;").arg(ControlColors::of(true).cardBorder.name()));
    m_trash = new EditorButton(EditorButton::Kind::mode, EditorIcons::deleteIcon, zq::tr(QStringLiteral("editor_trash"), lang), palette);
    m_trash->setObjectName(QStringLiteral("editorTrashButton"));
    connect(m_trash, &QAbstractButton::clicked, this, [this] {
        m_doc.selectTrash();
        refresh();
    });
    m_trash->installEventFilter(this);
    return palette;
}

QWidget* EditorWindow::buildCommands()
{
    auto* column = new QWidget;
    column->setObjectName(QStringLiteral("editorCommands"));
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    const QString lang = m_doc.lang();
    const std::tuple<const char*, MaterialIcon, std::function<void()>> commands[] = {
        { "editor_undo", EditorIcons::undo, [this] { m_doc.undo(); } },
        { "editor_redo", EditorIcons::redo, [this] { m_doc.redo(); } },
        { "editor_flip", EditorIcons::swapVert, [this] { m_doc.flip(); } },
        { "editor_clear", EditorIcons::layersClear, [this] { m_doc.clear(); } },
        { "editor_clear_annotations", EditorIcons::gesture, [this] { m_doc.clearAnnotations(); } },
        { "editor_start_position", EditorIcons::refresh, [this] { m_doc.startPosition(); } },
        { "editor_import_pgn", EditorIcons::fileUpload, [this] { openPgnDialog(); } },
    };
    for (const auto& [key, icon, action] : commands) {
        auto* button = new EditorButton(EditorButton::Kind::command, icon, zq::tr(QString::fromLatin1(key), lang), column);
        button->setObjectName(QString::fromLatin1(key));
        button->setFixedSize(36, 36);
        connect(button, &QAbstractButton::clicked, this, [this, action] {
            action();
            refresh();
        });
        layout->addWidget(button);
        m_commands.append(button);
    }
    layout->addStretch(1);
    return column;
}

QWidget* EditorWindow::buildGameBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("editorGameBar"));
    auto* layout = new QHBoxLayout(bar);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    const QString lang = m_doc.lang();
    // The stepping buttons carry no tooltip, only names for screen readers.
    const std::tuple<const char*, MaterialIcon, QString, std::function<void()>> steps[] = {
        { "editorFirstMove", EditorIcons::firstPage, zq::tr(QStringLiteral("editor_pgn_initial"), lang),
            [this] { goToPly(0); } },
        { "editorPreviousMove", EditorIcons::chevronLeft, zq::accessibleName(QStringLiteral("previous_move"), lang),
            [this] { goToPly(m_doc.ply() - 1); } },
        { "editorNextMove", EditorIcons::chevronRight, zq::accessibleName(QStringLiteral("next_move"), lang),
            [this] { goToPly(m_doc.ply() + 1); } },
        { "editorLastMove", EditorIcons::lastPage, zq::accessibleName(QStringLiteral("last_move"), lang),
            [this] { goToPly(m_doc.plyCount()); } },
    };
    m_gameLabel = new QLabel;
    m_gameLabel->setObjectName(QStringLiteral("editorGameBarLabel"));
    m_gameLabel->setTextFormat(Qt::PlainText);
    m_gameLabel->setAlignment(Qt::AlignCenter);
    m_gameLabel->setMinimumWidth(20);
    m_gameLabel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont font = m_gameLabel->font();
    font.setPixelSize(12);
    m_gameLabel->setFont(font);
    m_gameLabel->setStyleSheet(QStringLiteral("color: %1;").arg(ControlColors::of(true).secondaryText.name()));
    int n = 0;
    for (const auto& [name, icon, accessible, action] : steps) {
        auto* button = new EditorButton(EditorButton::Kind::command, icon, QString(), bar);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(accessible);
        button->setFixedSize(36, 36);
        connect(button, &QAbstractButton::clicked, this, action);
        if (n++ == 2)
            layout->addWidget(m_gameLabel, 1);
        layout->addWidget(button);
        m_gameButtons.append(button);
    }
    auto* savePosition = new EditorButton(
        EditorButton::Kind::command, EditorIcons::bookmarkAdd, zq::tr(QStringLiteral("editor_pgn_save_position"), lang), bar);
    savePosition->setObjectName(QStringLiteral("editorSavePosition"));
    connect(savePosition, &QAbstractButton::clicked, this, [this] { zq::spawn(savePgnPosition(), kEditorTag); });
    auto* closeGame
        = new EditorButton(EditorButton::Kind::command, EditorIcons::close, zq::tr(QStringLiteral("editor_pgn_close"), lang), bar);
    closeGame->setObjectName(QStringLiteral("editorCloseGame"));
    connect(closeGame, &QAbstractButton::clicked, this, [this] {
        m_doc.exitGame();
        refresh();
    });
    for (EditorButton* button : { savePosition, closeGame }) {
        button->setFixedSize(36, 36);
        layout->addWidget(button);
        m_gameButtons.append(button);
    }
    return bar;
}

QWidget* EditorWindow::buildSidePanel()
{
    const ControlColors c = ControlColors::of(true);
    const QString lang = m_doc.lang();
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("editorSidePanel"));
    panel->setAutoFillBackground(true);
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, c.cardSurface);
    panel->setPalette(panelPalette);
    auto* column = new QVBoxLayout(panel);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(8);

    column->addWidget(sectionLabel(QStringLiteral("FEN")));
    auto* fenRow = new QHBoxLayout;
    fenRow->setSpacing(6);
    m_fenField = new QLineEdit;
    m_fenField->setObjectName(QStringLiteral("editorFenField"));
    m_fenField->setAccessibleName(QStringLiteral("FEN"));
    m_fenField->setPlaceholderText(EditorDocument::startPlacement);
    m_fenField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fenField->setText(m_doc.fenFieldText());
    connect(m_fenField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_doc.typeFen(text);
        refresh();
    });
    fenRow->addWidget(m_fenField, 1);
    m_copy = new EditorButton(EditorButton::Kind::command, EditorIcons::contentCopy, zq::tr(QStringLiteral("editor_copy_fen"), lang));
    m_copy->setObjectName(QStringLiteral("editorCopyFen"));
    m_copy->setFixedSize(36, 36);
    connect(m_copy, &QAbstractButton::clicked, this, &EditorWindow::copyFen);
    fenRow->addWidget(m_copy);
    column->addLayout(fenRow);

    const QString titleLabel = zq::tr(QStringLiteral("editor_title_label"), lang);
    column->addSpacing(6);
    column->addWidget(sectionLabel(titleLabel.toUpper()));
    m_titleField = new QLineEdit;
    m_titleField->setObjectName(QStringLiteral("editorTitleField"));
    m_titleField->setAccessibleName(titleLabel);
    m_titleField->setText(m_doc.title());
    connect(m_titleField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_doc.setTitle(text);
        refresh();
    });
    column->addWidget(m_titleField);

    m_pgnLabel = sectionLabel(QStringLiteral("PGN"));
    column->addSpacing(6);
    column->addWidget(m_pgnLabel);
    m_moveList = new EditorMoveList([this](int ply) { goToPly(ply); }, [this](int step) { goToPly(m_doc.ply() + step); });
    column->addWidget(m_moveList, 1);
    m_gap = new QWidget;
    column->addWidget(m_gap, 1);

    auto* help = new QLabel(zq::tr(QStringLiteral("editor_help"), lang));
    help->setObjectName(QStringLiteral("editorHelp"));
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    QFont helpFont = help->font();
    helpFont.setPixelSize(11);
    help->setFont(helpFont);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(c.mutedText.name()));
    column->addWidget(help);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    m_cancel = new QPushButton(zq::tr(QStringLiteral("cancel"), lang));
    m_cancel->setObjectName(QStringLiteral("editorCancelButton"));
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &EditorWindow::cancel);
    m_save = new QPushButton(zq::tr(QStringLiteral("save"), lang));
    m_save->setObjectName(QStringLiteral("editorSaveButton"));
    m_save->setProperty("zqRole", QStringLiteral("filled"));
    m_save->setAutoDefault(false);
    connect(m_save, &QPushButton::clicked, this, &EditorWindow::save);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_save);
    column->addLayout(buttons);
    return panel;
}

// ---- layout ----

void EditorWindow::layoutBoardArea()
{
    const bool withGame = m_doc.game().has_value();
    const double side = EditorDocument::boardSide(m_boardArea->height() - padSide - padBottom, withGame);
    const double piece = EditorDocument::pieceButtonSide(side);
    // Below a board of 269 px the palette cannot shrink with it; it then sets the column's width.
    const double paletteWidth = std::max(side, 101 + 12 * piece);
    const int columnWidth = int(std::ceil(paletteWidth));
    m_boardView->setSide(side);
    m_boardView->move(padSide, padSide);
    const int boardSide = m_boardView->height();
    m_palette->setGeometry(padSide, padSide + boardSide + rowGap, columnWidth, paletteHeight);
    layoutPalette(paletteWidth, piece);
    m_gameBar->setVisible(withGame);
    m_gameBar->setGeometry(padSide, m_palette->geometry().bottom() + 1 + 4, int(std::round(side)), gameBarHeight);
    m_commandColumn->setGeometry(padSide + columnWidth + columnGap, padSide, 36, boardSide);
    m_boardArea->setFixedWidth(padSide + columnWidth + columnGap + 36 + padSide);
    m_layoutHasGame = withGame;
    if (m_dragLayer && m_dragLayer->isVisible())
        m_dragLayer->update();
}

void EditorWindow::layoutPalette(double width, double pieceSide)
{
    const double natural = 101 + 12 * pieceSide;
    const double flexible = std::max(0.0, width - natural) / 2;
    const auto place = [](QWidget* w, double left, double top, double w_, double h_) {
        const int l = int(std::round(left));
        const int t = int(std::round(top));
        w->setGeometry(l, t, int(std::round(left + w_)) - l, int(std::round(top + h_)) - t);
    };
    place(m_hand, 0, 0, 34, 34);
    double x = 34 + flexible;
    const double top = (paletteHeight - pieceSide) / 2;
    for (int i = 0; i < m_pieces.size(); ++i) {
        if (i == 6) {
            place(m_paletteSeparator, x + 4, 4, 1, paletteHeight - 8);
            x += 9;
        }
        place(m_pieces[i], x + 1, top, pieceSide, pieceSide);
        x += pieceSide + 2;
    }
    place(m_trash, width - 34, 0, 34, 34);
}

// ---- state to widgets ----

void EditorWindow::refresh()
{
    m_boardView->sync();
    if (m_fenField->text() != m_doc.fenFieldText()) {
        const QSignalBlocker block(m_fenField);
        m_fenField->setText(m_doc.fenFieldText());
    }
    if (m_titleField->text() != m_doc.title()) {
        const QSignalBlocker block(m_titleField);
        m_titleField->setText(m_doc.title());
    }
    const bool annotated = !m_doc.highlights().isEmpty() || !m_doc.arrows().isEmpty();
    m_commands[0]->setEnabled(m_doc.undoCount() > 0);
    m_commands[1]->setEnabled(m_doc.redoCount() > 0);
    m_commands[4]->setEnabled(annotated);

    const auto& tool = m_doc.tool();
    m_hand->setActive(!tool);
    m_trash->setActive(tool == EditorDocument::trashTool);
    for (EditorButton* piece : std::as_const(m_pieces))
        piece->setActive(tool == piece->pieceLetter());

    const bool withGame = m_doc.game().has_value();
    if (withGame) {
        const int ply = m_doc.ply();
        m_gameButtons[0]->setEnabled(ply > 0);
        m_gameButtons[1]->setEnabled(ply > 0);
        m_gameButtons[2]->setEnabled(ply < m_doc.plyCount());
        m_gameButtons[3]->setEnabled(ply < m_doc.plyCount());
        const QString text = m_doc.gameBarText();
        m_gameLabel->setToolTip(text);
        m_gameLabel->setText(m_gameLabel->fontMetrics().elidedText(text, Qt::ElideRight, std::max(10, m_gameLabel->width())));
        m_gameLabel->setAccessibleName(text);
        m_moveList->setMoves(m_doc.game()->labels, ply);
    }
    m_pgnLabel->setVisible(withGame);
    m_moveList->setVisible(withGame);
    m_gap->setVisible(!withGame);
    if (withGame != m_layoutHasGame)
        layoutBoardArea();

    m_save->setEnabled(m_doc.canSave() && !m_closing);
    m_cancel->setEnabled(!m_closing);

    const bool dragging = m_doc.isDragging();
    if (dragging) {
        const QRect piece = dragPieceRect();
        if (!m_dragLayer->isVisible()) {
            m_dragLayer->setGeometry(rect());
            m_dragLayer->raise();
            m_dragLayer->show();
        }
        // Only where the piece was and where it is now.
        m_dragLayer->update(piece.united(m_lastDragRect));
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
    const double side = m_boardView->side() / 8;
    const QPointF centre = QPointF(m_boardView->mapTo(this, QPoint(0, 0))) + *position;
    return { centre.x() - side / 2, centre.y() - side / 2, side, side };
}

QRect EditorWindow::dragPieceRect() const { return dragPieceBox().toAlignedRect().adjusted(-2, -2, 2, 2); }

void EditorWindow::showNotice(const QString& text)
{
    if (m_noticeTimer)
        m_scheduler->cancel(m_noticeTimer);
    m_notice->setText(text);
    m_notice->adjustSize();
    const QRect board(m_boardView->mapTo(this, QPoint(0, 0)), m_boardView->size());
    m_notice->move(board.center().x() - m_notice->width() / 2, board.bottom() - m_notice->height() - 16);
    m_notice->raise();
    m_notice->show();
    QPointer<QLabel> notice(m_notice);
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
    bool pasted = false;
    try {
        const QClipboard* clipboard = QGuiApplication::clipboard();
        pasted = clipboard && m_doc.paste(clipboard->text());
    } catch (...) {
        logLine(kEditorTag + QStringLiteral(" Paste FEN error: ") + currentExceptionText());
        return;
    }
    if (!pasted)
        return;
    refresh();
    showNotice(zq::tr(QStringLiteral("editor_fen_pasted"), m_doc.lang()));
}

void EditorWindow::openPgnDialog()
{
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

EditorPgnDialog* EditorWindow::pgnDialog() const { return findChild<EditorPgnDialog*>(); }

void EditorWindow::applyImportedGame(const zq::ParsedPgn& game)
{
    if (!m_doc.importGame(game))
        return;
    refresh();
    m_moveList->scrollCurrentIntoView();
}

void EditorWindow::goToPly(int ply)
{
    if (!m_doc.game())
        return;
    m_doc.goTo(ply);
    refresh();
    m_moveList->scrollCurrentIntoView();
}

void EditorWindow::save()
{
    if (m_closing || !m_doc.canSave())
        return;
    zq::spawn(sendAndClose(QStringLiteral("editorResult"), EditorDocument::jsonText(m_doc.resultObject(true))), kEditorTag);
}

void EditorWindow::cancel()
{
    if (m_closing)
        return;
    zq::spawn(sendAndClose(QStringLiteral("editorCancelled"), QString()), kEditorTag);
}

QCoro::Task<> EditorWindow::sendAndClose(QString method, QString argument)
{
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
        logLine(kEditorTag + QStringLiteral(" Failed to send ") + method + QStringLiteral(": ") + failure);
    scheduler->schedule(closeDelayMs, [client, windowId] {
        auto closing = closeOwnWindow(client, windowId);
        Q_UNUSED(closing);
    });
}

QCoro::Task<> EditorWindow::savePgnPosition()
{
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
        co_await client.invokeMethod(0, QStringLiteral("editorSaveExtra"), argument);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    m_savingExtra = false;
    if (!failure.isNull()) {
        logLine(kEditorTag + QStringLiteral(" editorSaveExtra failed: ") + failure);
        co_return;
    }
    if (!isVisible())
        co_return;
    showNotice(zq::tr(QStringLiteral("editor_pgn_saved"), m_doc.lang()) + QStringLiteral(" \u2014 ") + title);
    m_doc.markSavedExtra(title);
}

// ---- events ----

void EditorWindow::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(pageColor));
}

void EditorWindow::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (QWidget* top = window(); top != m_watchedWindow) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = top;
        if (top != this)
            top->installEventFilter(this);
    }
    if (!m_shownOnce) {
        m_shownOnce = true;
        setFocus(Qt::OtherFocusReason);
    }
}

void EditorWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_dragLayer && m_dragLayer->isVisible())
        m_dragLayer->setGeometry(rect());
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

#include "moc_editor_window.cpp"
