/*
 * Hides or shows a diagram favourite. If the visible overlay already shows that diagram, it is
 * hidden; otherwise the row is read on the database worker and quick-selected.
 */
#include "features/diagrams/presentation/diagram_favorites.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "features/diagrams/presentation/diagram_notifier.h"

#include <QPointer>

#include <qcoro/qcorofuture.h>

namespace zq {

QCoro::Task<> activateDiagramFavorite(ProviderRegistry& registry, FavoriteItem item)
{
    const qint64 id = item.rowId();
    // A guarded pointer is used because the notifier may be destroyed while the read is awaited;
    // it is checked below before use.
    QPointer<DiagramNotifier> diagrams(&registry.get<DiagramNotifier>());
    const DiagramState& shown = diagrams->state();
    if (shown.isOverlayVisible && shown.selectedDiagram && shown.selectedDiagram->id == id) {
        auto hide = diagrams->toggleOverlay();
        co_await std::move(hide);
        co_return;
    }
    auto read
        = registry.get<db::AppDatabase>().run([id](db::AppDatabase& d) { return d.diagramDao.getDiagramById(id); });
    std::optional<db::Diagram> diagram = co_await std::move(read);
    if (!diagrams || !diagram)
        co_return;
    auto show = diagrams->quickSelectDiagram(std::move(*diagram));
    co_await std::move(show);
}

} // namespace zq
