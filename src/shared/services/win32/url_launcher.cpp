#include "shared/services/url_launcher.h"

// First: shellapi.h needs the types windows.h declares.
#include <windows.h>

#include <shellapi.h>

namespace zq {

namespace {
    class ShellUrlLauncher final : public UrlLauncher {
    public:
        bool launch(const QString& url, QString& error) override
        {
            // ShellExecuteW hands the address to its registered handler; cmd's "start" would read "&", "|",
            // "^" and "%…%" inside it as its own syntax.
            const auto result = reinterpret_cast<INT_PTR>(ShellExecuteW(
                nullptr, L"open", reinterpret_cast<LPCWSTR>(url.utf16()), nullptr, nullptr, SW_SHOWNORMAL));
            if (result > 32)
                return true;
            error = QStringLiteral("ShellExecuteW failed with code %1").arg(static_cast<qint64>(result));
            return false;
        }
    };
}

std::unique_ptr<UrlLauncher> UrlLauncher::system() { return std::make_unique<ShellUrlLauncher>(); }

} // namespace zq
