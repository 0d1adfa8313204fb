#pragma once

#include "features/diagrams/domain/fen_import_result.h"

#include <QDialog>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zq {
class DiagramNotifier;
}

namespace zq::ui {

/// Pasted text, one position per line ("FEN" or "FEN | title"), re-read at every edit, with a status line
/// of the usable and ignored lines. "import (n)" hands the usable ones, untitled ones named "position n",
/// to the notifier's importFenBatch, closes the dialog and shows "n imported" as a snack message over
/// `context`. Window-modal, deletes itself when closed; the buttons stay disabled from the press on.
class FenImportDialog final : public QDialog {
    Q_OBJECT
public:
    /// Amber status line colour when lines were ignored.

    FenImportDialog(zq::DiagramNotifier& notifier, QString lang, QWidget* context, QWidget* parent = nullptr);

    const FenImportResult& result() const { return m_result; }

private:
    void onChanged();
    QCoro::Task<> runImport();

    zq::DiagramNotifier& m_notifier;
    const QString m_lang;
    QPointer<QWidget> m_context;
    FenImportResult m_result;
    bool m_importing = false;
    QPlainTextEdit* m_input = nullptr;
    QLabel* m_status = nullptr;
    QPushButton* m_import = nullptr;
};

/// Opens the dialog over `context`'s window with `open()` and returns at once; the dialog is returned for
/// callers that watch it.
FenImportDialog* showFenImportDialog(QWidget* context, zq::DiagramNotifier& notifier, const QString& lang);

} // namespace zq::ui
