#pragma once

#include "features/favorites/domain/favorite_kind.h"
#include "shared/widgets/material_icons.h"

#include <QLabel>
#include <QLayout>
#include <QPixmap>
#include <QPushButton>
#include <QString>

#include <functional>

class QFrame;

namespace zq {
class ProviderRegistry;
}

namespace zq::ui {

class MiniIconButton;

/// The compact "back" text button with a back arrow that heads the knowledge-base cards.
class KbBackButton final : public QPushButton {
    Q_OBJECT

public:
    KbBackButton(const QString& lang, std::function<void()> onTap, QWidget* parent = nullptr);

    void setLang(const QString& lang);
    void setOnTap(std::function<void()> onTap);

protected:
    bool event(QEvent* event) override;

private:
    void applyStyle();

    std::function<void()> m_onTap;
    bool m_styledDark = false;
};

/// A titled text of a card: the title upper-cased in the accent colour, the body under it, a bottom line.
class KbDetailSection final : public QWidget {
    Q_OBJECT

public:
    explicit KbDetailSection(QWidget* parent = nullptr);

    void setContent(const QString& title, const QString& body);
    QLabel* titleLabel() const { return m_title; }
    QLabel* bodyLabel() const { return m_body; }
    void applyStyle();

private:
    QLabel* m_title = nullptr;
    QLabel* m_body = nullptr;
    QFrame* m_line = nullptr;
};

/// A country's flag in a box of 1.2 by 0.8 of the base size, corners rounded; a neutral rounded box when the
/// code has no flag, nothing at all for an empty code.
class KbCountryBadge final : public QWidget {
    Q_OBJECT

public:
    enum class Look { empty, flag, placeholder };

    KbCountryBadge(const QString& code, qreal baseSize, QWidget* parent = nullptr);

    void setCode(const QString& code);
    QString code() const { return m_code; }
    Look look() const;

    /// What the badge draws for `code`, cached per code, size and device pixel ratio; null for an empty code.
    static QPixmap pixmap(const QString& code, qreal baseSize, qreal dpr);

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_code;
    qreal m_baseSize;
};

/// A small pill: highlighted (accent background and border, light accent label) or plain in `color`.
class KbChip final : public QLabel {
    Q_OBJECT

public:
    KbChip(const QString& label, const QColor& color, bool highlighted, QWidget* parent = nullptr);

    bool isHighlighted() const { return m_highlighted; }
    /// A plain chip's colour (a highlighted one takes the theme's accents); restyles it.
    void setColor(const QColor& color);

private:
    QColor m_color;
    bool m_highlighted;
};

/// Lays its items out in rows, wrapping onto a new row when the width runs out.
class KbFlowLayout final : public QLayout {
public:
    KbFlowLayout(int spacing, QWidget* parent = nullptr);
    ~KbFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override { return minimumSize(); }
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    void setGeometry(const QRect& rect) override;
    Qt::Orientations expandingDirections() const override { return {}; }

private:
    int arrange(const QRect& rect, bool apply) const;

    QList<QLayoutItem*> m_items;
    int m_gap;
};

/// One line of plain text cut with an ellipsis to the width it is given; `fullText` keeps the whole.
class KbElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit KbElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void elide();

    QString m_full;
};

/// A cut line of text that runs an action on a click (or Enter / Space when focused), drawn in the accent
/// colour while the pointer is over it.
class KbLinkText final : public KbElidedLabel {
    Q_OBJECT

public:
    explicit KbLinkText(QWidget* parent = nullptr);

    void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
    bool isHovered() const { return m_hovered; }
    void applyStyle();

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void focusOutEvent(QFocusEvent* event) override;

private:
    void tap();

    std::function<void()> m_onTap;
    bool m_hovered = false;
};

/// An icon, "label : " and the value, plain or as a link when a tap action is given.
class KbInfoRow final : public QWidget {
    Q_OBJECT

public:
    explicit KbInfoRow(QWidget* parent = nullptr);

    void setRow(MaterialIcon icon, const QColor& iconColor, const QString& label, const QString& value,
        std::function<void()> onTap);
    QLabel* label() const { return m_label; }
    KbElidedLabel* plainValue() const { return m_plain; }
    KbLinkText* linkValue() const { return m_link; }
    bool isLink() const;
    void applyStyle();

private:
    QLabel* m_icon = nullptr;
    QLabel* m_label = nullptr;
    KbElidedLabel* m_plain = nullptr;
    KbLinkText* m_link = nullptr;
};

/// The pin toggle of one knowledge-base item; its icon follows the favourites list wherever it changes.
class KbPinButton final : public QWidget {
    Q_OBJECT

public:
    explicit KbPinButton(zq::ProviderRegistry& registry, QWidget* parent = nullptr);

    void setItem(FavoriteKind kind, const QString& refKey, const QString& labelSource, const QString& lang);
    bool isPinned() const;
    MiniIconButton* button() const { return m_button; }

private:
    void refresh();

    zq::ProviderRegistry& m_registry;
    MiniIconButton* m_button = nullptr;
    FavoriteKind m_kind = FavoriteKind::player;
    QString m_refKey;
    QString m_label;
    QString m_lang;
};

/// The icon glyph as a label, in `color` at `pixelSize`.
QLabel* kbIconLabel(MaterialIcon icon, qreal pixelSize, const QColor& color, QWidget* parent = nullptr);

} // namespace zq::ui
