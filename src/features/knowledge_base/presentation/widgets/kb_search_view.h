#pragma once

#include "features/knowledge_base/domain/kb_state.h"
#include "shared/widgets/material_icons.h"

#include <QListView>
#include <QString>
#include <QWidget>

#include <functional>
#include <optional>
#include <vector>

class QAbstractButton;
class QLabel;
class QPushButton;
class QStackedWidget;

namespace zq::ui {

template <typename Item> class VectorListModel;

/// The found players and tournaments, one painted card each (a long list costs no widgets): a player
/// with flag, name (trophy for a world champion) and subtitle, a tournament with its trophy coloured by
/// type; a chevron at the right end. A click, Enter or Space opens the row.
class KbResultList final : public QListView {
public:
    explicit KbResultList(std::function<void(const zq::KbSearchResult&)> open, QWidget* parent = nullptr);
    ~KbResultList() override;

    void setResults(std::vector<zq::KbSearchResult> results);
    const std::vector<zq::KbSearchResult>& results() const { return m_results; }

    /// The row's whole card, fixed height.
    static constexpr int rowHeight = 62;

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;

private:
    class Delegate;
    void setHoveredRow(int row);
    void openRow(int row);

    std::function<void(const zq::KbSearchResult&)> m_open;
    std::vector<zq::KbSearchResult> m_results;
    VectorListModel<zq::KbSearchResult>* m_model = nullptr;
    int m_hoveredRow = -1;
    friend class Delegate;
};

/// The Database tab's body while nothing is selected: the filter chips, the count line and the results
/// or an empty state. Keeps only its filter, `all` from the start; everything else comes with setData.
class KbSearchView final : public QWidget {
public:
    enum class Filter { all, players, tournaments };
    enum class Content { noneInFilter, list, noResults, hint };

    struct Data {
        std::vector<zq::KbSearchResult> results {};
        QString query {};
        qint64 totalPlayers = 0;
        qint64 totalTournaments = 0;
        QString lang {};
    };
    struct Actions {
        std::function<void(QString playerId)> selectPlayer {};
        std::function<void(QString tournamentId)> selectTournament {};
        std::function<void(QString prefill)> addPlayer {};
    };

    explicit KbSearchView(Actions actions, QWidget* parent = nullptr);

    /// Redraws in place; the filter stays.
    void setData(Data data);
    void setFilter(Filter filter);

    Filter filter() const { return m_filter; }
    Content content() const { return m_content; }
    QAbstractButton* chip(Filter filter) const { return m_chips[static_cast<int>(filter)]; }
    QLabel* countLine() const { return m_countLine; }
    KbResultList* resultList() const { return m_list; }
    QPushButton* suggestion() const { return m_suggestion; }
    /// The text of the empty state shown ("no_results_in_category", "no_results", "search_min", "loading").
    QString emptyText() const;

private:
    void refresh();
    void styleChips();

    Actions m_actions;
    Data m_data;
    Filter m_filter = Filter::all;
    Content m_content = Content::hint;
    QAbstractButton* m_chips[3] = {};
    QLabel* m_countLine = nullptr;
    QStackedWidget* m_pages = nullptr;
    QLabel* m_noneInFilter = nullptr;
    KbResultList* m_list = nullptr;
    QLabel* m_noResultsIcon = nullptr;
    QLabel* m_noResults = nullptr;
    QPushButton* m_suggestion = nullptr;
    QLabel* m_hintIcon = nullptr;
    QLabel* m_hint = nullptr;
};

} // namespace zq::ui
