#pragma once

#include "features/favorites/domain/favorite_item.h"
#include "shared/widgets/delete_guard.h"

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;
class QLabel;
class QScrollArea;
class QStackedLayout;

namespace zq {
class FavoritesNotifier;
class ProviderRegistry;
}

namespace zq::ui {

class FavoriteChip;

/// The one-line strip (30 px) at the top of the Display tab: the favourites as chips in stored order, or,
/// with none, the upper-case title, a pin and the hint. Over the bar the mouse wheel scrolls the chips
/// sideways (wheel down to the right), clamped to the row. Rebuilds on a change of the favourites, the
/// language or the theme. An unpin removes its chip at once and the next one slides into its place, so
/// the chips and their close marks share one DeleteGuard: a double click on a close mark unpins one
/// favourite and neither unpins nor activates the chip that came under the pointer.
class FavoritesBar final : public QWidget {
    Q_OBJECT
public:
    static constexpr int barHeight = 30;

    /// `clock`: the delete guard's monotonic clock; empty: the steady clock.
    explicit FavoritesBar(zq::ProviderRegistry& registry, DeleteGuard::Clock clock = {}, QWidget* parent = nullptr);

    QList<FavoriteChip*> chips() const;
    const DeleteGuard& deleteGuard() const { return *m_deleteGuard; }
    QScrollArea* scrollArea() const { return m_scroll; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* hintLabel() const { return m_hint; }
    bool isShowingHint() const;

protected:
    bool event(QEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void rebuild();
    void applyTexts();
    void elideHint();
    /// Scrolls by the wheel's vertical delta; answers whether the row could take it.
    bool scrollBy(int delta);

    zq::ProviderRegistry& m_registry;
    zq::FavoritesNotifier& m_favorites;
    DeleteGuard* m_deleteGuard = nullptr;
    QString m_lang;
    bool m_dark = true;

    QStackedLayout* m_stack = nullptr;
    QWidget* m_emptyView = nullptr;
    QLabel* m_title = nullptr;
    QLabel* m_pin = nullptr;
    QLabel* m_hint = nullptr;
    QScrollArea* m_scroll = nullptr;
    QWidget* m_row = nullptr;
    QHBoxLayout* m_rowLayout = nullptr;
    QList<QPointer<FavoriteChip>> m_chips;
};

} // namespace zq::ui
