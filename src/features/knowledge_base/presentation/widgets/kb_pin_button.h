#pragma once

#include "features/favorites/domain/favorite_kind.h"

#include <QString>
#include <QWidget>

namespace zq {
class ProviderRegistry;
}

namespace zq::ui {

class DeleteGuard;
class MiniIconButton;

/// The pin toggle of one knowledge-base item; its icon follows the favourites list wherever it changes.
class KbPinButton final : public QWidget {
    Q_OBJECT

public:
    explicit KbPinButton(zq::ProviderRegistry& registry, QWidget* parent = nullptr);

    void setItem(FavoriteKind kind, const QString& refKey, const QString& labelSource, const QString& lang);
    bool isPinned() const;
    MiniIconButton* button() const { return m_button; }

private:
    void refresh();

    zq::ProviderRegistry& m_registry;
    MiniIconButton* m_button = nullptr;
    DeleteGuard* m_guard = nullptr;
    FavoriteKind m_kind = FavoriteKind::player;
    QString m_refKey;
    QString m_label;
    QString m_lang;
};

} // namespace zq::ui
