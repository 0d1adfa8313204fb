/*
 * Tests HotkeyBinding, a key name with ctrl, shift and alt flags, built as (ctrl, shift, alt,
 * key). serialize writes the set modifiers in the order ctrl, shift, alt, then the lower-case key,
 * joined by '+'. parse reads text back ignoring case and surrounding blanks, accepts modifiers in
 * any order, and takes the last '+' part as the key. displayLabel capitalises each part and joins
 * them with " + ". The key-name list, the defaults and the refused combinations are pinned as
 * well.
 */
#include "core/models/hotkey_binding.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

using zq::HotkeyBinding;

TEST(HotkeyBinding, SerializeWritesModifiersInFixedOrder)
{
    // toString wraps the stored form, e.g. "HotkeyBinding(alt+f4)".
    struct Row {
        const char* name;
        HotkeyBinding binding;
        const char* stored;
    } rows[] = {
        { "all three", HotkeyBinding(true, true, true, QStringLiteral("q")), "ctrl+shift+alt+q" },
        { "ctrl shift", HotkeyBinding(true, true, false, QStringLiteral("x")), "ctrl+shift+x" },
        { "alt only", HotkeyBinding(false, false, true, QStringLiteral("f4")), "alt+f4" },
        { "shift alt", HotkeyBinding(false, true, true, QStringLiteral("pagedown")), "shift+alt+pagedown" },
        { "no modifier", HotkeyBinding(false, false, false, QStringLiteral("space")), "space" },
    };
    for (const auto& r : rows) {
        EXPECT_EQ(r.binding.serialize(), QString::fromLatin1(r.stored)) << r.name;
        EXPECT_EQ(r.binding.toString(), QStringLiteral("HotkeyBinding(%1)").arg(QLatin1String(r.stored))) << r.name;
    }
}

TEST(HotkeyBinding, Parse)
{
    // "control" is not a modifier word and is dropped, and the key is not checked against
    // keyNames. In "ctrl+alt" the last part, "alt", is the key. An empty or blank text, or one
    // ending in '+', gives no binding, because the last part is then empty.
    struct Row {
        const char* name;
        const char* text;
        std::optional<HotkeyBinding> expected;
    } rows[] = {
        { "blanks and capitals", "  Ctrl+Shift+Q \t", HotkeyBinding(true, true, false, QStringLiteral("q")) },
        { "key alone", "q", HotkeyBinding(false, false, false, QStringLiteral("q")) },
        { "modifier order free", "shift+ctrl+x", HotkeyBinding(true, true, false, QStringLiteral("x")) },
        { "all modifiers", "alt+shift+ctrl+f12", HotkeyBinding(true, true, true, QStringLiteral("f12")) },
        { "unknown word ignored", "control+alt+h", HotkeyBinding(false, false, true, QStringLiteral("h")) },
        { "key not validated", "ctrl+banana", HotkeyBinding(true, false, false, QStringLiteral("banana")) },
        { "last part is the key", "ctrl+alt", HotkeyBinding(true, false, false, QStringLiteral("alt")) },
        { "empty", "", std::nullopt },
        { "blanks only", "   ", std::nullopt },
        { "trailing plus", "ctrl+", std::nullopt },
        { "plus alone", "+", std::nullopt },
    };
    for (const auto& r : rows)
        EXPECT_EQ(HotkeyBinding::parse(QString::fromLatin1(r.text)), r.expected) << r.name;
}

TEST(HotkeyBinding, ParseReadsBackEveryStoredForm)
{
    for (const QString& key : HotkeyBinding::keyNames()) {
        for (int flags = 0; flags < 8; ++flags) {
            // Bit 1 sets ctrl, bit 2 shift and bit 4 alt, so flags 5 gives ctrl+alt. The 8 values
            // cover every combination for every key name.
            const HotkeyBinding b(flags & 1, flags & 2, flags & 4, key);
            EXPECT_EQ(HotkeyBinding::parse(b.serialize()), b) << b.serialize().toStdString();
        }
    }
}

TEST(HotkeyBinding, DisplayLabel)
{
    // Only the first letter of each part is raised: "pagedown" becomes "Pagedown" and "f12"
    // becomes "F12", while digits are unchanged.
    struct Row {
        const char* name;
        HotkeyBinding binding;
        const char* label;
    } rows[] = {
        { "default hide all", HotkeyBinding(true, true, false, QStringLiteral("q")), "Ctrl + Shift + Q" },
        { "named key", HotkeyBinding(true, false, true, QStringLiteral("pagedown")), "Ctrl + Alt + Pagedown" },
        { "function key", HotkeyBinding(false, true, false, QStringLiteral("f5")), "Shift + F5" },
        { "two-digit function key", HotkeyBinding(false, false, true, QStringLiteral("f12")), "Alt + F12" },
        { "digit", HotkeyBinding(true, false, false, QStringLiteral("7")), "Ctrl + 7" },
        { "space", HotkeyBinding(true, true, true, QStringLiteral("space")), "Ctrl + Shift + Alt + Space" },
        { "no modifier", HotkeyBinding(false, false, false, QStringLiteral("enter")), "Enter" },
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.binding.displayLabel(), QString::fromLatin1(r.label)) << r.name;
}

TEST(HotkeyBinding, Blacklist)
{
    // Refusal needs the exact modifier set: alt+f4 and ctrl+space are refused, but adding shift to
    // either is accepted. "alt+shift" parses as alt with "shift" as the key, and that is refused
    // too.
    struct Row {
        const char* name;
        HotkeyBinding binding;
        bool refused;
    } rows[] = {
        { "alt+f4", HotkeyBinding(false, false, true, QStringLiteral("f4")), true },
        { "ctrl+alt+delete", HotkeyBinding(true, false, true, QStringLiteral("delete")), true },
        { "ctrl+space", HotkeyBinding(true, false, false, QStringLiteral("space")), true },
        { "alt+tab", HotkeyBinding(false, false, true, QStringLiteral("tab")), true },
        { "alt+shift", *HotkeyBinding::parse(QStringLiteral("alt+shift")), true },
        { "ctrl+shift+q", HotkeyBinding(true, true, false, QStringLiteral("q")), false },
        { "ctrl+shift+space", HotkeyBinding(true, true, false, QStringLiteral("space")), false },
        { "shift+alt+f4", HotkeyBinding(false, true, true, QStringLiteral("f4")), false },
    };
    for (const auto& r : rows)
        EXPECT_EQ(r.binding.isBlacklisted(), r.refused) << r.name;
}

TEST(HotkeyBinding, KeyListAndDefaults)
{
    const QStringList& names = HotkeyBinding::keyNames();
    // Building a set from the names shows all 57 are distinct. Each name must also already be
    // lower case, matching what parse produces.
    EXPECT_EQ(names.size(), 57);
    EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), 57);
    for (const char* expected : { "a", "z", "0", "9", "f1", "f12", "space", "tab", "enter", "delete", "insert", "home",
             "end", "pageup", "pagedown" })
        EXPECT_TRUE(names.contains(QString::fromLatin1(expected))) << expected;
    for (const QString& name : names)
        EXPECT_EQ(name, name.toLower()) << name.toStdString();

    // The two defaults come in this order, and actions() lists the same action names in the same
    // order.
    const auto& defaults = HotkeyBinding::defaults();
    ASSERT_EQ(defaults.size(), 2u);
    EXPECT_EQ(defaults[0].first, QStringLiteral("hideAll"));
    EXPECT_EQ(defaults[0].second.serialize(), QStringLiteral("ctrl+shift+q"));
    EXPECT_EQ(defaults[1].first, QStringLiteral("timerToggle"));
    EXPECT_EQ(defaults[1].second.serialize(), QStringLiteral("ctrl+shift+x"));
    EXPECT_EQ(HotkeyBinding::actions(), (QStringList { QStringLiteral("hideAll"), QStringLiteral("timerToggle") }));
}

} // namespace
