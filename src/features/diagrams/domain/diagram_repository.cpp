/*
 * Adds a batch of imported positions one at a time through addDiagram, each with the default
 * description, annotations and orientation. The outcome list follows input order: an empty outcome
 * means stored, otherwise it holds the error text, and a failure does not stop the later entries.
 */
#include "features/diagrams/domain/diagram_repository.h"

#include "core/utils/log.h"

namespace zq {

QCoro::Task<std::vector<std::optional<QString>>> DiagramRepository::addDiagrams(
    qint64 categoryId, std::vector<FenImportEntry> entries)
{
    std::vector<std::optional<QString>> outcomes;
    outcomes.reserve(entries.size());
    for (const FenImportEntry& entry : entries) {
        std::optional<QString> failure;
        try {
            auto inserted = addDiagram(categoryId, entry.fen, entry.title);
            co_await std::move(inserted);
        } catch (...) {
            failure = currentExceptionText();
        }
        outcomes.push_back(std::move(failure));
    }
    co_return outcomes;
}

} // namespace zq
