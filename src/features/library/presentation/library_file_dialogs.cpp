#include "features/library/presentation/library_file_dialogs.h"

#include "features/library/data/library_transfer_service.h"

#include <QFileDialog>
#include <QPointer>

#include <qcoro/qcorosignal.h>

namespace zq {

namespace {

    /// Applies the extension before the dialog's own accept step, so that the overwrite question asks
    /// about the file that will really be written.
    class LibrarySaveDialog final : public QFileDialog {
    public:
        using QFileDialog::QFileDialog;

        void accept() override
        {
            const QStringList chosen = selectedFiles();
            if (chosen.size() == 1) {
                const QString path = LibraryTransferService::withExtension(chosen.first());
                if (path != chosen.first())
                    selectFile(path);
            }
            QFileDialog::accept();
        }
    };

    QCoro::Task<std::optional<QString>> runDialog(QFileDialog* dialog)
    {
        QPointer<QFileDialog> guard(dialog);
        dialog->setAttribute(Qt::WA_DeleteOnClose);
        dialog->setWindowModality(Qt::WindowModal);
        dialog->open();
        const int result = co_await qCoro(dialog, &QDialog::finished);
        if (!guard || result != QDialog::Accepted || guard->selectedFiles().isEmpty())
            co_return std::nullopt;
        co_return guard->selectedFiles().first();
    }

    class QtLibraryFileDialogs final : public LibraryFileDialogs {
    public:
        QCoro::Task<std::optional<QString>> chooseSavePath(QWidget* parent, QString suggestedName) override
        {
            auto* dialog = new LibrarySaveDialog(parent);
            dialog->setAcceptMode(QFileDialog::AcceptSave);
            dialog->setFileMode(QFileDialog::AnyFile);
            // The toolkit's own dialog: a native one would skip the accept step above.
            dialog->setOption(QFileDialog::DontUseNativeDialog);
            dialog->selectFile(suggestedName);
            auto chosen = co_await runDialog(dialog);
            // Kept after the dialog too, for a dialog that bypassed the accept step.
            if (chosen)
                chosen = LibraryTransferService::withExtension(*chosen);
            co_return chosen;
        }

        QCoro::Task<std::optional<QString>> chooseOpenPath(
            QWidget* parent, QString filterLabel, QStringList extensions) override
        {
            auto* dialog = new QFileDialog(parent);
            dialog->setAcceptMode(QFileDialog::AcceptOpen);
            dialog->setFileMode(QFileDialog::ExistingFile);
            QStringList patterns;
            for (const QString& extension : extensions)
                patterns.append(QStringLiteral("*.") + extension);
            dialog->setNameFilter(filterLabel + QStringLiteral(" (") + patterns.join(QLatin1Char(' ')) + QLatin1Char(')'));
            co_return co_await runDialog(dialog);
        }
    };

} // namespace

std::unique_ptr<LibraryFileDialogs> LibraryFileDialogs::create(ProviderRegistry&)
{
    return std::make_unique<QtLibraryFileDialogs>();
}

} // namespace zq
