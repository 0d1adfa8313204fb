/*
 * Builds the settings tab inside a scroll area. It holds style sections for the message, the
 * clocks and the base overlay, an opacity slider, two hotkey recorders and an about link. Each
 * control writes straight to its notifiers, and the notifiers' stateChanged signals call the sync
 * methods, which write the values back into the controls. The constructor runs retranslate,
 * restyle and every sync once at its end, after all widgets exist. event() applies the style
 * sheets again when the theme changes.
 */
#include "features/settings/presentation/settings_tab.h"

#include "core/constants/log_tags.h"
#include "core/l10n/accessible_names.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "core/utils/spawn.h"
#include "features/chrono/presentation/chrono_notifier.h"
#include "features/common/tick_clock.h"
#include "features/knowledge_base/presentation/base_overlay_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "features/settings/presentation/widgets/hotkey_recorder_widget.h"
#include "features/settings/presentation/widgets/style_section.h"
#include "features/timer/presentation/timer_notifier.h"
#include "shared/services/hotkey_bindings_notifier.h"
#include "shared/services/open_url.h"
#include "shared/theme/color_helpers.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/material_icons.h"
#include "shared/widgets/mini_icon_button.h"
#include "shared/widgets/theme_slider.h"

#include <QEvent>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QSlider>
#include <QToolButton>
#include <QVBoxLayout>

#include <cmath>

namespace zq::ui {

namespace {
    constexpr int recorderWidth = 168;

    // Wraps content in a frame named settingsBox; restyle styles the frames collected in m_boxes.
    QFrame* box(QWidget* content)
    {
        auto* frame = new QFrame;
        frame->setObjectName(QStringLiteral("settingsBox"));
        auto* layout = new QVBoxLayout(frame);
        layout->setContentsMargins(14, 10, 14, 10);
        layout->addWidget(content);
        return frame;
    }
}

// The host comes from the ZQ_MAKER_HOST build macro.
QString SettingsTab::makerHost() { return QStringLiteral(ZQ_MAKER_HOST); }

double SettingsTab::roundedOpacity(int thousandths)
{
    // Rounds thousandths to the nearest twentieth, with halves going away from zero. Example: 437
    // gives (437 + 25) / 50 = 9, so 0.45; 475 gives 10, so 0.5; -30 gives -1, so -0.05.
    const int twentieths = thousandths >= 0 ? (thousandths + 25) / 50 : -((-thousandths + 25) / 50);
    return static_cast<double>(twentieths) / 20.0;
}

SettingsTab::SettingsTab(zq::ProviderRegistry& registry, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
{
    // Made here, not among the member initialisers: a child added to this widget sends it an event, which
    // event() handles with the members below.
    m_deleteGuard = new DeleteGuard([&clock = registry.get<TickClock>()] { return clock.now(); }, this);
    setObjectName(QStringLiteral("settingsTab"));
    auto& language = registry.get<zq::AppLanguageNotifier>();
    m_lang = language.state();

    auto* content = new QWidget;
    content->setAutoFillBackground(false);
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(12);
    addStyleSections(column);
    column->addWidget(buildOpacityBox());
    column->addWidget(buildShortcutBox());

    m_divider = new QFrame;
    m_divider->setObjectName(QStringLiteral("settingsDivider"));
    m_divider->setFixedHeight(1);
    column->addWidget(m_divider);

    auto* about = new QHBoxLayout;
    about->setSpacing(6);
    m_aboutName = new QLabel(QStringLiteral("Zelqorin"));
    m_aboutName->setTextFormat(Qt::PlainText);
    m_about = new QPushButton(makerHost());
    m_about->setObjectName(QStringLiteral("aboutLink"));
    m_about->setAccessibleName(makerHost());
    m_about->setFlat(true);
    m_about->setCursor(Qt::PointingHandCursor);
    m_about->setFocusPolicy(Qt::StrongFocus);
    // The link opens the maker host over https.
    connect(m_about, &QPushButton::clicked, this, [] { zq::openUrl(QStringLiteral("https://") + makerHost()); });
    about->addStretch(1);
    about->addWidget(m_aboutName);
    about->addWidget(m_about);
    about->addStretch(1);
    column->addLayout(about);
    column->addStretch(1);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("settingsScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    scroll->viewport()->setAutoFillBackground(false);
    // Tab goes from control to control, and the area scrolls to each; the area itself is nothing to stop at.
    scroll->setFocusPolicy(Qt::NoFocus);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(scroll);

    auto& message = registry.get<zq::MessageNotifier>();
    auto& timer = registry.get<zq::TimerNotifier>();
    auto& bindings = registry.get<zq::HotkeyBindingsNotifier>();
    // The message state also carries the opacity, so one change refreshes both the style section
    // and the slider.
    connect(&message, &zq::MessageNotifier::stateChanged, this, [this] {
        syncMessage();
        syncOpacity();
    });
    connect(&timer, &zq::TimerNotifier::stateChanged, this, [this] { syncTimer(); });
    connect(
        &registry.get<zq::BaseOverlayNotifier>(), &zq::BaseOverlayNotifier::stateChanged, this, [this] { syncBase(); });
    connect(&bindings, &zq::HotkeyBindingsNotifier::stateChanged, this, [this] { syncBindings(); });
    connect(&language, &zq::AppLanguageNotifier::stateChanged, this, [this](const QString& code) {
        m_lang = code;
        retranslate();
    });

    retranslate();
    restyle();
    syncMessage();
    syncTimer();
    syncBase();
    syncOpacity();
    syncBindings();
}

void SettingsTab::addStyleSections(QVBoxLayout* column)
{
    auto& collapse = m_registry.get<zq::SectionCollapseNotifier>();
    auto& message = m_registry.get<zq::MessageNotifier>();
    // The callbacks hold the notifiers by reference, so those notifiers must outlive the section.
    m_messageSection = new StyleSection(QStringLiteral("settings_message"), collapse,
        { [&message](double size) { message.updateFontSize(size); },
            [&message](QString color) { message.updateColor(std::move(color)); },
            [&message] { message.resetStyle(); } });
    column->addWidget(m_messageSection);

    // One section for both clocks: it shows the countdown's style and gives the stopwatch the same value.
    auto& timer = m_registry.get<zq::TimerNotifier>();
    auto& chrono = m_registry.get<zq::ChronoNotifier>();
    m_timerSection = new StyleSection(QStringLiteral("settings_timer"), collapse,
        { [&timer, &chrono](double size) {
             timer.updateFontSize(size);
             chrono.updateFontSize(size);
         },
            [&timer, &chrono](QString color) {
                timer.updateColor(color);
                chrono.updateColor(color);
            },
            [&timer, &chrono] {
                timer.resetStyle();
                chrono.resetStyle();
            } });
    column->addWidget(m_timerSection);

    auto& base = m_registry.get<zq::BaseOverlayNotifier>();
    m_baseSection = new StyleSection(QStringLiteral("settings_base"), collapse,
        { [&base](double size) { base.updateFontSize(size); },
            [&base](QString color) { base.updateColor(std::move(color)); }, [&base] { base.resetStyle(); } });
    column->addWidget(m_baseSection);
}

QFrame* SettingsTab::buildOpacityBox()
{
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    m_opacityIcon = new QLabel(QString(QChar(MaterialIcons::opacity)));
    m_opacityIcon->setTextFormat(Qt::PlainText);
    m_opacityIcon->setFont(MaterialIcons::font(18));
    m_opacity = new ThemeSlider(Qt::Horizontal);
    m_opacity->setObjectName(QStringLiteral("opacitySlider"));
    // The slider runs from a tenth of opacitySteps up to opacitySteps, the same 0.1 to 1.0 span
    // that syncOpacity clamps to.
    m_opacity->setRange(opacitySteps / 10, opacitySteps);
    m_opacity->setSingleStep(50);
    m_opacity->setPageStep(100);
    m_opacity->setFocusPolicy(Qt::StrongFocus);
    m_opacityLabel = new QLabel;
    m_opacityLabel->setObjectName(QStringLiteral("opacityLabel"));
    m_opacityLabel->setTextFormat(Qt::PlainText);
    m_opacityLabel->setFixedWidth(48);
    m_opacityLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    layout->addWidget(m_opacityIcon);
    layout->addWidget(m_opacity, 1);
    layout->addWidget(m_opacityLabel);
    connect(m_opacity, &QSlider::valueChanged, this, &SettingsTab::onOpacityMoved);
    QFrame* frame = box(row);
    m_boxes.append(frame);
    return frame;
}

QFrame* SettingsTab::buildShortcutBox()
{
    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);
    m_shortcutTitle = new QLabel;
    m_shortcutTitle->setTextFormat(Qt::PlainText);
    column->addWidget(m_shortcutTitle);

    const auto& bindings = m_registry.get<zq::HotkeyBindingsNotifier>();
    // Builds one row with a label and a recorder; the label and recorder arguments are references
    // to members that this fills with the new widgets.
    const auto addRow = [&](const QString& action, QLabel*& label, HotkeyRecorderWidget*& recorder) {
        auto* row = new QHBoxLayout;
        row->setSpacing(8);
        label = new QLabel;
        label->setTextFormat(Qt::PlainText);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
        recorder = new HotkeyRecorderWidget(
            bindings.state().value(action),
            [this, action](auto binding) {
                auto& notifier = m_registry.get<zq::HotkeyBindingsNotifier>();
                // A set binding is saved at once as a detached task; an empty one, which clears
                // the binding, goes through the delete guard as a task factory.
                if (binding) {
                    zq::spawn(notifier.updateBinding(action, std::move(binding)), LogTag::settings,
                        QStringLiteral("updateBinding"));
                    return;
                }
                m_deleteGuard->start([&notifier, action] { return notifier.updateBinding(action, std::nullopt); },
                    LogTag::settings, QStringLiteral("updateBinding"));
            },
            m_lang);
        // The recorder's clear button and its chip are both handed to the same guard.
        m_deleteGuard->guard(recorder->clearButton()->button());
        m_deleteGuard->guard(recorder->chip());
        recorder->setObjectName(action);
        // At least this wide, wider where the language's texts need it.
        recorder->setMinimumWidth(recorderWidth);
        recorder->setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
        row->addWidget(label, 1);
        row->addWidget(recorder);
        column->addLayout(row);
    };
    addRow(zq::HotkeyBinding::hideAllAction(), m_hideAllLabel, m_hideAll);
    addRow(zq::HotkeyBinding::timerToggleAction(), m_timerToggleLabel, m_timerToggle);
    QFrame* frame = box(content);
    m_boxes.append(frame);
    return frame;
}

StyleSection* SettingsTab::styleSection(const QString& key) const
{
    // Null entries are skipped, so the lookup works even before every section exists.
    for (StyleSection* section : { m_messageSection, m_timerSection, m_baseSection }) {
        if (section && section->key() == key)
            return section;
    }
    return nullptr;
}

HotkeyRecorderWidget* SettingsTab::recorder(const QString& action) const
{
    // Any other action name gives nullptr.
    if (action == zq::HotkeyBinding::hideAllAction())
        return m_hideAll;
    if (action == zq::HotkeyBinding::timerToggleAction())
        return m_timerToggle;
    return nullptr;
}

void SettingsTab::retranslate()
{
    const QString reset = zq::tr(QStringLiteral("reset_style"), m_lang);
    const QString textSize = zq::accessibleName(QStringLiteral("text_size"), m_lang);
    m_messageSection->setTexts(zq::tr(QStringLiteral("message"), m_lang), reset, textSize);
    m_timerSection->setTexts(zq::tr(QStringLiteral("timer_chrono"), m_lang), reset, textSize);
    // The base section's title is the same untranslated text in every language.
    m_baseSection->setTexts(QStringLiteral("Base"), reset, textSize);
    m_opacityIcon->setAccessibleName(zq::accessibleName(QStringLiteral("opacity"), m_lang));
    m_shortcutTitle->setText(zq::tr(QStringLiteral("shortcuts"), m_lang));
    const QString hideAll = zq::tr(QStringLiteral("hide_all"), m_lang);
    const QString timerToggle = zq::tr(QStringLiteral("timer_toggle"), m_lang);
    m_hideAllLabel->setText(hideAll);
    m_timerToggleLabel->setText(timerToggle);
    m_hideAll->setLang(m_lang);
    m_hideAll->setAccessibleLabel(hideAll);
    m_timerToggle->setLang(m_lang);
    m_timerToggle->setAccessibleLabel(timerToggle);
}

void SettingsTab::restyle()
{
    // Kept for the themeChanged check in event().
    m_styledDark = ZelqorinTheme::currentIsDark();
    const ThemeColors c = ZelqorinTheme::colors(m_styledDark);
    for (QFrame* frame : std::as_const(m_boxes)) {
        frame->setStyleSheet(
            QStringLiteral("QFrame#settingsBox { background: %1; border: 1px solid %2; border-radius: 12px; }")
                .arg(c.surface.name(), rgba(c.accent, 0.12)));
    }
    m_opacityIcon->setStyleSheet(QStringLiteral("color: %1;").arg(c.secondaryText.name()));
    m_opacityLabel->setStyleSheet(QStringLiteral("font-weight: 500; color: %1;").arg(c.muted.name()));
    m_opacity->setStyleSheet(
        QStringLiteral("QSlider::groove:horizontal { height: 4px; background: %1; border-radius: 2px; }"
                       "QSlider::sub-page:horizontal { background: %2; border-radius: 2px; }"
                       "QSlider::handle:horizontal { background: %2; width: 14px; margin: -5px 0; border-radius: 7px; }"
                       "QSlider::handle:horizontal:focus { border: 2px solid %3; }")
            .arg(rgba(c.accent, 0.15), c.accent.name(), c.onSurface.name()));
    m_shortcutTitle->setStyleSheet(QStringLiteral("font-weight: 600; color: %1;").arg(c.accent.name()));
    for (QLabel* label : { m_hideAllLabel, m_timerToggleLabel })
        label->setStyleSheet(QStringLiteral("color: %1;").arg(c.secondaryText.name()));
    m_divider->setStyleSheet(QStringLiteral("background: %1;").arg(c.border.name()));
    m_aboutName->setStyleSheet(QStringLiteral("color: %1;").arg(c.muted.name()));
    m_about->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; background: transparent; text-decoration: underline; }"
                       "QPushButton:focus { border: 1px dotted %1; }")
            .arg(c.accent.name()));
}

bool SettingsTab::event(QEvent* event)
{
    if (ZelqorinTheme::themeChanged(event, m_styledDark))
        restyle();
    // Every event still reaches QWidget::event, whether or not the tab was restyled.
    return QWidget::event(event);
}

void SettingsTab::syncMessage()
{
    const auto& s = m_registry.get<zq::MessageNotifier>().state();
    m_messageSection->setValues(s.fontSize, s.color);
}

void SettingsTab::syncTimer()
{
    const auto& s = m_registry.get<zq::TimerNotifier>().state();
    m_timerSection->setValues(s.fontSize, s.color);
}

void SettingsTab::syncBase()
{
    const auto& s = m_registry.get<zq::BaseOverlayNotifier>().state();
    m_baseSection->setValues(s.fontSize, s.color);
}

void SettingsTab::syncOpacity()
{
    const double opacity = m_registry.get<zq::MessageNotifier>().state().opacity;
    {
        // Blocked so that writing the notifier's value does not fire onOpacityMoved and send the
        // value back.
        const QSignalBlocker block(m_opacity);
        // Clamped to the slider's 0.1 to 1.0 span and rounded to whole units; the label below
        // shows the unclamped value.
        m_opacity->setValue(static_cast<int>(std::llround(std::clamp(opacity, 0.1, 1.0) * opacitySteps)));
    }
    // Example: an opacity of 0.45 shows as 45%.
    m_opacityLabel->setText(QString::number(std::llround(opacity * 100)) + QLatin1Char('%'));
    m_opacity->setAccessibleName(m_opacityLabel->text());
}

void SettingsTab::syncBindings()
{
    const auto& state = m_registry.get<zq::HotkeyBindingsNotifier>().state();
    m_hideAll->setBinding(state.value(zq::HotkeyBinding::hideAllAction()));
    m_timerToggle->setBinding(state.value(zq::HotkeyBinding::timerToggleAction()));
}

void SettingsTab::onOpacityMoved(int thousandths)
{
    // The raw slider value is snapped to a twentieth before any notifier sees it, so all four
    // receive the same rounded value.
    const double v = roundedOpacity(thousandths);
    // Message, countdown, stopwatch, base, in this order; the diagram overlay keeps 1.0.
    m_registry.get<zq::MessageNotifier>().updateOpacity(v);
    m_registry.get<zq::TimerNotifier>().updateOpacity(v);
    m_registry.get<zq::ChronoNotifier>().updateOpacity(v);
    m_registry.get<zq::BaseOverlayNotifier>().updateOpacity(v);
}

} // namespace zq::ui
