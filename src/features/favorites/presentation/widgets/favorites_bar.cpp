/*
 * Builds the favourites bar from FavoritesNotifier::state() and keeps it current. A stacked layout
 * switches between the empty view (title, pin, cut hint) and a scroll area holding a row of chips
 * followed by a stretch. rebuild() throws away every chip and makes new ones from the current list
 * whenever the favourites, the language or the theme change. A chip's activation goes straight to
 * the notifier, while its unpin goes through the shared delete guard. Event filters turn wheel
 * motion over the viewport into sideways scrolling and cut the hint again whenever it is resized.
 */
#include "features/favorites/presentation/widgets/favorites_bar.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/favorites/presentation/widgets/favorite_chip.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/material_icons.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedLayout>
#include <QToolButton>
#include <QWheelEvent>

namespace zq::ui {

// The notifier is held by reference, so the registry must contain a FavoritesNotifier that
// outlives the bar.
FavoritesBar::FavoritesBar(zq::ProviderRegistry& registry, DeleteGuard::Clock clock, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_favorites(registry.get<zq::FavoritesNotifier>())
{
    // Made here, not among the member initialisers: a child added to this widget sends it an event, which
    // event() handles with the members below.
    m_deleteGuard = new DeleteGuard(std::move(clock), this);
    setObjectName(QStringLiteral("favoritesBar"));
    setFixedHeight(barHeight);
    auto& language = registry.get<zq::AppLanguageNotifier>();
    // Language and theme are read once here. Later changes arrive through the language signal and
    // through event().
    m_lang = language.state();
    m_dark = ZelqorinTheme::currentIsDark();

    m_emptyView = new QWidget;
    auto* emptyLayout = new QHBoxLayout(m_emptyView);
    // The title starts where the titles of the panels below it do: their card's frame and margin, then the
    // header's 14 px inset.
    emptyLayout->setContentsMargins(16, 0, 4, 0);
    emptyLayout->setSpacing(6);
    m_title = new QLabel;
    m_title->setObjectName(QStringLiteral("favoritesTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_pin = new QLabel;
    m_pin->setObjectName(QStringLiteral("favoritesPin"));
    m_pin->setFixedSize(14, 14);
    m_hint = new QLabel;
    m_hint->setObjectName(QStringLiteral("favoritesHint"));
    m_hint->setTextFormat(Qt::PlainText);
    // An Ignored horizontal policy stops the long hint from widening the bar. It takes the space
    // its stretch gives and is cut to that width.
    m_hint->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    emptyLayout->addWidget(m_title);
    emptyLayout->addWidget(m_pin);
    emptyLayout->addWidget(m_hint, 1);

    m_scroll = new QScrollArea;
    m_scroll->setObjectName(QStringLiteral("favoritesScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The scroll bars never show. The row moves only through the wheel filter and
    // ensureWidgetVisible.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // A resizable widget lets the row fill a wide viewport, so the trailing stretch packs the
    // chips to the left.
    m_scroll->setWidgetResizable(true);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_row = new QWidget;
    m_row->setAutoFillBackground(false);
    m_rowLayout = new QHBoxLayout(m_row);
    m_rowLayout->setContentsMargins(0, 0, 0, 0);
    m_rowLayout->setSpacing(6);
    // The stretch must stay last; rebuild inserts each chip at count() - 1, just before it.
    m_rowLayout->addStretch(1);
    m_scroll->setWidget(m_row);
    // Wheel events over a scroll area arrive at its viewport, so the filter sits there.
    m_scroll->viewport()->installEventFilter(this);
    m_hint->installEventFilter(this);

    m_stack = new QStackedLayout(this);
    m_stack->setContentsMargins(0, 0, 0, 0);
    m_stack->addWidget(m_emptyView);
    m_stack->addWidget(m_scroll);

    // The signal's list is ignored, since rebuild reads state() itself.
    connect(&m_favorites, &zq::FavoritesNotifier::stateChanged, this, [this] { rebuild(); });
    connect(&language, &zq::AppLanguageNotifier::stateChanged, this, [this](const QString& code) {
        m_lang = code;
        rebuild();
    });
    rebuild();
}

QList<FavoriteChip*> FavoritesBar::chips() const
{
    QList<FavoriteChip*> shown;
    for (const auto& chip : m_chips) {
        if (chip)
            shown.append(chip);
    }
    return shown;
}

bool FavoritesBar::isShowingHint() const { return m_stack->currentWidget() == m_emptyView; }

void FavoritesBar::applyTexts()
{
    const ThemeColors c = ZelqorinTheme::colors(m_dark);
    const auto theme = ZelqorinTheme::theme(m_dark);
    m_title->setText(zq::tr(QStringLiteral("favorites"), m_lang).toUpper());
    m_title->setFont(theme.labelSmall.font);
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(theme.labelSmall.color.name()));
    m_pin->setPixmap(MaterialIcons::outlinedPixmap(MaterialIcons::pushPin, 14, c.muted, devicePixelRatioF()));
    m_hint->setStyleSheet(QStringLiteral("color: %1;").arg(c.muted.name()));
    m_hint->setFont(theme.bodySmall.font);
    m_hint->setAccessibleName(zq::tr(QStringLiteral("favorites_empty_hint"), m_lang));
    m_scroll->setAccessibleName(zq::tr(QStringLiteral("favorites"), m_lang));
    // The hint is cut again because its font may have just changed.
    elideHint();
}

void FavoritesBar::elideHint()
{
    const QString hint = zq::tr(QStringLiteral("favorites_empty_hint"), m_lang);
    // The hint is cut to its current width. The Resize filter calls this again once the layout
    // gives it a real width.
    const int width = qMax(0, m_hint->width());
    m_hint->setText(m_hint->fontMetrics().elidedText(hint, Qt::ElideRight, width));
}

void FavoritesBar::rebuild()
{
    // Texts are applied first so the close tooltip and colours used below match the current
    // language and theme.
    applyTexts();
    for (const auto& chip : std::as_const(m_chips)) {
        // Old chips leave the layout and hide at once, so they stop drawing and taking input. They
        // are deleted later rather than now, so a chip whose own handler led here is not destroyed
        // underneath it.
        if (chip) {
            m_rowLayout->removeWidget(chip);
            chip->hide();
            chip->deleteLater();
        }
    }
    m_chips.clear();
    const zq::FavoriteList& items = m_favorites.state();
    const QString closeTooltip = zq::tr(QStringLiteral("unpin_favorite"), m_lang);
    QPointer<FavoritesBar> self(this);
    for (const zq::FavoriteItem& item : items) {
        auto* chip = new FavoriteChip(
            item, m_dark, closeTooltip,
            [this, item] { zq::spawn(m_favorites.activate(item), LogTag::favorites, QStringLiteral("activate")); },
            [this, item] {
                // Unpinning goes through the delete guard rather than straight to the notifier.
                // The inner lambda makes the unpin task only when the guard runs it.
                m_deleteGuard->start(
                    [this, item] { return m_favorites.unpin(item); }, LogTag::favorites, QStringLiteral("unpin"));
            },
            m_row);
        // The chip itself too: the one that slides under the pointer would take the second press as a click.
        m_deleteGuard->guard(chip);
        // The close mark is guarded as well as the chip, because a double click lands on the mark
        // first.
        m_deleteGuard->guard(chip->closeMark());
        connect(
            chip, &FavoriteChip::focused, this, [this](FavoriteChip* c) { m_scroll->ensureWidgetVisible(c, 8, 0); });
        // Each chip goes before the trailing stretch, which keeps the stored order from left to
        // right.
        m_rowLayout->insertWidget(m_rowLayout->count() - 1, chip);
        chip->show();
        m_chips.append(chip);
    }
    // The cast gives both branches of the conditional one pointer type.
    m_stack->setCurrentWidget(items.isEmpty() ? m_emptyView : static_cast<QWidget*>(m_scroll));
}

bool FavoritesBar::scrollBy(int delta)
{
    QScrollBar* bar = m_scroll->horizontalScrollBar();
    // In the empty view there is nothing to scroll, so the delta is refused.
    if (!bar || isShowingHint())
        return false;
    // The result is clamped to the row. For example, at value 10 a delta of -120 ends at 0, not
    // -110.
    bar->setValue(std::clamp(bar->value() + delta, 0, bar->maximum()));
    return true;
}

bool FavoritesBar::eventFilter(QObject* watched, QEvent* event)
{
    // Wheel events over the viewport are always consumed, even with a zero delta, so they never
    // scroll anything behind the bar.
    if (watched == m_scroll->viewport() && event->type() == QEvent::Wheel) {
        auto* wheel = static_cast<QWheelEvent*>(event);
        // Wheel down (a negative angle) moves the row to the right, as a vertical scroll would move down.
        const QPoint pixels = wheel->pixelDelta();
        // The pixel delta, when the device gives one, is used as it stands. Otherwise the angle
        // delta is used: one notch down is -120, which becomes +120 and moves the row 120 px.
        const int delta = pixels.isNull() ? -wheel->angleDelta().y() : -pixels.y();
        if (delta != 0)
            scrollBy(delta);
        return true;
    }
    // A resize of the hint cuts its text again to the new width.
    if (watched == m_hint && event->type() == QEvent::Resize)
        elideHint();
    return QWidget::eventFilter(watched, event);
}

bool FavoritesBar::event(QEvent* event)
{
    bool dark = m_dark;
    // themeChanged writes the new darkness into `dark` when the event is a theme change. The bar
    // is then rebuilt in the new colours, and the event still goes on to the base class.
    if (ZelqorinTheme::themeChanged(event, dark)) {
        m_dark = dark;
        rebuild();
    }
    return QWidget::event(event);
}

} // namespace zq::ui

#include "moc_favorites_bar.cpp"
