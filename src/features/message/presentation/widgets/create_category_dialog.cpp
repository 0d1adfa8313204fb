#include "features/message/presentation/widgets/create_category_dialog.h"

#include "core/l10n/tr.h"
#include "core/utils/spawn.h"
#include "features/library/presentation/library_notifier.h"
#include "shared/widgets/dialog_parts.h"
#include "shared/widgets/snack_messages.h"

#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    constexpr int outcomeDurationMs = 2000;

} // namespace

CreateCategoryDialog::CreateCategoryDialog(
    zq::LibraryNotifier& library, QString text, QString lang, QWidget* panel, QWidget* parent)
    : QDialog(parent)
    , m_library(library)
    , m_text(std::move(text))
    , m_lang(std::move(lang))
    , m_panel(panel)
{
    const QString title = zq::tr(QStringLiteral("create_category"), m_lang);
    setUpSmallDialog(*this, QStringLiteral("createCategoryDialog"), title);

    auto* heading = makeDialogHeading(title);

    auto* hint = makeDialogBodyLabel(zq::tr(QStringLiteral("no_category_hint"), m_lang));
    hint->setWordWrap(true);

    m_name = new QLineEdit(zq::tr(QStringLiteral("default_category"), m_lang));
    m_name->setObjectName(QStringLiteral("categoryNameField"));
    const QString nameHint = zq::tr(QStringLiteral("category_name_hint"), m_lang);
    m_name->setPlaceholderText(nameHint);
    m_name->setAccessibleName(nameHint);
    m_name->selectAll();

    const DialogButtonRow buttons = makeDialogButtonRow(*this, zq::tr(QStringLiteral("cancel"), m_lang),
        zq::tr(QStringLiteral("create_and_save"), m_lang), QStringLiteral("dialogCreateButton"), [this] {
            zq::spawn(createAndSave(), QStringLiteral("[MessageNotifier]"), QStringLiteral("createCategory"));
        });

    auto* column = makeDialogColumn(*this);
    column->addWidget(heading);
    column->addWidget(hint);
    column->addWidget(m_name);
    column->addSpacing(8);
    column->addLayout(buttons.layout);

    setFocusProxy(m_name);
    m_name->setFocus();
}

QCoro::Task<> CreateCategoryDialog::createAndSave()
{
    QPointer<CreateCategoryDialog> self(this);
    m_name->setReadOnly(true);
    zq::LibraryNotifier* library = &m_library;
    const QString text = m_text;
    const QString lang = m_lang;
    const QPointer<QWidget> panel = m_panel;
    const QString name = m_name->text();

    auto creating = library->addCategory(name);
    const bool created = co_await std::move(creating);
    if (!created) {
        if (self && self->isVisible())
            self->reject();
        if (panel)
            SnackMessages::show(panel, zq::tr(QStringLiteral("invalid_category_name"), lang));
        co_return;
    }

    auto adding = library->addPhrase(text);
    const bool added = co_await std::move(adding);
    if (self && self->isVisible())
        self->accept();
    if (panel)
        SnackMessages::show(panel,
            zq::tr(added ? QStringLiteral("category_created_saved") : QStringLiteral("category_created_error"), lang),
            outcomeDurationMs);
}

} // namespace zq::ui

#include "moc_create_category_dialog.cpp"
