/*
 * Tests the collapsible section card. A header click folds the body and hides the header line.
 * When the card is bound to the collapse notifier, the fold is stored as JSON under the
 * "sectionCollapsed" setting in a database inside a temporary folder, and a notifier hydrated from
 * that text starts the card folded. Further tests check that header action buttons take their own
 * clicks without folding, that a title widget replaces the title label, and that the rendered card
 * is filled with the theme's surface colour.
 */
#include "shared/widgets/section_card.h"

#include "core/database/app_database.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/action_button.h"

#include "test_support.h"

#include <QDir>
#include <QFuture>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using zq::db::AppDatabase;
using zq::ui::ActionButton;
using zq::ui::MaterialIcons;
using zq::ui::SectionCard;

void clickHeader(SectionCard& card)
{
    // The click lands on the header near its left edge, at half its height.
    QTest::mouseClick(card.header(), Qt::LeftButton, {}, QPoint(20, card.header()->height() / 2));
}

/// A registry whose database lives in a temporary support folder.
class SectionCardStore : public ::testing::Test {
protected:
    SectionCardStore()
    {
        const QString path = folder.path();
        // The factory makes the registry build its AppDatabase inside the temporary folder.
        // Because folder is declared before registry, the folder is removed only after the
        // registry and its database have been destroyed.
        registry.override<AppDatabase>([path](zq::ProviderRegistry&) { return std::make_unique<AppDatabase>(path); });
    }

    std::optional<QString> stored()
    {
        // The read runs through the database's run call and is awaited. The result is nullopt if
        // the wait times out or nothing is stored.
        auto future = registry.get<AppDatabase>().run(
            [](AppDatabase& d) { return d.settingsDao.getValue(QStringLiteral("sectionCollapsed")); });
        EXPECT_TRUE(zq::test::waitUntil([&] { return future.isFinished(); }));
        return future.isFinished() ? future.result() : std::nullopt;
    }

    QTemporaryDir folder;
    zq::ProviderRegistry registry;
};

TEST_F(SectionCardStore, AHeaderClickStoresTheFoldAndANewSessionRestoresIt)
{
    {
        auto& notifier = registry.get<zq::SectionCollapseNotifier>();
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* card = new SectionCard(
            QStringLiteral("Message"), nullptr, {}, new QLabel(QStringLiteral("body")), false, nullptr);
        layout->addWidget(card);
        zq::ui::bindSectionCollapse(*card, notifier, QStringLiteral("message"));
        window.show();
        EXPECT_FALSE(card->isCollapsed());

        clickHeader(*card);
        EXPECT_TRUE(card->isCollapsed());
        EXPECT_FALSE(card->hasHeaderLine());
        // Hiding the body is not immediate, so the test waits for it.
        EXPECT_TRUE(zq::test::waitUntil([&] { return card->body()->isHidden(); }));
        // The store is written asynchronously. The expected text is one JSON object that maps the
        // card's key to true, meaning folded.
        EXPECT_TRUE(zq::test::waitUntil([&] { return stored() == QStringLiteral(R"({"message":true})"); }))
            << stored().value_or(QStringLiteral("<none>")).toStdString();
    }

    // The next session hydrates from the stored text and a card bound to the key starts folded.
    const QString text = stored().value_or(QString());
    // Parses the stored text back into a state the way a new session would. The state is hydrated
    // before the card is bound, so the card starts folded.
    const QJsonObject object = QJsonDocument::fromJson(text.toUtf8()).object();
    zq::SectionCollapseNotifier::State state;
    for (auto it = object.begin(); it != object.end(); ++it)
        state.insert(it.key(), it.value().toBool());
    zq::SectionCollapseNotifier restored(registry);
    restored.hydrate(state);

    SectionCard card(QStringLiteral("Message"), nullptr, {}, new QLabel(QStringLiteral("body")), false, nullptr);
    zq::ui::bindSectionCollapse(card, restored, QStringLiteral("message"));
    card.show();
    EXPECT_TRUE(card.isCollapsed());
    EXPECT_TRUE(card.body()->isHidden());
    EXPECT_FALSE(card.hasHeaderLine());

    clickHeader(card);
    EXPECT_FALSE(card.isCollapsed());
    EXPECT_TRUE(card.hasHeaderLine());
    EXPECT_FALSE(card.body()->isHidden());
}

TEST(SectionCard, AnActionClickRunsTheActionOnlyAndADisabledOneFoldsNothing)
{
    int taps = 0;
    int toggles = 0;
    auto* active = new ActionButton(MaterialIcons::add, QStringLiteral("Add"), [&] { ++taps; });
    auto* inactive = new ActionButton(MaterialIcons::edit, QStringLiteral("Edit"), nullptr);
    SectionCard card(QStringLiteral("Title"), nullptr, { active, inactive }, new QLabel(QStringLiteral("body")), false,
        [&] { ++toggles; });
    card.resize(320, 120);
    card.show();
    ASSERT_TRUE(zq::test::waitUntil([&] { return active->isVisible(); }));

    // A click on the active button's own widget runs its action once and leaves the fold alone.
    QTest::mouseClick(active->button(), Qt::LeftButton);
    EXPECT_EQ(taps, 1);
    EXPECT_EQ(toggles, 0);

    // The centre of the disabled button, mapped into header coordinates. Clicking the header there
    // folds nothing.
    const QPoint overInactive = inactive->mapTo(card.header(), inactive->rect().center());
    QTest::mouseClick(card.header(), Qt::LeftButton, {}, overInactive);
    EXPECT_EQ(toggles, 0);

    clickHeader(card);
    EXPECT_EQ(toggles, 1);
}

TEST(SectionCard, ATitleControlReplacesTheTitle)
{
    auto* custom = new QLabel(QStringLiteral("custom"));
    SectionCard withWidget(QStringLiteral("ignored"), custom, {}, new QLabel, false, nullptr);
    // A title widget leaves no title label, and the widget is reparented into the header.
    EXPECT_EQ(withWidget.titleLabel(), nullptr);
    EXPECT_EQ(custom->parentWidget(), withWidget.header());

    SectionCard plain(QStringLiteral("<b>Typed</b>"), nullptr, {}, new QLabel, false, nullptr);
    ASSERT_NE(plain.titleLabel(), nullptr);
    // The title text is shown as plain text, so the markup appears literally.
    EXPECT_EQ(plain.titleLabel()->textFormat(), Qt::PlainText);
}

TEST(SectionCard, RendersWithAHeaderAction)
{
    QWidget window;
    window.setStyleSheet(QStringLiteral("QWidget#page { background: #0B0D12; }"));
    window.setObjectName(QStringLiteral("page"));
    window.setAttribute(Qt::WA_StyledBackground);
    auto* layout = new QVBoxLayout(&window);
    auto* body = new QLabel(QStringLiteral("Body text of the card"));
    body->setContentsMargins(14, 10, 14, 10);
    auto* card = new SectionCard(QStringLiteral("Message"), nullptr,
        { new ActionButton(MaterialIcons::add, QStringLiteral("Add"), [] {}),
            new ActionButton(MaterialIcons::edit, QStringLiteral("Edit"), nullptr) },
        body, false, nullptr);
    layout->addWidget(card);
    layout->addStretch(1);
    window.resize(360, 160);
    window.show();
    QImage image(window.size(), QImage::Format_ARGB32);
    window.render(&image);
    EXPECT_TRUE(image.save(QDir(zq::test::artifactDir()).filePath(QStringLiteral("section_card.png"))));
    // The card surface of the current (light) palette fills the card's inside.
    const QPoint inside = card->geometry().topLeft() + QPoint(card->width() / 2, card->height() - 4);
    EXPECT_EQ(QColor(image.pixel(inside)), zq::ui::ZelqorinTheme::currentColors().surface);
}

} // namespace
