#pragma once

#include "core/constants/log_tags.h"
#include "features/common/category_library.h"
#include "features/common/overlay_control.h"
#include "features/common/overlay_feature.h"
#include "features/common/style_control.h"
#include "features/diagrams/domain/diagram_state.h"
#include "features/diagrams/domain/fen_import_result.h"

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <memory>
#include <vector>

namespace zq {

class DiagramRepository;
class ProviderRegistry;

/// The diagram library: owns the DiagramState, carries out every change of the library through the
/// DiagramRepository (read from the registry at each use), keeps the Display tab's title search, and shows,
/// hides and feeds the "diagram" overlay. The overlay's style (target "diagram") is only loaded, never saved.
/// Store errors are caught where they happen and logged "[DiagramNotifier] <operation> error: <error>";
/// operations answering a bool answer false on a refusal and on an error alike. Main thread only.
class DiagramNotifier final : public QObject, public OverlayFeature {
    Q_OBJECT
public:
    /// Starts the first category load and the style load on the next turn of the event loop.
    explicit DiagramNotifier(ProviderRegistry& registry, QObject* parent = nullptr);
    ~DiagramNotifier() override;

    static std::unique_ptr<DiagramNotifier> create(ProviderRegistry& registry);

    const DiagramState& state() const { return m_state; }

    /// Reloads the categories and ends the loading state (also on an error); selects the first category
    /// when none is selected. A selected category the reload no longer finds stays selected. Never fails.
    QCoro::Task<> loadCategories();
    /// Loads that category's diagrams; the list is applied only while the category is still selected and
    /// no newer load for it started. An error keeps the list.
    QCoro::Task<> loadDiagrams(qint64 categoryId);

    /// Selecting the selected category does nothing; another one clears the selected diagram (the overlay
    /// keeps its picture) and loads its diagrams.
    QCoro::Task<> selectCategory(qint64 categoryId);
    /// The diagram becomes the overlay's and is sent.
    void selectDiagram(db::Diagram diagram);
    /// As selectDiagram, and clears the search results; a hidden overlay is then shown. Toggle errors pass on.
    QCoro::Task<> quickSelectDiagram(db::Diagram diagram);
    /// Clears the selected diagram and the search results; the overlay is not touched.
    void clearQuickSelection();
    /// Title search of the trimmed query into the results; under 2 characters the results are emptied
    /// without a query. Only the answer to the latest request (searching, clearing or picking) is applied.
    QCoro::Task<> searchDiagrams(QString query);

    /// Adds the trimmed name (refused when empty or taken, ignoring case), reloads and selects it.
    QCoro::Task<bool> addCategory(QString name);
    /// Renames to the trimmed name; refused when empty or another category's name, ignoring case.
    QCoro::Task<bool> renameCategory(qint64 categoryId, QString name);
    /// Deletes the category with its diagrams. A shown overlay of one of its diagrams is hidden first; the
    /// selection is cleared when it was the deleted one, then the reload selects the first category left.
    QCoro::Task<> deleteCategory(qint64 categoryId);
    /// Adds a diagram at the end of the selected category (false without one) and reloads its list; the new
    /// diagram is not selected.
    QCoro::Task<bool> addDiagram(
        QString title, QString fen, QString description, QString highlights, QString arrows, bool orientation);
    /// Stores the edited row, reloads the selected category; when it is the selected diagram, the stored
    /// row becomes the selection and is sent.
    QCoro::Task<bool> updateDiagram(db::Diagram diagram);
    /// Deletes the diagram; a shown overlay of it is hidden first and the selection cleared.
    QCoro::Task<> deleteDiagram(qint64 diagramId);
    /// Adds each entry at the end of the selected category (empty description, no annotations, white at
    /// the bottom); a failing entry is logged and skipped. Answers how many were stored (0 without a
    /// selected category); reloads the list once when any was.
    QCoro::Task<int> importFenBatch(std::vector<FenImportEntry> entries);

    /// Shows the overlay only while a diagram is selected; hides it whatever the selection.
    bool isOverlayVisible() const override { return m_state.isOverlayVisible; }
    QCoro::Task<> toggleOverlay() override;
    bool isOverlayCallHeld() const override { return m_overlay.isCallHeld(); }
    bool isOverlayToggling() const override { return m_overlay.isToggling(); }
    /// Sends the payload without waiting while a diagram is selected.
    void syncOverlay();
    void resyncOverlay() override { syncOverlay(); }
    void markOverlayHidden() override;

    static QString tag() { return LogTag::diagramNotifier; }

Q_SIGNALS:
    void stateChanged(const zq::DiagramState& state);

private:
    void setState(DiagramState next);
    void change(DiagramState::Changes changes);
    DiagramRepository& repository();
    /// When `deleted`, hides a shown overlay (the failure logged under `operation`) and clears the selected
    /// diagram; false when the overlay could not be hidden or the notifier went away meanwhile.
    QCoro::Task<bool> releaseSelectedDiagram(bool deleted, QString operation);

    ProviderRegistry& m_registry;
    DiagramState m_state;
    OverlayControl m_overlay;
    StyleControl m_style;
    CategoryLibrary<DiagramState, DiagramRepository, db::Diagram> m_categories;
    // Requests of the title search; only the latest may fill the results.
    quint64 m_searchRequest = 0;
};

} // namespace zq
