#pragma once

#include <QString>
#include <QWidget>

#include <functional>

class QLabel;
class QPushButton;

namespace zq::ui {

/// The start-up view's error page: the whole window in the start-up background with, centred, an error icon
/// of size 48 in the error red, the message in 16-pixel start-up text and a gold "Retry" button with a
/// refresh icon that runs `onRetry`.
class AppError final : public QWidget {
    Q_OBJECT
public:
    AppError(QString message, std::function<void()> onRetry, QWidget* parent = nullptr);

    const QString& message() const { return m_message; }
    void setMessage(const QString& message);
    QPushButton* retryButton() const { return m_retry; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_message;
    std::function<void()> m_onRetry;
    QLabel* m_text;
    QPushButton* m_retry;
};

} // namespace zq::ui
