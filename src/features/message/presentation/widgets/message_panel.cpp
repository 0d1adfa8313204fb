/*
 * Builds the message card and keeps its text field and header buttons in step with MessageNotifier
 * and FavoritesNotifier. Edits go out through onFieldChanged to updateText. Notifier states come
 * back through onMessageState, which rewrites the field with m_suppress set and refreshes the sent
 * snapshot so that the write is not echoed. refreshActions rebuilds the wanted header list from
 * the current state and matches it against the buttons kept in m_shown. pin and saveToLibrary are
 * coroutines that check a QPointer to this panel before using it after a wait.
 */
#include "features/message/presentation/widgets/message_panel.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/providers/app_language_notifier.h"
#include "core/providers/provider_registry.h"
#include "core/providers/section_collapse_notifier.h"
#include "core/utils/spawn.h"
#include "features/favorites/presentation/favorite_pins.h"
#include "features/favorites/presentation/favorites_notifier.h"
#include "features/library/presentation/library_notifier.h"
#include "features/message/presentation/message_notifier.h"
#include "features/message/presentation/widgets/create_category_dialog.h"
#include "features/message/presentation/widgets/save_to_library_dialog.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/action_button.h"
#include "shared/widgets/delete_guard.h"
#include "shared/widgets/section_card.h"
#include "shared/widgets/snack_messages.h"

#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QToolButton>
#include <QVBoxLayout>

#include <qcoro/qcorofuture.h>

namespace zq::ui {

MessagePanel::MessagePanel(zq::ProviderRegistry& registry, bool expanded, QWidget* parent)
    : QWidget(parent)
    , m_registry(registry)
    , m_message(registry.get<zq::MessageNotifier>())
    , m_favorites(registry.get<zq::FavoritesNotifier>())
    , m_expanded(expanded)
    , m_pinGuard(zq::makePinGuard(registry, this))
{
    auto& language = registry.get<zq::AppLanguageNotifier>();
    // The language is read once here and then followed through the stateChanged connection below.
    m_lang = language.state();

    m_field = new QPlainTextEdit;
    m_field->setObjectName(QStringLiteral("messageField"));
    // Both themes use the same text font; the field's colours come from the application's style sheet.
    m_field->setFont(ZelqorinTheme::theme(ZelqorinTheme::currentIsDark()).bodyMedium.font);
    m_field->setTabChangesFocus(true);
    m_field->setFrameShape(QFrame::NoFrame);
    if (expanded) {
        m_field->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
    } else {
        // Three lines, then it scrolls: the line height plus the document margins, the style sheet's
        // vertical padding (2 * 6) and border (2 * 1).
        const QFontMetrics metrics(m_field->font());
        // Example: a line spacing of 20 and a document margin of 4 give 60 + 8 + 14 = 82 pixels.
        const int height = metrics.lineSpacing() * 3 + qCeil(2 * m_field->document()->documentMargin()) + 14;
        m_field->setFixedHeight(height);
    }

    auto* body = new QWidget;
    auto* bodyLayout = new QVBoxLayout(body);
    bodyLayout->setContentsMargins(10, 10, 10, 10);
    // Stretch 1 lets an expanded field take the body's spare height; stretch 0 leaves the fixed
    // height alone.
    bodyLayout->addWidget(m_field, expanded ? 1 : 0);

    m_actionRow = new QWidget;
    m_actionLayout = new QHBoxLayout(m_actionRow);
    m_actionLayout->setContentsMargins(0, 0, 0, 0);
    m_actionLayout->setSpacing(6);

    m_card = new SectionCard(
        zq::tr(QStringLiteral("message"), m_lang), nullptr, { m_actionRow }, body, false, {}, expanded);
    bindSectionCollapse(*m_card, registry.get<zq::SectionCollapseNotifier>(), QStringLiteral("message"));

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_card);

    retranslate();
    // Fills the field before the textChanged connection exists, so this first fill is not sent
    // back to the notifier.
    onMessageState(m_message.state());

    connect(&m_message, &zq::MessageNotifier::stateChanged, this, &MessagePanel::onMessageState);
    connect(&m_favorites, &zq::FavoritesNotifier::stateChanged, this, &MessagePanel::refreshActions);
    connect(&language, &zq::AppLanguageNotifier::stateChanged, this, [this](const QString& code) {
        m_lang = code;
        retranslate();
    });
    connect(m_field, &QPlainTextEdit::textChanged, this, &MessagePanel::onFieldChanged);
    connect(m_field, &QPlainTextEdit::cursorPositionChanged, this, &MessagePanel::onFieldChanged);
    connect(m_field, &QPlainTextEdit::selectionChanged, this, &MessagePanel::onFieldChanged);
}

MessagePanel::~MessagePanel() = default;

QString MessagePanel::fieldText() const
{
    // toPlainText() turns no-break spaces into plain ones; the raw text keeps them but separates blocks
    // with U+2029.
    QString text = m_field->document()->toRawText();
    // Both separators become "\n", so the result compares equal to the notifier's text.
    text.replace(QChar::ParagraphSeparator, QLatin1Char('\n'));
    text.replace(QChar::LineSeparator, QLatin1Char('\n'));
    return text;
}

void MessagePanel::onFieldChanged()
{
    // Writes made by onMessageState raise the same signals; they are ignored here.
    if (m_suppress)
        return;
    const QTextCursor cursor = m_field->textCursor();
    QString text = fieldText();
    // One edit raises several signals (text, caret, selection); the notifier hears of each change once.
    if (text == m_sentText && cursor.position() == m_sentPosition && cursor.anchor() == m_sentAnchor)
        return;
    m_sentText = text;
    m_sentPosition = cursor.position();
    m_sentAnchor = cursor.anchor();
    m_message.updateText(std::move(text));
}

void MessagePanel::onMessageState(const zq::MessageState& state)
{
    // Only text that differs from the field is written, so a state that echoes the user's own edit
    // leaves the caret and selection where they are.
    if (fieldText() != state.text) {
        m_suppress = true;
        m_field->setPlainText(state.text);
        QTextCursor cursor = m_field->textCursor();
        cursor.movePosition(QTextCursor::End);
        m_field->setTextCursor(cursor);
        m_suppress = false;
        // The snapshot is taken after the write, so the next signal about this content is not
        // taken for a user edit.
        m_sentText = fieldText();
        m_sentPosition = cursor.position();
        m_sentAnchor = cursor.anchor();
    }
    refreshActions();
}

std::vector<MessagePanel::HeaderAction> MessagePanel::headerActions() const
{
    const zq::MessageState& s = m_message.state();
    const bool hasText = !s.text.isEmpty();
    // Pinned state is looked up by the exact text, the same value that pin passes as the refKey.
    const bool pinned = m_favorites.isPinned(zq::FavoriteKind::message, s.text);
    return {
        { QStringLiteral("messagePinButton"), MaterialIcons::pushPin,
            pinned ? QStringLiteral("unpin_favorite") : QStringLiteral("pin_favorite"), !s.text.trimmed().isEmpty(),
            &MessagePanel::tapPin, !pinned },
        { QStringLiteral("messageSaveButton"), MaterialIcons::bookmarkAdd, QStringLiteral("save_to_library"), hasText,
            &MessagePanel::tapSave, true },
        { QStringLiteral("messageClearButton"), MaterialIcons::restartAlt, QStringLiteral("clear"), hasText,
            &MessagePanel::tapClear },
        { QStringLiteral("messageShowButton"),
            s.isOverlayVisible ? MaterialIcons::visibilityOff : MaterialIcons::visibility,
            s.isOverlayVisible ? QStringLiteral("hide_overlay") : QStringLiteral("show_overlay"),
            hasText || s.isOverlayVisible, &MessagePanel::tapToggleOverlay },
    };
}

void MessagePanel::refreshActions()
{
    const std::vector<HeaderAction> wanted = headerActions();
    for (std::size_t i = 0; i < wanted.size(); ++i) {
        const HeaderAction& action = wanted[i];
        const QString tooltip = zq::tr(action.tooltipKey, m_lang);
        // operator[] adds an empty QPointer for a new name, so the first pass builds each button;
        // a button deleted elsewhere leaves a null pointer and is built again.
        QPointer<ActionButton>& button = m_shown[action.objectName];
        if (!button) {
            button = new ActionButton(action.icon, tooltip, nullptr);
            button->setObjectName(action.objectName);
            button->setIcon(action.icon, action.outlinedIcon);
            // Only the pin button is handed to the pin guard.
            if (action.onTap == &MessagePanel::tapPin)
                m_pinGuard->guard(button->button());
        } else {
            button->setIcon(action.icon, action.outlinedIcon);
            button->setTooltip(tooltip);
        }
        // The header follows the list's order, so an action put in front later lands in front.
        if (m_actionLayout->indexOf(button) != static_cast<int>(i)) {
            m_actionLayout->removeWidget(button);
            m_actionLayout->insertWidget(static_cast<int>(i), button);
        }
        // The tap is swapped only when the flag changes, not while a press of the same action runs.
        if (button->isActive() != action.enabled) {
            std::function<void()> onTap;
            // An enabled action gets a tap that calls its member function on this panel; a
            // disabled one gets an empty function.
            if (action.enabled)
                onTap = [this, fn = action.onTap] { (this->*fn)(); };
            button->setOnTap(std::move(onTap));
        }
    }
}

void MessagePanel::retranslate()
{
    if (QLabel* title = m_card->titleLabel())
        title->setText(zq::tr(QStringLiteral("message"), m_lang));
    const QString hint = zq::tr(QStringLiteral("message_hint"), m_lang);
    m_field->setPlaceholderText(hint);
    m_field->setAccessibleName(hint);
    refreshActions();
}

void MessagePanel::tapPin()
{
    // The text is captured at the press, so later edits do not change what is pinned.
    zq::startPinToggle(*m_pinGuard, [this, text = m_message.state().text] { return pin(text); });
}

QCoro::Task<> MessagePanel::pin(QString text)
{
    QPointer<MessagePanel> self(this);
    // The label source and the refKey are both the whole text, as typed.
    auto toggled = m_favorites.togglePin(zq::FavoriteKind::message, text, text);
    const bool accepted = co_await std::move(toggled);
    // The snack shows only when the toggle was refused and the panel still exists.
    if (!accepted && self)
        SnackMessages::show(this, zq::tr(QStringLiteral("favorites_full"), m_lang));
}

void MessagePanel::tapSave()
{
    // m_saveStarting stays set during the library's first-load wait; presses in that time end
    // here.
    if (m_saveStarting)
        return;
    zq::spawn(saveToLibrary(), LogTag::messageNotifier, QStringLiteral("saveToLibrary"));
}

void MessagePanel::tapClear() { m_message.clearText(); }

void MessagePanel::tapToggleOverlay()
{
    zq::spawn(m_message.toggleOverlay(), LogTag::messageNotifier, QStringLiteral("toggleOverlay"));
}

QCoro::Task<> MessagePanel::saveToLibrary()
{
    QPointer<MessagePanel> self(this);
    zq::LibraryNotifier* library = &m_registry.get<zq::LibraryNotifier>();
    m_saveStarting = true;
    QFuture<void> loaded = library->initialLoad();
    co_await loaded;
    // If the panel was destroyed during the load, nothing opens.
    if (!self)
        co_return;
    m_saveStarting = false;

    const zq::LibraryState state = library->state();
    const QString text = m_message.state().text;
    QDialog* dialog = nullptr;
    // With no category the create dialog opens; otherwise the selected category is preselected, or
    // the first one when none is selected.
    if (!state.hasCategories()) {
        dialog = new CreateCategoryDialog(*library, text, m_lang, this, window());
    } else {
        const qint64 preselected = state.selectedCategoryId ? *state.selectedCategoryId : state.categories.front().id;
        dialog = new SaveToLibraryDialog(*library, state.categories, preselected, text, m_lang, this, window());
    }
    // open() shows the dialog without blocking; its parent is the panel's window, and this panel
    // is the widget the outcome shows over.
    dialog->open();
}

} // namespace zq::ui

#include "moc_message_panel.cpp"
