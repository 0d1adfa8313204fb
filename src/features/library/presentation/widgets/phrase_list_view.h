#pragma once

#include "core/database/tables/phrases_table.h"

#include <QListView>
#include <QPointer>

#include <functional>
#include <optional>
#include <vector>

class QVariantAnimation;

namespace zq::ui {

class MiniIconButton;
template <typename Item> class VectorListModel;

/// The phrases of the open category, one row each: the drag handle "⠿", the content on at most three
/// lines, and the actions pin, use in message (or hide), edit and delete, shown on the row under the
/// pointer (or, from the keyboard, on the current row). Rows move only by their handle (or Ctrl+Up /
/// Ctrl+Down on the current row); a drop reports the old position and the position the phrase takes.
/// Rows are painted, so a category of thousands of phrases costs no widgets.
class PhraseListView final : public QListView {
    Q_OBJECT
public:
    struct Actions {
        std::function<bool(const db::Phrase&)> isPinned;
        std::function<bool(const db::Phrase&)> isShown; ///< in the visible message overlay
        std::function<void(const db::Phrase&)> togglePin;
        std::function<void(const db::Phrase&)> useOrHide;
        std::function<void(const db::Phrase&)> edit;
        std::function<void(const db::Phrase&)> remove;
        std::function<void(int oldIndex, int newIndex)> reorder;
    };

    PhraseListView(QString lang, Actions actions, QWidget* parent = nullptr);
    ~PhraseListView() override;

    void setPhrases(std::vector<db::Phrase> phrases);
    const std::vector<db::Phrase>& phrases() const { return m_phrases; }
    /// Re-reads the pinned and shown tests for the row showing its actions.
    void refreshActions();

    /// One action a row offers, under the name its button speaks.
    struct RowAction {
        QString name;
        std::function<void()> run;
    };
    /// The actions of the phrase at `row`, in the order of the buttons (the pin only when pinning is offered).
    QList<RowAction> rowActions(int row) const;

    /// The row showing its actions, by phrase id.
    std::optional<qint64> activeId() const { return m_activeId; }
    std::optional<qint64> hoveredId() const { return m_hoveredId; }
    QWidget* actionGroup() const { return m_actionGroup; }
    MiniIconButton* pinButton() const { return m_pin; }
    MiniIconButton* messageButton() const { return m_message; }
    MiniIconButton* editButton() const { return m_edit; }
    MiniIconButton* deleteButton() const { return m_delete; }
    /// The handle's area in a row's rectangle.
    static QRect handleRect(const QRect& row);
    bool isDragging() const { return m_dragRow >= 0 && m_dragging; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void currentChanged(const QModelIndex& current, const QModelIndex& previous) override;
    void scrollContentsBy(int dx, int dy) override;
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    class Delegate;

    const db::Phrase* phraseById(qint64 id) const;
    int rowOf(qint64 id) const;
    void setHovered(std::optional<qint64> id);
    void updateActive();
    void placeActions();
    void endDrag(bool drop, QPoint pos);
    int dropRow(QPoint pos) const;

    QString m_lang;
    Actions m_actions;
    std::vector<db::Phrase> m_phrases;
    VectorListModel<db::Phrase>* m_model = nullptr;
    Delegate* m_delegate = nullptr;

    std::optional<qint64> m_hoveredId;
    std::optional<qint64> m_activeId;
    QWidget* m_actionGroup = nullptr;
    MiniIconButton* m_pin = nullptr;
    MiniIconButton* m_message = nullptr;
    MiniIconButton* m_edit = nullptr;
    MiniIconButton* m_delete = nullptr;
    QVariantAnimation* m_fade = nullptr;

    int m_dragRow = -1;
    bool m_dragging = false;
    QPoint m_pressPos;
    QPoint m_dragPos;
    int m_grabOffset = 0;
    QPixmap m_dragImage;
    QVariantAnimation* m_lift = nullptr;
    qreal m_elevation = 0;

    friend class Delegate;
};

} // namespace zq::ui
