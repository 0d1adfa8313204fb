/*
 * Turns a country code into a flag resource path and draws that flag. The code is upper-cased and
 * remapped, must be two or three letters A-Z, and is then lower-cased into a file name under the
 * flag folder. Parsed renderers live in one process-wide table keyed by path, so each file is read
 * once. paint clips to a rounded box before stretching the image over it.
 */
#include "shared/widgets/country_flag.h"

#include <QFile>
#include <QHash>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>

#include <memory>

namespace zq::ui {

namespace {

    bool isCodeShape(const QString& code)
    {
        // Checked after normalizing: "gbr" passes as "GBR", "g1" fails on its digit, and "G" fails
        // on its length.
        if (code.size() < 2 || code.size() > 3)
            return false;
        for (const QChar c : code)
            if (c < QLatin1Char('A') || c > QLatin1Char('Z'))
                return false;
        return true;
    }

    // One renderer per flag for the process; a file that does not read is remembered as missing.
    QSvgRenderer* renderer(const QString& path)
    {
        static QHash<QString, std::shared_ptr<QSvgRenderer>> renderers;
        auto it = renderers.find(path);
        if (it == renderers.end()) {
            auto svg = std::make_shared<QSvgRenderer>(path);
            // A file that does not parse is stored as a null entry, so later lookups answer null
            // without reading it again.
            if (!svg->isValid())
                svg.reset();
            it = renderers.insert(path, svg);
        }
        return it->get();
    }

} // namespace

QString CountryFlag::flagDirectory() { return QStringLiteral(":/flags"); }

QString CountryFlag::normalizedCode(const QString& code)
{
    const QString upper = code.toUpper();
    if (upper == QLatin1String("SU") || upper == QLatin1String("FF"))
        return QStringLiteral("RU");
    if (upper == QLatin1String("YU"))
        return QStringLiteral("RS");
    if (upper == QLatin1String("DD"))
        return QStringLiteral("DE");
    if (upper == QLatin1String("EN"))
        return QStringLiteral("GB");
    return upper;
}

QString CountryFlag::imagePath(const QString& code)
{
    const QString normalized = normalizedCode(code);
    if (!isCodeShape(normalized))
        return {};
    // For "en": "GB", then ":/flags/gb.svg".
    const QString path = flagDirectory() + QLatin1Char('/') + normalized.toLower() + QStringLiteral(".svg");
    return QFile::exists(path) ? path : QString();
}

bool CountryFlag::paint(QPainter& painter, const QRectF& box, const QString& code, double cornerRadius)
{
    const QString path = imagePath(code);
    QSvgRenderer* svg = path.isEmpty() ? nullptr : renderer(path);
    if (!svg || box.isEmpty())
        return false;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addRoundedRect(box, cornerRadius, cornerRadius);
    // IntersectClip keeps any clip the caller set, so the flag shows only where both overlap.
    painter.setClipPath(clip, Qt::IntersectClip);
    svg->setAspectRatioMode(Qt::IgnoreAspectRatio);
    svg->render(&painter, box);
    painter.restore();
    return true;
}

} // namespace zq::ui
