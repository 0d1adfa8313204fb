#pragma once

#include "features/knowledge_base/domain/kb_state.h"
#include "features/knowledge_base/domain/player_fields.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <optional>

namespace zq {

class KnowledgeBaseRepository;
class ProviderRegistry;

/// Owns the knowledge base's KbState: the search, the selected player or tournament with its text in the
/// interface language, the totals, the article link and the tournament navigation. Reaches the store only
/// through the KnowledgeBaseRepository; every selection and language change resends the "base" overlay.
/// No operation passes an error on: each logs "[KnowledgeBaseNotifier] <operation> error: <error>" and
/// keeps the state it had reached. Main thread only.
class KnowledgeBaseNotifier final : public QObject {
    Q_OBJECT
public:
    /// Follows the interface language and starts the first totals load without waiting.
    explicit KnowledgeBaseNotifier(ProviderRegistry& registry, QObject* parent = nullptr);
    ~KnowledgeBaseNotifier() override;

    static std::unique_ptr<KnowledgeBaseNotifier> create(ProviderRegistry& registry);

    const KbState& state() const { return m_state; }

    /// Reads both totals again and ends the loading state (also after a failure).
    QCoro::Task<> loadInitial();
    /// Clears the selection at once; a trimmed text of two or more characters searches both tables, and a
    /// result that a later search overtook is dropped.
    QCoro::Task<> search(QString text);
    /// An id that names no player changes nothing. `fromTournamentId` is the way back to a tournament.
    QCoro::Task<> selectPlayer(QString playerId, std::optional<QString> fromTournamentId = std::nullopt);
    QCoro::Task<> selectTournament(QString tournamentId);
    QCoro::Task<> navigateToNextTournament();
    QCoro::Task<> navigateToPreviousTournament();
    /// Clears the selection and the navigation; the search and the overlay's last card stay.
    void clearSelection();
    /// True once the player is stored (then it is counted and selected); false when the write failed.
    QCoro::Task<bool> addPlayer(PlayerFields fields);
    /// True once the edit is stored (then the player is selected again with its way back kept).
    QCoro::Task<bool> updatePlayer(QString playerId, PlayerFields fields);

    /// The article address for an entity's JSON titles text in `lang`: the language's title, else the
    /// English one, else the first non-empty one; else the address of `name`; none when that is empty too.
    static std::optional<QString> buildEntityWikipediaUrl(
        const std::optional<QString>& titles, const QString& name, const QString& lang);
    /// The address from the titles text alone; none when it has no usable title. A text that does not decode
    /// is logged "[KnowledgeBase] Wikipedia URL parse error: …".
    static std::optional<QString> decodeWikipediaUrl(const std::optional<QString>& titles, const QString& lang);
    /// "https://<lang>.<host>/wiki/<title>", blanks as "_", the rest percent-encoded as a URI component.
    static QString articleAddress(const QString& title, const QString& lang);

Q_SIGNALS:
    void stateChanged(const zq::KbState& state);

private:
    void setState(KbState next);
    KnowledgeBaseRepository& repository();
    QString currentLang() const;
    void syncOverlay();
    QCoro::Task<> navigate(bool next);
    QCoro::Task<> onLanguageChanged(QString lang);

    ProviderRegistry& m_registry;
    KbState m_state;
    QString m_lang;
};

} // namespace zq
