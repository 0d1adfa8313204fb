#include "features/library/presentation/library_notifier.h"

#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/library/domain/library_repository.h"

#include <QPointer>
#include <QPromise>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace zq {

namespace {
    const QString kTag = QStringLiteral("[LibraryNotifier]");

    void logError(const QString& operation, const QString& error)
    {
        logLine(kTag + QLatin1Char(' ') + operation + QStringLiteral(" error: ") + error);
    }

    bool sameName(const QString& a, const QString& b) { return a.toLower() == b.toLower(); }
}

LibraryNotifier::LibraryNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
{
    build();
}

LibraryNotifier::~LibraryNotifier() = default;

std::unique_ptr<LibraryNotifier> LibraryNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<LibraryNotifier>(registry);
}

void LibraryNotifier::build()
{
    m_state = LibraryState {};
    auto done = std::make_shared<QPromise<void>>();
    done->start();
    m_initialLoad = done->future();
    spawn(finishInitialLoad(loadCategories(), std::move(done)), kTag, QStringLiteral("_loadCategories"));
}

QCoro::Task<> LibraryNotifier::finishInitialLoad(QCoro::Task<> load, std::shared_ptr<QPromise<void>> done)
{
    // Static: the notifier may be gone when the load ends, and waiting callers must still be released.
    try {
        co_await std::move(load);
    } catch (...) {
        done->finish();
        throw;
    }
    done->finish();
}

LibraryRepository& LibraryNotifier::repository() { return m_registry.get<LibraryRepository>(); }

void LibraryNotifier::setState(LibraryState next)
{
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

QCoro::Task<> LibraryNotifier::loadCategories()
{
    QPointer<LibraryNotifier> self(this);
    std::vector<db::Category> categories;
    QString failure;
    try {
        auto read = repository().getAllCategories();
        categories = co_await std::move(read);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull())
        logError(QStringLiteral("_loadCategories"), failure);
    if (!self)
        co_return;
    if (!failure.isNull())
        setState(m_state.copyWith(std::nullopt, {}, std::nullopt, false));
    else
        setState(m_state.copyWith(std::move(categories), {}, std::nullopt, false));
}

QCoro::Task<> LibraryNotifier::loadPhrases(qint64 categoryId)
{
    QPointer<LibraryNotifier> self(this);
    const quint64 request = ++m_phraseRequest;
    std::vector<db::Phrase> phrases;
    QString failure;
    try {
        auto read = repository().getPhrasesForCategory(categoryId);
        phrases = co_await std::move(read);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logError(QStringLiteral("_loadPhrases"), failure);
        co_return;
    }
    if (!self)
        co_return;
    // A newer request, or a selection that moved on, owns the list now.
    if (request != m_phraseRequest || m_state.selectedCategoryId != categoryId)
        co_return;
    setState(m_state.copyWith(std::nullopt, {}, std::move(phrases)));
}

void LibraryNotifier::selectCategory(std::optional<qint64> categoryId)
{
    setState(m_state.copyWith(std::nullopt, [categoryId] { return categoryId; }, std::vector<db::Phrase> {}));
    if (categoryId)
        spawn(loadPhrases(*categoryId), kTag, QStringLiteral("_loadPhrases"));
}

QCoro::Task<bool> LibraryNotifier::addCategory(QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    if (std::any_of(m_state.categories.begin(), m_state.categories.end(),
            [&](const db::Category& c) { return sameName(c.name, trimmed); }))
        co_return false;

    QPointer<LibraryNotifier> self(this);
    qint64 newId = 0;
    QString failure;
    try {
        auto inserted = repository().addCategory(trimmed);
        newId = co_await std::move(inserted);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logError(QStringLiteral("addCategory"), failure);
        co_return false;
    }
    if (!self)
        co_return true;
    co_await loadCategories();
    if (!self)
        co_return true;
    selectCategory(newId);
    co_return true;
}

QCoro::Task<bool> LibraryNotifier::renameCategory(qint64 categoryId, QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    if (std::any_of(m_state.categories.begin(), m_state.categories.end(),
            [&](const db::Category& c) { return c.id != categoryId && sameName(c.name, trimmed); }))
        co_return false;

    QPointer<LibraryNotifier> self(this);
    QString failure;
    try {
        auto written = repository().renameCategory(categoryId, trimmed);
        co_await std::move(written);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logError(QStringLiteral("renameCategory"), failure);
        co_return false;
    }
    if (!self)
        co_return true;
    co_await loadCategories();
    co_return true;
}

QCoro::Task<> LibraryNotifier::deleteCategory(qint64 categoryId)
{
    QPointer<LibraryNotifier> self(this);
    QString failure;
    try {
        auto deleted = repository().deleteCategory(categoryId);
        co_await std::move(deleted);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logError(QStringLiteral("deleteCategory"), failure);
        co_return;
    }
    if (!self)
        co_return;
    if (m_state.selectedCategoryId == categoryId)
        setState(m_state.copyWith(std::nullopt, [] { return std::optional<qint64> {}; }, std::vector<db::Phrase> {}));
    co_await loadCategories();
}

QCoro::Task<bool> LibraryNotifier::addPhrase(QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty() || !m_state.selectedCategoryId)
        co_return false;

    QPointer<LibraryNotifier> self(this);
    QString failure;
    try {
        auto inserted = repository().addPhrase(*m_state.selectedCategoryId, trimmed);
        co_await std::move(inserted);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logError(QStringLiteral("addPhrase"), failure);
        co_return false;
    }
    if (!self)
        co_return true;
    // The selection may have moved during the insert: the list shown is the one selected now.
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
    co_return true;
}

QCoro::Task<bool> LibraryNotifier::updatePhrase(qint64 phraseId, QString text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        co_return false;

    QPointer<LibraryNotifier> self(this);
    QString failure;
    try {
        auto written = repository().updatePhraseContent(phraseId, trimmed);
        co_await std::move(written);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logError(QStringLiteral("updatePhrase"), failure);
        co_return false;
    }
    if (!self)
        co_return true;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
    co_return true;
}

QCoro::Task<> LibraryNotifier::deletePhrase(qint64 phraseId)
{
    QPointer<LibraryNotifier> self(this);
    QString failure;
    try {
        auto deleted = repository().deletePhrase(phraseId);
        co_await std::move(deleted);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!failure.isNull()) {
        logError(QStringLiteral("deletePhrase"), failure);
        co_return;
    }
    if (!self)
        co_return;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
}

QCoro::Task<> LibraryNotifier::reorderPhrase(int oldIndex, int newIndex)
{
    const int count = static_cast<int>(m_state.phrases.size());
    if (oldIndex == newIndex || oldIndex < 0 || newIndex < 0 || oldIndex >= count || newIndex >= count)
        co_return;

    auto phrases = m_state.phrases;
    db::Phrase moved = phrases[static_cast<size_t>(oldIndex)];
    phrases.erase(phrases.begin() + oldIndex);
    phrases.insert(phrases.begin() + newIndex, std::move(moved));
    std::vector<qint64> ids;
    ids.reserve(phrases.size());
    for (const auto& p : phrases)
        ids.push_back(p.id);
    setState(m_state.copyWith(std::nullopt, {}, std::move(phrases)));

    QPointer<LibraryNotifier> self(this);
    QString failure;
    try {
        auto written = repository().reorderPhrases(std::move(ids));
        co_await std::move(written);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (failure.isNull())
        co_return;
    logError(QStringLiteral("reorderPhrase"), failure);
    if (!self)
        co_return;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
}

QCoro::Task<> LibraryNotifier::refreshAfterImport()
{
    QPointer<LibraryNotifier> self(this);
    co_await loadCategories();
    if (!self)
        co_return;
    if (const auto selected = m_state.selectedCategoryId)
        co_await loadPhrases(*selected);
}

} // namespace zq
