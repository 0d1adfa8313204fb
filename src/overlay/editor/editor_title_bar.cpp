/*
 * Lays out the editor's title bar and paints its fill and the accent rule beneath it. Minimise and
 * dragging act only when ownsWindow finds the top-level window carrying the title given at
 * construction. Left-button presses, moves and releases feed a DragStart helper, which reaches
 * startMove through the constructor's callback. startMove either hands the move to the window
 * system or switches to a manual mode. In manual mode, later mouse moves place the window directly
 * from m_grabOffset, and each press and release resets that mode.
 */
#include "overlay/editor/editor_title_bar.h"

#include "core/l10n/accessible_names.h"
#include "core/l10n/tr.h"
#include "overlay/editor/editor_button.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/title_bar_rule.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QSvgWidget>
#include <QWindow>

#include <utility>

namespace zq::ui {

EditorTitleBar::EditorTitleBar(
    const QString& title, const QString& lang, std::function<void()> onClose, QWidget* parent)
    : QWidget(parent)
    , m_windowTitle(title)
    , m_drag(this, [this](QPoint at, bool askSystem) { return startMove(at, askSystem); })
{
    setObjectName(QStringLiteral("editorTitleBar"));
    // One pixel below the 32 px bar is kept for the accent rule drawn in paintEvent.
    setFixedHeight(barHeight + 1);
    auto* row = new QHBoxLayout(this);
    // The bottom margin of 1 keeps the children off the rule row.
    row->setContentsMargins(10, 0, 0, 1);
    row->setSpacing(8);

    auto* logo = new QSvgWidget(QStringLiteral(":/assets/zelqorin_logo.svg"));
    logo->setFixedSize(18, 18);
    // Transparent to the mouse, so a press on the logo reaches the bar and can start a drag.
    logo->setAttribute(Qt::WA_TransparentForMouseEvents);
    row->addWidget(logo);

    m_title = new QLabel(title);
    m_title->setObjectName(QStringLiteral("editorWindowTitle"));
    m_title->setTextFormat(Qt::PlainText);
    // Like the logo, the title lets presses through to the bar.
    m_title->setAttribute(Qt::WA_TransparentForMouseEvents);
    QFont font(ZelqorinTheme::fontFamily());
    font.setPixelSize(12);
    font.setWeight(QFont::Medium);
    m_title->setFont(font);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, ZelqorinTheme::colors(true).accent);
    m_title->setPalette(palette);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(ZelqorinTheme::colors(true).accent.name()));
    row->addWidget(m_title);
    row->addStretch(1);

    m_minimize = new EditorButton(
        EditorButton::Kind::titleBar, EditorIcons::minimize, zq::accessibleName(QStringLiteral("minimize"), lang));
    m_minimize->setObjectName(QStringLiteral("editorMinimizeButton"));
    m_close = new EditorButton(
        EditorButton::Kind::titleBarClose, EditorIcons::close, zq::tr(QStringLiteral("close"), lang));
    m_close->setObjectName(QStringLiteral("editorCloseButton"));
    for (EditorButton* button : { m_minimize, m_close }) {
        button->setFixedSize(40, barHeight);
        // Buttons span the 32 px bar only and sit at its top, clear of the rule.
        row->addWidget(button, 0, Qt::AlignTop);
    }
    connect(m_minimize, &QAbstractButton::clicked, this, [this] {
        if (ownsWindow())
            window()->showMinimized();
    });
    // An empty onClose makes the close button do nothing.
    connect(m_close, &QAbstractButton::clicked, this, [onClose = std::move(onClose)] {
        if (onClose)
            onClose();
    });
}

// Compared by exact title, so a bar inside a window with any other title never minimises or moves
// it.
bool EditorTitleBar::ownsWindow() const { return window() && window()->windowTitle() == m_windowTitle; }

void EditorTitleBar::paintEvent(QPaintEvent*)
{
    const ThemeColors c = ZelqorinTheme::colors(true);
    QPainter painter(this);
    painter.fillRect(QRect(0, 0, width(), barHeight), c.inputFill);
    paintTitleBarRule(painter, QRect(0, barHeight, width(), 1), c.accent);
}

void EditorTitleBar::mousePressEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // DragStart records where the press happened; startMove is reached later through its callback.
    m_drag.press(event->globalPosition().toPoint());
    // A new press starts outside manual mode, whatever the last drag ended in.
    m_manualMove = false;
    event->accept();
}

void EditorTitleBar::mouseMoveEvent(QMouseEvent* event)
{
    const QPoint global = event->globalPosition().toPoint();
    // In manual mode the window keeps the same offset from the pointer it had at the press;
    // otherwise DragStart gets the point.
    if (m_manualMove)
        window()->move(global - m_grabOffset);
    else
        m_drag.move(global);
}

bool EditorTitleBar::startMove(QPoint at, bool askSystem)
{
    if (!ownsWindow())
        return false;
    QWidget* top = window();
    QWindow* handle = top->windowHandle();
    // True only when the platform's move was both allowed here and actually started.
    if (askSystem && handle && handle->startSystemMove())
        return true;
    m_manualMove = true;
    // Measured from the original press, so the window catches up with the distance already
    // dragged. For example, a press at (500, 20) with the window at (400, 0) gives offset (100,
    // 20). A pointer now at (510, 25) then puts the window at (410, 5).
    m_grabOffset = m_drag.pressedAt() - top->pos();
    top->move(at - m_grabOffset);
    // False even though the window moved, since the platform did not take the move.
    return false;
}

void EditorTitleBar::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton)
        return;
    // Releasing the left button ends both DragStart's tracking and manual mode.
    m_drag.release();
    m_manualMove = false;
}

} // namespace zq::ui

#include "moc_editor_title_bar.cpp"
