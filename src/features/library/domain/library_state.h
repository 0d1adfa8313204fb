#pragma once

#include "core/database/tables/categories_table.h"
#include "core/database/tables/phrases_table.h"

#include <functional>
#include <optional>
#include <vector>

namespace zq {

/// The phrase library as the interface sees it; replaced whole on every change.
/// `phrases` always belongs to `selectedCategoryId`.
struct LibraryState {
    std::vector<db::Category> categories {};
    std::optional<qint64> selectedCategoryId {};
    std::vector<db::Phrase> phrases {};
    /// True until the first category load has ended, with or without success.
    bool isLoading = true;

    bool hasCategories() const { return !categories.empty(); }

    /// The first category whose id is the selected one; none without a selection or such a category.
    std::optional<db::Category> selectedCategory() const
    {
        if (!selectedCategoryId)
            return std::nullopt;
        for (const auto& category : categories) {
            if (category.id == *selectedCategoryId)
                return category;
        }
        return std::nullopt;
    }

    /// Each absent argument keeps its field. The selection comes as a function yielding the new value,
    /// so that it can be set to none.
    LibraryState copyWith(std::optional<std::vector<db::Category>> newCategories = std::nullopt,
        std::function<std::optional<qint64>()> newSelectedCategoryId = {},
        std::optional<std::vector<db::Phrase>> newPhrases = std::nullopt,
        std::optional<bool> newIsLoading = std::nullopt) const
    {
        LibraryState next = *this;
        if (newCategories)
            next.categories = std::move(*newCategories);
        if (newSelectedCategoryId)
            next.selectedCategoryId = newSelectedCategoryId();
        if (newPhrases)
            next.phrases = std::move(*newPhrases);
        if (newIsLoading)
            next.isLoading = *newIsLoading;
        return next;
    }

    bool operator==(const LibraryState&) const = default;
};

} // namespace zq
