/*
 * Shows a player or tournament card from a base payload inside a vertically scrolling area.
 * BaseOverlay turns each payload into a BaseCard and hands it to an inner height-for-width widget.
 * That widget has a builder lay the card out for its current width, which yields a list of paint
 * closures and a total height, cached until the width or the card changes. Painting runs the
 * closures against the rectangle the viewport shows, and each text line, flag and chip is drawn
 * only when it lies wholly inside it, so scrolling must repaint to reveal lines that have become
 * whole.
 */
#include "overlay/widgets/base_overlay.h"

#include "core/l10n/tr.h"
#include "overlay/widgets/base_card.h"
#include "overlay/widgets/overlay_common.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/country_flag.h"

#include <QPainter>
#include <QScrollArea>
#include <QScrollBar>
#include <QTextLayout>

#include <cmath>
#include <functional>
#include <memory>
#include <vector>

namespace zq::ui {

namespace {

    // Trophy and second-place emoji, drawn in the emoji font and not in the card's family.
    const QString trophy = QStringLiteral("\U0001F3C6");
    const QString secondPlace = QStringLiteral("\U0001F948");
#ifdef Q_OS_WIN
    // The system's own, and nothing else: without it (under Wine) the toolkit searches the other fonts for the
    // glyph, reaches a colour bitmap font whose outline metrics GDI does not give, and reads them undefined.
    const QString emojiFamily = QStringLiteral("Segoe UI Emoji");
    constexpr QFont::StyleStrategy emojiStrategy = QFont::NoFontMerging;
#else
    const QString emojiFamily = QStringLiteral("Noto Color Emoji");
    constexpr QFont::StyleStrategy emojiStrategy = QFont::PreferDefault;
#endif
    // A wrap width for emoji lines, wide enough that a single glyph never wraps.
    constexpr double unbounded = 1e6;

    // Whether the box lies inside what the window shows; a part cut by the window's edge is left out.
    bool wholly(const QRectF& box, const QRectF& visible)
    {
        // Half a pixel of slack at each edge keeps a box that meets the edge within rounding. Only
        // vertical extents are compared, since the card never scrolls sideways.
        return box.top() >= visible.top() - 0.5 && box.bottom() <= visible.bottom() + 0.5;
    }

    struct TextStyle {
        QFont font;
        QColor color;
        double lineHeight = 0; // a multiple of the font size; 0 keeps the font's own line height
    };

    struct LaidText {
        // Shared, so the paint closures that copy a LaidText all reuse one layout.
        std::shared_ptr<QTextLayout> layout;
        QColor color;
        double width = 0; // the widest line
        double height = 0;
        double advance = 0; // the height of each line when the style sets one, else 0

        // Only the lines wholly inside `visible`: the window's edge never cuts one in half.
        void draw(QPainter& painter, QPointF at, const QRectF& visible) const
        {
            painter.setPen(color);
            for (int i = 0; i < layout->lineCount(); ++i) {
                const QTextLine line = layout->lineAt(i);
                // The line's whole advance, its leading included, so a kept line never touches the edge.
                const double height = advance > 0 ? advance : line.height();
                // Undoes the half-leading offset that layOut gave the line, so the tested box
                // starts where the line's full advance begins.
                const double top = at.y() + line.y() - (height - line.height()) / 2;
                if (wholly(QRectF(at.x(), top, line.width(), height), visible))
                    line.draw(&painter, at);
            }
        }
    };

    // Wraps text to maxWidth and stacks its lines. With a line height set, each line takes exactly
    // that advance: 1.5 at a 14-pixel font gives 21 per line, and the surplus over the line's own
    // height is split above and below.
    LaidText layOut(const QString& text, const TextStyle& style, double maxWidth)
    {
        LaidText laid;
        laid.color = style.color;
        laid.layout = std::make_shared<QTextLayout>(withLineSeparators(text), style.font);
        QTextOption option;
        option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
        laid.layout->setTextOption(option);
        laid.layout->setCacheEnabled(true);
        const double advance = style.lineHeight * style.font.pixelSize();
        laid.advance = advance;
        laid.layout->beginLayout();
        for (QTextLine line = laid.layout->createLine(); line.isValid(); line = laid.layout->createLine()) {
            // A width below 1 is raised to 1, so a too-narrow column still lays out, breaking
            // anywhere if it must.
            line.setLineWidth(std::max(1.0, maxWidth));
            const double height = advance > 0 ? advance : line.height();
            // The extra leading of a taller line goes half above, half below the glyphs.
            line.setPosition(QPointF(0, laid.height + (height - line.height()) / 2));
            laid.height += height;
            // The widest natural line is recorded, not maxWidth, so chips and fixed row parts take
            // only the space their text needs.
            laid.width = std::max(laid.width, double(line.naturalTextWidth()));
        }
        laid.layout->endLayout();
        return laid;
    }

    TextStyle emoji(QFont font, double size)
    {
        // The size is rounded to whole pixels, never below 1, because pixel sizes are integers.
        font.setPixelSize(std::max(1, int(std::lround(size))));
        // White, so that any monochrome glyph stays visible on the black background the window
        // draws.
        return { font, Qt::white };
    }

    // The payload's card, and the font its emoji are drawn in, which is the view's own.
    QFont systemEmojiFont()
    {
        QFont font(emojiFamily);
        font.setStyleStrategy(emojiStrategy);
        return font;
    }

    struct Card : BaseCard {
        // Set once per view from the system emoji family; setCard replaces only the BaseCard part,
        // so a font given through setEmojiFont survives later payloads.
        QFont emojiFont = systemEmojiFont();
    };

    struct Styles {
        TextStyle label, body, playerName, tournamentName, years, winnerLabel, names, chip;

        explicit Styles(const Card& c)
        {
            // Every size below scales with the card: the 14-pixel body becomes 21 at scale 1.5.
            const double s = c.scale;
            const auto text = [&](const QColor& color, double size, int weight) {
                const auto resolved = resolveOverlayFont(c.family, color, size, weight);
                return TextStyle { resolved.font, resolved.color };
            };
            label = text(withAlpha(c.accent, 0.8), 11 * s, 700);
            label.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
            body = text(withAlpha(Qt::white, 0.85), 14 * s, 400);
            // Only the body sets a line height; the other styles keep the font's own.
            body.lineHeight = 1.5;
            playerName = text(Qt::white, 20 * s, 700);
            tournamentName = text(Qt::white, 18 * s, 700);
            years = text(withAlpha(Qt::white, 0.5), 12 * s, 400);
            winnerLabel = text(withAlpha(Qt::white, 0.6), 13 * s, 400);
            names = text(Qt::white, 13 * s, 700);
            // Chips use the theme's family, not the payload's, and are coloured with the accent.
            const auto chipFont = resolveOverlayFont(ZelqorinTheme::fontFamily(), c.accent, 11 * s, 700);
            chip = { chipFont.font, chipFont.color };
        }
    };

    using PaintStep = std::function<void(QPainter&, const QRectF& visible)>;

    // One card laid out for one width: what to paint, top to bottom, and the height it takes.
    class CardBuilder {
    public:
        // The 20-unit margin on each side is scaled, so the inner width is the given width less 40
        // × scale, never below 1, and the layout starts 20 × scale down.
        CardBuilder(const Card& card, double width)
            : m_card(card)
            , m_styles(card)
            , m_s(card.scale)
            , m_left(20 * m_s)
            , m_innerWidth(std::max(1.0, width - 40 * m_s))
            , m_y(20 * m_s)
        {
        }

        // Returns 0 and adds no steps when the card's main name is empty, so an empty payload
        // takes no height. Otherwise the height ends 20 × scale below the last content.
        double build(std::vector<PaintStep>& steps)
        {
            m_steps = &steps;
            if (m_card.tournament ? m_card.event.name.isEmpty() : m_card.player.fullName.isEmpty())
                return 0;
            if (m_card.tournament)
                buildTournament();
            else
                buildPlayer();
            return m_y + 20 * m_s;
        }

    private:
        void text(const LaidText& laid, QPointF at)
        {
            // The closure holds its own copy of the laid text and its position, so the shared
            // layout lives as long as the step does.
            m_steps->push_back([laid, at](QPainter& p, const QRectF& visible) { laid.draw(p, at, visible); });
        }

        // An empty body drops the whole section, label included. Otherwise it stacks the
        // upper-cased localised label, 4 × scale of space, the body and then gapAfter.
        void section(const QString& labelKey, const QString& body, double gapAfter)
        {
            if (body.isEmpty())
                return;
            const LaidText label
                = layOut(BaseOverlay::sectionLabel(labelKey, m_card.lang), m_styles.label, m_innerWidth);
            text(label, { m_left, m_y });
            m_y += label.height + 4 * m_s;
            const LaidText laid = layOut(body, m_styles.body, m_innerWidth);
            text(laid, { m_left, m_y });
            m_y += laid.height + gapAfter;
        }

        void buildPlayer()
        {
            const BasePlayerCard& pl = m_card.player;
            double x = m_left;
            double headerHeight = 0;
            if (!pl.country.isEmpty()) {
                // The flag box keeps a 3:2 shape at any scale and pushes the name column right by
                // its width plus 12 × scale.
                const QRectF box(m_left, m_y, 33.6 * m_s, 22.4 * m_s);
                const QString code = pl.country;
                m_steps->push_back([box, code](QPainter& p, const QRectF& visible) {
                    if (wholly(box, visible))
                        CountryFlag::paint(p, box, code, 3);
                });
                x += box.width() + 12 * m_s;
                headerHeight = box.height();
            }
            const double columnWidth = std::max(1.0, m_left + m_innerWidth - x);

            // The name takes the whole column and the trophy follows its last line as one more word would:
            // what the emoji font draws (a colour glyph, a fallback box, nothing) never narrows the name.
            const LaidText name = layOut(pl.fullName, m_styles.playerName, columnWidth);
            double nameTop = 0;
            double rowHeight = name.height;
            if (pl.isWorldChampion) {
                const LaidText cup = layOut(trophy, emoji(m_card.emojiFont, 16 * m_s), unbounded);
                const QTextLine last = name.layout->lineAt(name.layout->lineCount() - 1);
                const double gap = 6 * m_s;
                // The cup starts one gap after the end of the name's last line and is centred on
                // that line, so its y is negative when it is taller than a one-line name.
                QPointF at(x + last.naturalTextWidth() + gap, last.y() + (last.height() - cup.height) / 2);
                // A cup that would overrun the column drops to a line of its own under the name,
                // at the column's left.
                if (at.x() + cup.width > x + columnWidth)
                    at = QPointF(x, name.height);
                // A cup taller than a one-line name pushes the name down to share its centre line.
                nameTop = std::max(0.0, -at.y());
                // The row reaches down to whichever ends lower, the name or the cup, measured from
                // the pushed-down name top.
                rowHeight = std::max(nameTop + name.height, nameTop + at.y() + cup.height);
                text(cup, { at.x(), m_y + nameTop + at.y() });
            }
            text(name, { x, m_y + nameTop });
            double columnHeight = rowHeight;
            if (const QString years = BaseOverlay::yearsText(pl.birthYear, pl.deathYear); !years.isEmpty()) {
                const LaidText line = layOut(years, m_styles.years, columnWidth);
                text(line, { x, m_y + columnHeight });
                columnHeight += line.height;
            }
            // The header ends below the taller of the flag and the name column: at scale 1, a
            // 22.4-tall flag beside a 50-tall column advances by 50 + 8.
            m_y += std::max(headerHeight, columnHeight) + 8 * m_s;

            chips(BaseOverlay::chipTexts(pl.titles, pl.peakRating));
            m_y += 16 * m_s;

            section(QStringLiteral("bio"), pl.bio, 14 * m_s);
            section(QStringLiteral("style"), pl.style, 14 * m_s);
            section(QStringLiteral("contributions"), pl.contributions, 0);
        }

        // Lays chips left to right and starts a new row when the next one would overrun the inner
        // width. A chip that opens a row is placed even if it is too wide alone, which is why its
        // text wraps within the inner width less padding.
        void chips(const QStringList& texts)
        {
            const double padX = 8 * m_s;
            const double padY = 3 * m_s;
            const double radius = 12 * m_s;
            const QColor fill = withAlpha(m_card.accent, 0.15);
            const QColor border = withAlpha(m_card.accent, 0.2);
            double x = m_left;
            double rowTop = m_y;
            double rowHeight = 0;
            for (const QString& chipText : texts) {
                const LaidText laid = layOut(chipText, m_styles.chip, std::max(1.0, m_innerWidth - 2 * padX));
                const QSizeF size(laid.width + 2 * padX, laid.height + 2 * padY);
                // Testing x > m_left means the first chip of a row never wraps to yet another row.
                if (x > m_left && x + size.width() > m_left + m_innerWidth) {
                    x = m_left;
                    rowTop += rowHeight + 4 * m_s;
                    rowHeight = 0;
                }
                const QRectF box(QPointF(x, rowTop), size);
                m_steps->push_back([box, radius, fill, border, laid, padX, padY](QPainter& p, const QRectF& visible) {
                    if (!wholly(box, visible))
                        return;
                    p.save();
                    p.setRenderHint(QPainter::Antialiasing);
                    p.setPen(QPen(border, 1));
                    p.setBrush(fill);
                    // Inset by half a pixel so that the 1-pixel border falls on whole pixels
                    // inside the box.
                    p.drawRoundedRect(box.adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
                    p.restore();
                    laid.draw(p, box.topLeft() + QPointF(padX, padY), visible);
                });
                x += size.width() + 6 * m_s;
                rowHeight = std::max(rowHeight, size.height());
            }
            // With no chips the row height stays 0 and m_y does not move.
            m_y = rowTop + rowHeight;
        }

        // A row whose parts are centred vertically; the last part wraps in what the others leave.
        void centredRow(const std::vector<LaidText>& fixed, const QString& wrapping, const TextStyle& style)
        {
            double used = 0;
            for (const auto& part : fixed)
                used += part.width;
            const LaidText last = layOut(wrapping, style, std::max(1.0, m_innerWidth - used));
            double height = last.height;
            for (const auto& part : fixed)
                height = std::max(height, part.height);
            double x = m_left;
            for (const auto& part : fixed) {
                text(part, { x, m_y + (height - part.height) / 2 });
                x += part.width;
            }
            text(last, { x, m_y + (height - last.height) / 2 });
            m_y += height;
        }

        void buildTournament()
        {
            const BaseTournamentCard& ev = m_card.event;
            const LaidText cup = layOut(trophy, emoji(m_card.emojiFont, 28 * m_s), unbounded);
            const double x = m_left + cup.width + 10 * m_s;
            const double columnWidth = std::max(1.0, m_left + m_innerWidth - x);
            const LaidText name = layOut(ev.name, m_styles.tournamentName, columnWidth);
            LaidText details;
            if (const QString line = BaseOverlay::detailsText(ev.year, ev.location); !line.isEmpty())
                details = layOut(line, m_styles.years, columnWidth);
            // With neither year nor location, details keeps its default, with no layout and a
            // height of 0, so it adds nothing and gets no paint step.
            const double columnHeight = name.height + details.height;
            const double rowHeight = std::max(cup.height, columnHeight);
            text(cup, { m_left, m_y + (rowHeight - cup.height) / 2 });
            const double columnTop = m_y + (rowHeight - columnHeight) / 2;
            text(name, { x, columnTop });
            if (details.layout)
                text(details, { x, columnTop + name.height });
            m_y += rowHeight + 10 * m_s;

            // A missing name drops the row. The icon and the "label : " text are fixed parts, and
            // the name wraps in the width they leave.
            const auto placeRow = [&](const QString& medal, const QString& labelKey, const QString& who,
                                      double gapAfter) {
                if (who.isEmpty())
                    return;
                // The space after the medal belongs to the emoji line, so it separates icon from
                // label at the emoji's size.
                const LaidText icon = layOut(medal + QLatin1Char(' '), emoji(m_card.emojiFont, 12 * m_s), unbounded);
                const LaidText label = layOut(zq::tr(labelKey, m_card.lang) + QStringLiteral(" : "),
                    m_styles.winnerLabel, std::max(1.0, m_innerWidth - icon.width));
                centredRow({ icon, label }, who, m_styles.names);
                m_y += gapAfter;
            };
            placeRow(trophy, QStringLiteral("tournament_winner"), ev.winnerName, 4 * m_s);
            placeRow(secondPlace, QStringLiteral("tournament_challenger"), ev.runnerUpName, 10 * m_s);
            m_y += 6 * m_s;

            section(QStringLiteral("tournament_summary"), ev.summary, 14 * m_s);
            section(QStringLiteral("tournament_notable_facts"), ev.notableFacts, 0);
        }

        const Card& m_card;
        const Styles m_styles;
        const double m_s;
        const double m_left;
        const double m_innerWidth;
        double m_y;
        std::vector<PaintStep>* m_steps = nullptr;
    };

    // The card's content, as tall as its width needs; the scroll area around it scrolls the rest.
    class CardView : public QWidget {
    public:
        // Height-for-width lets the resizable scroll area, which sets this widget's width, give it
        // the height the card needs at that width.
        CardView()
        {
            QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
            policy.setHeightForWidth(true);
            setSizePolicy(policy);
        }

        /// The payload's part of the card; the emoji font stays the view's.
        void setCard(BaseCard card)
        {
            // Only the BaseCard part is assigned, leaving the emoji font as it was set.
            static_cast<BaseCard&>(m_card) = std::move(card);
            relayOut();
        }

        void setEmojiFont(const QFont& font)
        {
            m_card.emojiFont = font;
            relayOut();
        }

        bool hasHeightForWidth() const override { return true; }
        // Rounded up so the widget is never a fraction of a pixel shorter than the laid-out card.
        int heightForWidth(int width) const override { return int(std::ceil(laidOut(width))); }
        // The hint measures the card at a nominal 400-pixel width.
        QSize sizeHint() const override { return { 400, heightForWidth(400) }; }
        QSize minimumSizeHint() const override { return { 0, 0 }; }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            // Makes sure the steps match the current width before they run, rebuilding here if no
            // size query has done so since the last change.
            laidOut(width());
            // The part of the card the scroll area's viewport shows, in this widget's coordinates.
            const QRectF visible
                = parentWidget() ? QRectF(QPointF(-pos()), QSizeF(parentWidget()->size())) : QRectF(rect());
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setRenderHint(QPainter::TextAntialiasing);
            for (const auto& step : m_steps)
                step(painter, visible);
        }

    private:
        void relayOut()
        {
            // -1 never equals a real width, so the next laidOut rebuilds, and updateGeometry has
            // the layout ask heightForWidth again.
            m_laidWidth = -1;
            updateGeometry();
            update();
        }

        // A const method with a mutable cache, so size queries and painting share one layout per
        // width and rebuild only when the width differs.
        double laidOut(int width) const
        {
            if (width != m_laidWidth) {
                m_steps.clear();
                m_height = CardBuilder(m_card, width).build(m_steps);
                m_laidWidth = width;
            }
            return m_height;
        }

        Card m_card;
        mutable int m_laidWidth = -1;
        mutable double m_height = 0;
        mutable std::vector<PaintStep> m_steps;
    };

} // namespace

BaseOverlay::BaseOverlay(QWidget* parent)
    : OverlayView(parent)
    , m_scroll(new QScrollArea(this))
{
    m_scroll->setFrameShape(QFrame::NoFrame);
    // The card scrolls under the wheel; as a Tab stop it would be a nameless pane to a screen reader.
    m_scroll->setFocusPolicy(Qt::NoFocus);
    // No sideways scrolling; the card wraps to the width instead.
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_scroll->setWidgetResizable(true);
    m_scroll->setWidget(new CardView);
    // The window draws the black background; setWidget turns on filling of the content.
    m_scroll->setAutoFillBackground(false);
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scroll->widget()->setAutoFillBackground(false);
    m_scroll->verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical { background: transparent; width: 6px; margin: 6px 2px 6px 0; }"
        "QScrollBar::handle:vertical { background: rgba(255, 255, 255, 70); border-radius: 2px; min-height: 24px; }"
        "QScrollBar::add-line:vertical, QScrollBar::sub-line:vertical { height: 0; }"
        "QScrollBar::add-page:vertical, QScrollBar::sub-page:vertical { background: none; }"));
    // The scroll area is a plain child outside any layout, so it is sized by hand here and again
    // on each resize.
    m_scroll->setGeometry(rect());
    // A scroll moves the pixels drawn so far; lines left out at an edge must be drawn once they are whole.
    connect(m_scroll->verticalScrollBar(), &QScrollBar::valueChanged, m_scroll->widget(),
        [this] { m_scroll->widget()->update(); });
}

BaseOverlay::~BaseOverlay() = default;

void BaseOverlay::setPayload(const nlohmann::ordered_json& payload)
{
    // The static_cast holds because the constructor set a CardView as the scroll area's widget.
    static_cast<CardView*>(m_scroll->widget())->setCard(BaseCard::read(payload));
}

void BaseOverlay::setEmojiFont(const QFont& font) { static_cast<CardView*>(m_scroll->widget())->setEmojiFont(font); }

void BaseOverlay::resizeEvent(QResizeEvent* event)
{
    OverlayView::resizeEvent(event);
    m_scroll->setGeometry(rect());
}

// Splits titles at commas, trims each piece and drops the empty ones, then adds a rating chip last
// when the rating is positive. For example, "World Champion, , Olympiad" with 2851 gives three
// chips ending in "Elo max 2851".
QStringList BaseOverlay::chipTexts(const QString& titles, qint64 peakRating)
{
    QStringList chips;
    for (const QString& part : titles.split(QLatin1Char(','))) {
        const QString title = part.trimmed();
        if (!title.isEmpty())
            chips.append(title);
    }
    if (peakRating > 0)
        chips.append(QStringLiteral("Elo max ") + QString::number(peakRating));
    return chips;
}

QString BaseOverlay::yearsText(qint64 birthYear, std::optional<qint64> deathYear)
{
    // A birth year of 0 or below means none and hides the line even when a death year is known.
    // 1888 and 1947 give "1888 – 1947", and 1950 alone gives "1950 –".
    if (birthYear <= 0)
        return {};
    QString line = QString::number(birthYear) + QStringLiteral(" \u2013");
    if (deathYear)
        line += QLatin1Char(' ') + QString::number(*deathYear);
    return line;
}

QString BaseOverlay::detailsText(qint64 year, const QString& location)
{
    QStringList parts;
    if (year > 0)
        parts.append(QString::number(year));
    if (!location.isEmpty())
        parts.append(location);
    // Joins whatever is known with a middle dot; with neither part the result is empty, which
    // hides the details line.
    return parts.join(QStringLiteral(" \u00B7 "));
}

// The key is translated into the card's language and then upper-cased.
QString BaseOverlay::sectionLabel(const QString& key, const QString& lang) { return zq::tr(key, lang).toUpper(); }

} // namespace zq::ui
