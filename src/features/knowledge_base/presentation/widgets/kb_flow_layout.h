/*
 * Declares a QLayout that flows its items in wrapping rows, with one gap used both between items
 * and between rows. It reports height-for-width so its parent can grow it as rows wrap, and it
 * expands in no direction.
 */
#pragma once

#include <QLayout>
#include <QList>

namespace zq::ui {

/// Lays its items out in rows, wrapping onto a new row when the width runs out.
class KbFlowLayout final : public QLayout {
public:
    KbFlowLayout(int spacing, QWidget* parent = nullptr);
    ~KbFlowLayout() override;

    void addItem(QLayoutItem* item) override;
    int count() const override { return static_cast<int>(m_items.size()); }
    // QList::value gives nullptr past the end, which is what QLayout expects from itemAt.
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    // The size hint is the widest single item, not the width of a laid-out row.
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

} // namespace zq::ui
