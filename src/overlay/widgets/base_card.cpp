/*
 * Reads a base payload into a BaseCard, choosing player or tournament by the entity type while
 * filling both halves regardless. Style values default to the base kind's default style.
 */
#include "overlay/widgets/base_card.h"

#include "core/constants/app_constants.h"
#include "core/constants/overlay_payload_keys.h"
#include "core/utils/color_utils.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/repositories/overlay_style.h"

#include <cmath>

namespace zq::ui {

BaseCard BaseCard::read(const nlohmann::ordered_json& p)
{
    namespace Key = zq::PayloadKey::Base;
    namespace StyleKey = zq::PayloadKey::Style;
    const OverlayStyle defaults = *OverlayStyle::defaultFor(zq::AppConstants::baseKind);
    BaseCard card;
    // Any entity type other than the tournament text, a missing one included since it reads as the
    // player default, gives a player card.
    card.tournament = safeText(p, Key::entityType, QString::fromLatin1(Key::player)) == QLatin1String(Key::tournament);
    card.accent = QColor::fromRgba(zq::ColorUtils::fromHex(safeText(p, StyleKey::color, defaults.color)));
    card.family = safeText(p, StyleKey::fontFamily, defaults.fontFamily);
    double fontSize = safeDouble(member(p, StyleKey::fontSize), defaults.fontSize);
    // A size that cannot lay out a card (zero, negative, absurd) is read as the default or the fonts' cap.
    if (!std::isfinite(fontSize) || fontSize <= 0)
        fontSize = defaults.fontSize;
    // Sizes above 2000 are capped before dividing, so the scale is the size over the default size:
    // twice the default size gives a scale of 2.
    card.scale = std::min(fontSize, 2000.0) / defaults.fontSize;
    card.lang = safeText(p, Key::lang, QStringLiteral("fr"));

    auto& pl = card.player;
    pl.fullName = safeText(p, Key::fullName);
    pl.country = safeText(p, Key::country);
    pl.birthYear = safeInt(member(p, Key::birthYear));
    // Only an absent or null death year leaves it unset; any other value sets it to whatever
    // safeInt reads from it.
    if (const auto& death = member(p, Key::deathYear); !death.is_null())
        pl.deathYear = safeInt(death);
    pl.titles = safeText(p, Key::titles);
    pl.peakRating = safeInt(member(p, Key::peakRating));
    pl.bio = safeText(p, Key::bio);
    pl.style = safeText(p, Key::style);
    pl.contributions = safeText(p, Key::contributions);
    const auto& champion = member(p, Key::isWorldChampion);
    // The flag is true only for a JSON boolean true; a number 1 or the text "true" leaves it
    // false.
    pl.isWorldChampion = champion.is_boolean() && champion.get<bool>();

    auto& ev = card.event;
    ev.name = safeText(p, Key::name);
    ev.year = safeInt(member(p, Key::year));
    ev.location = safeText(p, Key::location);
    ev.winnerName = safeText(p, Key::winnerName);
    ev.runnerUpName = safeText(p, Key::runnerUpName);
    ev.summary = safeText(p, Key::summary);
    ev.notableFacts = safeText(p, Key::notableFacts);
    return card;
}

} // namespace zq::ui
