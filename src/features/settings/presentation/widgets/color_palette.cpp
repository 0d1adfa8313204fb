/*
 * Shows the eight colour texts from colors() as a row of round, clickable swatches and marks the
 * one equal to the current colour. Each Swatch parses its text once into a QColor and keeps a
 * marked flag plus a fade level between 0 and 1 that an animation moves and paintEvent reads.
 * setCurrent marks swatches by position, so m_swatches must stay in the same order as colors(). A
 * click only passes the swatch's text to the onPick callback; the mark moves only when the owner
 * calls setCurrent.
 */
#include "features/settings/presentation/widgets/color_palette.h"

#include "core/utils/color_utils.h"
#include "shared/theme/zelqorin_theme.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QVariantAnimation>

namespace zq::ui {

namespace {

    class Swatch final : public QAbstractButton {
    public:
        Swatch(QString colorText, QWidget* parent)
            : QAbstractButton(parent)
            , m_text(std::move(colorText))
            , m_color(QColor::fromRgba(zq::ColorUtils::fromHex(m_text)))
        {
            setObjectName(QStringLiteral("colorSwatch"));
            setFixedSize(30, 30);
            setCursor(Qt::PointingHandCursor);
            setFocusPolicy(Qt::StrongFocus);
            setAccessibleName(m_text);
            setToolTip(m_text);
            // The fade runs for 150 ms, and each step stores the level and repaints.
            m_fade = new QVariantAnimation(this);
            m_fade->setDuration(150);
            connect(m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant& v) {
                m_level = v.toReal();
                update();
            });
        }

        bool isMarked() const { return m_marked; }
        void setMarked(bool marked)
        {
            if (marked == m_marked)
                return;
            m_marked = marked;
            // The fade starts again from the present level, so a mark that is reversed halfway
            // fades back from where it stands instead of jumping.
            m_fade->stop();
            m_fade->setStartValue(m_level);
            m_fade->setEndValue(marked ? 1.0 : 0.0);
            m_fade->start();
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            const ThemeColors c = ZelqorinTheme::currentColors();
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            // On the 30×30 button this box is 24×24. The fill below is 20×20, the ring 26×26 and
            // the glow 29×29.
            const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
            if (m_level > 0) {
                QColor glow = c.accent;
                // The glow reaches a quarter of the ring's alpha. At level 0.5 the glow alpha is
                // 0.125 and the ring alpha is 0.5.
                glow.setAlphaF(0.25f * static_cast<float>(m_level));
                painter.setPen(Qt::NoPen);
                painter.setBrush(glow);
                painter.drawEllipse(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
                QColor ring = c.accent;
                ring.setAlphaF(static_cast<float>(m_level));
                painter.setPen(QPen(ring, 2));
                painter.setBrush(Qt::NoBrush);
                painter.drawEllipse(box.adjusted(-1, -1, 1, 1));
            }
            painter.setPen(hasFocus() ? QPen(c.onSurface, 1, Qt::DotLine) : QPen(c.border));
            painter.setBrush(m_color);
            painter.drawEllipse(box.adjusted(2, 2, -2, -2));
        }

    private:
        QString m_text;
        QColor m_color;
        QVariantAnimation* m_fade = nullptr;
        qreal m_level = 0;
        bool m_marked = false;
    };

} // namespace

const QStringList& ColorPalette::colors()
{
    static const QStringList texts { QStringLiteral("#E8E4DD"), QStringLiteral("#B8965A"), QStringLiteral("#C4956A"),
        QStringLiteral("#C47070"), QStringLiteral("#B07090"), QStringLiteral("#8878A8"), QStringLiteral("#6888A0"),
        QStringLiteral("#6A9878") };
    return texts;
}

ColorPalette::ColorPalette(QString current, std::function<void(QString)> onPick, QWidget* parent)
    : QWidget(parent)
    , m_onPick(std::move(onPick))
{
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(6);
    for (const QString& text : colors()) {
        auto* swatch = new Swatch(text, this);
        connect(swatch, &QAbstractButton::clicked, this, [this, text] {
            // Calls a copy of the callback, so an empty m_onPick is skipped.
            if (auto pick = m_onPick)
                pick(text);
        });
        layout->addWidget(swatch);
        m_swatches.append(swatch);
    }
    layout->addStretch(1);
    // Every swatch starts unmarked, so the matching one fades in when the palette is built.
    setCurrent(current);
}

void ColorPalette::setCurrent(const QString& current)
{
    // If no text matches, nothing is marked and markedIndex gives -1.
    for (int i = 0; i < m_swatches.size(); ++i)
        static_cast<Swatch*>(m_swatches[i])->setMarked(colors().at(i).compare(current, Qt::CaseInsensitive) == 0);
}

QList<QAbstractButton*> ColorPalette::swatches() const { return m_swatches; }

int ColorPalette::markedIndex() const
{
    for (int i = 0; i < m_swatches.size(); ++i) {
        // Reads the marked flag, not the fade level, so the result is already correct while a fade
        // is still running.
        if (static_cast<const Swatch*>(m_swatches[i])->isMarked())
            return i;
    }
    return -1;
}

} // namespace zq::ui
