/*
 * Builds the common parts of small modal dialogs: window setup, a padded column layout, a heading,
 * plain-text labels tagged with a text role, and a right-aligned cancel and action button row. The
 * row wires cancel to reject. Before running onAction, it disables both buttons, so further clicks
 * do nothing while it works.
 */
#include "shared/widgets/dialog_parts.h"

#include <QDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace zq::ui {

void setUpSmallDialog(QDialog& dialog, const QString& objectName, const QString& title, int minimumWidth)
{
    dialog.setObjectName(objectName);
    // The dialog frees itself once closed, so callers must not use it after that.
    dialog.setAttribute(Qt::WA_DeleteOnClose);
    dialog.setWindowModality(Qt::WindowModal);
    dialog.setWindowTitle(title);
    dialog.setMinimumWidth(minimumWidth);
}

QVBoxLayout* makeDialogColumn(QDialog& dialog)
{
    // Given the dialog as parent, this becomes the dialog's top-level layout.
    auto* column = new QVBoxLayout(&dialog);
    column->setContentsMargins(24, 20, 24, 16);
    column->setSpacing(10);
    return column;
}

QLabel* makeDialogHeading(const QString& text)
{
    // Starts from the body label with role "bodyLarge", then overrides its font to 16 px
    // demi-bold.
    auto* heading = makeDialogBodyLabel(text, QStringLiteral("bodyLarge"));
    QFont headingFont = heading->font();
    headingFont.setPixelSize(16);
    headingFont.setWeight(QFont::DemiBold);
    heading->setFont(headingFont);
    return heading;
}

QLabel* makeDialogBodyLabel(const QString& text, const QString& textRole)
{
    auto* label = new QLabel(text);
    label->setTextFormat(Qt::PlainText);
    label->setProperty("zqText", textRole);
    return label;
}

DialogButtonRow makeDialogButtonRow(QDialog& dialog, const QString& cancelText, const QString& actionText,
    const QString& actionObjectName, std::function<void()> onAction)
{
    DialogButtonRow row;
    row.cancel = new QPushButton(cancelText);
    row.cancel->setObjectName(QStringLiteral("dialogCancelButton"));
    // Without this, Enter on a focused cancel button would press cancel instead of the default
    // action.
    row.cancel->setAutoDefault(false);
    row.action = new QPushButton(actionText);
    row.action->setObjectName(actionObjectName);
    row.action->setProperty("zqRole", QStringLiteral("filled"));
    row.action->setDefault(true);

    row.layout = new QHBoxLayout;
    row.layout->addStretch(1);
    row.layout->addWidget(row.cancel);
    row.layout->addWidget(row.action);

    QObject::connect(row.cancel, &QPushButton::clicked, &dialog, &QDialog::reject);
    QPushButton* cancel = row.cancel;
    QPushButton* action = row.action;
    QObject::connect(action, &QPushButton::clicked, &dialog, [cancel, action, onAction = std::move(onAction)] {
        if (!action->isEnabled())
            return;
        action->setEnabled(false);
        cancel->setEnabled(false);
        onAction();
    });
    return row;
}

} // namespace zq::ui
