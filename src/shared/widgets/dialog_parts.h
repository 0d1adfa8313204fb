#pragma once

#include <QString>

#include <functional>

class QDialog;
class QHBoxLayout;
class QLabel;
class QPushButton;
class QVBoxLayout;

namespace zq::ui {

/// Frame of the app's small dialogs: object name, deletes itself when closed, window-modal, the title,
/// and a minimum width.
void setUpSmallDialog(QDialog& dialog, const QString& objectName, const QString& title, int minimumWidth = 380);

/// The dialog's column: its margins and spacing, set on `dialog`.
QVBoxLayout* makeDialogColumn(QDialog& dialog);

/// The heading at the top of a dialog: plain text, 16 px, semi-bold.
QLabel* makeDialogHeading(const QString& text);

/// A plain-text label in one of the theme's text roles ("bodyMedium", "bodySmall"…).
QLabel* makeDialogBodyLabel(const QString& text, const QString& textRole = QStringLiteral("bodyMedium"));

/// Cancel and a filled action button, pushed to the right of their row.
struct DialogButtonRow {
    QPushButton* cancel = nullptr;
    QPushButton* action = nullptr;
    QHBoxLayout* layout = nullptr;
};

/// Cancel ("dialogCancelButton") rejects the dialog; the action button (the default one, named
/// `actionObjectName`) disables both buttons at its first press, then calls `onAction`. The buttons stay
/// disabled, so a second press does nothing while the action runs.
DialogButtonRow makeDialogButtonRow(QDialog& dialog, const QString& cancelText, const QString& actionText,
    const QString& actionObjectName, std::function<void()> onAction);

} // namespace zq::ui
