/*
 * Builds the dialog shown when the library has no category yet: a hint, a name field prefilled
 * with the translated default name, and cancel and create buttons. The create button runs
 * createAndSave as a detached task. That task adds the category, and only when the library accepts
 * it does it hand the text to the shared add-and-report step.
 */
#include "features/message/presentation/widgets/create_category_dialog.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/utils/spawn.h"
#include "features/library/presentation/library_notifier.h"
#include "shared/widgets/dialog_parts.h"
#include "shared/widgets/snack_messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zq::ui {

CreateCategoryDialog::CreateCategoryDialog(
    zq::LibraryNotifier& library, QString text, QString lang, QWidget* panel, QWidget* parent)
    : PhraseSaveDialog(library, std::move(text), std::move(lang), panel, parent, QStringLiteral("createCategoryDialog"),
        QStringLiteral("create_category"))
{
    auto* hint = makeDialogBodyLabel(zq::tr(QStringLiteral("no_category_hint"), m_lang));
    hint->setWordWrap(true);

    m_name = new QLineEdit(zq::tr(QStringLiteral("default_category"), m_lang));
    m_name->setObjectName(QStringLiteral("categoryNameField"));
    const QString nameHint = zq::tr(QStringLiteral("category_name_hint"), m_lang);
    m_name->setPlaceholderText(nameHint);
    m_name->setAccessibleName(nameHint);
    // The default name starts selected, so typing replaces it.
    m_name->selectAll();

    const DialogButtonRow buttons = makeDialogButtonRow(*this, zq::tr(QStringLiteral("cancel"), m_lang),
        zq::tr(QStringLiteral("create_and_save"), m_lang), QStringLiteral("dialogCreateButton"),
        [this] { zq::spawn(createAndSave(), LogTag::messageNotifier, QStringLiteral("createCategory")); });

    auto* column = makeDialogColumn(*this);
    column->addWidget(m_heading);
    column->addWidget(hint);
    column->addWidget(m_name);
    column->addSpacing(8);
    column->addLayout(buttons.layout);

    setFocusProxy(m_name);
    m_name->setFocus();
}

QCoro::Task<> CreateCategoryDialog::createAndSave()
{
    // The name is frozen while the request runs, so the text sent stays the one shown.
    m_name->setReadOnly(true);
    // Taken before the first co_await, because the dialog may be deleted while waiting; Target
    // keeps guarded pointers to the dialog and panel.
    const Target target = this->target();
    auto creating = target.library->addCategory(m_name->text());
    const bool created = co_await std::move(creating);
    // A refused name rejects the dialog, if it still shows, and reports over the panel; no phrase
    // is saved then.
    if (!created) {
        if (target.dialog && target.dialog->isVisible())
            target.dialog->reject();
        if (target.panel)
            SnackMessages::show(target.panel, zq::tr(QStringLiteral("invalid_category_name"), target.lang));
        co_return;
    }
    auto saving = addPhraseAndReport(
        target, QStringLiteral("category_created_saved"), QStringLiteral("category_created_error"));
    co_await std::move(saving);
}

} // namespace zq::ui

#include "moc_create_category_dialog.cpp"
