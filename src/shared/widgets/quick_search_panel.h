/*
 * Adapts typed results to the row-based QuickSearchPanelView. Each Fields is turned into labels,
 * optional subtitles and a row callback before it reaches the view, both at construction and on
 * every setFields.
 */
#pragma once

#include "shared/widgets/quick_search_panel_view.h"

#include <QList>

namespace zq::ui {

/// The quick panels' search field over results of type T. The panel searches nothing itself: it asks
/// `onSearch` and shows the `results` its owner passes back through setFields.
template <typename T> class QuickSearchPanel final : public QuickSearchPanelView {
public:
    struct Fields {
        QString hintText;
        QString clearText;
        QList<T> results;
        bool hasSelection = false;
        std::optional<QString> selectedLabel;
        std::function<QString(const T&)> labelOf;
        std::function<QString(const T&)> subtitleOf; ///< may be empty
        std::function<void(const QString&)> onSearch;
        std::function<void(const T&)> onSelect;
        std::function<void()> onClear;
        std::optional<QString> syncText;
    };

    explicit QuickSearchPanel(
        Fields fields, std::shared_ptr<DelayScheduler> scheduler = DelayScheduler::system(), QWidget* parent = nullptr)
        : QuickSearchPanelView(viewFields(fields), std::move(scheduler), parent)
    {
    }

    void setFields(Fields fields) { QuickSearchPanelView::setFields(viewFields(fields)); }

private:
    static QuickSearchPanelView::Fields viewFields(const Fields& f)
    {
        QuickSearchPanelView::Fields v;
        v.hintText = f.hintText;
        v.clearText = f.clearText;
        for (const T& r : f.results) {
            // Without labelOf, each row gets an empty label.
            v.labels.append(f.labelOf ? f.labelOf(r) : QString());
            // Subtitles are filled only when subtitleOf is set, so the list is either empty or has
            // one entry per result, as the view expects.
            if (f.subtitleOf)
                v.subtitles.append(f.subtitleOf(r));
        }
        v.hasSelection = f.hasSelection;
        v.selectedLabel = f.selectedLabel;
        v.syncText = f.syncText;
        v.onSearch = f.onSearch;
        // The lambda captures a copy of this call's results, so a row number maps to the list that
        // was shown. A row outside that list, or a missing onSelect, does nothing.
        v.onSelectRow = [results = f.results, onSelect = f.onSelect](int row) {
            if (onSelect && row >= 0 && row < results.size())
                onSelect(results[row]);
        };
        v.onClear = f.onClear;
        return v;
    }
};

} // namespace zq::ui
