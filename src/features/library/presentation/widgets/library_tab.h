#pragma once

#include "features/library/domain/library_mode.h"
#include "features/library/presentation/widgets/phrases_content.h"

#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

class QStackedWidget;

namespace zq {
class ProviderRegistry;
}

namespace zq::ui {

class HeaderModeLabel;
class MiniIconButton;

/// The Library tab: a header with the mode switch (phrases / diagrams) and the import and export buttons
/// of the exchange file, over the phrase view or the diagram view. Both views stay alive in a stack, so
/// each keeps its scroll and selection across a switch. Follows the interface language by rebuilding.
class LibraryTab final : public QWidget {
    Q_OBJECT
public:
    /// `diagramView` builds the diagrams mode's view in a language (none: an empty page).
    using ViewFactory = std::function<QWidget*(QString lang, QWidget* parent)>;
    /// `withPins`: the phrase rows pin to the favourites.
    LibraryTab(
        zq::ProviderRegistry& registry, ViewFactory diagramView, bool withPins = false, QWidget* parent = nullptr);

    HeaderModeLabel* phrasesLabel() const { return m_phrasesLabel; }
    HeaderModeLabel* diagramsLabel() const { return m_diagramsLabel; }
    MiniIconButton* importButton() const { return m_import; }
    MiniIconButton* exportButton() const { return m_export; }
    PhrasesContent* phrasesContent() const { return m_phrases; }
    QWidget* diagramView() const { return m_diagrams; }
    /// The view in front.
    QWidget* currentView() const;

private:
    void build();
    void onMode(zq::LibraryMode mode);

    zq::ProviderRegistry& m_registry;
    ViewFactory m_diagramView;
    const bool m_withPins;
    QString m_lang;
    QWidget* m_content = nullptr;
    HeaderModeLabel* m_phrasesLabel = nullptr;
    HeaderModeLabel* m_diagramsLabel = nullptr;
    MiniIconButton* m_import = nullptr;
    MiniIconButton* m_export = nullptr;
    QStackedWidget* m_views = nullptr;
    PhrasesContent* m_phrases = nullptr;
    QWidget* m_diagrams = nullptr;
};

} // namespace zq::ui
