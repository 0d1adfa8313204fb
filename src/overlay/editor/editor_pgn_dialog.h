#pragma once

#include "core/chess/pgn_reader.h"

#include <QDialog>

#include <qcoro/qcorotask.h>

#include <functional>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zq::ui {

/// The modal import dialog: a PGN text pasted or read from a file. OK reads the first game; when there is no
/// game the dialog says so in red and stays open. It deletes itself when closed; `onGame` runs once, after
/// it closed with a game.
class EditorPgnDialog final : public QDialog {
    Q_OBJECT
public:
    EditorPgnDialog(const QString& lang, std::function<void(zq::ParsedPgn)> onGame, QWidget* parent = nullptr);

    QPlainTextEdit* textField() const { return m_text; }
    QLabel* invalidLine() const { return m_invalid; }
    QPushButton* okButton() const { return m_ok; }
    QPushButton* openFileButton() const { return m_openFile; }

    /// The file's text replaces the field's; a file that cannot be read is logged and changes nothing.
    QCoro::Task<> loadFile(QString path);
    /// The OK button's action.
    void accept() override;

private:
    void chooseFile();

    QString m_lang;
    std::function<void(zq::ParsedPgn)> m_onGame;
    QPlainTextEdit* m_text;
    QLabel* m_invalid;
    QPushButton* m_openFile;
    QPushButton* m_cancel;
    QPushButton* m_ok;
};

} // namespace zq::ui
