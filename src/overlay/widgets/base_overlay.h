#pragma once

#include "overlay/widgets/overlay_view.h"

#include <QString>
#include <QStringList>

#include <optional>

class QFont;
class QScrollArea;

namespace zq::ui {

/// The "base" overlay: a card about one chess player or one tournament, in the payload's language, inside a
/// 20 s margin that scrolls vertically when the card is taller than the view (s = "fontSize" / 44).
/// "entityType" "tournament" draws the tournament card, anything else the player card; an empty name draws
/// nothing.
class BaseOverlay : public OverlayView {
public:
    explicit BaseOverlay(QWidget* parent = nullptr);
    ~BaseOverlay() override;

    void setPayload(const nlohmann::ordered_json& payload) override;
    /// The font the card's emoji are drawn in (its size is the card's): the system's colour emoji font
    /// unless set. The card is laid out again.
    void setEmojiFont(const QFont& font);

    /// The player's title chips: "titles" split at ",", trimmed, empty parts dropped, then "Elo max N" when
    /// the peak rating is above 0.
    static QStringList chipTexts(const QString& titles, qint64 peakRating);
    /// "1950 –" without a death year, "1950 – 2010" with one; empty when the birth year is not above 0.
    static QString yearsText(qint64 birthYear, std::optional<qint64> deathYear);
    /// The year (above 0) and the location (not empty) joined by " · ".
    static QString detailsText(qint64 year, const QString& location);
    /// The text table's label of a section key in the language, upper-cased.
    static QString sectionLabel(const QString& key, const QString& lang);

    /// The scrolling area that holds the card.
    QScrollArea* scrollArea() const { return m_scroll; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QScrollArea* m_scroll = nullptr;
};

} // namespace zq::ui
