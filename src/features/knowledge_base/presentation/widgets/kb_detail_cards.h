#pragma once

#include "core/database/tables/player_translations_table.h"
#include "core/database/tables/players_table.h"
#include "core/database/tables/tournament_translations_table.h"
#include "core/database/tables/tournaments_table.h"

#include <QScrollArea>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace zq {
class ProviderRegistry;
}

namespace zq::ui {

/// What the player card shows; the tab builds it from the knowledge-base state on every change.
struct KbPlayerCardData {
    db::Player player {};
    std::optional<db::PlayerTranslation> translation {};
    /// The stored titles split at ",", trimmed, empty pieces dropped.
    QStringList titles {};
    QString lang {};
    std::optional<QString> wikipediaUrl {};
    bool overlayVisible = false;
};

/// The player card's actions; an empty `backToTournament` means there is no tournament to return to.
struct KbPlayerCardActions {
    std::function<void()> back {};
    std::function<void()> edit {};
    std::function<void()> toggleOverlay {};
    std::function<void()> backToTournament {};
};

/// One player of the knowledge base in place of the search view. Keeps no state of its own: `setCard`
/// redraws it in place from the data it is given.
class KbPlayerDetail final : public QScrollArea {
public:
    explicit KbPlayerDetail(zq::ProviderRegistry& registry, QWidget* parent = nullptr);
    ~KbPlayerDetail() override;

    void setCard(const KbPlayerCardData& data, KbPlayerCardActions actions);

    struct Impl;

private:
    Impl* d;
};

struct KbTournamentCardData {
    db::Tournament tournament {};
    std::optional<db::TournamentTranslation> translation {};
    QString lang {};
    std::optional<QString> wikipediaUrl {};
    bool canNavigatePrev = false;
    bool canNavigateNext = false;
    bool overlayVisible = false;
};

/// An empty `openWinner` / `openRunnerUp` means that name cannot be opened.
struct KbTournamentCardActions {
    std::function<void()> back {};
    std::function<void()> previous {};
    std::function<void()> next {};
    std::function<void()> toggleOverlay {};
    std::function<void()> openWinner {};
    std::function<void()> openRunnerUp {};
};

/// One tournament of the knowledge base in place of the search view; redrawn in place by `setCard`.
class KbTournamentDetail final : public QScrollArea {
public:
    explicit KbTournamentDetail(zq::ProviderRegistry& registry, QWidget* parent = nullptr);
    ~KbTournamentDetail() override;

    void setCard(const KbTournamentCardData& data, KbTournamentCardActions actions);

    struct Impl;

private:
    Impl* d;
};

} // namespace zq::ui
