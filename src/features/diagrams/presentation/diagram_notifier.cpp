/*
 * Holds the presentation state of the diagram tab and overlay. Every change goes through change,
 * which builds a new DiagramState with copyWith, and setState, which stores it and emits
 * stateChanged only when it differs. Overlay visibility and payload go through m_overlay, the
 * overlay style through m_style, and category and diagram loads and writes through m_categories,
 * each wired to this state by callbacks. Coroutines keep a QPointer to the notifier and stop after
 * an await once it is gone. A request counter lets newer searches and quick selections discard
 * older search results.
 */
#include "features/diagrams/presentation/diagram_notifier.h"

#include "core/constants/app_constants.h"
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

// Each helper reads and writes m_state only through the callbacks given here. The overlay's last
// callback answers whether a diagram is selected.
DiagramNotifier::DiagramNotifier(ProviderRegistry& registry, QObject* parent)
    : QObject(parent)
    , m_registry(registry)
    , m_overlay(registry, this, AppConstants::diagramKind, tag(),
          { [this] { return m_state.isOverlayVisible; },
              [this](bool visible) { change({ .isOverlayVisible = visible }); },
              [this] { return m_state.toOverlayPayload(); }, [this] { return m_state.selectedDiagram.has_value(); } })
    , m_style(registry, registry.get<TickClock>(), this, AppConstants::diagramKind, DiagramState::defaultStyle(), tag(),
          { [this] { return m_state.style(); },
              [this](const OverlayStyle& s) {
                  // A loaded style replaces all four style fields in one change, so stateChanged
                  // fires at most once for it.
                  change(
                      { .fontFamily = s.fontFamily, .fontSize = s.fontSize, .color = s.color, .opacity = s.opacity });
              },
              [this] { syncOverlay(); } })
    , m_categories(
          this, { tag(), QStringLiteral("_loadDiagrams"), true }, [this]() -> const DiagramState& { return m_state; },
          [this]() -> DiagramRepository& { return repository(); }, &DiagramRepository::getDiagramsForCategory,
          { // A failed read keeps the list shown but still ends the loading state.
              [this](std::optional<std::vector<db::DiagramCategory>> categories) {
                  change({ .categories = std::move(categories), .isLoading = false });
              },
              [this](std::vector<db::Diagram> diagrams) { change({ .diagrams = std::move(diagrams) }); },
              [this](qint64 categoryId) { return selectCategory(categoryId); },
              [this] {
                  // Clears the list and both selections at once. The flags are needed because
                  // Changes cannot unset a selection through a value.
                  change({ .diagrams = std::vector<db::Diagram> {},
                      .clearSelectedCategory = true,
                      .clearSelectedDiagram = true });
              },
              [this](qint64 categoryId) {
                  // For a category deletion, the selected diagram is released only when it belongs
                  // to that category; a selection from another category stays.
                  return releaseSelectedDiagram(
                      m_state.selectedDiagram && m_state.selectedDiagram->categoryId == categoryId,
                      QStringLiteral("deleteCategory"));
              } })
{
    // The first loads are deferred to the event loop with this object as context. They start after
    // construction finishes and are skipped if the notifier is destroyed first.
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
    // Equal states emit nothing, so listeners see one signal per real change.
    if (next == m_state)
        return;
    m_state = std::move(next);
    Q_EMIT stateChanged(m_state);
}

void DiagramNotifier::change(DiagramState::Changes changes) { setState(m_state.copyWith(std::move(changes))); }

QCoro::Task<> DiagramNotifier::loadCategories() { return m_categories.loadCategories(); }

QCoro::Task<> DiagramNotifier::loadDiagrams(qint64 categoryId) { return m_categories.loadItems(categoryId); }

QCoro::Task<> DiagramNotifier::selectCategory(qint64 categoryId)
{
    // Selecting the current category again neither clears the diagram selection nor reloads.
    if (m_state.selectedCategoryId == categoryId)
        co_return;
    // Switching category drops the selected diagram before the new list is loaded.
    change({ .selectedCategoryId = categoryId, .clearSelectedDiagram = true });
    auto load = m_categories.loadItems(categoryId);
    co_await std::move(load);
}

void DiagramNotifier::selectDiagram(db::Diagram diagram)
{
    change({ .selectedDiagram = std::move(diagram) });
    // The overlay is resynced after the state change so it can pick up the new payload.
    syncOverlay();
}

QCoro::Task<> DiagramNotifier::quickSelectDiagram(db::Diagram diagram)
{
    // Bumping the counter makes any search still in flight discard its results when it returns.
    ++m_searchRequest;
    change({ .selectedDiagram = std::move(diagram), .searchResults = std::vector<db::Diagram> {} });
    syncOverlay();
    // The overlay is opened only when hidden; an overlay already shown was resynced above.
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
    // A query shorter than two characters after trimming, such as " a ", clears the results
    // without querying the store.
    if (trimmed.size() < 2) {
        change({ .searchResults = std::vector<db::Diagram> {} });
        co_return;
    }
    QPointer<DiagramNotifier> self(this);
    auto read = guardedValue<std::vector<db::Diagram>>(
        tag(), QStringLiteral("searchDiagrams"), [this, trimmed] { return repository().searchDiagrams(trimmed); });
    auto results = co_await std::move(read);
    // Results are dropped when the notifier is gone, the read yielded nothing, or a later search
    // or selection bumped the counter. For example, typing "ab" then "abc" keeps only the results
    // for "abc", even if "ab" answers last.
    if (!self || !results || request != m_searchRequest)
        co_return;
    change({ .searchResults = std::move(*results) });
}

QCoro::Task<bool> DiagramNotifier::addCategory(QString name) { return m_categories.addCategory(std::move(name)); }

QCoro::Task<bool> DiagramNotifier::renameCategory(qint64 categoryId, QString name)
{
    return m_categories.renameCategory(categoryId, std::move(name));
}

QCoro::Task<> DiagramNotifier::deleteCategory(qint64 categoryId) { return m_categories.deleteCategory(categoryId); }

QCoro::Task<bool> DiagramNotifier::releaseSelectedDiagram(bool deleted, QString operation)
{
    // Having nothing to release counts as success, so the caller goes on.
    if (!deleted)
        co_return true;
    if (m_state.isOverlayVisible) {
        QPointer<DiagramNotifier> self(this);
        auto hidden = guardedCall(tag(), std::move(operation), [this] { return toggleOverlay(); });
        // If hiding the overlay fails, the selection is kept and false is returned, so the caller
        // stops.
        if (!co_await std::move(hidden) || !self)
            co_return false;
    }
    change({ .clearSelectedDiagram = true });
    co_return true;
}

QCoro::Task<bool> DiagramNotifier::addDiagram(
    QString title, QString fen, QString description, QString highlights, QString arrows, bool orientation)
{
    const std::optional<qint64> categoryId = m_state.selectedCategoryId;
    // Without a selected category nothing is written and false is returned.
    if (!categoryId)
        co_return false;
    // Writes the diagram, then reloads the diagrams of the category read above.
    auto written = m_categories.writeThenReload(
        QStringLiteral("addDiagram"),
        [&] { return repository().addDiagram(*categoryId, fen, title, description, highlights, arrows, orientation); },
        categoryId);
    co_return co_await std::move(written);
}

QCoro::Task<bool> DiagramNotifier::updateDiagram(db::Diagram diagram)
{
    QPointer<DiagramNotifier> self(this);
    auto written = m_categories.writeThenReload(
        QStringLiteral("updateDiagram"), [&] { return repository().updateDiagram(diagram); });
    if (!co_await std::move(written))
        co_return false;
    // The write has succeeded even if the notifier is gone, so true is returned without touching
    // state.
    if (!self)
        co_return true;
    if (m_state.selectedDiagram && m_state.selectedDiagram->id == diagram.id) {
        // The row as stored: from the fresh list when its category is on screen, else as the repository
        // wrote it, so the overlay never keeps showing the pre-edit position.
        db::Diagram stored = diagram;
        // This mirrors the store, which records a row with a built-in id as modified.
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
    // The order is: delete the row, release the selection if it was that row, then reload. Each
    // step runs only if the previous one succeeded and the notifier still exists.
    auto deleted = guardedCall(tag(), operation, [this, diagramId] { return repository().deleteDiagram(diagramId); });
    if (!co_await std::move(deleted) || !self)
        co_return;
    auto released
        = releaseSelectedDiagram(m_state.selectedDiagram && m_state.selectedDiagram->id == diagramId, operation);
    if (!co_await std::move(released) || !self)
        co_return;
    auto reload = m_categories.reloadSelectedItems();
    co_await std::move(reload);
}

QCoro::Task<int> DiagramNotifier::importFenBatch(std::vector<FenImportEntry> entries)
{
    const std::optional<qint64> categoryId = m_state.selectedCategoryId;
    if (!categoryId)
        co_return 0;
    QPointer<DiagramNotifier> self(this);
    // The size is taken before the entries are moved into the call, so a failure of the whole
    // batch can still give one outcome per entry.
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
    // The list is reloaded only when something was stored. For example, three entries with one
    // failure log one error, reload, and answer 2.
    if (count > 0 && self) {
        auto reload = m_categories.loadItems(*categoryId);
        co_await std::move(reload);
    }
    co_return count;
}

QCoro::Task<> DiagramNotifier::toggleOverlay() { return m_overlay.toggle(); }

void DiagramNotifier::syncOverlay() { m_overlay.resync(); }

void DiagramNotifier::markOverlayHidden() { m_overlay.markHidden(); }

} // namespace zq

#include "moc_diagram_notifier.cpp"
