/*
 * Provides the frame and the last step that the two save dialogs share. The constructor sets up
 * the small dialog and builds m_heading, which subclasses place in their own column.
 * addPhraseAndReport is static and works only from a Target copy, so it can finish after the
 * dialog has been deleted.
 */
#include "features/message/presentation/widgets/phrase_save_dialog.h"

#include "core/l10n/tr.h"
#include "features/library/presentation/library_notifier.h"
#include "shared/widgets/dialog_parts.h"
#include "shared/widgets/snack_messages.h"

#include <QLabel>

namespace zq::ui {

namespace {

    constexpr int phraseSaveOutcomeMs = 2000;

} // namespace

PhraseSaveDialog::PhraseSaveDialog(zq::LibraryNotifier& library, QString text, QString lang, QWidget* panel,
    QWidget* parent, const QString& objectName, const QString& titleKey)
    : QDialog(parent)
    , m_library(library)
    , m_text(std::move(text))
    , m_lang(std::move(lang))
    , m_panel(panel)
{
    const QString title = zq::tr(titleKey, m_lang);
    setUpSmallDialog(*this, objectName, title);
    m_heading = makeDialogHeading(title);
}

PhraseSaveDialog::Target PhraseSaveDialog::target() { return { this, &m_library, m_text, m_lang, m_panel }; }

QCoro::Task<> PhraseSaveDialog::addPhraseAndReport(Target target, QString savedKey, QString errorKey)
{
    auto adding = target.library->addPhrase(target.text);
    const bool added = co_await std::move(adding);
    // The dialog is accepted only if it still exists and shows; the outcome is reported even when
    // the dialog is already closed.
    if (target.dialog && target.dialog->isVisible())
        target.dialog->accept();
    if (target.panel)
        SnackMessages::show(target.panel, zq::tr(added ? savedKey : errorKey, target.lang), phraseSaveOutcomeMs);
}

} // namespace zq::ui
