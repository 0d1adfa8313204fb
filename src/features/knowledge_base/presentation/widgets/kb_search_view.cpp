/*
 * Shows knowledge-base search results as filterable cards, or an empty-state page when there are
 * none. KbSearchView keeps the last Data and the chosen Filter, and every setData or setFilter
 * runs refresh, which restyles the filter chips, keeps the results the filter allows, writes the
 * count line and picks one of four stacked pages. The list page is a KbResultList whose delegate
 * paints each result as a card with a flag or trophy, name and subtitle. A click or Enter on a
 * card is queued, then passed to selectPlayer or selectTournament.
 */
#include "features/knowledge_base/presentation/widgets/kb_search_view.h"

#include "core/l10n/tr.h"
#include "features/knowledge_base/presentation/kb_card_rules.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/country_flag.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/vector_list_model.h"

#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace zq::ui {

namespace {

    constexpr MaterialIcon kChevronRight = 0xE5CC;
    constexpr MaterialIcon kPersonAdd = 0xE7FE;
    constexpr MaterialIcon kSearchOff = 0xEA76;
    constexpr int kCardGap = 6; // between cards
    constexpr int kPad = 12;
    constexpr double kBadgeBase = 24;
    // Queries at least this long that found nothing show the no-results page with an add
    // suggestion; shorter ones show the hint.
    constexpr int kMinQuery = 2;

    const QString& nameOf(const KbSearchResult& r)
    {
        // Any result that is not a player is read as a tournament.
        if (const auto* p = std::get_if<PlayerResult>(&r))
            return p->player.fullName;
        return std::get<TournamentResult>(r).tournament.name;
    }

    QString subtitleOf(const KbSearchResult& r)
    {
        if (const auto* p = std::get_if<PlayerResult>(&r))
            return kbPlayerSubtitle(p->player);
        return kbTournamentSubtitle(std::get<TournamentResult>(r).tournament);
    }

    QLabel* pictureLabel(QWidget* parent)
    {
        auto* label = new QLabel(parent);
        label->setAlignment(Qt::AlignCenter);
        // A picture only: the text under it says it all.
        label->setAccessibleName(QStringLiteral(" "));
        return label;
    }

    QLabel* centredText(QWidget* parent)
    {
        auto* label = new QLabel(parent);
        label->setTextFormat(Qt::PlainText);
        label->setAlignment(Qt::AlignCenter);
        label->setWordWrap(true);
        return label;
    }

    /// A large icon over a centred text, and under them `action` when given, in the middle of the page.
    QWidget* emptyState(QLabel*& icon, QLabel*& text, const char* textName, QWidget* action)
    {
        // The icon and text labels come back through the reference parameters so refresh can
        // restyle them later; the page has no parent until the stack takes it.
        auto* page = new QWidget;
        auto* column = new QVBoxLayout(page);
        column->addStretch(1);
        icon = pictureLabel(page);
        text = centredText(page);
        text->setObjectName(QLatin1String(textName));
        column->addWidget(icon);
        column->addWidget(text);
        if (action)
            column->addWidget(action, 0, Qt::AlignHCenter);
        column->addStretch(1);
        return page;
    }

} // namespace

// ---- result list

class KbResultList::Delegate final : public QStyledItemDelegate {
public:
    explicit Delegate(KbResultList* list)
        : QStyledItemDelegate(list)
        , m_list(list)
    {
    }

    // Every row is the same rowHeight tall; the card is drawn kCardGap short of it, which leaves
    // the gap between cards.
    QSize sizeHint(const QStyleOptionViewItem&, const QModelIndex&) const override { return { 100, rowHeight }; }

    void paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const override
    {
        // Rows past the result vector are skipped, in case the view paints a row the vector no
        // longer holds.
        if (index.row() >= static_cast<int>(m_list->m_results.size()))
            return;
        const bool dark = ZelqorinTheme::currentIsDark();
        const ThemeColors c = ZelqorinTheme::colors(dark);
        const ThemeData theme = ZelqorinTheme::theme(dark);
        const KbSearchResult& r = m_list->m_results[static_cast<std::size_t>(index.row())];
        const bool hovered = index.row() == m_list->m_hoveredRow;
        // The focus outline shows only on the current row and only while the list itself has
        // focus.
        const bool focused = (option.state & QStyle::State_HasFocus) && m_list->hasFocus();

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QRectF card = QRectF(option.rect).adjusted(0.5, 0.5, -0.5, -kCardGap - 0.5);
        QPainterPath shape;
        shape.addRoundedRect(card, 8, 8);
        painter->fillPath(shape, c.surface);
        if (hovered)
            painter->fillPath(shape, ZelqorinTheme::accentBgStrong());
        painter->setPen(QPen(focused ? c.accent : c.border, 1));
        painter->drawPath(shape);

        // free is the room left for content, shrunk from the right by the chevron and from the
        // left by the badge. Example: a card from x 0 to 300 gives free 12 to 288; the chevron
        // takes 268 to 288 and free then ends at 260.
        QRectF free = card.adjusted(kPad, 0, -kPad, 0);
        // Chevron at the right end.
        const QRectF chevron(free.right() - 20, card.center().y() - 10, 20, 20);
        MaterialIcons::paint(*painter, chevron, kChevronRight, 20, c.muted);
        free.setRight(chevron.left() - 8);

        // Leading badge or trophy.
        const auto* player = std::get_if<PlayerResult>(&r);
        if (player) {
            const QSizeF badge = kbBadgeSize(kBadgeBase);
            const QRectF box(QPointF(free.left(), card.center().y() - badge.height() / 2), badge);
            CountryFlag::paint(*painter, box, player->player.country, 3);
            free.setLeft(box.right() + 12);
        } else {
            const auto& t = std::get<TournamentResult>(r).tournament;
            const QRectF box(free.left(), card.center().y() - 12, 28.8, 24);
            MaterialIcons::paint(
                *painter, box, MaterialIcons::emojiEvents, 22, QColor::fromRgba(kbTrophyColor(t.type)));
            free.setLeft(box.right() + 12);
        }

        QFont nameFont = theme.bodyMedium.font;
        nameFont.setWeight(QFont::DemiBold);
        const QFont subFont = theme.bodySmall.font;
        const QFontMetricsF nameMetrics(nameFont);
        const QFontMetricsF subMetrics(subFont);
        // Name and subtitle are centred as a pair; the subtitle's height counts even when it is
        // empty, so names sit at the same height in every card.
        const qreal lines = nameMetrics.height() + 2 + subMetrics.height();
        qreal y = card.center().y() - lines / 2;

        // World champions get a small trophy after the name: 20 px are held back from the name's
        // width, and the trophy is placed 4 px after the elided name's actual width so it sits
        // beside the text, not at the far edge.
        const bool trophy = player && player->player.worldChampion;
        const qreal trophyWidth = trophy ? 20 : 0;
        const QString name
            = nameMetrics.elidedText(nameOf(r), Qt::ElideRight, qMax<qreal>(0, free.width() - trophyWidth));
        painter->setFont(nameFont);
        painter->setPen(c.onSurface);
        const QRectF nameBox(free.left(), y, free.width() - trophyWidth, nameMetrics.height());
        painter->drawText(nameBox, Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, name);
        if (trophy) {
            const qreal x = free.left() + nameMetrics.horizontalAdvance(name) + 4;
            MaterialIcons::paint(*painter, QRectF(x, y + nameMetrics.height() / 2 - 8, 16, 16),
                MaterialIcons::emojiEvents, 14, c.accent);
        }
        y += nameMetrics.height() + 2;
        const QString sub = subtitleOf(r);
        if (!sub.isEmpty()) {
            painter->setFont(subFont);
            painter->setPen(c.muted);
            painter->drawText(QRectF(free.left(), y, free.width(), subMetrics.height()),
                Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine,
                subMetrics.elidedText(sub, Qt::ElideRight, free.width()));
        }
        painter->restore();
    }

private:
    KbResultList* m_list;
};

KbResultList::KbResultList(std::function<void(const KbSearchResult&)> open, QWidget* parent)
    : QListView(parent)
    , m_open(std::move(open))
{
    setObjectName(QStringLiteral("kbResultList"));
    // The model is built over m_results; the role lambda gives the name for display and name plus
    // subtitle for assistive tools.
    m_model = new VectorListModel<KbSearchResult>(
        m_results,
        [](const KbSearchResult& r, int role) -> QVariant {
            if (role == Qt::DisplayRole)
                return nameOf(r);
            if (role == Qt::AccessibleTextRole) {
                const QString sub = subtitleOf(r);
                // Example: a result with a subtitle reads as the name, a comma, then the subtitle;
                // with no subtitle, the name alone.
                return sub.isEmpty() ? nameOf(r) : nameOf(r) + QStringLiteral(", ") + sub;
            }
            return {};
        },
        this);
    setModel(m_model);
    setItemDelegate(new Delegate(this));
    // No selection is kept: rows are acted on, not chosen, and hover and the current index drive
    // the painting.
    setSelectionMode(QAbstractItemView::NoSelection);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setUniformItemSizes(true);
    setMouseTracking(true);
    setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    setFrameShape(QFrame::NoFrame);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setAutoFillBackground(false);
    setStyleSheet(QStringLiteral("QListView { background: transparent; }"));
    connect(this, &QListView::clicked, this, [this](const QModelIndex& index) { openRow(index.row()); });
}

void KbResultList::openRow(int row)
{
    // Out-of-range rows and a list built without an open action are ignored. The picked result is
    // copied into the queued call, so a later setResults cannot change it; with this list as
    // context, Qt drops the call if the list is deleted first.
    if (row < 0 || row >= static_cast<int>(m_results.size()) || !m_open)
        return;
    // On the next turn: opening may replace the view that is still handling the click or key.
    QMetaObject::invokeMethod(
        this, [this, picked = m_results[static_cast<std::size_t>(row)]] { m_open(picked); }, Qt::QueuedConnection);
}

KbResultList::~KbResultList() = default;

void KbResultList::setResults(std::vector<KbSearchResult> results)
{
    // Identical results leave the list untouched, so a repeated refresh keeps the hover and the
    // current row.
    if (results == m_results)
        return;
    m_model->reset([&] { m_results = std::move(results); });
    m_hoveredRow = -1;
    // The first card becomes current, so Enter or Space opens it straight away.
    if (!m_results.empty())
        setCurrentIndex(m_model->index(0));
}

void KbResultList::setHoveredRow(int row)
{
    if (row == m_hoveredRow)
        return;
    m_hoveredRow = row;
    // The pointing hand shows only over a card; the viewport repaints because hover is painted by
    // the delegate.
    viewport()->setCursor(row >= 0 ? Qt::PointingHandCursor : Qt::ArrowCursor);
    viewport()->update();
}

void KbResultList::mouseMoveEvent(QMouseEvent* event)
{
    const QModelIndex index = indexAt(event->position().toPoint());
    setHoveredRow(index.isValid() ? index.row() : -1);
    QListView::mouseMoveEvent(event);
}

void KbResultList::leaveEvent(QEvent* event)
{
    setHoveredRow(-1);
    QListView::leaveEvent(event);
}

void KbResultList::keyPressEvent(QKeyEvent* event)
{
    const int key = event->key();
    // Return, Enter and Space open the current card; other keys, arrow navigation included, go to
    // the list view.
    if ((key == Qt::Key_Return || key == Qt::Key_Enter || key == Qt::Key_Space) && currentIndex().isValid()) {
        openRow(currentIndex().row());
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
}

// ---- search view

KbSearchView::KbSearchView(Actions actions, QWidget* parent)
    : QWidget(parent)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("kbSearchView"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    auto* chips = new QHBoxLayout;
    chips->setSpacing(6);
    const char* names[] = { "kbFilterAll", "kbFilterPlayers", "kbFilterTournaments" };
    // Chip i stands for Filter i, here and in styleChips, so the chips must stay in the order of
    // the Filter values.
    for (int i = 0; i < 3; ++i) {
        auto* chip = new QPushButton(this);
        chip->setObjectName(QLatin1String(names[i]));
        chip->setCheckable(true);
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFocusPolicy(Qt::StrongFocus);
        connect(chip, &QPushButton::clicked, this, [this, i] { setFilter(static_cast<Filter>(i)); });
        chips->addWidget(chip);
        m_chips[i] = chip;
    }
    chips->addStretch(1);
    column->addLayout(chips);

    m_countLine = new QLabel(this);
    m_countLine->setObjectName(QStringLiteral("kbCountLine"));
    m_countLine->setTextFormat(Qt::PlainText);
    m_countLine->setProperty("zqText", QStringLiteral("bodySmall"));
    column->addWidget(m_countLine);

    m_pages = new QStackedWidget(this);
    m_noneInFilter = centredText(m_pages);
    m_noneInFilter->setObjectName(QStringLiteral("kbNoneInFilter"));
    m_pages->addWidget(m_noneInFilter);

    // Players go to selectPlayer and all other results to selectTournament; an unset action is
    // skipped.
    m_list = new KbResultList(
        [this](const KbSearchResult& r) {
            if (const auto* p = std::get_if<PlayerResult>(&r)) {
                if (m_actions.selectPlayer)
                    m_actions.selectPlayer(p->player.playerId);
            } else if (m_actions.selectTournament) {
                m_actions.selectTournament(std::get<TournamentResult>(r).tournament.tournamentId);
            }
        },
        m_pages);
    m_pages->addWidget(m_list);

    m_suggestion = new QPushButton;
    m_suggestion->setObjectName(QStringLiteral("kbAddSuggestion"));
    m_suggestion->setCursor(Qt::PointingHandCursor);
    m_suggestion->setFlat(true);
    // The suggestion hands the query held at click time to addPlayer.
    connect(m_suggestion, &QPushButton::clicked, this, [this] {
        if (m_actions.addPlayer)
            m_actions.addPlayer(m_data.query);
    });
    // Stack order: none in this filter, the list, the no-results page, the hint page; refresh
    // switches by widget, not by index.
    m_pages->addWidget(emptyState(m_noResultsIcon, m_noResults, "kbNoResults", m_suggestion));
    m_pages->addWidget(emptyState(m_hintIcon, m_hint, "kbSearchHint", nullptr));
    column->addWidget(m_pages, 1);

    refresh();
}

void KbSearchView::setData(Data data)
{
    m_data = std::move(data);
    refresh();
}

void KbSearchView::setFilter(Filter filter)
{
    m_filter = filter;
    refresh();
}

QString KbSearchView::emptyText() const
{
    switch (m_content) {
    case Content::noneInFilter:
        return m_noneInFilter->text();
    case Content::noResults:
        return m_noResults->text();
    case Content::hint:
        return m_hint->text();
    case Content::list:
        break;
    }
    return {};
}

void KbSearchView::styleChips()
{
    const ThemeColors c = ZelqorinTheme::currentColors();
    QColor hover = c.accent;
    hover.setAlphaF(0.08f);
    const char* keys[] = { "filter_all", "filter_players", "filter_tournaments" };
    for (int i = 0; i < 3; ++i) {
        const bool selected = static_cast<int>(m_filter) == i;
        QAbstractButton* chip = m_chips[i];
        // Labels are re-translated on every refresh, so a language change in Data reaches the
        // chips.
        chip->setText(zq::tr(QLatin1String(keys[i]), m_data.lang));
        // setChecked follows m_filter rather than the click, so clicking the chip already chosen,
        // which unchecks a checkable button, checks it again.
        chip->setChecked(selected);
        // The chosen chip is filled with the strong accent background; the others stay transparent
        // and tint with 8 % accent on hover or focus.
        chip->setStyleSheet(selected
                ? QStringLiteral("QPushButton { background: %1; color: %2; font-weight: 600; border: none;"
                                 " border-radius: 14px; padding: 5px 14px; }")
                      .arg(rgba(ZelqorinTheme::accentBgStrong(), ZelqorinTheme::accentBgStrong().alphaF()),
                          c.lightAccent.name())
                : QStringLiteral("QPushButton { background: transparent; color: %1; border: none; border-radius: 14px;"
                                 " padding: 5px 14px; } QPushButton:hover, QPushButton:focus { background: %2; }")
                      .arg(c.muted.name(), rgba(hover, hover.alphaF())));
    }
}

void KbSearchView::refresh()
{
    const QString& lang = m_data.lang;
    const ThemeColors c = ZelqorinTheme::currentColors();
    const QColor text = palette().color(QPalette::WindowText);
    styleChips();

    std::vector<KbSearchResult> shown;
    for (const KbSearchResult& r : m_data.results) {
        const bool isPlayer = std::holds_alternative<PlayerResult>(r);
        // With all, every result passes; otherwise a result passes when being a player matches
        // choosing players. Example: with tournaments, players == false, so only non-player
        // results pass.
        if (m_filter == Filter::all || (m_filter == Filter::players) == isPlayer)
            shown.push_back(r);
    }
    // hasResults looks at all results, before the filter, which is how an empty filter is told
    // apart from an empty search.
    const bool hasResults = !m_data.results.empty();
    m_countLine->setText(
        kbCountLine(hasResults, static_cast<qint64>(shown.size()), m_data.totalPlayers, m_data.totalTournaments, lang));
    const QString muted = QStringLiteral("QLabel { color: %1; }").arg(c.muted.name());
    m_countLine->setStyleSheet(muted);

    const qreal dpr = devicePixelRatioF();
    // Four cases in turn: results exist but none in this filter; results to list; a query of at
    // least kMinQuery characters that found nothing, with the add suggestion; otherwise the hint.
    if (hasResults && shown.empty()) {
        m_content = Content::noneInFilter;
        m_noneInFilter->setText(zq::tr(QStringLiteral("no_results_in_category"), lang));
        m_noneInFilter->setStyleSheet(muted);
        m_pages->setCurrentWidget(m_noneInFilter);
    } else if (hasResults) {
        m_content = Content::list;
        // The list's accessible name is the count line, so assistive tools announce how many
        // results it holds.
        m_list->setAccessibleName(m_countLine->text());
        m_list->setResults(std::move(shown));
        m_pages->setCurrentWidget(m_list);
    } else if (m_data.query.size() >= kMinQuery) {
        m_content = Content::noResults;
        m_noResultsIcon->setPixmap(
            MaterialIcons::pixmap(kSearchOff, 64, 64 * 0.9, QColor(text.red(), text.green(), text.blue(), 77), dpr));
        m_noResults->setText(zq::tr(QStringLiteral("no_results"), lang));
        m_noResults->setStyleSheet(QStringLiteral("QLabel { color: %1; }").arg(rgba(text, 0.5)));
        const QString label = zq::tr(QStringLiteral("add_player_suggest"), lang, m_data.query);
        // A typed "&" is shown, not taken for a mnemonic.
        m_suggestion->setText(QString(label).replace(QLatin1Char('&'), QStringLiteral("&&")));
        // The accessible name keeps the label as typed, without the doubled &.
        m_suggestion->setAccessibleName(label);
        m_suggestion->setIcon(QIcon(MaterialIcons::pixmap(kPersonAdd, 18, 18 * 0.9, c.accent, dpr)));
        m_pages->setCurrentWidget(m_noResults->parentWidget());
    } else {
        m_content = Content::hint;
        m_hintIcon->setPixmap(MaterialIcons::pixmap(
            MaterialIcons::school, 64, 64 * 0.9, QColor(text.red(), text.green(), text.blue(), 77), dpr));
        const bool counted = m_data.totalPlayers > 0 || m_data.totalTournaments > 0;
        // With no counted players or tournaments the totals are taken as not yet loaded, and the
        // hint says so instead of asking for more characters.
        m_hint->setText(zq::tr(counted ? QStringLiteral("search_min") : QStringLiteral("loading"), lang));
        m_hint->setStyleSheet(muted);
        m_pages->setCurrentWidget(m_hint->parentWidget());
    }
    // Any page but the list empties it, so stale cards do not linger behind the empty state.
    if (m_content != Content::list)
        m_list->setResults({});
}

} // namespace zq::ui
