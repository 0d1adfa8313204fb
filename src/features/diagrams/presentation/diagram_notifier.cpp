#include "features/diagrams/presentation/diagram_notifier.h"

#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/diagrams/domain/diagram_repository.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace zq {

namespace {

    void logError(const QString& operation, const QString& error)
    {
        logLine(DiagramNotifier::tag() + QLatin1Char(' ') + operation + QStringLiteral(" error: ") + error);
    }

    bool sameName(const QString& a, const QString& b) { return a.toLower() == b.toLower(); }

    /// Awaits one repository call made by `call`; a failure is logged under `operation` and answers false.
    template <typename Call> QCoro::Task<bool> attempt(QString operation, Call call)
    {
        QString failure;
        try {
            auto written = call();
            co_await std::move(written);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (failure.isNull())
            co_return true;
        logError(operation, failure);
        co_return false;
    }

    /// Awaits one repository read (or insert) made by `call`; a failure is logged under `operation` and
    /// answers nothing.
    template <typename T, typename Call> QCoro::Task<std::optional<T>> attemptValue(QString operation, Call call)
    {
        std::optional<T> value;
        QString failure;
        try {
            auto read = call();
            value = co_await std::move(read);
        } catch (...) {
            failure = currentExceptionText();
        }
        if (!failure.isNull())
            logError(operation, failure);
        co_return value;
    }

} // namespace

DiagramNotifier::DiagramNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_overlay(registry, this, QStringLiteral("diagram"), tag(),
          { [this] { return m_state.isOverlayVisible; },
              [this](bool visible) { change({ .isOverlayVisible = visible }); },
              [this] { return m_state.toOverlayPayload(); }, [this] { return m_state.selectedDiagram.has_value(); } })
    , m_style(registry, registry.get<TickClock>(), this, QStringLiteral("diagram"), DiagramState::defaultStyle(), tag(),
          { [this] { return m_state.style(); },
              [this](const OverlayStyle& s) {
                  change({ .fontFamily = s.fontFamily, .fontSize = s.fontSize, .color = s.color, .opacity = s.opacity });
              },
              [this] { syncOverlay(); } })
{
    QTimer::singleShot(0, this, [this] {
        spawn(loadCategories(), tag(), QStringLiteral("_loadCategories"));
        m_style.startLoad();
    });
}

DiagramNotifier::~DiagramNotifier() = default;

std::unique_ptr<DiagramNotifier> DiagramNotifier::create(ProviderRegistry& registry)
{
    return std::make_unique<DiagramNotifier>(registry);
}

DiagramRepository& DiagramNotifier::repository() { return m_registry.get<DiagramRepository>(); }

void DiagramNotifier::setState(DiagramState next)
{
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void DiagramNotifier::change(DiagramState::Changes changes) { setState(m_state.copyWith(std::move(changes))); }

QCoro::Task<> DiagramNotifier::loadCategories()
{
    QPointer<DiagramNotifier> self(this);
    auto read = attemptValue<std::vector<db::DiagramCategory>>(
        QStringLiteral("_loadCategories"), [this] { return repository().getAllCategories(); });
    auto categories = co_await std::move(read);
    if (!self)
        co_return;
    // A failed read keeps the list shown but still ends the loading state.
    change({ .categories = categories, .isLoading = false });
    if (!categories || categories->empty() || m_state.selectedCategoryId)
        co_return;
    auto select = selectCategory(categories->front().id);
    co_await std::move(select);
}

QCoro::Task<> DiagramNotifier::loadDiagrams(qint64 categoryId)
{
    QPointer<DiagramNotifier> self(this);
    const quint64 request = ++m_loadRequest;
    m_latestLoad.insert(categoryId, request);
    auto read = attemptValue<std::vector<db::Diagram>>(QStringLiteral("_loadDiagrams"),
        [this, categoryId] { return repository().getDiagramsForCategory(categoryId); });
    auto diagrams = co_await std::move(read);
    if (!self || !diagrams)
        co_return;
    // A newer load of the category, or a selection that moved on, owns the list now.
    if (m_latestLoad.value(categoryId) != request || m_state.selectedCategoryId != categoryId)
        co_return;
    change({ .diagrams = std::move(*diagrams) });
}

QCoro::Task<> DiagramNotifier::selectCategory(qint64 categoryId)
{
    if (m_state.selectedCategoryId == categoryId)
        co_return;
    change({ .selectedCategoryId = categoryId, .clearSelectedDiagram = true });
    auto load = loadDiagrams(categoryId);
    co_await std::move(load);
}

void DiagramNotifier::selectDiagram(db::Diagram diagram)
{
    change({ .selectedDiagram = std::move(diagram) });
    syncOverlay();
}

QCoro::Task<> DiagramNotifier::quickSelectDiagram(db::Diagram diagram)
{
    ++m_searchRequest;
    change({ .selectedDiagram = std::move(diagram), .searchResults = std::vector<db::Diagram> {} });
    syncOverlay();
    if (m_state.isOverlayVisible)
        co_return;
    auto toggle = toggleOverlay();
    co_await std::move(toggle);
}

void DiagramNotifier::clearQuickSelection()
{
    ++m_searchRequest;
    change({ .searchResults = std::vector<db::Diagram> {}, .clearSelectedDiagram = true });
}

QCoro::Task<> DiagramNotifier::searchDiagrams(QString query)
{
    const quint64 request = ++m_searchRequest;
    const QString trimmed = query.trimmed();
    if (trimmed.size() < 2) {
        change({ .searchResults = std::vector<db::Diagram> {} });
        co_return;
    }
    QPointer<DiagramNotifier> self(this);
    auto read = attemptValue<std::vector<db::Diagram>>(
        QStringLiteral("searchDiagrams"), [this, trimmed] { return repository().searchDiagrams(trimmed); });
    auto results = co_await std::move(read);
    if (!self || !results || request != m_searchRequest)
        co_return;
    change({ .searchResults = std::move(*results) });
}

QCoro::Task<bool> DiagramNotifier::addCategory(QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    if (std::any_of(m_state.categories.begin(), m_state.categories.end(),
            [&](const db::DiagramCategory& c) { return sameName(c.name, trimmed); }))
        co_return false;

    QPointer<DiagramNotifier> self(this);
    auto inserted = attemptValue<qint64>(
        QStringLiteral("addCategory"), [this, trimmed] { return repository().addCategory(trimmed); });
    const std::optional<qint64> newId = co_await std::move(inserted);
    if (!newId)
        co_return false;
    if (!self)
        co_return true;
    auto reload = loadCategories();
    co_await std::move(reload);
    if (!self)
        co_return true;
    auto select = selectCategory(*newId);
    co_await std::move(select);
    co_return true;
}

QCoro::Task<bool> DiagramNotifier::renameCategory(qint64 categoryId, QString name)
{
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty())
        co_return false;
    if (std::any_of(m_state.categories.begin(), m_state.categories.end(),
            [&](const db::DiagramCategory& c) { return c.id != categoryId && sameName(c.name, trimmed); }))
        co_return false;

    QPointer<DiagramNotifier> self(this);
    auto written = attempt(QStringLiteral("renameCategory"),
        [this, categoryId, trimmed] { return repository().renameCategory(categoryId, trimmed); });
    const bool stored = co_await std::move(written);
    if (!stored)
        co_return false;
    if (!self)
        co_return true;
    auto reload = loadCategories();
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<> DiagramNotifier::deleteCategory(qint64 categoryId)
{
    const QString operation = QStringLiteral("deleteCategory");
    QPointer<DiagramNotifier> self(this);
    auto deleted
        = attempt(operation, [this, categoryId] { return repository().deleteCategory(categoryId); });
    if (!co_await std::move(deleted) || !self)
        co_return;

    if (m_state.selectedDiagram && m_state.selectedDiagram->categoryId == categoryId) {
        if (m_state.isOverlayVisible) {
            auto hidden = attempt(operation, [this] { return toggleOverlay(); });
            if (!co_await std::move(hidden) || !self)
                co_return;
        }
        change({ .clearSelectedDiagram = true });
    }
    if (m_state.selectedCategoryId == categoryId)
        change({ .diagrams = std::vector<db::Diagram> {}, .clearSelectedCategory = true, .clearSelectedDiagram = true });
    auto reload = loadCategories();
    co_await std::move(reload);
}

QCoro::Task<bool> DiagramNotifier::addDiagram(
    QString title, QString fen, QString description, QString highlights, QString arrows, bool orientation)
{
    const std::optional<qint64> categoryId = m_state.selectedCategoryId;
    if (!categoryId)
        co_return false;
    QPointer<DiagramNotifier> self(this);
    auto inserted = attempt(QStringLiteral("addDiagram"), [&] {
        return repository().addDiagram(*categoryId, fen, title, description, highlights, arrows, orientation);
    });
    if (!co_await std::move(inserted))
        co_return false;
    if (!self)
        co_return true;
    auto reload = loadDiagrams(*categoryId);
    co_await std::move(reload);
    co_return true;
}

QCoro::Task<bool> DiagramNotifier::updateDiagram(db::Diagram diagram)
{
    QPointer<DiagramNotifier> self(this);
    auto written = attempt(QStringLiteral("updateDiagram"), [&] { return repository().updateDiagram(diagram); });
    if (!co_await std::move(written))
        co_return false;
    if (!self)
        co_return true;
    if (const auto selected = m_state.selectedCategoryId) {
        auto reload = loadDiagrams(*selected);
        co_await std::move(reload);
        if (!self)
            co_return true;
    }
    if (m_state.selectedDiagram && m_state.selectedDiagram->id == diagram.id) {
        // The row as stored: from the fresh list when its category is on screen, else as the repository
        // wrote it, so the overlay never keeps showing the pre-edit position.
        db::Diagram stored = diagram;
        if (stored.builtinId)
            stored.isModified = true;
        const auto it = std::find_if(m_state.diagrams.begin(), m_state.diagrams.end(),
            [&](const db::Diagram& d) { return d.id == diagram.id; });
        if (it != m_state.diagrams.end())
            stored = *it;
        change({ .selectedDiagram = std::move(stored) });
        syncOverlay();
    }
    co_return true;
}

QCoro::Task<> DiagramNotifier::deleteDiagram(qint64 diagramId)
{
    const QString operation = QStringLiteral("deleteDiagram");
    QPointer<DiagramNotifier> self(this);
    auto deleted = attempt(operation, [this, diagramId] { return repository().deleteDiagram(diagramId); });
    if (!co_await std::move(deleted) || !self)
        co_return;

    if (m_state.selectedDiagram && m_state.selectedDiagram->id == diagramId) {
        if (m_state.isOverlayVisible) {
            auto hidden = attempt(operation, [this] { return toggleOverlay(); });
            if (!co_await std::move(hidden) || !self)
                co_return;
        }
        change({ .clearSelectedDiagram = true });
    }
    if (const auto selected = m_state.selectedCategoryId) {
        auto reload = loadDiagrams(*selected);
        co_await std::move(reload);
    }
}

QCoro::Task<int> DiagramNotifier::importFenBatch(std::vector<FenImportEntry> entries)
{
    const std::optional<qint64> categoryId = m_state.selectedCategoryId;
    if (!categoryId)
        co_return 0;
    QPointer<DiagramNotifier> self(this);
    int count = 0;
    for (const FenImportEntry& entry : entries) {
        // Disposal takes the repository with it: the entries not yet stored are dropped.
        if (!self)
            co_return count;
        auto inserted = attempt(QStringLiteral("importFenBatch entry"),
            [&] { return repository().addDiagram(*categoryId, entry.fen, entry.title); });
        if (co_await std::move(inserted))
            ++count;
    }
    if (count > 0 && self) {
        auto reload = loadDiagrams(*categoryId);
        co_await std::move(reload);
    }
    co_return count;
}

QCoro::Task<> DiagramNotifier::toggleOverlay() { return m_overlay.toggle(); }

void DiagramNotifier::syncOverlay() { m_overlay.resync(); }

void DiagramNotifier::markOverlayHidden() { m_overlay.markHidden(); }

} // namespace zq
