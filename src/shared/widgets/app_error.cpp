/*
 * Lays out a full-window error page: a column centred by equal stretches, holding a Material error
 * glyph, the wrapped message and a raised Retry button. Colours come from the dark palette and the
 * fixed start-up colours rather than the current theme, so the page matches the start-up view in
 * either brightness. paintEvent fills the background itself, and setMessage keeps the stored
 * message and the label in step.
 */
#include "shared/widgets/app_error.h"

#include "shared/theme/zelqorin_theme.h"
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

AppError::AppError(QString message, std::function<void()> onRetry, QWidget* parent)
    : QWidget(parent)
    , m_message(std::move(message))
    , m_onRetry(std::move(onRetry))
    , m_text(new QLabel(this))
    , m_retry(new QPushButton(QStringLiteral("Retry"), this))
{
    // Opaque because paintEvent fills every exposed pixel, so Qt need not clear behind it first.
    setAttribute(Qt::WA_OpaquePaintEvent);

    auto* icon = new QLabel(QString(QChar(MaterialIcons::errorOutline)), this);
    icon->setObjectName(QStringLiteral("appErrorIcon"));
    // Plain text so the glyph character is drawn as it is in the icon font and never parsed as
    // rich text.
    icon->setTextFormat(Qt::PlainText);
    icon->setFont(MaterialIcons::font(48));
    icon->setFixedSize(48, 48);
    icon->setAlignment(Qt::AlignCenter);
    const ThemeColors dark = ZelqorinTheme::colors(ThemeBrightness::Dark);
    const FixedColors fixed = ZelqorinTheme::fixedColors();
    icon->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(dark.error.name()));

    m_text->setObjectName(QStringLiteral("appErrorMessage"));
    // Plain text keeps any markup inside an error message from being interpreted.
    m_text->setTextFormat(Qt::PlainText);
    m_text->setText(m_message);
    m_text->setAlignment(Qt::AlignCenter);
    m_text->setWordWrap(true);
    m_text->setStyleSheet(
        QStringLiteral("color: %1; font-size: 16px; background: transparent;").arg(fixed.startupText.name()));

    m_retry->setObjectName(QStringLiteral("appErrorRetry"));
    m_retry->setAccessibleName(QStringLiteral("Retry"));
    m_retry->setIcon(QIcon(MaterialIcons::pixmap(MaterialIcons::refresh, 18, 18, Qt::white, devicePixelRatioF())));
    m_retry->setIconSize(QSize(18, 18));
    m_retry->setCursor(Qt::PointingHandCursor);
    // A 20-pixel minimum height plus 9 pixels of padding above and below makes a pill about 38
    // pixels tall, half of which is the 19-pixel radius.
    m_retry->setStyleSheet(
        QStringLiteral("QPushButton { background-color: %1; color: %2; border: none; border-radius: 19px;"
                       " min-height: 20px; padding: 9px 24px; font-size: 14px; font-weight: 500; }"
                       "QPushButton:hover { background-color: %3; }"
                       "QPushButton:pressed { background-color: %4; }")
            .arg(dark.accent.name(), QColor(Qt::white).name(), fixed.startupActionHover.name(),
                fixed.startupActionPressed.name()));
    // The button takes the shadow as its graphics effect: black at alpha 110, 2 pixels down, with
    // an 8-pixel blur.
    auto* raised = new QGraphicsDropShadowEffect(m_retry);
    raised->setBlurRadius(8);
    raised->setOffset(0, 2);
    raised->setColor(QColor(0, 0, 0, 110));
    m_retry->setGraphicsEffect(raised);
    connect(m_retry, &QPushButton::clicked, this, [this] {
        // An empty onRetry leaves the button clickable but inert.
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
    painter.fillRect(event->rect(), ZelqorinTheme::fixedColors().startupBackground);
}

} // namespace zq::ui

#include "moc_app_error.cpp"
