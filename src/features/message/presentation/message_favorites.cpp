/*
 * Turns a message or phrase favourite into a show or hide of the message overlay. Both entry
 * points end in toggleMessageText, which hides the overlay when it already shows the requested
 * text and otherwise loads that text. The phrase path first reads the phrase from the database and
 * checks that the notifier still exists after that wait.
 */
#include "features/message/presentation/message_favorites.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "features/message/presentation/message_notifier.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace zq {

namespace {

    QCoro::Task<> toggleMessageText(QPointer<MessageNotifier> message, QString text)
    {
        // Only an exact match with the visible text hides; a hidden overlay, or any other text,
        // loads the text instead.
        if (message->state().isOverlayVisible && message->state().text == text) {
            auto hide = message->toggleOverlay();
            co_await std::move(hide);
        } else {
            auto show = message->loadPhrase(std::move(text));
            co_await std::move(show);
        }
    }

} // namespace

QCoro::Task<> activateMessageFavorite(ProviderRegistry& registry, FavoriteItem item)
{
    auto step = toggleMessageText(&registry.get<MessageNotifier>(), std::move(item.refKey));
    co_await std::move(step);
}

QCoro::Task<> activatePhraseFavorite(ProviderRegistry& registry, FavoriteItem item)
{
    QPointer<MessageNotifier> message(&registry.get<MessageNotifier>());
    auto read = registry.get<db::AppDatabase>().run(
        [id = item.rowId()](db::AppDatabase& d) { return d.phraseDao.getPhraseById(id); });
    const std::optional<db::Phrase> phrase = co_await std::move(read);
    // The notifier may be destroyed during the database read; the QPointer is then null and
    // nothing more happens.
    if (!message)
        co_return;
    // A phrase that no longer exists (nullopt) falls back to the favourite's label.
    auto step = toggleMessageText(message, phrase ? phrase->content : item.label);
    co_await std::move(step);
}

} // namespace zq
