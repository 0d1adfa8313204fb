#pragma once

#include <QLabel>
#include <QString>

namespace zq::ui {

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

} // namespace zq::ui
