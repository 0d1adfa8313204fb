#include "shared/services/open_url.h"

#include "core/constants/log_tags.h"
#include "core/utils/log.h"
#include "shared/services/url_launcher.h"

#include <QUrl>

namespace zq {

bool isWebAddress(const QString& text)
{
    // Strict mode refuses what RFC 3986 does not allow (a blank, a quote, a control character); the
    // tolerant mode would quietly percent-encode it into some other address.
    const QUrl url(text, QUrl::StrictMode);
    if (!url.isValid())
        return false;
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https");
}

void openUrl(const QString& text)
{
    if (!isWebAddress(text)) {
        logLine(LogTag::url + QStringLiteral(" Rejected non-HTTP URL: ") + text);
        return;
    }
    QString error;
    if (!urlLauncher().launch(text, error))
        logLine(LogTag::url + QStringLiteral(" Failed to open: ") + error);
}

} // namespace zq
