/*
 * Implements the small widgets that the knowledge-base cards are assembled from: a back button,
 * titled text sections, a country badge, coloured chips, a wrapping flow layout, elided and
 * clickable text, an icon-label-value row and a favourites pin toggle. Each one takes its colours
 * from the current theme in applyStyle or setColor. Only the back button watches theme events
 * itself; the sections, chips, info rows and link text must be restyled by their owner after a
 * theme change. Clickable parts hold a std::function and call a copy of it, so an action may
 * replace itself while it runs.
 */
#include "features/knowledge_base/presentation/widgets/kb_card_parts.h"

#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "core/theme/zelqorin_theme.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/knowledge_base/presentation/kb_card_rules.h"
#include "shared/widgets/accessible_button.h"
#include "shared/widgets/control_colors.h"
#include "shared/widgets/country_flag.h"
#include "shared/widgets/mini_icon_button.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QHash>
#include <QIcon>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPointer>
#include <QVBoxLayout>
#include <QtMath>

namespace zq::ui {

namespace {

    // Sizes the square in physical pixels, rounded up (18 at ratio 1.5 gives 27), and sets the
    // ratio so the pixmap still measures pixelSize logical pixels.
    QPixmap glyphPixmap(MaterialIcon icon, qreal pixelSize, const QColor& color, qreal dpr)
    {
        const int side = qCeil(pixelSize * dpr);
        QPixmap pixmap(side, side);
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        MaterialIcons::paint(painter, QRectF(0, 0, pixelSize, pixelSize), icon, pixelSize, color);
        return pixmap;
    }

    // Paints the flag into a transparent pixmap of the badge box at the device ratio. When
    // CountryFlag::paint reports no flag, a translucent rounded grey box with the same 3-pixel
    // corner radius takes its place.
    QPixmap renderBadge(const QString& code, qreal baseSize, qreal dpr)
    {
        const QSizeF box = kbBadgeSize(baseSize);
        QPixmap pixmap(qCeil(box.width() * dpr), qCeil(box.height() * dpr));
        pixmap.setDevicePixelRatio(dpr);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        const QRectF rect(QPointF(0, 0), box);
        if (!CountryFlag::paint(painter, rect, code, 3)) {
            // A grey that reads on both themes: the code is kept out of the picture on purpose.
            painter.setRenderHint(QPainter::Antialiasing);
            QPainterPath path;
            path.addRoundedRect(rect, 3, 3);
            painter.fillPath(path, QColor(0x9E, 0x9E, 0x9E, 110));
        }
        return pixmap;
    }

} // namespace

// Shows the icon as one character of the icon font rather than as a pixmap, so its colour comes
// from the style sheet. The fixed square rounds up, so 20.5 gives 21 by 21.
QLabel* kbIconLabel(MaterialIcon icon, qreal pixelSize, const QColor& color, QWidget* parent)
{
    auto* label = new QLabel(parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(MaterialIcons::font(pixelSize));
    label->setText(QString(QChar(icon)));
    label->setStyleSheet(QStringLiteral("color: %1;").arg(color.name()));
    label->setFixedSize(qCeil(pixelSize), qCeil(pixelSize));
    label->setAlignment(Qt::AlignCenter);
    return label;
}

// --- KbBackButton ---------------------------------------------------------------------------

KbBackButton::KbBackButton(const QString& lang, std::function<void()> onTap, QWidget* parent)
    : QPushButton(parent)
    , m_onTap(std::move(onTap))
{
    setObjectName(QStringLiteral("kbBackButton"));
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    setLang(lang);
    applyStyle();
    // The handler copies m_onTap before calling it, so a tap that swaps the callback cannot
    // destroy the function mid-call; with no callback a click does nothing.
    connect(this, &QPushButton::clicked, this, [this] {
        if (auto tap = m_onTap)
            tap();
    });
}

void KbBackButton::setLang(const QString& lang)
{
    setText(zq::tr(QStringLiteral("back"), lang));
    setAccessibleName(text());
}

void KbBackButton::setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }

// Compares each event against the brightness recorded by the last applyStyle and restyles on a
// change; the event still reaches QPushButton afterwards.
bool KbBackButton::event(QEvent* event)
{
    if (ControlColors::themeChanged(event, m_styledDark))
        applyStyle();
    return QPushButton::event(event);
}

void KbBackButton::applyStyle()
{
    // Records the brightness first, so the next theme check compares against what is painted now.
    m_styledDark = ControlColors::currentIsDark();
    const QColor accent = ControlColors::of(m_styledDark).accent;
    setIconSize(QSize(18, 18));
    // The arrow is re-rendered at the current device pixel ratio on every restyle, so it stays
    // sharp.
    setIcon(QIcon(glyphPixmap(MaterialIcons::arrowBack, 18, accent, devicePixelRatioF())));
    // Hover and keyboard focus both tint the background with the accent at ten percent.
    setStyleSheet(QStringLiteral("QPushButton { color: %1; background: transparent; border: none; border-radius: 6px;"
                                 " padding: 4px 8px; text-align: left; font-size: 13px; font-weight: 500; }"
                                 "QPushButton:hover, QPushButton:focus { background: %2; }")
                      .arg(accent.name(), rgba(accent, 0.10)));
}

// --- KbDetailSection ------------------------------------------------------------------------

KbDetailSection::KbDetailSection(QWidget* parent)
    : QWidget(parent)
{
    // Stacks a title, a word-wrapped plain body and a one-pixel rule under a small top margin;
    // colours come only from applyStyle.
    setObjectName(QStringLiteral("kbDetailSection"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 4, 0, 0);
    column->setSpacing(6);
    m_title = new QLabel(this);
    m_title->setTextFormat(Qt::PlainText);
    m_body = new QLabel(this);
    m_body->setTextFormat(Qt::PlainText);
    m_body->setWordWrap(true);
    m_line = new QFrame(this);
    m_line->setFixedHeight(1);
    column->addWidget(m_title);
    column->addWidget(m_body);
    column->addSpacing(6);
    column->addWidget(m_line);
    applyStyle();
}

void KbDetailSection::setContent(const QString& title, const QString& body)
{
    // The title is upper-cased when stored, so titleLabel() returns the upper-cased form.
    m_title->setText(title.toUpper());
    m_body->setText(body);
}

void KbDetailSection::applyStyle()
{
    const ControlColors c = ControlColors::current();
    m_title->setStyleSheet(
        QStringLiteral("color: %1; font-size: 11px; font-weight: 700; letter-spacing: 0.8px;").arg(c.accent.name()));
    m_body->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(c.secondaryText.name()));
    m_line->setStyleSheet(QStringLiteral("background: %1; border: none;").arg(c.cardBorder.name()));
}

// --- KbCountryBadge -------------------------------------------------------------------------

KbCountryBadge::KbCountryBadge(const QString& code, qreal baseSize, QWidget* parent)
    : QWidget(parent)
    , m_code(code)
    , m_baseSize(baseSize)
{
    setObjectName(QStringLiteral("kbCountryBadge"));
    const QSizeF box = kbBadgeSize(baseSize);
    // Fixed to the badge box rounded up to whole pixels, the same logical size that renderBadge
    // paints.
    setFixedSize(qCeil(box.width()), qCeil(box.height()));
}

void KbCountryBadge::setCode(const QString& code)
{
    // An unchanged code skips the repaint.
    if (code == m_code)
        return;
    m_code = code;
    update();
}

KbCountryBadge::Look KbCountryBadge::look() const
{
    // Tells the three looks apart by code and image path alone, without painting: empty code, code
    // with no flag image (placeholder), code with one (flag).
    if (m_code.isEmpty())
        return Look::empty;
    return CountryFlag::imagePath(m_code).isEmpty() ? Look::placeholder : Look::flag;
}

QPixmap KbCountryBadge::pixmap(const QString& code, qreal baseSize, qreal dpr)
{
    if (code.isEmpty())
        return {};
    // One cache shared by every badge. Its key is the upper-cased code, the base size and the
    // ratio, so "fr" and "FR" share the entry rendered from whichever came first. Nothing removes
    // entries, so the cache grows by one for each distinct triple.
    static QHash<QString, QPixmap> cache;
    const QString key = QStringLiteral("%1|%2|%3").arg(code.toUpper()).arg(baseSize).arg(dpr);
    auto it = cache.constFind(key);
    if (it == cache.constEnd())
        it = cache.insert(key, renderBadge(code, baseSize, dpr));
    return *it;
}

void KbCountryBadge::paintEvent(QPaintEvent*)
{
    const QPixmap shown = pixmap(m_code, m_baseSize, devicePixelRatioF());
    // An empty code yields a null pixmap, and the fixed-size area is left transparent.
    if (shown.isNull())
        return;
    QPainter painter(this);
    painter.drawPixmap(0, 0, shown);
}

// --- KbChip ---------------------------------------------------------------------------------

KbChip::KbChip(const QString& label, const QColor& color, bool highlighted, QWidget* parent)
    : QLabel(parent)
    , m_highlighted(highlighted)
{
    setObjectName(QStringLiteral("kbChip"));
    setTextFormat(Qt::PlainText);
    setText(label);
    setColor(color);
}

// Stores the colour, then rebuilds the style sheet. A highlighted chip ignores that colour: it
// uses the theme's strong accent background with that background's own alpha and a 20% accent
// border. A plain chip uses the colour for its text and at 12% opacity for its background.
void KbChip::setColor(const QColor& color)
{
    m_color = color;
    const ControlColors c = ControlColors::current();
    const QString common = QStringLiteral("border-radius: 11px; padding: 3px 10px; font-size: 12px; font-weight: 500;");
    if (m_highlighted) {
        const QColor bg = ZelqorinTheme::accentBgStrong();
        setStyleSheet(QStringLiteral("background: %1; border: 1px solid %2; color: %3; %4")
                          .arg(rgba(bg, bg.alphaF()), rgba(c.accent, 0.2), c.lightAccent.name(), common));
    } else {
        setStyleSheet(QStringLiteral("background: %1; border: 1px solid transparent; color: %2; %3")
                          .arg(rgba(m_color, 0.12), m_color.name(), common));
    }
}

// --- KbFlowLayout ---------------------------------------------------------------------------

KbFlowLayout::KbFlowLayout(int spacing, QWidget* parent)
    : QLayout(parent)
    , m_gap(spacing)
{
    // Zero margins make the items sit flush with the rectangle the layout is given.
    setContentsMargins(0, 0, 0, 0);
}

KbFlowLayout::~KbFlowLayout()
{
    // Deletes only the layout items, not the widgets they wrap; takeAt returns null once the list
    // is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0))
        delete item;
}

void KbFlowLayout::addItem(QLayoutItem* item) { m_items.append(item); }

QLayoutItem* KbFlowLayout::takeAt(int index)
{
    // Out-of-range indexes give null instead of touching the list.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

QSize KbFlowLayout::minimumSize() const
{
    // Takes the largest single item minimum, not a sum, because wrapping may put every item on a
    // row of its own.
    QSize size;
    for (const QLayoutItem* item : m_items)
        size = size.expandedTo(item->minimumSize());
    return size;
}

void KbFlowLayout::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    // Places the items for real; heightForWidth runs the same pass with apply false to measure
    // only.
    arrange(rect, true);
}

// Fills rows left to right and returns the height used. With width 100, gap 6 and items 40, 40 and
// 30 wide, all 22 high: the first goes at 0 and the second at 46 (ending at 86, within 100). The
// third would end at 122, so it wraps to y = 28, and the result is 28 + 22 = 50.
int KbFlowLayout::arrange(const QRect& rect, bool apply) const
{
    int x = rect.x();
    int y = rect.y();
    int lineHeight = 0;
    for (QLayoutItem* item : m_items) {
        // Hidden items take neither room nor a gap.
        if (item->isEmpty())
            continue;
        // Each item is capped at the row width, so one wider than the row is shrunk to fit.
        const QSize hint = item->sizeHint().boundedTo(QSize(rect.width(), QWIDGETSIZE_MAX));
        // Wraps only when the row already holds an item, so no row is ever left empty.
        if (x > rect.x() && x + hint.width() > rect.right() + 1) {
            x = rect.x();
            y += lineHeight + m_gap;
            lineHeight = 0;
        }
        if (apply)
            item->setGeometry(QRect(QPoint(x, y), hint));
        x += hint.width() + m_gap;
        lineHeight = qMax(lineHeight, hint.height());
    }
    return y + lineHeight - rect.y();
}

// --- KbElidedLabel / KbLinkText -------------------------------------------------------------

KbElidedLabel::KbElidedLabel(QWidget* parent)
    : QLabel(parent)
{
    setTextFormat(Qt::PlainText);
    // The ignored horizontal policy lets layouts shrink the label below its text width; elide()
    // then cuts the text to fit.
    setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
}

void KbElidedLabel::setFullText(const QString& text)
{
    m_full = text;
    setAccessibleName(text);
    elide();
}

QSize KbElidedLabel::sizeHint() const
{
    // Asks for the full text's width plus two pixels of slack, while minimumSizeHint allows any
    // width down to zero.
    return { fontMetrics().horizontalAdvance(m_full) + 2, fontMetrics().height() };
}

QSize KbElidedLabel::minimumSizeHint() const { return { 0, fontMetrics().height() }; }

void KbElidedLabel::resizeEvent(QResizeEvent* event)
{
    QLabel::resizeEvent(event);
    // Elides after the base handler, so width() is already the new width.
    elide();
}

void KbElidedLabel::elide()
{
    const QString shown = fontMetrics().elidedText(m_full, Qt::ElideRight, width());
    // Sets the text only when the cut form changed, sparing a repaint on resizes that keep the
    // same cut.
    if (shown != text())
        setText(shown);
}

KbLinkText::KbLinkText(QWidget* parent)
    : KbElidedLabel(parent)
{
    // A label to assistive tools unless told otherwise: a link with nothing to press.
    exposeAsButton(staticMetaObject.className(), { [](QWidget* w) { static_cast<KbLinkText*>(w)->tap(); }, {} });
    // A pointer cursor and a Tab stop let mouse and keyboard users treat the text as a link.
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::StrongFocus);
    applyStyle();
}

void KbLinkText::applyStyle()
{
    const bool dark = ControlColors::currentIsDark();
    const QColor normal = ZelqorinTheme::colors(dark ? ThemeBrightness::Dark : ThemeBrightness::Light).onSurface;
    const QColor accent = ControlColors::of(dark).accent;
    // Focus draws as hover does, so a keyboard user sees which link Enter opens.
    const bool lit = m_hovered || hasFocus();
    setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg((lit ? accent : normal).name()));
}

void KbLinkText::enterEvent(QEnterEvent* event)
{
    // The hover flag is stored and the style rebuilt at once, because the colour is chosen in
    // applyStyle and not by a :hover rule.
    m_hovered = true;
    applyStyle();
    KbElidedLabel::enterEvent(event);
}

void KbLinkText::leaveEvent(QEvent* event)
{
    m_hovered = false;
    applyStyle();
    KbElidedLabel::leaveEvent(event);
}

void KbLinkText::mouseReleaseEvent(QMouseEvent* event)
{
    // Fires only when the left button is released inside the label, so pressing and then dragging
    // off cancels the tap.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint())) {
        tap();
        return;
    }
    KbElidedLabel::mouseReleaseEvent(event);
}

void KbLinkText::keyPressEvent(QKeyEvent* event)
{
    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Space:
        tap();
        return;
    default:
        KbElidedLabel::keyPressEvent(event);
    }
}

void KbLinkText::focusInEvent(QFocusEvent* event)
{
    // The base handler runs first, so hasFocus() is already true when applyStyle picks the colour;
    // focusOutEvent keeps the same order.
    KbElidedLabel::focusInEvent(event);
    applyStyle();
}

void KbLinkText::focusOutEvent(QFocusEvent* event)
{
    KbElidedLabel::focusOutEvent(event);
    applyStyle();
}

void KbLinkText::tap()
{
    // Calls a copy, so an action that replaces m_onTap, for example through KbInfoRow::setRow,
    // keeps running.
    if (auto run = m_onTap)
        run();
}

// --- KbInfoRow ------------------------------------------------------------------------------

KbInfoRow::KbInfoRow(QWidget* parent)
    : QWidget(parent)
{
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(6);
    // Sized for a 16-pixel glyph in an 18-pixel box; setRow fills in the glyph and its colour.
    m_icon = new QLabel(this);
    m_icon->setTextFormat(Qt::PlainText);
    m_icon->setFont(MaterialIcons::font(16));
    m_icon->setFixedSize(18, 18);
    m_icon->setAlignment(Qt::AlignCenter);
    m_label = new QLabel(this);
    m_label->setTextFormat(Qt::PlainText);
    // Both a plain value and a link value share the stretching slot; setRow makes exactly one of
    // them visible.
    m_plain = new KbElidedLabel(this);
    m_link = new KbLinkText(this);
    row->addWidget(m_icon);
    row->addWidget(m_label);
    row->addWidget(m_plain, 1);
    row->addWidget(m_link, 1);
    applyStyle();
}

void KbInfoRow::setRow(
    MaterialIcon icon, const QColor& iconColor, const QString& label, const QString& value, std::function<void()> onTap)
{
    m_icon->setText(QString(QChar(icon)));
    m_icon->setStyleSheet(QStringLiteral("color: %1;").arg(iconColor.name()));
    m_label->setText(label + QStringLiteral(" : "));
    // Checks whether a tap action exists before it is moved into the link.
    const bool link = static_cast<bool>(onTap);
    m_link->setOnTap(std::move(onTap));
    m_link->setFullText(value);
    // Both labels keep the full text, so visibility alone decides which one is seen.
    m_plain->setFullText(value);
    m_link->setVisible(link);
    m_plain->setVisible(!link);
}

// Uses isHidden rather than isVisible, so the answer follows setRow even while the row or its card
// is off screen.
bool KbInfoRow::isLink() const { return !m_link->isHidden(); }

void KbInfoRow::applyStyle()
{
    const ControlColors c = ControlColors::current();
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: 12px; font-weight: 600;").arg(c.secondaryText.name()));
    m_plain->setStyleSheet(QStringLiteral("color: %1; font-size: 13px;").arg(c.primaryText.name()));
    // The link chooses between accent and normal colour from its own hover and focus state.
    m_link->applyStyle();
}

// --- KbPinButton ----------------------------------------------------------------------------

KbPinButton::KbPinButton(zq::ProviderRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("kbPinButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    // The click reads kind, label, key and language only when it happens, so setItem retargets the
    // toggle without rewiring it.
    m_button = new MiniIconButton(MaterialIcons::pushPin, [this] {
        toggleFavoritePin(m_registry, m_kind, m_label, m_refKey, this, m_lang);
    });
    layout->addWidget(m_button);
    // Refreshes whenever the favourites notifier reports a change from anywhere; passing this as
    // the context ends the connection when the widget is destroyed.
    connect(&registry.get<FavoritesNotifier>(), &FavoritesNotifier::stateChanged, this, [this] { refresh(); });
}

void KbPinButton::setItem(FavoriteKind kind, const QString& refKey, const QString& labelSource, const QString& lang)
{
    m_kind = kind;
    m_refKey = refKey;
    m_label = labelSource;
    m_lang = lang;
    // Refreshes at once, so the icon and tooltip match the new item before any change signal
    // arrives.
    refresh();
}

bool KbPinButton::isPinned() const { return m_registry.get<FavoritesNotifier>().isPinned(m_kind, m_refKey); }

void KbPinButton::refresh()
{
    // Asks the notifier every time instead of caching, so the tooltip switches between the unpin
    // and pin keys with the current state.
    const bool pinned = isPinned();
    m_button->setIcon(MaterialIcons::pushPin, !pinned);
    m_button->setTooltip(zq::tr(pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), m_lang));
}

} // namespace zq::ui

#include "moc_kb_card_parts.cpp"
