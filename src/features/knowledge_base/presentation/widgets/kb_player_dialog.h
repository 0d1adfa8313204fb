#pragma once

#include "core/database/tables/player_translations_table.h"
#include "core/database/tables/players_table.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <optional>

class QComboBox;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

namespace zq {
class KnowledgeBaseNotifier;
}

namespace zq::ui {

/// What the player dialog starts from: a player to edit (edit mode) with its text in the current language,
/// or, in add mode, a typed name to split into first and last name.
struct KbPlayerDialogOptions {
    std::optional<db::Player> editPlayer {};
    std::optional<db::PlayerTranslation> editTranslation {};
    std::optional<QString> prefillName {};
};

/// Adds a player of the user's own or edits one. Saving closes the dialog, then hands the values to the
/// notifier; "player_added" / "player_updated" shows over `from` only once the write committed and while
/// `from` exists. Window-modal, deletes itself when closed.
class KbPlayerDialog final : public QDialog {
    Q_OBJECT
public:
    KbPlayerDialog(zq::KnowledgeBaseNotifier& kb, QString language, KbPlayerDialogOptions options, QWidget* from);

private:
    void save();

    zq::KnowledgeBaseNotifier& m_kb;
    const QString m_language;
    const KbPlayerDialogOptions m_options;
    QPointer<QWidget> m_from;
    QLineEdit* m_firstName = nullptr;
    QLineEdit* m_lastName = nullptr;
    QLineEdit* m_country = nullptr;
    QComboBox* m_title = nullptr;
    QLineEdit* m_elo = nullptr;
    QLineEdit* m_birthYear = nullptr;
    QLineEdit* m_deathYear = nullptr;
    QPlainTextEdit* m_bio = nullptr;
    QPlainTextEdit* m_style = nullptr;
    QPlainTextEdit* m_contributions = nullptr;
    QPushButton* m_saveButton = nullptr;
};

/// Opens the player dialog (with `open()`, not waiting) over `from`'s window and answers it.
KbPlayerDialog* showKbPlayerDialog(
    QWidget* from, zq::KnowledgeBaseNotifier& kb, const QString& language, KbPlayerDialogOptions options = {});

} // namespace zq::ui
