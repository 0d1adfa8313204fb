#pragma once

#include <QLabel>
#include <QString>
#include <QWidget>

class QFrame;

namespace zq::ui {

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

} // namespace zq::ui
