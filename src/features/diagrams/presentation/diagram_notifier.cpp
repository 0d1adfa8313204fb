#include "features/diagrams/presentation/diagram_notifier.h"

#include "core/providers/provider_registry.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "features/common/guarded_call.h"
#include "features/diagrams/domain/diagram_repository.h"

#include <QPointer>
#include <QTimer>

#include <algorithm>
#include <exception>

namespace zq {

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
                  change(
                      { .fontFamily = s.fontFamily, .fontSize = s.fontSize, .color = s.color, .opacity = s.opacity });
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
    auto read = guardedValue<std::vector<db::DiagramCategory>>(
        tag(), QStringLiteral("_loadCategories"), [this] { return repository().getAllCategories(); });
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
    auto read = guardedValue<std::vector<db::Diagram>>(tag(), QStringLiteral("_loadDiagrams"),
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
    auto read = guardedValue<std::vector<db::Diagram>>(
        tag(), QStringLiteral("searchDiagrams"), [this, trimmed] { return repository().searchDiagrams(trimmed); });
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
            [&](const db::DiagramCategory& c) { return sameNameIgnoringCase(c.name, trimmed); }))
        co_return false;

    QPointer<DiagramNotifier> self(this);
    auto inserted = guardedValue<qint64>(
        tag(), QStringLiteral("addCategory"), [this, trimmed] { return repository().addCategory(trimmed); });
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
            [&](const db::DiagramCategory& c) { return c.id != categoryId && sameNameIgnoringCase(c.name, trimmed); }))
        co_return false;

    QPointer<DiagramNotifier> self(this);
    auto written = guardedCall(tag(), QStringLiteral("renameCategory"),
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
        = guardedCall(tag(), operation, [this, categoryId] { return repository().deleteCategory(categoryId); });
    if (!co_await std::move(deleted) || !self)
        co_return;

    if (m_state.selectedDiagram && m_state.selectedDiagram->categoryId == categoryId) {
        if (m_state.isOverlayVisible) {
            auto hidden = guardedCall(tag(), operation, [this] { return toggleOverlay(); });
            if (!co_await std::move(hidden) || !self)
                co_return;
        }
        change({ .clearSelectedDiagram = true });
    }
    if (m_state.selectedCategoryId == categoryId)
        change(
            { .diagrams = std::vector<db::Diagram> {}, .clearSelectedCategory = true, .clearSelectedDiagram = true });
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
    auto inserted = guardedCall(tag(), QStringLiteral("addDiagram"),
        [&] { return repository().addDiagram(*categoryId, fen, title, description, highlights, arrows, orientation); });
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
    auto written
        = guardedCall(tag(), QStringLiteral("updateDiagram"), [&] { return repository().updateDiagram(diagram); });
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
        const auto it = std::find_if(
            m_state.diagrams.begin(), m_state.diagrams.end(), [&](const db::Diagram& d) { return d.id == diagram.id; });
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
    auto deleted = guardedCall(tag(), operation, [this, diagramId] { return repository().deleteDiagram(diagramId); });
    if (!co_await std::move(deleted) || !self)
        co_return;

    if (m_state.selectedDiagram && m_state.selectedDiagram->id == diagramId) {
        if (m_state.isOverlayVisible) {
            auto hidden = guardedCall(tag(), operation, [this] { return toggleOverlay(); });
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
    const qsizetype total = static_cast<qsizetype>(entries.size());
    std::vector<std::optional<QString>> outcomes;
    try {
        auto inserted = repository().addDiagrams(*categoryId, std::move(entries));
        outcomes = co_await std::move(inserted);
    } catch (...) {
        // The batch as a whole failed: no entry was stored.
        outcomes.assign(static_cast<size_t>(total), currentExceptionText());
    }
    int count = 0;
    for (const auto& failure : outcomes) {
        if (failure)
            logOperationError(tag(), QStringLiteral("importFenBatch entry"), *failure);
        else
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

#include "moc_diagram_notifier.cpp"
