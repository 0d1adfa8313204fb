/*
 * Shows one pin toggle for the item set by setItem. A click hands the guard and a toggle call for
 * that item to startPinToggle. The pinned state is never stored here: it is asked of
 * FavoritesNotifier on each refresh, which runs after setItem and whenever the notifier reports a
 * change, so icon and tooltip follow pins made anywhere.
 */
#include "features/knowledge_base/presentation/widgets/kb_pin_button.h"

#include "core/l10n/tr.h"
#include "core/providers/provider_registry.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/mini_icon_button.h"

#include <QHBoxLayout>
#include <QToolButton>

namespace zq::ui {

KbPinButton::KbPinButton(zq::ProviderRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
{
    setObjectName(QStringLiteral("kbPinButton"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    m_guard = makePinGuard(registry, this);
    m_button = new MiniIconButton(MaterialIcons::pushPin, [this] {
        // Kind, label and key are copied when the click happens, so a later setItem cannot change
        // the item an in-flight toggle acts on.
        startPinToggle(*m_guard, [this, kind = m_kind, label = m_label, refKey = m_refKey] {
            return toggleFavoritePin(m_registry, kind, label, refKey, this, m_lang);
        });
    });
    m_guard->guard(m_button->button());
    layout->addWidget(m_button);
    connect(&registry.get<FavoritesNotifier>(), &FavoritesNotifier::stateChanged, this, [this] { refresh(); });
}

void KbPinButton::setItem(FavoriteKind kind, const QString& refKey, const QString& labelSource, const QString& lang)
{
    m_kind = kind;
    m_refKey = refKey;
    m_label = labelSource;
    m_lang = lang;
    refresh();
}

bool KbPinButton::isPinned() const { return m_registry.get<FavoritesNotifier>().isPinned(m_kind, m_refKey); }

void KbPinButton::refresh()
{
    const bool pinned = isPinned();
    m_button->setIcon(MaterialIcons::pushPin, !pinned);
    // The tooltip names what a click will do: unpin when pinned, pin otherwise.
    m_button->setTooltip(zq::tr(pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), m_lang));
}

} // namespace zq::ui

#include "moc_kb_pin_button.cpp"
