#include "app/main_window_program.h"
#include "app/window_entry.h"
#include "core/providers/provider_registry.h"
#include "core/services/db_backup_service.h"
#include "multi_window/sub_window_arguments.h"
#include "shared/theme/shipped_fonts.h"
#include "shared/widgets/empty_paste_guard.h"

#include <QApplication>

#include <qcoro/qcorofuture.h>

namespace {

int runMainWindow()
{
    // Before the database opens: the backup copies the closed file.
    zq::DbBackupService::run().waitForFinished();

    auto& registry = zq::ProviderRegistry::instance();
    int code = 0;
    {
        zq::MainWindowProgram program(registry);
        // Overlays and the editor run the smaller sub-window program when it was installed beside this one:
        // it loads neither the database nor the sound stack.
        program.start(zq::subWindowProgram(QCoreApplication::applicationFilePath()));
        code = QApplication::exec();
        // The start-up view goes before the providers; the host then ends what is left of the sub-windows.
        program.disposeView();
    }
    registry.dispose();
    return code;
}

} // namespace

int main(int argc, char** argv)
{
    zq::preferQtEventDispatcher();
    QStringList arguments;
    for (int i = 1; i < argc; ++i)
        arguments << QString::fromLocal8Bit(argv[i]);

    if (zq::mw::SubWindowArguments::isSubWindow(arguments))
        return zq::runSubWindow(argc, argv, arguments);

    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("zelqorin"));
    zq::initPlatformServices();
    zq::ui::EmptyPasteGuard::install(app);
    zq::ui::registerShippedFonts();
    return runMainWindow();
}
