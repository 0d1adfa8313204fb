#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace zq::ui {

/// Country flags by ISO 3166 code, drawn from the SVG files of Debian's iso-flags-svg package, looked up at
/// run time.
class CountryFlag {
public:
    /// Upper-cased, with the codes of former or non-ISO countries the knowledge base still uses replaced:
    /// "SU" and "FF" by "RU", "YU" by "RS", "DD" by "DE", "EN" by "GB".
    static QString normalizedCode(const QString& code);

    /// The flag file of the code (after normalizedCode), or empty when the code is not two or three letters
    /// A-Z or no flag of that code is installed. Only such codes ever reach the file system.
    static QString imagePath(const QString& code);

    /// Draws the code's flag stretched over the box, its corners clipped to `cornerRadius`. A code without a
    /// flag draws nothing (an empty space of the box's size) and answers false.
    static bool paint(QPainter& painter, const QRectF& box, const QString& code, double cornerRadius = 3);

    /// Where the 4:3 flag files are installed.
    static QString flagDirectory();
};

} // namespace zq::ui
