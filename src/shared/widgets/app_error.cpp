#include "shared/widgets/app_error.h"

#include "shared/widgets/material_icons.h"

#include <QFont>
#include <QGraphicsDropShadowEffect>
#include <QIcon>
#include <QLabel>
#include <QPaintEvent>
#include <QPainter>
#include <QPixmap>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::ui {

namespace {
    const QColor kErrorBackground(0x06, 0x07, 0x0A);
    QIcon glyphIcon(MaterialIcon glyph, const QColor& color, int size, qreal dpr)
    {
        QPixmap pixmap(QSize(size, size) * dpr);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::TextAntialiasing);
        MaterialIcons::paint(painter, QRectF(0, 0, size, size), glyph, size, color);
        return QIcon(pixmap);
    }
}

AppError::AppError(QString message, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_onRetry(std::move(onRetry))
    , m_text(new QLabel(this))
    , m_retry(new QPushButton(QStringLiteral("Retry"), this))
{
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* icon = new QLabel(QString(QChar(MaterialIcons::errorOutline)), this);
    icon->setObjectName(QStringLiteral("appErrorIcon"));
    icon->setTextFormat(Qt::PlainText);
    icon->setFont(MaterialIcons::font(48));
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    icon->setStyleSheet(QStringLiteral("color: #EF4444; background: transparent;"));

    m_text->setObjectName(QStringLiteral("appErrorMessage"));
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(m_message);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(QStringLiteral("color: #E8E4DD; font-size: 16px; background: transparent;"));

    m_retry->setObjectName(QStringLiteral("appErrorRetry"));
    m_retry->setAccessibleName(QStringLiteral("Retry"));
    m_retry->setIcon(glyphIcon(MaterialIcons::refresh, Qt::white, 18, devicePixelRatioF()));
    m_retry->setIconSize(QSize(18, 18));
    m_retry->setCursor(Qt::PointingHandCursor);
    m_retry->setStyleSheet(
        QStringLiteral("QPushButton { background-color: #B8965A; color: #FFFFFF; border: none; border-radius: 19px;"
                       " min-height: 20px; padding: 9px 24px; font-size: 14px; font-weight: 500; }"
                       "QPushButton:hover { background-color: #C6A46A; }"
                       "QPushButton:pressed { background-color: #A5854C; }"));
    auto* raised = new QGraphicsDropShadowEffect(m_retry);
    raised->setBlurRadius(8);
    raised->setOffset(0, 2);
    raised->setColor(QColor(0, 0, 0, 110));
    m_retry->setGraphicsEffect(raised);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        if (m_onRetry)
            m_onRetry();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 24, 24, 24);
    column->setSpacing(0);
    column->addStretch(1);
    column->addWidget(icon, 0, Qt::AlignHCenter);
    column->addSpacing(16);
    column->addWidget(m_text);
    column->addSpacing(24);
    column->addWidget(m_retry, 0, Qt::AlignHCenter);
    column->addStretch(1);
}

void AppError::setMessage(const QString& message)
{
    m_message = message;
    m_text->setText(message);
}

void AppError::paintEvent(QPaintEvent* event)
{
    QPainter painter(this);
    painter.fillRect(event->rect(), kErrorBackground);
}

} // namespace zq::ui

#include "moc_app_error.cpp"
