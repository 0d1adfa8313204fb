/*
 * Builds the player and tournament detail cards as scroll areas. Each card's private Impl creates
 * all of its widgets once, in the constructor, and refills them on every setCard. setCard stores
 * the data and actions and calls show(), which sets texts, visibility, the pin item and the footer
 * buttons. A theme change reaches restyle() through the CardBody column; restyle() reapplies
 * colours and, once a card has been set, runs show() again. Buttons wired once reach the actions
 * through runSlot, and both cards end with the same KbCardButtons footer.
 */
#include "features/knowledge_base/presentation/widgets/kb_detail_cards.h"

#include "core/l10n/accessible_names.h"
#include "core/l10n/tr.h"
#include "features/knowledge_base/presentation/kb_card_rules.h"
#include "features/knowledge_base/presentation/kb_text_rules.h"
#include "features/knowledge_base/presentation/widgets/kb_back_button.h"
#include "features/knowledge_base/presentation/widgets/kb_chip.h"
#include "features/knowledge_base/presentation/widgets/kb_country_badge.h"
#include "features/knowledge_base/presentation/widgets/kb_detail_section.h"
#include "features/knowledge_base/presentation/widgets/kb_flow_layout.h"
#include "features/knowledge_base/presentation/widgets/kb_icon_label.h"
#include "features/knowledge_base/presentation/widgets/kb_info_row.h"
#include "features/knowledge_base/presentation/widgets/kb_pin_button.h"
#include "features/knowledge_base/presentation/widgets/kb_show_snack.h"
#include "shared/services/open_url.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/mini_icon_button.h"

#include <QAccessibleWidget>
#include <QClipboard>
#include <QEvent>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QIcon>
#include <QToolButton>
#include <QVBoxLayout>

#include <array>

namespace zq::ui {

namespace {

    /// The scrolled column of a card; tells its owner when a theme of the other brightness is put on.
    class CardBody final : public QWidget {
    public:
        explicit CardBody(std::function<void()> onTheme)
            : m_onTheme(std::move(onTheme))
        {
            // Records the brightness at construction, so the first theme event is compared against
            // the theme the card was built in.
            m_styledDark = ZelqorinTheme::currentIsDark();
        }

    protected:
        bool event(QEvent* event) override
        {
            if (ZelqorinTheme::themeChanged(event, m_styledDark))
                m_onTheme();
            return QWidget::event(event);
        }

    private:
        std::function<void()> m_onTheme;
        bool m_styledDark = false;
    };

    /// The card's scrolled column, restyled by `onTheme`.
    std::pair<QWidget*, QVBoxLayout*> setUpScroll(QScrollArea* area, std::function<void()> onTheme)
    {
        // The card keeps its Tab stop, where the arrows and page keys scroll a card taller than the tab, and
        // is a pane named by what it shows instead of a nameless filler. Registered before the area's
        // first accessibility event: Qt keeps the interface that event makes.
        QAccessible::registerAccessibleInterface(new QAccessibleWidget(area, QAccessible::Pane));
        // The body has no parent until setWidget hands it to the area, which then owns it.
        auto* body = new CardBody(std::move(onTheme));
        area->setFrameShape(QFrame::NoFrame);
        // With no horizontal scroll bar and a resizable widget, the column is exactly as wide as
        // the viewport, so wide labels wrap or elide instead of scrolling sideways.
        area->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        area->setWidgetResizable(true);
        // Neither the viewport nor the body paints a background, so whatever lies behind the
        // scroll area shows through.
        area->viewport()->setAutoFillBackground(false);
        body->setAutoFillBackground(false);
        auto* column = new QVBoxLayout(body);
        column->setContentsMargins(16, 12, 16, 16);
        column->setSpacing(12);
        area->setWidget(body);
        return { body, column };
    }

    QLabel* plainLabel(QWidget* parent, const char* name, bool wrap = false)
    {
        auto* label = new QLabel(parent);
        label->setObjectName(QLatin1String(name));
        // Plain text, so card data is never read as markup.
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(wrap);
        return label;
    }

    MiniIconButton* iconButton(MaterialIcon icon, std::function<void()> onTap, const char* name)
    {
        // Created without a parent; adding it to a layout later reparents it to that layout's
        // widget.
        auto* button = new MiniIconButton(icon, std::move(onTap));
        button->setObjectName(QLatin1String(name));
        return button;
    }

    /// Runs the current value of a slot, copied first: the action may lead to a new card (and slot value).
    template <typename Fn> std::function<void()> runSlot(Fn slot)
    {
        // slot is a getter, called at tap time, so a button wired in build() runs whatever action
        // the latest setCard supplied; an empty action is skipped.
        return [slot = std::move(slot)] {
            if (auto run = slot())
                run();
        };
    }

} // namespace

// Outside the anonymous namespace: both cards' Impl, declared in the header, hold one.
/// The centred row of icon buttons at the foot of both cards.
struct KbCardButtons {
    MiniIconButton* overlay = nullptr;
    KbPinButton* pin = nullptr;
    MiniIconButton* edit = nullptr;
    MiniIconButton* copy = nullptr;
    MiniIconButton* article = nullptr;
    // The article address, read at click time; nullopt hides the article button.
    std::optional<QString> url;

    // Lays out overlay, pin, optional edit, copy and article between two stretches, so the row
    // stays centred. Edit exists only for a non-empty onEdit: the player card passes a runSlot
    // wrapper, which is never empty, so it always gets one, while the tournament card passes {}
    // and gets none.
    void build(QWidget* parent, QVBoxLayout* column, zq::ProviderRegistry& registry, std::function<void()> onOverlay,
        std::function<void()> onEdit, std::function<void()> onCopy)
    {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        row->addStretch();
        overlay = iconButton(MaterialIcons::visibility, std::move(onOverlay), "kbOverlayButton");
        pin = new KbPinButton(registry, parent);
        row->addWidget(overlay);
        row->addWidget(pin);
        if (onEdit) {
            edit = iconButton(MaterialIcons::edit, std::move(onEdit), "kbEditButton");
            row->addWidget(edit);
        }
        copy = iconButton(MaterialIcons::contentCopy, std::move(onCopy), "kbCopyButton");
        article = iconButton(
            MaterialIcons::openInNew,
            [this] {
                // Reads url only when clicked, so show() can change the address without rebuilding
                // the button.
                if (url)
                    zq::openUrl(*url);
            },
            "kbArticleButton");
        row->addWidget(copy);
        row->addWidget(article);
        row->addStretch();
        column->addSpacing(4);
        column->addLayout(row);
    }

    QList<QWidget*> focusOrder() const
    {
        // The pin's focusable part is two levels down: KbPinButton holds a MiniIconButton, which
        // holds the actual button.
        QList<QWidget*> order { overlay->button(), pin->button()->button() };
        if (edit)
            order << edit->button();
        // Same left-to-right order as the row, with edit included only when it was built.
        return order << copy->button() << article->button();
    }

    void show(const QString& lang, bool overlayVisible, const std::optional<QString>& address)
    {
        // The icon names the click's effect: visibilityOff while the overlay is shown, visibility
        // while it is hidden.
        overlay->setIcon(overlayVisible ? MaterialIcons::visibilityOff : MaterialIcons::visibility);
        overlay->setTooltip(
            zq::tr(overlayVisible ? QStringLiteral("hide_overlay") : QStringLiteral("show_overlay"), lang));
        if (edit)
            edit->setTooltip(zq::tr(QStringLiteral("edit_player"), lang));
        copy->setTooltip(zq::tr(QStringLiteral("copy_card"), lang));
        article->setTooltip(zq::tr(QStringLiteral("open_wikipedia"), lang));
        // Keeps the address for the article click and hides that button when there is none.
        url = address;
        article->setVisible(address.has_value());
    }
};

namespace {

    /// Tab follows the card from top to bottom (the parts join their parent in another order as they are built).
    void chainFocus(const QList<QWidget*>& order)
    {
        // Links each widget to the next one, so a list of n widgets makes n − 1 calls and a list
        // of zero or one makes none.
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order[i - 1], order[i]);
    }

    void copyCard(QWidget* card, const QString& text, const QString& lang)
    {
        // The clipboard is always set; the confirmation snack appears only while the card is on
        // screen.
        QGuiApplication::clipboard()->setText(text);
        if (card->isVisible())
            kbShowSnack(card, QStringLiteral("card_copied"), lang);
    }

    QString styleColor(const QColor& color, int pixelSize, int weight)
    {
        // For example, (onSurface, 20, 700) gives "color: <name>; font-size: 20px; font-weight:
        // 700;".
        return QStringLiteral("color: %1; font-size: %2px; font-weight: %3;")
            .arg(color.name())
            .arg(pixelSize)
            .arg(weight);
    }

} // namespace

// --- the player card ------------------------------------------------------------------------

struct KbPlayerDetail::Impl {
    KbPlayerDetail* q;
    zq::ProviderRegistry& registry;
    KbPlayerCardData data;
    KbPlayerCardActions actions;
    // Stays false until the first setCard, so restyle() does not fill the widgets from default
    // data.
    bool hasCard = false;

    KbBackButton* back = nullptr;
    MiniIconButton* toTournament = nullptr;
    KbCountryBadge* badge = nullptr;
    QLabel* name = nullptr;
    QLabel* trophy = nullptr;
    QLabel* birth = nullptr;
    QWidget* chipHost = nullptr;
    QList<KbChip*> chips;
    // The key of the chips now on screen, which showChips compares to avoid rebuilding them.
    QString chipsShown;
    // In the order bio, style, contributions, matching the keys and texts in show().
    std::array<KbDetailSection*, 3> sections {};
    KbCardButtons buttons;

    Impl(KbPlayerDetail* card, zq::ProviderRegistry& r)
        : q(card)
        , registry(r)
    {
    }

    void build()
    {
        auto [body, column] = setUpScroll(q, [this] { restyle(); });

        auto* top = new QHBoxLayout;
        // Built with the default data's language; show() applies the card's language through
        // setLang.
        back = new KbBackButton(data.lang, runSlot([this] { return actions.back; }), body);
        toTournament = iconButton(MaterialIcons::emojiEvents, runSlot([this] { return actions.backToTournament; }),
            "kbBackToTournamentButton");
        top->addWidget(back, 1);
        top->addWidget(toTournament);
        column->addLayout(top);

        auto* header = new QHBoxLayout;
        header->setSpacing(12);
        badge = new KbCountryBadge(QString(), 36, body);
        header->addWidget(badge, 0, Qt::AlignTop);
        auto* names = new QVBoxLayout;
        names->setSpacing(4);
        auto* nameRow = new QHBoxLayout;
        nameRow->setSpacing(8);
        name = plainLabel(body, "kbPlayerName", true);
        trophy = kbIconLabel(MaterialIcons::emojiEvents, 20, ZelqorinTheme::currentColors().accent, body);
        trophy->setObjectName(QStringLiteral("kbPlayerTrophy"));
        nameRow->addWidget(name);
        nameRow->addWidget(trophy, 0, Qt::AlignTop);
        nameRow->addStretch(1);
        names->addLayout(nameRow);
        birth = plainLabel(body, "kbPlayerBirth");
        names->addWidget(birth);
        header->addLayout(names, 1);
        column->addLayout(header);

        chipHost = new QWidget(body);
        // The flow layout installs itself on chipHost through its parent argument, and showChips
        // reaches it through chipHost->layout().
        new KbFlowLayout(6, chipHost);
        column->addWidget(chipHost);

        for (auto& section : sections) {
            section = new KbDetailSection(body);
            column->addWidget(section);
        }

        buttons.build(body, column, registry, runSlot([this] { return actions.toggleOverlay; }),
            runSlot([this] { return actions.edit; }), [this] { copy(); });
        column->addStretch();
        // Tab runs from back to the tournament shortcut and then along the footer, whatever order
        // the widgets were parented in.
        chainFocus(QList<QWidget*> { back, toTournament->button() } + buttons.focusOrder());
        restyle();
    }

    void restyle()
    {
        const ThemeColors c = ZelqorinTheme::currentColors();
        name->setStyleSheet(styleColor(c.onSurface, 20, 700));
        trophy->setStyleSheet(QStringLiteral("color: %1;").arg(c.accent.name()));
        birth->setStyleSheet(styleColor(c.muted, 13, 400));
        // The tournament shortcut is icon-only: its text is cleared, and an outlined trophy is
        // rendered at the button's current device pixel ratio.
        toTournament->button()->setText(QString());
        toTournament->button()->setIconSize(QSize(16, 16));
        toTournament->button()->setIcon(QIcon(MaterialIcons::outlinedPixmap(
            MaterialIcons::emojiEvents, 16, c.accent, toTournament->devicePixelRatioF())));
        for (KbDetailSection* section : sections)
            section->applyStyle();
        // Restyled in place: a theme change reaches every widget, and deleting some on the way is unsafe.
        for (KbChip* chip : std::as_const(chips))
            chip->setColor(chip->isHighlighted() ? c.lightAccent : c.secondaryText);
        // Re-runs show() only once a card has been set.
        if (hasCard)
            show();
    }

    void showChips()
    {
        // A peak rating of 2850 gives "Elo max 2850"; zero or below gives no Elo chip.
        const QString elo = data.player.peakRating > 0
            ? QStringLiteral("Elo max ") + QString::number(data.player.peakRating)
            : QString();
        // Joins the titles with one separator character and appends the Elo text after another.
        // Any change to either forces a rebuild, while a repeat show(), as after every restyle,
        // keeps the existing chips.
        const QString key = data.titles.join(QChar(0x1F)) + QChar(0x1E) + elo;
        if (key == chipsShown)
            return;
        chipsShown = key;
        // Deleting a chip also takes it out of the flow layout, so the list and the layout stay in
        // step.
        qDeleteAll(chips);
        chips.clear();
        const ThemeColors c = ZelqorinTheme::currentColors();
        for (const QString& title : data.titles)
            chips.append(new KbChip(title, c.lightAccent, true, chipHost));
        if (!elo.isEmpty())
            chips.append(new KbChip(elo, c.secondaryText, false, chipHost));
        for (KbChip* chip : std::as_const(chips)) {
            chipHost->layout()->addWidget(chip);
            // Widgets added to a parent that is already visible stay hidden until they are shown.
            chip->show();
        }
        // With no titles and no Elo the host is hidden, so the column leaves no gap for it.
        chipHost->setVisible(!chips.isEmpty());
    }

    void show()
    {
        const db::Player& p = data.player;
        back->setLang(data.lang);
        // The tournament shortcut appears only when that action is set.
        toTournament->setVisible(static_cast<bool>(actions.backToTournament));
        toTournament->setTooltip(zq::tr(QStringLiteral("kb_back_to_tournament"), data.lang));
        badge->setCode(p.country);
        name->setText(p.fullName);
        q->setAccessibleName(p.fullName);
        trophy->setVisible(p.worldChampion);
        const QString years = kbBirthText(p);
        birth->setText(years);
        // An empty birth text hides the line.
        birth->setVisible(!years.isEmpty());
        showChips();

        static const std::array<const char*, 3> keys { "bio", "style", "contributions" };
        // Without a translation all three texts are nullopt; kbShowSection decides for each text
        // whether its section appears.
        const std::array<std::optional<QString>, 3> texts = data.translation
            ? std::array<std::optional<QString>, 3> { data.translation->bio, data.translation->style,
                  data.translation->contributions }
            : std::array<std::optional<QString>, 3> {};
        for (std::size_t i = 0; i < sections.size(); ++i) {
            const bool shown = kbShowSection(texts[i], data.lang);
            // Content is written only for sections that are shown; hidden ones keep their earlier
            // text.
            if (shown)
                sections[i]->setContent(zq::tr(QLatin1String(keys[i]), data.lang), *texts[i]);
            sections[i]->setVisible(shown);
        }

        // The pin is keyed by player id, with the last name as its label source.
        buttons.pin->setItem(FavoriteKind::player, p.playerId, p.lastName, data.lang);
        buttons.show(data.lang, data.overlayVisible, data.wikipediaUrl);
    }

    void copy() { copyCard(q, kbPlayerCopyText(data.player, data.titles, data.translation, data.lang), data.lang); }
};

KbPlayerDetail::KbPlayerDetail(zq::ProviderRegistry& registry, QWidget* parent)
    : QScrollArea(parent)
    , d(new Impl(this, registry))
{
    setObjectName(QStringLiteral("kbPlayerDetail"));
    d->build();
}

KbPlayerDetail::~KbPlayerDetail() { delete d; }

void KbPlayerDetail::setCard(const KbPlayerCardData& data, KbPlayerCardActions actions)
{
    // Copies the data and takes over the actions, then refills the existing widgets; nothing is
    // rebuilt.
    d->data = data;
    d->actions = std::move(actions);
    d->hasCard = true;
    d->show();
}

// --- the tournament card --------------------------------------------------------------------

struct KbTournamentDetail::Impl {
    KbTournamentDetail* q;
    zq::ProviderRegistry& registry;
    KbTournamentCardData data;
    KbTournamentCardActions actions;
    bool hasCard = false;

    KbBackButton* back = nullptr;
    MiniIconButton* previous = nullptr;
    MiniIconButton* next = nullptr;
    QFrame* card = nullptr;
    QLabel* trophy = nullptr;
    QLabel* name = nullptr;
    QLabel* place = nullptr;
    KbInfoRow* winner = nullptr;
    KbInfoRow* runnerUp = nullptr;
    KbDetailSection* ranking = nullptr;
    KbDetailSection* summary = nullptr;
    KbDetailSection* facts = nullptr;
    KbCardButtons buttons;

    Impl(KbTournamentDetail* view, zq::ProviderRegistry& r)
        : q(view)
        , registry(r)
    {
    }

    void build()
    {
        auto [body, column] = setUpScroll(q, [this] { restyle(); });

        auto* top = new QHBoxLayout;
        top->setSpacing(4);
        back = new KbBackButton(data.lang, runSlot([this] { return actions.back; }), body);
        // The step buttons start with no action; show() gives each one its action only when the
        // data allows that direction.
        previous = iconButton(MaterialIcons::chevronLeft, {}, "kbPreviousButton");
        next = iconButton(MaterialIcons::chevronRight, {}, "kbNextButton");
        top->addWidget(back, 1);
        top->addWidget(previous);
        top->addWidget(next);
        column->addLayout(top);

        card = new QFrame(body);
        card->setObjectName(QStringLiteral("kbTournamentBox"));
        auto* inside = new QVBoxLayout(card);
        inside->setContentsMargins(14, 14, 14, 14);
        inside->setSpacing(10);
        auto* header = new QHBoxLayout;
        header->setSpacing(12);
        trophy = kbIconLabel(MaterialIcons::emojiEvents, 36, QColor(), card);
        trophy->setObjectName(QStringLiteral("kbTournamentTrophy"));
        header->addWidget(trophy, 0, Qt::AlignTop);
        auto* titles = new QVBoxLayout;
        titles->setSpacing(2);
        name = plainLabel(card, "kbTournamentName", true);
        place = plainLabel(card, "kbTournamentPlace", true);
        titles->addWidget(name);
        titles->addWidget(place);
        header->addLayout(titles, 1);
        inside->addLayout(header);
        winner = new KbInfoRow(card);
        winner->setObjectName(QStringLiteral("kbWinnerRow"));
        runnerUp = new KbInfoRow(card);
        runnerUp->setObjectName(QStringLiteral("kbRunnerUpRow"));
        inside->addWidget(winner);
        inside->addWidget(runnerUp);
        column->addWidget(card);

        // Iterates over the members' addresses, so each section is created and stored in place.
        for (KbDetailSection** section : { &ranking, &summary, &facts }) {
            *section = new KbDetailSection(body);
            column->addWidget(*section);
        }
        ranking->setObjectName(QStringLiteral("kbRankingSection"));
        summary->setObjectName(QStringLiteral("kbSummarySection"));
        facts->setObjectName(QStringLiteral("kbFactsSection"));

        buttons.build(
            body, column, registry, runSlot([this] { return actions.toggleOverlay; }), {}, [this] { copy(); });
        column->addStretch();
        // The winner and runner-up links stay in the Tab chain even when their row shows the plain
        // value; Qt skips hidden widgets when tabbing.
        chainFocus(
            QList<QWidget*> { back, previous->button(), next->button(), winner->linkValue(), runnerUp->linkValue() }
            + buttons.focusOrder());
        restyle();
    }

    void restyle()
    {
        const ThemeColors c = ZelqorinTheme::currentColors();
        // The object-name selector keeps the box's background and border from cascading onto the
        // labels and rows inside it.
        card->setStyleSheet(
            QStringLiteral("QFrame#kbTournamentBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(c.surface.name(), c.border.name()));
        name->setStyleSheet(styleColor(c.onSurface, 16, 700));
        place->setStyleSheet(styleColor(c.secondaryText, 12, 400));
        winner->applyStyle();
        runnerUp->applyStyle();
        for (KbDetailSection* section : { ranking, summary, facts })
            section->applyStyle();
        if (hasCard)
            show();
    }

    void show()
    {
        const db::Tournament& t = data.tournament;
        const ThemeColors c = ZelqorinTheme::currentColors();
        // A match changes the runner-up label to challenger and suppresses the ranking section.
        const bool match = kbIsMatch(t.type);
        back->setLang(data.lang);
        // No tooltip on the steps, only names for screen readers.
        for (auto [button, key] :
            { std::pair { previous, "previous_tournament" }, std::pair { next, "next_tournament" } }) {
            const QString label = zq::accessibleName(QLatin1String(key), data.lang);
            // The same name goes on the wrapper and on its inner button, whichever of the two a
            // screen reader lands on.
            button->setAccessibleName(label);
            button->button()->setAccessibleName(label);
        }
        // When navigation is not allowed, the empty action leaves the step button doing nothing.
        previous->setOnTap(
            data.canNavigatePrev ? runSlot([this] { return actions.previous; }) : std::function<void()> {});
        next->setOnTap(data.canNavigateNext ? runSlot([this] { return actions.next; }) : std::function<void()> {});

        // kbTrophyColor yields a packed RGBA value, which is turned into a QColor to name it in
        // the style sheet.
        trophy->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(kbTrophyColor(t.type)).name()));
        name->setText(t.name);
        q->setAccessibleName(t.name);
        // For year 1972 and location Madrid, the line reads "1972 · Madrid".
        place->setText(QString::number(t.year) + QStringLiteral(" · ") + t.location);

        // The winner's name becomes a link only when openWinner is set.
        winner->setRow(MaterialIcons::emojiEvents, c.accent, zq::tr(QStringLiteral("tournament_winner"), data.lang),
            t.winnerName,
            actions.openWinner ? runSlot([this] { return actions.openWinner; }) : std::function<void()> {});
        // Hidden when there is no runner-up name, though the row is still filled either way.
        runnerUp->setVisible(!t.runnerUpName.isEmpty());
        runnerUp->setRow(MaterialIcons::militaryTech, ZelqorinTheme::fixedColors().neutralMark,
            zq::tr(match ? QStringLiteral("tournament_challenger") : QStringLiteral("tournament_runner_up"), data.lang),
            t.runnerUpName,
            actions.openRunnerUp ? runSlot([this] { return actions.openRunnerUp; }) : std::function<void()> {});

        // The ranking lists the participants text, and only for non-match types that have one.
        const bool showRanking = !match && !t.participants.isEmpty();
        if (showRanking)
            ranking->setContent(zq::tr(QStringLiteral("tournament_ranking"), data.lang), t.participants);
        ranking->setVisible(showRanking);

        const std::optional<QString> summaryText = data.translation ? data.translation->summary : std::nullopt;
        const bool showSummary = kbShowSection(summaryText, data.lang);
        if (showSummary)
            summary->setContent(zq::tr(QStringLiteral("tournament_summary"), data.lang), *summaryText);
        summary->setVisible(showSummary);

        const std::optional<QString> factsText = data.translation ? data.translation->notableFacts : std::nullopt;
        const bool showFacts = kbShowSection(factsText, data.lang);
        // Facts pass through kbFormatNotableFacts before display.
        if (showFacts)
            facts->setContent(
                zq::tr(QStringLiteral("tournament_notable_facts"), data.lang), kbFormatNotableFacts(*factsText));
        facts->setVisible(showFacts);

        // The pin is keyed by tournament id, with the tournament name as its label source.
        buttons.pin->setItem(FavoriteKind::tournament, t.tournamentId, t.name, data.lang);
        buttons.show(data.lang, data.overlayVisible, data.wikipediaUrl);
    }

    void copy() { copyCard(q, kbTournamentCopyText(data.tournament, data.translation, data.lang), data.lang); }
};

KbTournamentDetail::KbTournamentDetail(zq::ProviderRegistry& registry, QWidget* parent)
    : QScrollArea(parent)
    , d(new Impl(this, registry))
{
    setObjectName(QStringLiteral("kbTournamentDetail"));
    d->build();
}

KbTournamentDetail::~KbTournamentDetail() { delete d; }

void KbTournamentDetail::setCard(const KbTournamentCardData& data, KbTournamentCardActions actions)
{
    // Copies the data and takes over the actions, then refills the existing widgets through
    // show().
    d->data = data;
    d->actions = std::move(actions);
    d->hasCard = true;
    d->show();
}

} // namespace zq::ui
