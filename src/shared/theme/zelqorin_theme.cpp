/*
 * Builds the application's look from fixed colour values. colors picks the palette values for a
 * brightness, and buildTheme turns them into fonts, text styles, a QPalette and a style sheet.
 * apply installs the proxy style once, then sets the palette, font and sheet on the application.
 * currentIsDark judges brightness from the application palette's Window colour, and themeChanged
 * lets a widget react only when a palette or style event flips that judgement. Fixed colours,
 * board highlight fills and arrow strokes are the same in both brightnesses.
 */
#include "shared/theme/zelqorin_theme.h"

#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_style.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>

namespace zq::ui {

namespace {

    // Values are written as 0xAARRGGBB, alpha first.
    QColor argb(QRgb value) { return QColor::fromRgba(value); }

    // Sizes are in pixels, matching the px sizes in the style sheet.
    QFont roboto(int pixelSize, int weight = QFont::Normal)
    {
        QFont f(ZelqorinTheme::fontFamily());
        f.setPixelSize(pixelSize);
        f.setWeight(static_cast<QFont::Weight>(weight));
        // The sans-serif hint lets Qt fall back to another sans font when Roboto is missing.
        f.setStyleHint(QFont::SansSerif);
        return f;
    }

    // Size of text that the theme leaves at the toolkit's default.
    constexpr int DefaultPixelSize = 14;

} // namespace

QString ZelqorinTheme::fontFamily() { return QStringLiteral("Roboto"); }

// Alpha 46 and 128 are 0.18 and 0.5 of 255, rounded.
QColor ZelqorinTheme::accentBgStrong() { return QColor(0xB8, 0x96, 0x5A, 46); }

QColor ZelqorinTheme::borderFocus() { return QColor(0xB8, 0x96, 0x5A, 128); }

ThemeColors ZelqorinTheme::colors(ThemeBrightness brightness)
{
    const bool dark = brightness == ThemeBrightness::Dark;
    ThemeColors c;
    c.accent = argb(0xFFB8965A);
    c.lightAccent = argb(0xFFD4B07A);
    // Accent and lightAccent are the same in both brightnesses. Only the text drawn on them flips
    // between near-black and white.
    c.onAccent = argb(dark ? 0xFF06070A : 0xFFFFFFFF);
    c.error = argb(0xFFEF4444);
    c.onError = argb(0xFFFFFFFF);
    c.surface = argb(dark ? 0xFF11141A : 0xFFE5E1DA);
    c.onSurface = argb(dark ? 0xFFE8E4DD : 0xFF2A2420);
    c.pageBackground = argb(dark ? 0xFF0C0E14 : 0xFFDDD9D2);
    c.border = argb(dark ? 0xFF181C24 : 0xFFDAD6CE);
    c.raisedBorder = argb(dark ? 0xFF222730 : 0xFFD4CFC7);
    c.inputFill = argb(dark ? 0xFF090B10 : 0xFFD8D4CC);
    c.muted = argb(dark ? 0xFF484D58 : 0xFF9A9590);
    c.secondaryText = argb(dark ? 0xFF8A8680 : 0xFF6B6560);
    c.sliderTrack = argb(dark ? 0xFF1A1E28 : 0xFFD4CFC7);
    return c;
}

FixedColors ZelqorinTheme::fixedColors()
{
    FixedColors f;
    f.startupBackground = argb(0xFF06070A);
    f.startupText = argb(0xFFE8E4DD);
    f.startupActionHover = argb(0xFFC6A46A);
    f.startupActionPressed = argb(0xFFA5854C);
    f.windowCloseHover = argb(0xFFC42B1C);
    f.editorPage = argb(0xFF0C0E13);
    f.overlayWindow = argb(0xFF121212);
    f.overlayBase = argb(0xFF1E1E1E);
    f.overlayButton = argb(0xFF2A2A2A);
    f.diagramPlaceholder = argb(0xFF0E1015);
    f.warning = argb(0xFFF59E0B);
    f.neutralMark = argb(0xFF9E9E9E);
    f.lightSquare = argb(0xFFDCE3EC);
    f.darkSquare = argb(0xFF5A7A9A);
    f.lightSquareCoordinate = argb(0x805A7A9A);
    f.darkSquareCoordinate = argb(0x80DCE3EC);
    f.pieceErrorMark = argb(0xFFF44336);
    return f;
}

QColor ZelqorinTheme::highlightFill(HighlightColor color)
{
    switch (color) {
    case HighlightColor::green:
        return argb(0x6644CC55);
    case HighlightColor::red:
        return argb(0x66EE5555);
    case HighlightColor::blue:
        return argb(0x664488EE);
    case HighlightColor::yellow:
        return argb(0x66FFCC44);
    }
    // Reached only for a value outside the named cases, which gets the green fill.
    return argb(0x6644CC55);
}

QColor ZelqorinTheme::arrowStroke(ArrowColor color)
{
    // Starts as green, so a value outside the named cases falls back the same way highlightFill
    // does.
    QRgb rgb = 0xFF15781B;
    switch (color) {
    case ArrowColor::green:
        rgb = 0xFF15781B;
        break;
    case ArrowColor::red:
        rgb = 0xFF882020;
        break;
    case ArrowColor::blue:
        rgb = 0xFF003088;
        break;
    case ArrowColor::yellow:
        rgb = 0xFFE68F00;
        break;
    }
    QColor stroke = argb(rgb);
    // 0.8 replaces the opaque alpha of every stroke.
    stroke.setAlphaF(0.8f);
    return stroke;
}

ThemeColors ZelqorinTheme::currentColors() { return colors(currentIsDark()); }

// Lightness below 128 of 255 counts as dark. The dark pageBackground 0x0C0E14 is far below that
// line, and the light 0xDDD9D2 is far above it.
bool ZelqorinTheme::currentIsDark() { return QGuiApplication::palette().color(QPalette::Window).lightness() < 128; }

// styledDark is the caller's record of the brightness it last styled for. It changes only when
// true is returned, so a burst of palette events gives one restyle.
bool ZelqorinTheme::themeChanged(const QEvent* event, bool& styledDark)
{
    switch (event->type()) {
    // Other event types never count as a theme change.
    case QEvent::ApplicationPaletteChange:
    case QEvent::PaletteChange:
    case QEvent::StyleChange:
        break;
    default:
        return false;
    }
    const bool dark = currentIsDark();
    if (dark == styledDark)
        return false;
    styledDark = dark;
    return true;
}

ThemeData ZelqorinTheme::darkTheme() { return buildTheme(ThemeBrightness::Dark); }

ThemeData ZelqorinTheme::lightTheme() { return buildTheme(ThemeBrightness::Light); }

ThemeData ZelqorinTheme::buildTheme(ThemeBrightness brightness)
{
    ThemeData t;
    t.brightness = brightness;
    t.colors = colors(brightness);
    const ThemeColors& c = t.colors;

    t.font = roboto(DefaultPixelSize);
    t.bodyLarge = { roboto(DefaultPixelSize), c.onSurface };
    t.bodyMedium = { roboto(12), c.onSurface };
    t.bodySmall = { roboto(11), c.secondaryText };
    t.titleSmall = { roboto(12, QFont::Medium), c.onSurface };
    t.labelSmall = { roboto(9, QFont::Bold), c.muted };
    // The letter spacing adds 0.8 pixels between the letters of the 9-pixel bold labels.
    t.labelSmall.font.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    t.appBarTitle = { roboto(20, QFont::Medium), c.onSurface };
    t.hint = { roboto(12), c.muted };
    t.iconSize = 18;
    t.iconColor = c.onSurface;

    QPalette p;
    // Sets the colour for every group. The Disabled group is then overridden below.
    const auto all = [&p](QPalette::ColorRole role, const QColor& color) { p.setColor(QPalette::All, role, color); };
    all(QPalette::Window, c.pageBackground);
    all(QPalette::WindowText, c.onSurface);
    all(QPalette::Base, c.inputFill);
    all(QPalette::AlternateBase, c.surface);
    all(QPalette::Text, c.onSurface);
    all(QPalette::PlaceholderText, c.muted);
    all(QPalette::Button, c.surface);
    all(QPalette::ButtonText, c.onSurface);
    all(QPalette::BrightText, c.error);
    all(QPalette::Highlight, c.accent);
    all(QPalette::HighlightedText, c.onAccent);
    all(QPalette::Link, c.accent);
    all(QPalette::LinkVisited, c.lightAccent);
    all(QPalette::ToolTipBase, c.surface);
    all(QPalette::ToolTipText, c.onSurface);
    // Fusion draws frames and bevels from these.
    all(QPalette::Light, c.raisedBorder);
    // Mid is also the outline ZelqorinStyle draws around the combo field.
    all(QPalette::Midlight, c.raisedBorder);
    all(QPalette::Mid, c.border);
    all(QPalette::Dark, c.border);
    // darker(130) gives the light theme's shadow at about 1/1.3 of raisedBorder's brightness.
    all(QPalette::Shadow, t.isDark() ? QColor(0, 0, 0) : c.raisedBorder.darker(130));
    // Disabled text of every kind is drawn in muted.
    for (auto role : { QPalette::WindowText, QPalette::Text, QPalette::ButtonText })
        p.setColor(QPalette::Disabled, role, c.muted);
    p.setColor(QPalette::Disabled, QPalette::Highlight, c.muted);
    t.palette = p;

    t.styleSheet = buildStyleSheet(c);
    return t;
}

QString ZelqorinTheme::buildStyleSheet(const ThemeColors& c)
{
    // 0.08, 0.12 and 0.38 come out as the alphas 20, 31 and 97 of 255.
    const QString accentHover = cssColor(withAlpha(c.accent, 0.08)); // the pressed-state wash
    // Apart from the fixed focus and selection tones, these are the only translucent colours in
    // the sheet.
    const QString disabledFill = cssColor(withAlpha(c.onSurface, 0.12));
    const QString disabledText = cssColor(withAlpha(c.onSurface, 0.38));

    QString s = QStringLiteral(R"(
QLineEdit, QTextEdit, QPlainTextEdit, QAbstractSpinBox {
    background-color: %inputFill; color: %onSurface;
    border: 1px solid %border; border-radius: 8px;
    padding: 10px 12px;
    selection-background-color: %accent; selection-color: %onAccent;
}
QTextEdit, QPlainTextEdit { padding: 6px 8px; }
QLineEdit:focus, QTextEdit:focus, QPlainTextEdit:focus, QAbstractSpinBox:focus { border-color: %borderFocus; }
QLineEdit:disabled, QTextEdit:disabled, QPlainTextEdit:disabled { color: %muted; }

QComboBox QAbstractItemView {
    background-color: %surface; color: %onSurface;
    border: 1px solid %raisedBorder; outline: none;
    selection-background-color: %accentBgStrong; selection-color: %onSurface;
}

QTabWidget::pane { border: none; }
QTabBar { qproperty-drawBase: 0; }
QTabBar::tab {
    background: transparent; color: %muted;
    border: none; padding: 8px 14px;
}
QTabBar::tab:selected { color: %lightAccent; }

QPushButton {
    background-color: transparent; color: %accent;
    border: none; border-radius: 8px;
    padding: 8px 14px;
}
QPushButton:hover, QPushButton:pressed { background-color: %accentHover; }
QPushButton:disabled { color: %disabledText; }
QPushButton[zqRole="filled"] { background-color: %accent; color: %onAccent; }
QPushButton[zqRole="filled"]:hover { background-color: %lightAccent; }
QPushButton[zqRole="danger"] { background-color: %error; color: %onError; }
QPushButton[zqRole="filled"]:disabled, QPushButton[zqRole="danger"]:disabled {
    background-color: %disabledFill; color: %disabledText;
}
QToolButton { background: transparent; border: none; border-radius: 6px; color: %onSurface; }
QToolButton:hover { background-color: %accentHover; }

QSlider::groove:horizontal { height: 4px; background: %sliderTrack; border-radius: 2px; }
QSlider::sub-page:horizontal { height: 4px; background: %accent; border-radius: 2px; }
QSlider::handle:horizontal {
    background: %lightAccent; width: 13px; height: 13px;
    margin: -5px 0; border-radius: 6px;
}

QMenu { background-color: %surface; color: %onSurface; border: 1px solid %raisedBorder; padding: 4px; }
QMenu::item { padding: 6px 16px; border-radius: 4px; }
QMenu::item:selected { background-color: %accentBgStrong; }
QToolTip { background-color: %surface; color: %onSurface; border: 1px solid %raisedBorder; padding: 4px 6px; }

QDialog { background-color: %surface; }
QFrame[zqRole="dialog"] { background-color: %surface; border: 1px solid %raisedBorder; border-radius: 12px; }
QFrame[zqRole="card"] {
    background-color: %surface; border: 1px solid %border; border-radius: 12px;
    margin: 8px 10px;
}
QFrame[zqRole="snack"] {
    background-color: %surface; color: %onSurface;
    border: 1px solid %raisedBorder; border-radius: 8px;
}
QWidget[zqRole="appBar"] { background-color: %surface; }

QLabel { background: transparent; }
QLabel[zqText="bodyLarge"] { color: %onSurface; font-size: 14px; }
QLabel[zqText="bodyMedium"] { color: %onSurface; font-size: 12px; }
QLabel[zqText="bodySmall"] { color: %secondaryText; font-size: 11px; }
QLabel[zqText="titleSmall"] { color: %onSurface; font-size: 12px; font-weight: 500; }
QLabel[zqText="labelSmall"] { color: %muted; font-size: 9px; font-weight: 700; }
QLabel[zqText="appBarTitle"] { color: %onSurface; font-size: 20px; font-weight: 500; }
QLabel[zqText="hint"] { color: %muted; font-size: 12px; }
QLabel[zqText="accent"] { color: %accent; }
)");

    // Longest names first, so that "%accent" does not eat the start of "%accentBgStrong".
    const std::pair<const char*, QString> values[] = {
        { "%accentBgStrong", cssColor(accentBgStrong()) },
        { "%accentHover", accentHover },
        { "%borderFocus", cssColor(borderFocus()) },
        { "%disabledFill", disabledFill },
        { "%disabledText", disabledText },
        { "%secondaryText", cssColor(c.secondaryText) },
        { "%raisedBorder", cssColor(c.raisedBorder) },
        { "%lightAccent", cssColor(c.lightAccent) },
        { "%sliderTrack", cssColor(c.sliderTrack) },
        { "%inputFill", cssColor(c.inputFill) },
        { "%onSurface", cssColor(c.onSurface) },
        { "%onAccent", cssColor(c.onAccent) },
        { "%onError", cssColor(c.onError) },
        { "%surface", cssColor(c.surface) },
        { "%accent", cssColor(c.accent) },
        { "%border", cssColor(c.border) },
        { "%error", cssColor(c.error) },
        { "%muted", cssColor(c.muted) },
    };
    // Each replace runs in array order over the whole text. If "%accent" came first,
    // "%accentHover" would become the accent hex followed by "Hover".
    for (const auto& [name, value] : values)
        s.replace(QLatin1String(name), value);
    return s;
}

void ZelqorinTheme::apply(const ThemeData& theme, QApplication& app)
{
    // Once a style sheet is set, QApplication::style() answers the style-sheet wrapper, so keep our own
    // handle; the application owns and deletes the style when another one replaces it.
    static QPointer<ZelqorinStyle> installed;
    // QPointer becomes null once the application deletes the style, so a later call installs a
    // fresh one.
    if (!installed) {
        installed = new ZelqorinStyle;
        app.setStyle(installed);
    }
    // Palette, font and sheet are set on every call, so switching brightness means calling apply
    // again with the other ThemeData.
    app.setPalette(theme.palette);
    app.setFont(theme.font);
    app.setStyleSheet(theme.styleSheet);
}

} // namespace zq::ui
