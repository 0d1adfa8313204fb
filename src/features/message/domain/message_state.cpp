#include "features/message/domain/message_state.h"

namespace zq {

MessageState MessageState::copyWith(const Changes& changes) const
{
    MessageState next = *this;
    if (changes.text)
        next.text = *changes.text;
    if (changes.isOverlayVisible)
        next.isOverlayVisible = *changes.isOverlayVisible;
    if (changes.fontFamily)
        next.fontFamily = *changes.fontFamily;
    if (changes.fontSize)
        next.fontSize = *changes.fontSize;
    if (changes.color)
        next.color = *changes.color;
    if (changes.opacity)
        next.opacity = *changes.opacity;
    return next;
}

nlohmann::ordered_json MessageState::toOverlayPayload() const
{
    nlohmann::ordered_json payload = nlohmann::ordered_json::object();
    payload["text"] = text.toStdString();
    payload["fontFamily"] = fontFamily.toStdString();
    payload["fontSize"] = fontSize;
    payload["color"] = color.toStdString();
    payload["opacity"] = opacity;
    return payload;
}

OverlayStyle MessageState::defaultStyle()
{
    return { QStringLiteral("Roboto"), 44.0, QStringLiteral("#E8E4DD"), 0.75 };
}

} // namespace zq
