#pragma once

#include <QLabel>

namespace zq::ui {

/// One line of plain text cut with an ellipsis to the width the layout gives it; `fullText` keeps the whole,
/// which is also the accessible name and the tooltip.
class ElidedLabel : public QLabel {
    Q_OBJECT

public:
    explicit ElidedLabel(QWidget* parent = nullptr);

    void setFullText(const QString& text);
    QString fullText() const { return m_full; }
    QSize minimumSizeHint() const override;
    QSize sizeHint() const override;

protected:
    void resizeEvent(QResizeEvent* event) override;
    void changeEvent(QEvent* event) override;

private:
    void elide();

    QString m_full;
};

} // namespace zq::ui
