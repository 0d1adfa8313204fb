#include "shared/services/sub_window_start.h"

namespace zq {

nlohmann::ordered_json SubWindowStart::frameJson(const OverlayFrame& frame)
{
    nlohmann::ordered_json json = nlohmann::ordered_json::object();
    json["left"] = frame.left;
    json["top"] = frame.top;
    json["width"] = frame.width();
    json["height"] = frame.height();
    return json;
}

QCborMap SubWindowStart::createOptions(const OverlayFrame& frame)
{
    QCborMap options;
    options.insert(QStringLiteral("left"), frame.left);
    options.insert(QStringLiteral("top"), frame.top);
    options.insert(QStringLiteral("width"), frame.width());
    options.insert(QStringLiteral("height"), frame.height());
    options.insert(QStringLiteral("frameless"), true);
    return options;
}

QString SubWindowStart::overlayText(const QString& kind, const OverlayFrame& frame, const QString& lang)
{
    nlohmann::ordered_json start = nlohmann::ordered_json::object();
    start["type"] = kind.toStdString();
    start["state"] = nlohmann::ordered_json::object();
    start["frame"] = frameJson(frame);
    start["bornConfigured"] = true;
    if (!lang.isEmpty())
        start["lang"] = lang.toStdString();
    return QString::fromStdString(start.dump());
}

QString SubWindowStart::editorText(nlohmann::ordered_json state, const OverlayFrame& frame)
{
    nlohmann::ordered_json start = nlohmann::ordered_json::object();
    start["type"] = "editor";
    start["state"] = std::move(state);
    start["frame"] = frameJson(frame);
    return QString::fromStdString(start.dump());
}

} // namespace zq
