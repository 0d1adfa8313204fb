/*
 * Builds what a new sub-window is started with: the JSON start text for an overlay or the board
 * editor, and the CBOR options for its native window. Both carry the same frame, as left and top
 * plus the width and height the OverlayFrame computes. The start texts use ordered_json, so the
 * keys are dumped in the order they are set here.
 */
#include "shared/services/sub_window_start.h"

#include "core/constants/app_constants.h"
#include "core/constants/window_messages.h"
#include "multi_window/host_protocol.h"

namespace zq {

nlohmann::ordered_json SubWindowStart::frameJson(const OverlayFrame& frame)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json[MessageKey::left] = frame.left;
    json[MessageKey::top] = frame.top;
    json[MessageKey::width] = frame.width();
    json[MessageKey::height] = frame.height();
    return json;
}

QCborMap SubWindowStart::createOptions(const OverlayFrame& frame)
{
    QCborMap options;
    options.insert(mw::HostKey::left, frame.left);
    options.insert(mw::HostKey::top, frame.top);
    options.insert(mw::HostKey::width, frame.width());
    options.insert(mw::HostKey::height, frame.height());
    // Every sub-window created through these options is frameless.
    options.insert(mw::HostKey::frameless, true);
    return options;
}

QString SubWindowStart::overlayText(const QString& kind, const OverlayFrame& frame, const QString& lang)
{
    nlohmann::ordered_json start = nlohmann::ordered_json::object();
    start[MessageKey::type] = kind.toStdString();
    // An overlay always starts with an empty state object, never null.
    start[MessageKey::state] = nlohmann::ordered_json::object();
    start[MessageKey::frame] = frameJson(frame);
    start[MessageKey::bornConfigured] = true;
    // An empty language leaves the "lang" key out altogether instead of sending an empty string.
    if (!lang.isEmpty())
        start[MessageKey::lang] = lang.toStdString();
    return QString::fromStdString(start.dump());
}

QString SubWindowStart::editorText(nlohmann::ordered_json state, const OverlayFrame& frame)
{
    nlohmann::ordered_json start = nlohmann::ordered_json::object();
    // Unlike an overlay, the editor gets no bornConfigured key and no top-level "lang"; its
    // language travels inside the state.
    start[MessageKey::type] = AppConstants::editorType.latin1();
    start[MessageKey::state] = std::move(state);
    start[MessageKey::frame] = frameJson(frame);
    return QString::fromStdString(start.dump());
}

} // namespace zq
