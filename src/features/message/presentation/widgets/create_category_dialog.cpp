#include "features/message/presentation/widgets/create_category_dialog.h"

#include "core/l10n/tr.h"
#include "core/utils/spawn.h"
#include "features/library/presentation/library_notifier.h"
#include "shared/widgets/snack_messages.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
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
    setObjectName(QStringLiteral("createCategoryDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::WindowModal);
    const QString title = zq::tr(QStringLiteral("create_category"), m_lang);
    setWindowTitle(title);
    setMinimumWidth(380);

    auto* heading = new QLabel(title);
    heading->setTextFormat(Qt::PlainText);
    heading->setProperty("zqText", QStringLiteral("bodyLarge"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);

    auto* hint = new QLabel(zq::tr(QStringLiteral("no_category_hint"), m_lang));
    hint->setTextFormat(Qt::PlainText);
    hint->setWordWrap(true);
    hint->setProperty("zqText", QStringLiteral("bodyMedium"));

    m_name = new QLineEdit(zq::tr(QStringLiteral("default_category"), m_lang));
    m_name->setObjectName(QStringLiteral("categoryNameField"));
    const QString nameHint = zq::tr(QStringLiteral("category_name_hint"), m_lang);
    m_name->setPlaceholderText(nameHint);
    m_name->setAccessibleName(nameHint);
    m_name->selectAll();

    m_cancel = new QPushButton(zq::tr(QStringLiteral("cancel"), m_lang));
    m_cancel->setObjectName(QStringLiteral("dialogCancelButton"));
    m_cancel->setAutoDefault(false);
    m_create = new QPushButton(zq::tr(QStringLiteral("create_and_save"), m_lang));
    m_create->setObjectName(QStringLiteral("dialogCreateButton"));
    m_create->setProperty("zqRole", QStringLiteral("filled"));
    m_create->setDefault(true);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_create);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    column->addWidget(heading);
    column->addWidget(hint);
    column->addWidget(m_name);
    column->addSpacing(8);
    column->addLayout(buttons);

    setFocusProxy(m_name);
    m_name->setFocus();

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_create, &QPushButton::clicked, this, [this] {
        if (!m_create->isEnabled())
            return;
        zq::spawn(createAndSave(), QStringLiteral("[MessagePanel]"), QStringLiteral("createCategory"));
    });
}

QCoro::Task<> CreateCategoryDialog::createAndSave()
{
    QPointer<CreateCategoryDialog> self(this);
    m_create->setEnabled(false);
    m_cancel->setEnabled(false);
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
