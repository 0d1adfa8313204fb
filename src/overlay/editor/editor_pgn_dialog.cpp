/*
 * Builds the import dialog's column of text field, hidden error line and button row, then wires
 * the buttons. Open file shows a file picker whose choice is read asynchronously into the field,
 * Cancel rejects, and OK runs accept. accept parses the text and keeps the dialog open with the
 * error line shown when parsing throws or finds no positions. Otherwise it disables both buttons,
 * closes, and hands the game to the stored callback a single time.
 */
#include "overlay/editor/editor_pgn_dialog.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/utils/file_dialog_folder.h"
#include "core/utils/log.h"
#include "core/utils/spawn.h"
#include "overlay/editor/pgn_file_reader.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/dialog_parts.h"

#include <QFileDialog>
#include <QFileInfo>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace zq::ui {

EditorPgnDialog::EditorPgnDialog(const QString& lang, std::function<void(zq::ParsedPgn)> onGame, QWidget* parent)
    : QDialog(parent)
    , m_lang(lang)
    , m_onGame(std::move(onGame))
{
    const QString title = zq::tr(QStringLiteral("editor_import_pgn"), lang);
    setUpSmallDialog(*this, QStringLiteral("editorPgnDialog"), title, 420 + 48);
    setWindowModality(Qt::ApplicationModal);
    auto* column = makeDialogColumn(*this);
    column->addWidget(makeDialogHeading(title));

    m_text = new QPlainTextEdit;
    m_text->setObjectName(QStringLiteral("editorPgnText"));
    m_text->setPlaceholderText(zq::tr(QStringLiteral("editor_pgn_paste_hint"), lang));
    m_text->setAccessibleName(title);
    m_text->setTabChangesFocus(true);
    m_text->setFixedWidth(420);
    // Eight text lines tall plus 16 px; at a 17 px line spacing that is 152 px.
    m_text->setFixedHeight(QFontMetrics(m_text->font()).lineSpacing() * 8 + 16);
    column->addWidget(m_text);

    m_invalid = new QLabel(zq::tr(QStringLiteral("editor_pgn_invalid"), lang));
    m_invalid->setObjectName(QStringLiteral("editorPgnInvalid"));
    m_invalid->setTextFormat(Qt::PlainText);
    // The error colour comes from the dark theme palette, whatever theme is in use.
    m_invalid->setStyleSheet(
        QStringLiteral("color: %1;").arg(ZelqorinTheme::colors(ThemeBrightness::Dark).error.name()));
    m_invalid->hide();
    column->addWidget(m_invalid);

    m_openFile = new QPushButton(zq::tr(QStringLiteral("editor_pgn_open_file"), lang));
    m_openFile->setObjectName(QStringLiteral("editorPgnOpenFile"));
    // With auto-default off, focusing a button does not make it the dialog's default button.
    m_openFile->setAutoDefault(false);
    m_cancel = new QPushButton(zq::tr(QStringLiteral("cancel"), lang));
    m_cancel->setObjectName(QStringLiteral("dialogCancelButton"));
    m_cancel->setAutoDefault(false);
    m_ok = new QPushButton(zq::tr(QStringLiteral("ok"), lang));
    m_ok->setObjectName(QStringLiteral("editorPgnOk"));
    m_ok->setProperty("zqRole", QStringLiteral("filled"));
    m_ok->setAutoDefault(false);
    auto* row = new QHBoxLayout;
    row->addWidget(m_openFile);
    row->addStretch(1);
    row->addWidget(m_cancel);
    row->addWidget(m_ok);
    column->addLayout(row);

    connect(m_openFile, &QPushButton::clicked, this, &EditorPgnDialog::chooseFile);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_ok, &QPushButton::clicked, this, &EditorPgnDialog::accept);
    // Focus is set on the event loop's next turn, after the dialog has been shown.
    QTimer::singleShot(0, m_text, qOverload<>(&QWidget::setFocus));
}

void EditorPgnDialog::accept()
{
    // A disabled OK means a game was already taken, so a repeated call does nothing.
    if (!m_ok->isEnabled())
        return;
    std::optional<zq::ParsedPgn> game;
    try {
        // A parse that throws is treated like one that finds no game.
        game = zq::parsePgn(m_text->toPlainText());
    } catch (...) {
        game.reset();
    }
    // A parsed game with no positions also counts as invalid and leaves the dialog open for
    // editing.
    if (!game || game->fens.isEmpty()) {
        m_invalid->show();
        return;
    }
    // Disabled from here, so a second press cannot import twice.
    m_ok->setEnabled(false);
    m_cancel->setEnabled(false);
    // Moved out of the member so it can run at most once, and held locally while QDialog::accept
    // closes the dialog.
    auto onGame = std::move(m_onGame);
    QDialog::accept();
    if (onGame)
        onGame(std::move(*game));
}

void EditorPgnDialog::chooseFile()
{
    // Remembered for this editor process only: a sub-window reads no settings.
    static QString lastFolder;
    // The picker deletes itself when closed and open() does not block; the choice arrives through
    // fileSelected.
    auto* files
        = new QFileDialog(this, m_openFile->text(), fileDialogStartFolder(lastFolder), QStringLiteral("PGN (*.pgn)"));
    files->setAttribute(Qt::WA_DeleteOnClose);
    files->setFileMode(QFileDialog::ExistingFile);
    connect(files, &QFileDialog::fileSelected, this, [this](const QString& path) {
        if (path.isEmpty())
            return;
        lastFolder = QFileInfo(path).absolutePath();
        // The read runs as a detached coroutine with the editor log tag; loadFile itself checks
        // whether the dialog still exists when it resumes.
        zq::spawn(loadFile(path), LogTag::editor);
    });
    files->open();
}

QCoro::Task<> EditorPgnDialog::loadFile(QString path)
{
    // The dialog may be closed and deleted while the read is pending, so this guarded pointer is
    // checked after the await before any member is touched.
    QPointer<EditorPgnDialog> self(this);
    QString text;
    QString failure;
    try {
        text = co_await PgnFileReader::readAsync(path);
    } catch (...) {
        failure = currentExceptionText();
    }
    if (!self)
        co_return;
    // A failed read is only logged and leaves the field's text as it was.
    if (!failure.isNull()) {
        logLine(LogTag::overlayZone + QStringLiteral(" Uncaught: ") + failure);
        co_return;
    }
    m_text->setPlainText(text);
}

} // namespace zq::ui

#include "moc_editor_pgn_dialog.cpp"
