/*
 * Builds the editor page's widgets and places the board area's parts by hand. The build functions
 * create the board area (board view, palette, command column, a hidden game bar) and the side
 * panel (FEN and title fields, move list, help, Cancel and Save), and wire each control to an
 * EditorDocument change followed by refresh(). The board area has this window as its event filter,
 * so each resize of it runs layoutBoardArea(). That function derives the board side from the
 * area's height, then sizes and places the palette, game bar and command column and fixes the
 * area's width, while layoutPalette() spreads the palette's buttons over the width it is given.
 */
#include "overlay/editor/editor_window.h"

#include "core/l10n/tr.h"
#include "overlay/editor/editor_board_view.h"
#include "overlay/editor/editor_button.h"
#include "overlay/editor/editor_game_bar.h"
#include "overlay/editor/editor_move_list.h"
#include "shared/theme/zelqorin_theme.h"

#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <cmath>

namespace zq::ui {

namespace {
    // Section headings are 11 px bold in the theme's accent colour; plain text format keeps a
    // translated label from being read as rich text.
    QLabel* sectionLabel(const QString& text)
    {
        auto* label = new QLabel(text);
        label->setTextFormat(Qt::PlainText);
        QFont font = label->font();
        font.setPixelSize(11);
        font.setBold(true);
        label->setFont(font);
        label->setStyleSheet(QStringLiteral("color: %1;").arg(ZelqorinTheme::colors(true).accent.name()));
        return label;
    }

    // padSide pads the board on the left, top and right, and padBottom pads it below. columnGap
    // separates the board column from the command column, and rowGap separates the board from the
    // palette.
    constexpr int padSide = 16;
    constexpr int padBottom = 8;
    constexpr int columnGap = 12;
    constexpr int rowGap = 8;
    constexpr int paletteHeight = 34;
    constexpr int gameBarHeight = 36;
}

// ---- building ----

QWidget* EditorWindow::buildBoardArea()
{
    m_boardArea = new QWidget;
    m_boardArea->setObjectName(QStringLiteral("editorBoardArea"));
    // Lets eventFilter() see this area's Resize events, which rerun layoutBoardArea(); its
    // children are placed by absolute geometry, not by a layout.
    m_boardArea->installEventFilter(this);
    // The board view edits m_doc directly; its first callback refreshes the window after each
    // edit, and its second calls focusEditor().
    m_boardView = new EditorBoardView(
        m_doc, [this] { refresh(); }, [this] { focusEditor(); }, m_boardArea);
    m_palette = buildPalette();
    // Built without a parent and then reparented into the area, so layoutBoardArea() positions it
    // with setGeometry().
    m_palette->setParent(m_boardArea);
    m_commandColumn = buildCommands();
    m_commandColumn->setParent(m_boardArea);
    m_gameBar = new EditorGameBar(m_doc.lang(), gameBarActions(), m_boardArea);
    // Stays hidden until layoutBoardArea() finds a game in the document.
    m_gameBar->hide();
    return m_boardArea;
}

QWidget* EditorWindow::buildPalette()
{
    auto* palette = new QWidget;
    palette->setObjectName(QStringLiteral("editorPalette"));
    // eventFilter() turns wheel events over the palette or any widget inside it into tool
    // scrolling. Each button below gets the same filter, because a wheel event reaches the widget
    // under the pointer first.
    palette->installEventFilter(this);
    const QString lang = m_doc.lang();
    m_hand = new EditorButton(
        EditorButton::Kind::mode, EditorIcons::panTool, zq::tr(QStringLiteral("editor_hand"), lang), palette);
    m_hand->setObjectName(QStringLiteral("editorHandButton"));
    connect(m_hand, &QAbstractButton::clicked, this, [this] {
        m_doc.selectHand();
        refresh();
    });
    m_hand->installEventFilter(this);
    // The letter's case picks the colour in the object name: "K" gives "editorPiece_wK" and "n"
    // gives "editorPiece_bN".
    for (const QString& letter : EditorDocument::toolOrder()) {
        // The text table has no piece names; the FEN letter names the button.
        auto* button = new EditorButton(letter, letter, palette);
        button->setObjectName(QStringLiteral("editorPiece_")
            + (letter.at(0).isUpper() ? QStringLiteral("w") : QStringLiteral("b")) + letter.toUpper());
        // The letter is captured by value, so each button selects its own piece.
        connect(button, &QAbstractButton::clicked, this, [this, letter] {
            m_doc.selectPiece(letter);
            refresh();
        });
        button->installEventFilter(this);
        m_pieces.append(button);
    }
    // layoutPalette() draws this as a 1 px line in the border colour, placed before the seventh
    // piece button.
    m_paletteSeparator = new QWidget(palette);
    m_paletteSeparator->setStyleSheet(QStringLiteral("background: %1;").arg(ZelqorinTheme::colors(true).border.name()));
    m_trash = new EditorButton(
        EditorButton::Kind::mode, EditorIcons::deleteIcon, zq::tr(QStringLiteral("editor_trash"), lang), palette);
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
    // The stretches at both ends centre the buttons in a column that layoutBoardArea() makes as
    // tall as the board.
    auto* layout = new QVBoxLayout(column);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch(1);
    const QString lang = m_doc.lang();
    // Each entry gives a text key, which also serves as the object name, an icon and an action;
    // the table's order is the order of commandButtons().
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
        auto* button
            = new EditorButton(EditorButton::Kind::command, icon, zq::tr(QString::fromLatin1(key), lang), column);
        button->setObjectName(QString::fromLatin1(key));
        button->setFixedSize(36, 36);
        // The action is copied into the slot because the table is local and dies when this
        // function returns. Every command, PGN import included, is followed by refresh().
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

QWidget* EditorWindow::buildSidePanel()
{
    const ThemeColors c = ZelqorinTheme::colors(true);
    const QString lang = m_doc.lang();
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("editorSidePanel"));
    panel->setAutoFillBackground(true);
    // Combined with autoFillBackground, the Window colour paints the whole side panel in the
    // surface colour.
    QPalette panelPalette = panel->palette();
    panelPalette.setColor(QPalette::Window, c.surface);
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
    // A fixed-width font keeps the FEN's characters in aligned columns.
    m_fenField->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    m_fenField->setText(m_doc.fenFieldText());
    // textEdited fires only when the user types, not on setText(), so text put into the field by
    // code never reaches typeFen().
    connect(m_fenField, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_doc.typeFen(text);
        refresh();
    });
    fenRow->addWidget(m_fenField, 1);
    m_copy = new EditorButton(
        EditorButton::Kind::command, EditorIcons::contentCopy, zq::tr(QStringLiteral("editor_copy_fen"), lang));
    m_copy->setObjectName(QStringLiteral("editorCopyFen"));
    m_copy->setFixedSize(36, 36);
    connect(m_copy, &QAbstractButton::clicked, this, &EditorWindow::copyFen);
    fenRow->addWidget(m_copy);
    column->addLayout(fenRow);

    const QString titleLabel = zq::tr(QStringLiteral("editor_title_label"), lang);
    column->addSpacing(6);
    // The heading is upper-cased, while the accessible name keeps the label as translated.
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
    m_moveList
        = new EditorMoveList([this](int ply) { goToPly(ply); }, [this](int step) { goToPly(m_doc.ply() + step); });
    column->addWidget(m_moveList, 1);
    m_gap = new QWidget;
    // Shares the spare height evenly with the move list while both are shown; a box layout gives a
    // hidden widget's share to the others.
    column->addWidget(m_gap, 1);

    auto* help = new QLabel(zq::tr(QStringLiteral("editor_help"), lang));
    help->setObjectName(QStringLiteral("editorHelp"));
    help->setTextFormat(Qt::PlainText);
    help->setWordWrap(true);
    QFont helpFont = help->font();
    helpFont.setPixelSize(11);
    help->setFont(helpFont);
    help->setStyleSheet(QStringLiteral("color: %1;").arg(c.muted.name()));
    column->addWidget(help);

    auto* buttons = new QHBoxLayout;
    // The stretch pushes Cancel and then Save to the right edge.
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
    // The space left for the board is the area's height minus 16 above and 8 below; whether a game
    // bar needs room is passed along.
    const double side = EditorDocument::boardSide(m_boardArea->height() - padSide - padBottom, withGame);
    const double piece = EditorDocument::pieceButtonSide(side);
    // Below a board of 269 px the palette cannot shrink with it; it then sets the column's width.
    const double paletteWidth = std::max(side, 101 + 12 * piece);
    // For example, a board side of 300 with pieces of 14 gives a palette width of max(300, 269) =
    // 300, so the column is 300 wide.
    const int columnWidth = int(std::ceil(paletteWidth));
    m_boardView->setSide(side);
    m_boardView->move(padSide, padSide);
    // The board's integer height is read back after setSide(), so the rows below follow its real
    // pixel size rather than the fractional side.
    const int boardSide = m_boardView->height();
    m_palette->setGeometry(padSide, padSide + boardSide + rowGap, columnWidth, paletteHeight);
    layoutPalette(paletteWidth, piece);
    m_gameBar->setVisible(withGame);
    // bottom() is top + height - 1, so +1 gives the first row below the palette and +4 a gap under
    // it. The bar is as wide as the rounded board side, not the column.
    m_gameBar->setGeometry(padSide, m_palette->geometry().bottom() + 1 + 4, int(std::round(side)), gameBarHeight);
    // This command column is as tall as the board and sits to the right of the board column.
    m_commandColumn->setGeometry(padSide + columnWidth + columnGap, padSide, 36, boardSide);
    // For example, a column of 300 gives 16 + 300 + 12 + 36 + 16 = 380.
    m_boardArea->setFixedWidth(padSide + columnWidth + columnGap + 36 + padSide);
    m_layoutHasGame = withGame;
    // A visible drag layer is repainted after the board's geometry changes.
    if (m_dragLayer && m_dragLayer->isVisible())
        m_dragLayer->update();
}

void EditorWindow::layoutPalette(double width, double pieceSide)
{
    // The natural width is 101 + 12 × pieceSide. It comes from the hand and trash buttons (34
    // each), the separator's 9 px and 12 pieces taking pieceSide + 2 each (34 + 34 + 9 + 24 =
    // 101). Half of any surplus goes before the pieces, which centres them between hand and trash.
    const double natural = 101 + 12 * pieceSide;
    const double flexible = std::max(0.0, width - natural) / 2;
    // Both edges are rounded and then subtracted, so neighbours at fractional positions neither
    // overlap nor leave gaps. For example, left 34.4 and width 20.3 give x = 34 and width
    // round(54.7) - 34 = 21.
    const auto place = [](QWidget* w, double left, double top, double w_, double h_) {
        const int l = int(std::round(left));
        const int t = int(std::round(top));
        w->setGeometry(l, t, int(std::round(left + w_)) - l, int(std::round(top + h_)) - t);
    };
    place(m_hand, 0, 0, 34, 34);
    double x = 34 + flexible;
    // Centres the piece buttons vertically in the 34 px palette.
    const double top = (paletteHeight - pieceSide) / 2;
    for (int i = 0; i < m_pieces.size(); ++i) {
        if (i == 6) {
            // The separator takes 9 px: a 4 px gap, the 1 px line, then 4 more px before the next
            // piece.
            place(m_paletteSeparator, x + 4, 4, 1, paletteHeight - 8);
            x += 9;
        }
        // Each piece occupies pieceSide + 2, with 1 px on either side.
        place(m_pieces[i], x + 1, top, pieceSide, pieceSide);
        x += pieceSide + 2;
    }
    // The trash button is pinned to the right edge of the given width, whatever the surplus.
    place(m_trash, width - 34, 0, 34, 34);
}

} // namespace zq::ui
