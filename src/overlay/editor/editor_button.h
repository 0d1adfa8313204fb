#pragma once

#include "shared/widgets/material_icons.h"

#include <QAbstractButton>
#include <QString>

class QSvgRenderer;

namespace zq::ui {

/// The glyphs of the editor's icon buttons (Material Design icon font code points).
namespace EditorIcons {
    inline constexpr MaterialIcon undo = 0xE166;
    inline constexpr MaterialIcon redo = 0xE15A;
    inline constexpr MaterialIcon swapVert = 0xE8D5;
    inline constexpr MaterialIcon layersClear = 0xE53C;
    inline constexpr MaterialIcon gesture = 0xE155;
    inline constexpr MaterialIcon refresh = 0xE5D5;
    inline constexpr MaterialIcon fileUpload = 0xE2C6;
    inline constexpr MaterialIcon panTool = 0xE925;
    inline constexpr MaterialIcon deleteIcon = 0xE872;
    inline constexpr MaterialIcon contentCopy = 0xE14D;
    inline constexpr MaterialIcon firstPage = 0xE5DC;
    inline constexpr MaterialIcon chevronLeft = 0xE5CB;
    inline constexpr MaterialIcon chevronRight = 0xE5CC;
    inline constexpr MaterialIcon lastPage = 0xE5DD;
    inline constexpr MaterialIcon bookmarkAdd = 0xE598;
    inline constexpr MaterialIcon close = 0xE5CD;
    inline constexpr MaterialIcon minimize = 0xE15B;
}

/// The image of a piece letter, loaded on first use and kept for the process.
QSvgRenderer* editorPieceRenderer(const QString& letter);

/// The editor's painted buttons. Command buttons (36 px): accent on a faint accent fill while enabled,
/// a faded muted icon while disabled. Mode buttons (34 px, hand and trash): accent-filled and outlined while
/// active. Piece buttons: the piece image, accent-filled while selected, black pieces on a faint white fill.
/// Title-bar buttons (40 by 32): a faint white under the pointer, red for the close button. Each takes
/// keyboard focus (Space presses it) and draws a focus ring; its tooltip is its accessible name.
class EditorButton final : public QAbstractButton {
    Q_OBJECT
public:
    enum class Kind { command, mode, piece, titleBar, titleBarClose };

    EditorButton(Kind kind, MaterialIcon icon, const QString& tooltip, QWidget* parent = nullptr);
    /// A piece button for a FEN letter.
    EditorButton(const QString& pieceLetter, const QString& accessibleName, QWidget* parent = nullptr);

    Kind kind() const { return m_kind; }
    QString pieceLetter() const { return m_piece; }
    void setActive(bool active);
    bool isActive() const { return m_active; }
    bool isHovered() const { return m_hovered; }
    void setTip(const QString& tooltip);

    QColor backgroundColor() const;
    QColor iconColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void init();

    Kind m_kind;
    MaterialIcon m_icon = 0;
    QString m_piece;
    bool m_active = false;
    bool m_hovered = false;
};

} // namespace zq::ui
