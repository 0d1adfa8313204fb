#pragma once

#include <QObject>
#include <QString>

#include <qcoro/qcorotask.h>

#include <functional>
#include <memory>

namespace zq {

class ProviderRegistry;

/// How the phrase rows reach the message overlay without knowing the message feature: the program sets
/// these when it is wired. Until then no phrase counts as shown and the rows' use action does nothing.
class PhraseMessageLink {
public:
    static std::unique_ptr<PhraseMessageLink> create(ProviderRegistry& registry);

    /// Whether the message overlay is shown with exactly `text`.
    std::function<bool(const QString& text)> isShown = [](const QString&) { return false; };
    /// Loads `text` into the message and shows its overlay. Errors pass on.
    std::function<QCoro::Task<>(QString text)> loadPhrase = [](QString) -> QCoro::Task<> { co_return; };
    /// Shows the message overlay when hidden, hides it when shown. Errors pass on.
    std::function<QCoro::Task<>()> toggleOverlay = []() -> QCoro::Task<> { co_return; };
    /// Calls `onChange` on every change of the message while `context` lives.
    std::function<void(QObject* context, std::function<void()> onChange)> watch
        = [](QObject*, std::function<void()>) {};
};

} // namespace zq
