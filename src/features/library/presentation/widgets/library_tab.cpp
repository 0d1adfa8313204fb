/*
 * Builds the Library tab's widgets and keeps them in step with two notifiers. A language change
 * deletes the whole content and builds it again, while a mode change only flips the header labels
 * and the stack's front page. build() reads the current mode itself and ends with onMode, so a
 * rebuilt tab still shows the same mode. The import and export buttons start the transfer
 * coroutines detached through spawn, passing the tab and its current language.
 */
#include "features/library/presentation/widgets/library_tab.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/utils/spawn.h"
#include "features/library/presentation/library_mode_notifier.h"
#include "features/library/presentation/library_transfer_actions.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/header_mode_label.h"
#include "shared/widgets/mini_icon_button.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace zq::ui {

LibraryTab::LibraryTab(zq::ProviderRegistry& registry, ViewFactory diagramView, bool withPins, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_diagramView(std::move(diagramView))
    , m_withPins(withPins)
{
    setObjectName(QStringLiteral("libraryTab"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    auto& language = m_registry.get<AppLanguageNotifier>();
    // The language is set before the first build so that the first build already uses it.
    m_lang = language.state();
    build();
    connect(&language, &AppLanguageNotifier::stateChanged, this, [this](const QString& code) {
        // A repeated signal for the same language is ignored, because a rebuild throws away both
        // views and their scroll positions.
        if (code == m_lang)
            return;
        m_lang = code;
        build();
    });
    // Connected only after build(), since onMode uses the labels and the stack that build()
    // creates.
    connect(&m_registry.get<LibraryModeNotifier>(), &LibraryModeNotifier::stateChanged, this, &LibraryTab::onMode);
}

void LibraryTab::build()
{
    // Deleting the old content also deletes its children, the old views among them; every member
    // pointer is reassigned below.
    if (m_content)
        delete m_content;
    m_content = new QWidget;
    layout()->addWidget(m_content);
    auto* column = new QVBoxLayout(m_content);
    column->setContentsMargins(16, 12, 16, 12);
    column->setSpacing(10);

    auto& modes = m_registry.get<LibraryModeNotifier>();
    const LibraryMode mode = modes.state();
    auto* header = new QHBoxLayout;
    header->setSpacing(6);
    // The label callbacks capture the notifier rather than the tab.
    LibraryModeNotifier* notifier = &modes;
    m_phrasesLabel = new HeaderModeLabel(zq::tr(QStringLiteral("phrases"), m_lang), mode == LibraryMode::phrases,
        [notifier] { notifier->setMode(LibraryMode::phrases); });
    m_phrasesLabel->setObjectName(QStringLiteral("phrasesModeLabel"));
    auto* slash = new QLabel(QStringLiteral("/"));
    slash->setTextFormat(Qt::PlainText);
    slash->setStyleSheet(QStringLiteral("color: %1;").arg(ZelqorinTheme::currentColors().muted.name()));
    m_diagramsLabel = new HeaderModeLabel(zq::tr(QStringLiteral("diagrams"), m_lang), mode != LibraryMode::phrases,
        [notifier] { notifier->setMode(LibraryMode::diagrams); });
    m_diagramsLabel->setObjectName(QStringLiteral("diagramsModeLabel"));
    header->addWidget(m_phrasesLabel);
    header->addWidget(slash);
    header->addWidget(m_diagramsLabel);
    header->addStretch(1);

    // A click that arrives after the tab is destroyed finds the QPointer null and starts nothing.
    QPointer<LibraryTab> self(this);
    zq::ProviderRegistry* registry = &m_registry;
    m_import = new MiniIconButton(
        MaterialIcons::fileDownload,
        [self, registry] {
            // The language is read at click time and passed by value into the coroutine.
            if (self)
                zq::spawn(LibraryTransferActions::importLibrary(self, *registry, self->m_lang), LogTag::library,
                    QStringLiteral("import"));
        },
        28, 16, zq::tr(QStringLiteral("library_import"), m_lang));
    m_import->setObjectName(QStringLiteral("libraryImportButton"));
    m_export = new MiniIconButton(
        MaterialIcons::fileUpload,
        [self, registry] {
            if (self)
                zq::spawn(LibraryTransferActions::exportLibrary(self, *registry, self->m_lang), LogTag::library,
                    QStringLiteral("export"));
        },
        28, 16, zq::tr(QStringLiteral("library_export"), m_lang));
    m_export->setObjectName(QStringLiteral("libraryExportButton"));
    header->addWidget(m_import);
    header->addWidget(m_export);
    column->addLayout(header);

    m_views = new QStackedWidget;
    // Without withPins the phrase rows get a default FavoritePins.
    m_phrases = new PhrasesContent(
        m_registry, m_lang, m_withPins ? FavoritePins::of(m_registry, FavoriteKind::phrase, m_lang) : FavoritePins {});
    m_views->addWidget(m_phrases);
    // The factory is given no parent because addWidget reparents the view into the stack.
    m_diagrams = m_diagramView ? m_diagramView(m_lang, nullptr) : nullptr;
    // A missing factory, or one that returns null, gets an empty page, so the stack always holds
    // two pages and onMode always has a target.
    if (!m_diagrams)
        m_diagrams = new QWidget;
    m_views->addWidget(m_diagrams);
    column->addWidget(m_views, 1);
    onMode(mode);
}

void LibraryTab::onMode(zq::LibraryMode mode)
{
    m_phrasesLabel->setActive(mode == LibraryMode::phrases);
    m_diagramsLabel->setActive(mode != LibraryMode::phrases);
    // The cast gives both branches of the conditional the same type.
    m_views->setCurrentWidget(mode == LibraryMode::phrases ? static_cast<QWidget*>(m_phrases) : m_diagrams);
}

QWidget* LibraryTab::currentView() const { return m_views->currentWidget(); }

} // namespace zq::ui

#include "moc_library_tab.cpp"
