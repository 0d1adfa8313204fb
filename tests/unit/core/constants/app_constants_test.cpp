/*
 * Checks two things: the overlay title each overlay kind maps to, and the create-once,
 * reverse-dispose lifecycle of ProviderRegistry. The title rows are compared as UTF-8 bytes, one
 * expectation per row. The registry tests use Probe<N> and Dependent, whose destructors append a
 * number to a shared vector. That vector then records the order in which the registry destroys
 * what it built.
 */
#include "core/constants/app_constants.h"
#include "core/providers/provider_registry.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// The capitalized "Timer" row expects the same title as "timer". "other kind" has no entry of its
// own, so its text is expected to appear after the common prefix as given.
TEST(AppConstants, OverlayTitles)
{
    struct Row {
        const char* kind;
        const char* title;
    } rows[] = {
        { "message", "Zelqorin \xE2\x80\x94 Message" },
        { "timer", "Zelqorin \xE2\x80\x94 Timer" },
        { "chrono", "Zelqorin \xE2\x80\x94 Chrono" },
        { "base", "Zelqorin \xE2\x80\x94 Base" },
        { "diagram", "Zelqorin \xE2\x80\x94 Diagramme" },
        { "editor",
            "Zelqorin \xE2\x80\x94 \xC3\x89"
            "diteur" },
        { "Timer", "Zelqorin \xE2\x80\x94 Timer" },
        { "other kind", "Zelqorin \xE2\x80\x94 other kind" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(zq::AppConstants::overlayTitle(QString::fromUtf8(r.kind)), QString::fromUtf8(r.title)) << r.kind;
}

// Each registry test points this at its own local vector before anything is built. Every Probe or
// Dependent destructor writes through it.
std::vector<int>* g_destroyed = nullptr;

template <int N> struct Probe {
    static std::unique_ptr<Probe> create(zq::ProviderRegistry&) { return std::make_unique<Probe>(); }
    ~Probe() { g_destroyed->push_back(N); }
};

struct Dependent {
    static std::unique_ptr<Dependent> create(zq::ProviderRegistry& r)
    {
        // Asking for Probe<1> here means Probe<1> finishes construction inside this factory,
        // before Dependent itself. That makes Probe<1> the older of the two.
        r.get<Probe<1>>();
        return std::make_unique<Dependent>();
    }
    ~Dependent() { g_destroyed->push_back(99); }
};

TEST(ProviderRegistry, CreatesOnceAndDisposesInReverseOrder)
{
    std::vector<int> destroyed;
    g_destroyed = &destroyed;
    {
        zq::ProviderRegistry r;
        auto& a = r.get<Probe<2>>();
        EXPECT_EQ(&a, &r.get<Probe<2>>());
        r.get<Dependent>();
        // Completion order is Probe<2>, Probe<1>, Dependent, so disposal must give 99, 1, 2.
        EXPECT_TRUE(r.has<Probe<1>>());
    }
    // Dependent was asked second but created after its dependency.
    EXPECT_EQ(destroyed, (std::vector<int> { 99, 1, 2 }));
}

TEST(ProviderRegistry, ResetRebuildsAndOverrideReplacesFactory)
{
    std::vector<int> destroyed;
    g_destroyed = &destroyed;
    zq::ProviderRegistry r;
    int built = 0;
    r.override<Probe<3>>([&](zq::ProviderRegistry&) {
        ++built;
        return std::make_unique<Probe<3>>();
    });
    r.get<Probe<3>>();
    // reset destroys the held instance at once, which logs 3. The following get runs the
    // overriding factory a second time, which is why built reaches 2.
    r.reset<Probe<3>>();
    EXPECT_EQ(destroyed, (std::vector<int> { 3 }));
    r.get<Probe<3>>();
    EXPECT_EQ(built, 2);
    r.dispose();
}

} // namespace
