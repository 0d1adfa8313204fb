#pragma once

#include <QRectF>
#include <QString>

class QPainter;

namespace zq::ui {

/// Country flags by ISO 3166 code, drawn from the 4:3 SVG files of Debian's iso-flags-svg package that the
/// build compiles into the program's resources.
class CountryFlag {
public:
    /// Upper-cased, with the codes of former or non-ISO countries the knowledge base still uses replaced:
    /// "SU" and "FF" by "RU", "YU" by "RS", "DD" by "DE", "EN" by "GB".
    static QString normalizedCode(const QString& code);

    /// The flag resource of the code (after normalizedCode), or empty when the code is not two or three
    /// letters A-Z or no flag of that code is built in. Only such codes ever become a resource path.
    static QString imagePath(const QString& code);

    /// Draws the code's flag stretched over the box, its corners clipped to `cornerRadius`. A code without a
    /// flag draws nothing (an empty space of the box's size) and answers false.
    static bool paint(QPainter& painter, const QRectF& box, const QString& code, double cornerRadius = 3);

    /// The resource folder of the flags.
    static QString flagDirectory();
};

} // namespace zq::ui
