/*
 * Checks that the dark and light themes carry fixed colours, palette roles, style-sheet rules and
 * fonts. It then applies each theme to the application and renders a sample window of stock
 * controls tagged with zqRole and zqText properties, counting pixels to show that the sheet's
 * colours reach the screen. A last test applies themes repeatedly and confirms that one
 * ZelqorinStyle instance is reused while palette, font and icon metric follow the last theme.
 * Tests that apply a theme clear the application style sheet before returning; the palette and
 * style stay as last applied.
 */
#include "shared/theme/zelqorin_style.h"
#include "shared/theme/zelqorin_theme.h"

#include "test_support.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QDir>
#include <QFontInfo>
#include <QFrame>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPointer>
#include <QPushButton>
#include <QSlider>
#include <QStyle>
#include <QTabBar>
#include <QVBoxLayout>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

using zq::ui::ThemeData;
using zq::ui::ZelqorinTheme;

// Returns the full ARGB value, so EXPECT_EQ against hex literals also checks alpha and prints a
// plain number on failure.
QRgb rgb(const QColor& c) { return c.rgba(); }

TEST(ZelqorinTheme, KeyColours)
{
    // Only the colours that differ between the themes are listed per row; accent, light accent and
    // error are asserted identical for both rows below.
    struct Row {
        const char* name;
        ThemeData theme;
        // unselectedTab is checked against colors.muted, the colour the style sheet gives
        // unselected tab labels.
        QRgb page, surface, onAccent, unselectedTab;
    } rows[] = {
        { "dark", ZelqorinTheme::darkTheme(), 0xFF0C0E14, 0xFF11141A, 0xFF06070A, 0xFF484D58 },
        { "light", ZelqorinTheme::lightTheme(), 0xFFDDD9D2, 0xFFE5E1DA, 0xFFFFFFFF, 0xFF9A9590 },
    };
    for (const auto& r : rows) {
        const auto& c = r.theme.colors;
        EXPECT_EQ(rgb(c.pageBackground), r.page) << r.name;
        EXPECT_EQ(rgb(c.surface), r.surface) << r.name;
        EXPECT_EQ(rgb(c.onAccent), r.onAccent) << r.name;
        EXPECT_EQ(rgb(c.muted), r.unselectedTab) << r.name;
        EXPECT_EQ(rgb(c.accent), 0xFFB8965Au) << r.name;
        EXPECT_EQ(rgb(c.lightAccent), 0xFFD4B07Au) << r.name;
        EXPECT_EQ(rgb(c.error), 0xFFEF4444u) << r.name;

        // The Qt palette carries the same values to stock controls.
        EXPECT_EQ(rgb(r.theme.palette.color(QPalette::Window)), r.page) << r.name;
        EXPECT_EQ(rgb(r.theme.palette.color(QPalette::Highlight)), 0xFFB8965Au) << r.name;
        EXPECT_EQ(rgb(r.theme.palette.color(QPalette::HighlightedText)), r.onAccent) << r.name;
        // Base is compared with inputFill as a QColor rather than a literal, so this holds for
        // whatever value the fill has.
        EXPECT_EQ(r.theme.palette.color(QPalette::Base), c.inputFill) << r.name;

        // The style sheet outlines a focused field in the half-transparent accent, a selected tab label
        // in the light accent and an unselected one in the muted colour.
        EXPECT_TRUE(r.theme.styleSheet.contains(QStringLiteral("border-color: #80b8965a"))) << r.name;
        // The rule is matched as one exact string, spacing included, so a reformatted but
        // equivalent rule fails this check.
        EXPECT_TRUE(r.theme.styleSheet.contains(QStringLiteral("QTabBar::tab:selected { color: #ffd4b07a; }")))
            << r.name;
        // muted is looked up in the same #aarrggbb form that the sheet uses.
        EXPECT_TRUE(r.theme.styleSheet.contains(c.muted.name(QColor::HexArgb))) << r.name;
        // The whole sheet is searched, so a literal percent sign anywhere in a rule would also
        // trip this check.
        EXPECT_FALSE(r.theme.styleSheet.contains(QLatin1Char('%'))) << r.name << ": unreplaced colour name";

        // Only the requested family is checked here; RobotoIsInstalled checks that the font really
        // resolves.
        EXPECT_EQ(r.theme.font.family(), QStringLiteral("Roboto")) << r.name;
        EXPECT_EQ(r.theme.labelSmall.font.pixelSize(), 9) << r.name;
        EXPECT_EQ(r.theme.labelSmall.font.weight(), QFont::Bold) << r.name;
        EXPECT_EQ(r.theme.titleSmall.font.weight(), QFont::Medium) << r.name;
        EXPECT_EQ(r.theme.bodySmall.color, c.secondaryText) << r.name;
        EXPECT_EQ(r.theme.iconSize, 18) << r.name;
    }
    EXPECT_TRUE(ZelqorinTheme::darkTheme().isDark());
    EXPECT_FALSE(ZelqorinTheme::lightTheme().isDark());
}

TEST(ZelqorinTheme, DerivedAccents)
{
    // These are static and take no theme, so both themes share them: the accent at alpha 46 of 255
    // (about 18 %) and at 128 (about half).
    EXPECT_EQ(ZelqorinTheme::accentBgStrong().rgba(), qRgba(0xB8, 0x96, 0x5A, 46));
    EXPECT_EQ(ZelqorinTheme::borderFocus().rgba(), qRgba(0xB8, 0x96, 0x5A, 128));
}

TEST(ZelqorinTheme, RobotoIsInstalled)
{
    // QFontInfo reports the family the font system actually matched, so this fails when Roboto is
    // missing and Qt substitutes another family.
    EXPECT_EQ(QFontInfo(ZelqorinTheme::darkTheme().font).family(), QStringLiteral("Roboto"));
}

// root owns every widget through Qt parenting; the other members are non-owning pointers, valid
// only while root lives.
struct Sample {
    std::unique_ptr<QWidget> root;
    QLineEdit* edit = nullptr;
    QLineEdit* focused = nullptr;
    QPushButton* filled = nullptr;
    QTabBar* tabs = nullptr;
    QFrame* card = nullptr;
    QComboBox* combo = nullptr;
};

// Builds tabs, a card with a label, two fields and a small label, a row of four buttons, a combo
// box and a slider; the zqRole and zqText properties select role-specific style rules.
Sample buildSample()
{
    Sample s;
    s.root = std::make_unique<QWidget>();
    // A fixed size keeps the probe coordinates used by the render test stable.
    s.root->resize(420, 420);
    auto* layout = new QVBoxLayout(s.root.get());

    s.tabs = new QTabBar;
    for (const char* t : { "Экран", "Библиотека", "База", "Настройки" })
        s.tabs->addTab(QString::fromUtf8(t));
    layout->addWidget(s.tabs);

    s.card = new QFrame;
    s.card->setProperty("zqRole", QStringLiteral("card"));
    auto* cardLayout = new QVBoxLayout(s.card);
    auto* title = new QLabel(QString::fromUtf8("СООБЩЕНИЕ"));
    title->setProperty("zqText", QStringLiteral("labelSmall"));
    cardLayout->addWidget(title);
    s.edit = new QLineEdit;
    s.edit->setPlaceholderText(QString::fromUtf8("Введите сообщение…"));
    cardLayout->addWidget(s.edit);
    // This pre-filled field is the one given focus in the render test; the other field stays
    // unfocused for comparison.
    s.focused = new QLineEdit(QStringLiteral("Magnus Carlsen"));
    cardLayout->addWidget(s.focused);
    auto* small = new QLabel(QString::fromUtf8("Звук по окончании отсчёта"));
    small->setProperty("zqText", QStringLiteral("bodySmall"));
    cardLayout->addWidget(small);
    layout->addWidget(s.card);

    auto* row = new QHBoxLayout;
    s.filled = new QPushButton(QString::fromUtf8("Сохранить"));
    s.filled->setProperty("zqRole", QStringLiteral("filled"));
    row->addWidget(s.filled);
    row->addWidget(new QPushButton(QString::fromUtf8("Отмена")));
    // The disabled and danger buttons appear in the saved image only; no pixel check reads them.
    auto* disabled = new QPushButton(QString::fromUtf8("Создать"));
    disabled->setProperty("zqRole", QStringLiteral("filled"));
    disabled->setEnabled(false);
    row->addWidget(disabled);
    auto* danger = new QPushButton(QString::fromUtf8("Удалить"));
    danger->setProperty("zqRole", QStringLiteral("danger"));
    row->addWidget(danger);
    layout->addLayout(row);

    auto* combo = s.combo = new QComboBox;
    combo->addItems({ QString::fromUtf8("Общее"), QString::fromUtf8("Дебюты") });
    layout->addWidget(combo);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setRange(0, 100);
    slider->setValue(75);
    layout->addWidget(slider);
    layout->addStretch();
    return s;
}

// Counts pixels of the image region within `tolerance` of the colour on every channel.
int countColour(const QImage& image, const QRect& area, const QColor& colour, int tolerance = 0)
{
    int n = 0;
    // Clipping to the image means an area partly outside counts only what lies inside, and one
    // entirely outside yields 0.
    const QRect r = area.intersected(image.rect());
    for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) {
            const QRgb p = image.pixel(x, y);
            // Alpha is ignored; a pixel counts when each of red, green and blue is within
            // tolerance.
            n += std::abs(qRed(p) - colour.red()) <= tolerance && std::abs(qGreen(p) - colour.green()) <= tolerance
                    && std::abs(qBlue(p) - colour.blue()) <= tolerance
                ? 1
                : 0;
        }
    return n;
}

TEST(ZelqorinTheme, RendersSampleLegiblyInBothBrightnesses)
{
    // The cast below assumes the test runner created a QApplication, not only a QCoreApplication.
    auto* app = qApp;
    ASSERT_NE(app, nullptr);
    for (bool dark : { true, false }) {
        const ThemeData theme = ZelqorinTheme::theme(dark);
        const char* name = dark ? "dark" : "light";
        // The theme is applied before the sample is built, so the new widgets are styled with this
        // pass's sheet.
        ZelqorinTheme::apply(theme, *static_cast<QApplication*>(app));
        Sample s = buildSample();
        s.root->show();
        s.root->activateWindow();
        s.focused->setFocus();
        // Window activation is asynchronous, and the focus outline is only drawn once the field
        // really has focus.
        ASSERT_TRUE(zq::test::waitUntil([&] { return s.focused->hasFocus(); })) << name;

        // Converting to ARGB32 gives pixel() the same layout whatever format grab() produced.
        const QImage image = s.root->grab().toImage().convertToFormat(QImage::Format_ARGB32);
        const QString path = QDir::temp().filePath(QStringLiteral("zq_theme_%1.png").arg(QLatin1String(name)));
        // Saved for a person to look at; the result of save is not checked.
        image.save(path);
        std::printf("[theme] %s sample: %s\n", name, qPrintable(path));

        const auto& c = theme.colors;
        // grab() yields device pixels, so widget rectangles are scaled by dpr; at a ratio of 2 a
        // 20×2 probe covers 40×4 image pixels.
        const qreal dpr = image.devicePixelRatio();
        auto area = [&](QWidget* w, const QRect& inner) {
            const QRect r(w->mapTo(s.root.get(), inner.topLeft()), inner.size());
            return QRect((r.topLeft() * dpr), r.size() * dpr);
        };
        // Page background around the card, surface inside it, input fill inside a field.
        EXPECT_EQ(image.pixel(2, image.height() - 3) | 0xFF000000u, c.pageBackground.rgb()) << name;
        // Inset 12 px sideways and 4 px vertically to stay off the card's edge; only the top 3
        // rows of that inner area are probed.
        const QRect cardInner = s.card->contentsRect().adjusted(12, 4, -12, -4);
        EXPECT_GT(
            countColour(image, area(s.card, QRect(cardInner.topLeft(), QSize(cardInner.width(), 3))), c.surface), 0)
            << name;
        // The probe is a 20×2 strip starting 40 px right of the field's centre.
        const QRect editRect = s.edit->rect();
        EXPECT_GT(
            countColour(image, area(s.edit, QRect(editRect.center() + QPoint(40, 0), QSize(20, 2))), c.inputFill), 0)
            << name;
        // The drop-down field is filled like a text field and outlined in the border colour.
        EXPECT_GT(
            countColour(image, area(s.combo, QRect(QPoint(s.combo->width() / 2, 4), QSize(20, 2))), c.inputFill), 0)
            << name;
        // The combo's top row, inset 20 px from each end to skip the rounded corners.
        EXPECT_GT(countColour(image, area(s.combo, QRect(QPoint(20, 0), QSize(s.combo->width() - 40, 1))), c.border), 0)
            << name;
        // Filled button: accent body.
        EXPECT_GT(
            countColour(image, area(s.filled, QRect(QPoint(3, s.filled->height() / 2), QSize(4, 1))), c.accent), 0)
            << name;
        // Selected tab label drawn in the light accent, the others in the muted colour.
        EXPECT_GT(countColour(image, area(s.tabs, s.tabs->tabRect(0)), c.lightAccent), 0) << name;
        // The unselected tab must contain no light-accent pixel at all, proving the selected
        // colour isn't applied to every tab.
        EXPECT_EQ(countColour(image, area(s.tabs, s.tabs->tabRect(1)), c.lightAccent), 0) << name;
        EXPECT_GT(countColour(image, area(s.tabs, s.tabs->tabRect(1)), c.muted), 0) << name;
        // The focused field's outline is the half-transparent accent (blended with the fill under it; the
        // rounded outline is antialiased, hence the tolerance).
        QColor focusOnFill;
        {
            // Painting borderFocus over inputFill on a 1×1 image with the default source-over mode
            // gives the colour the translucent outline shows on top of the fill.
            QImage probe(1, 1, QImage::Format_ARGB32);
            probe.fill(c.inputFill);
            QPainter painter(&probe);
            painter.fillRect(probe.rect(), ZelqorinTheme::borderFocus());
            painter.end();
            focusOnFill = probe.pixelColor(0, 0);
        }
        // The same widget-local strip is probed in both fields: two rows along the top, inset 20
        // px from each end.
        const QRect topEdge(QPoint(20, 0), QSize(s.focused->width() - 40, 2));
        EXPECT_GT(countColour(image, area(s.focused, topEdge), focusOnFill, 5), 0) << name;
        // The unfocused field must show none of the focus colour, even at tolerance 5, yet still
        // show the plain border.
        EXPECT_EQ(countColour(image, area(s.edit, topEdge), focusOnFill, 5), 0) << name;
        EXPECT_GT(countColour(image, area(s.edit, topEdge), c.border), 0) << name;
    }
    // Clears the sheet so later tests don't inherit it; palette and style remain those of the last
    // theme.
    static_cast<QApplication*>(app)->setStyleSheet(QString());
}

TEST(ZelqorinTheme, SwitchingThemesKeepsOneStyle)
{
    auto& app = *static_cast<QApplication*>(qApp);
    ZelqorinTheme::apply(ZelqorinTheme::darkTheme(), app);
    // After apply, exactly one style object is a child of the application, even if earlier tests
    // had applied themes.
    const auto styles = app.findChildren<zq::ui::ZelqorinStyle*>();
    ASSERT_EQ(styles.size(), 1);
    // The QPointer turns null if apply deletes the style it created, which would expose
    // replacement.
    QPointer<zq::ui::ZelqorinStyle> first = styles.first();
    // A theme switch only changes palette and sheet; a new style each time would re-polish every widget.
    ZelqorinTheme::apply(ZelqorinTheme::lightTheme(), app);
    ZelqorinTheme::apply(ZelqorinTheme::darkTheme(), app);
    ZelqorinTheme::apply(ZelqorinTheme::lightTheme(), app);
    EXPECT_FALSE(first.isNull());
    // The child list must be unchanged: the same object and no new ones.
    EXPECT_EQ(app.findChildren<zq::ui::ZelqorinStyle*>(), styles);
    // The last apply used the light theme, so its page colour is expected here.
    EXPECT_EQ(QApplication::palette().color(QPalette::Window).rgba(), 0xFFDDD9D2u);
    EXPECT_EQ(QApplication::font().family(), QStringLiteral("Roboto"));
    // 18 matches the theme's iconSize, so the style reports the theme's icon size for buttons.
    EXPECT_EQ(QApplication::style()->pixelMetric(QStyle::PM_ButtonIconSize), 18);
    app.setStyleSheet(QString());
}

} // namespace
