#pragma once

#include <QString>

namespace zq {

/// Opens a web address in the default browser without waiting. Only a text that reads as an RFC 3986
/// URI with the scheme http or https (any case) is opened, whole and unchanged, through `urlLauncher()`;
/// anything else is logged "[URL] Rejected non-HTTP URL: <text>", a launcher failure
/// "[URL] Failed to open: <error>". The caller is told nothing.
void openUrl(const QString& text);

/// Whether `openUrl` would open the text.
bool isWebAddress(const QString& text);

} // namespace zq
