#pragma once

#include <QColor>
#include <QFont>
#include <QPixmap>
#include <QRectF>
#include <QString>

class QPainter;

namespace zq::ui {

/// A glyph of the Material Design icon font, by its code point.
using MaterialIcon = char16_t;

/// The Material Design icon font of the system package (compiled into the resources), registered with the
/// application on first use.
class MaterialIcons {
public:
    static constexpr MaterialIcon add = 0xE145;
    static constexpr MaterialIcon bookmarkAdd = 0xE598;
    static constexpr MaterialIcon errorOutline = 0xE001;
    static constexpr MaterialIcon close = 0xE5CD;
    static constexpr MaterialIcon search = 0xE8B6;
    static constexpr MaterialIcon edit = 0xE3C9;
    static constexpr MaterialIcon remove = 0xE15B;
    static constexpr MaterialIcon deleteIcon = 0xE872;
    static constexpr MaterialIcon refresh = 0xE5D5;
    static constexpr MaterialIcon settings = 0xE8B8;
    static constexpr MaterialIcon pause = 0xE034;
    static constexpr MaterialIcon playArrow = 0xE037;
    static constexpr MaterialIcon moreTime = 0xEA5D;
    static constexpr MaterialIcon restartAlt = 0xF053;
    static constexpr MaterialIcon visibility = 0xE8F4;
    static constexpr MaterialIcon visibilityOff = 0xE8F5;
    static constexpr MaterialIcon keyboardArrowUp = 0xE316;
    static constexpr MaterialIcon keyboardArrowDown = 0xE313;
    static constexpr MaterialIcon timer = 0xE425;
    static constexpr MaterialIcon check = 0xE5CA;
    static constexpr MaterialIcon volumeUp = 0xE050;
    static constexpr MaterialIcon volumeOff = 0xE04F;
    static constexpr MaterialIcon cropSquare = 0xE3C6;
    static constexpr MaterialIcon send = 0xE163;
    static constexpr MaterialIcon fileUpload = 0xE2C6;
    static constexpr MaterialIcon fileDownload = 0xE2C4;
    static constexpr MaterialIcon gridView = 0xE9B0;
    static constexpr MaterialIcon formatQuote = 0xE244;
    // The font ships the filled forms only; these stand for the outlined tab icons.
    static constexpr MaterialIcon tv = 0xE333;
    static constexpr MaterialIcon menuBook = 0xEA19;
    static constexpr MaterialIcon school = 0xE80C;
    static constexpr MaterialIcon tune = 0xE429;
    static constexpr MaterialIcon lightMode = 0xE518;
    static constexpr MaterialIcon darkMode = 0xE51C;
    /// Filled when pinned; its painted outline (`outlined` of the setters, `outlinedPixmap`) when not, as the
    /// font ships no outlined push-pin.
    static constexpr MaterialIcon pushPin = 0xF10D;
    static constexpr MaterialIcon chatBubbleOutline = 0xE0CB;
    static constexpr MaterialIcon gridOn = 0xE3EC;
    static constexpr MaterialIcon personOutline = 0xE7FF;
    static constexpr MaterialIcon emojiEvents = 0xEA23;
    static constexpr MaterialIcon formatSize = 0xE245;
    static constexpr MaterialIcon opacity = 0xE91C;
    static constexpr MaterialIcon arrowBack = 0xE5C4;
    static constexpr MaterialIcon chevronLeft = 0xE5CB;
    static constexpr MaterialIcon chevronRight = 0xE5CC;
    static constexpr MaterialIcon contentCopy = 0xE14D;
    static constexpr MaterialIcon openInNew = 0xE89E;
    static constexpr MaterialIcon militaryTech = 0xEA3F;

    /// "Material Icons"; loads the font file once (a missing file is logged once, and glyphs then fall
    /// back to whatever font Qt picks).
    static QString family();
    static QFont font(qreal pixelSize);
    /// Draws the glyph centred in `rect` at `pixelSize`.
    static void paint(QPainter& painter, const QRectF& rect, MaterialIcon icon, qreal pixelSize, const QColor& color);
    /// Draws only the glyph's outline: the outlined form of a glyph the font ships filled only.
    static void paintOutlined(
        QPainter& painter, const QRectF& rect, MaterialIcon icon, qreal pixelSize, const QColor& color);
    /// The outlined glyph on a transparent square of side `pixelSize`, for the device pixel ratio `dpr`.
    static QPixmap outlinedPixmap(MaterialIcon icon, qreal pixelSize, const QColor& color, qreal dpr = 1.0);
};

} // namespace zq::ui
