/*
 * Builds one row: the first and previous buttons, a centred label, the next and last buttons, then
 * save-position and close-game buttons, each wired to the matching Actions callback. m_buttons
 * keeps them in exactly that order, which sync relies on when it uses indices 0 to 3 as the
 * stepping buttons.
 */
#include "overlay/editor/editor_game_bar.h"

#include "core/l10n/accessible_names.h"
#include "core/l10n/tr.h"
#include "overlay/editor/editor_button.h"
#include "shared/theme/zelqorin_theme.h"

#include <QHBoxLayout>
#include <QLabel>

namespace zq::ui {

EditorGameBar::EditorGameBar(const QString& lang, Actions actions, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("editorGameBar"));
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    // The stepping buttons carry no tooltip, only names for screen readers.
    const std::tuple<const char*, MaterialIcon, QString, std::function<void()>> steps[] = {
        { "editorFirstMove", EditorIcons::firstPage, zq::tr(QStringLiteral("editor_pgn_initial"), lang),
            std::move(actions.first) },
        { "editorPreviousMove", EditorIcons::chevronLeft, zq::accessibleName(QStringLiteral("previous_move"), lang),
            std::move(actions.previous) },
        { "editorNextMove", EditorIcons::chevronRight, zq::accessibleName(QStringLiteral("next_move"), lang),
            std::move(actions.next) },
        { "editorLastMove", EditorIcons::lastPage, zq::accessibleName(QStringLiteral("last_move"), lang),
            std::move(actions.last) },
    };
    m_label = new QLabel;
    m_label->setObjectName(QStringLiteral("editorGameBarLabel"));
    m_label->setTextFormat(Qt::PlainText);
    m_label->setAlignment(Qt::AlignCenter);
    m_label->setMinimumWidth(20);
    // The ignored horizontal policy lets the layout shrink the label below its text width; sync
    // elides the text to fit instead.
    m_label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    QFont font = m_label->font();
    font.setPixelSize(12);
    m_label->setFont(font);
    m_label->setStyleSheet(QStringLiteral("color: %1;").arg(ZelqorinTheme::colors(true).secondaryText.name()));
    int n = 0;
    for (const auto& [name, icon, accessible, action] : steps) {
        // The step buttons are built with an empty tooltip; the accessible name is set on the next
        // lines.
        auto* button = new EditorButton(EditorButton::Kind::command, icon, QString(), this);
        button->setObjectName(QString::fromLatin1(name));
        button->setAccessibleName(accessible);
        button->setFixedSize(36, 36);
        connect(button, &QAbstractButton::clicked, this, action);
        // n is 2 when the third button (next) is reached, so the label goes between previous and
        // next and takes the row's spare width (stretch 1).
        if (n++ == 2)
            layout->addWidget(m_label, 1);
        layout->addWidget(button);
        m_buttons.append(button);
    }
    auto* savePosition = new EditorButton(EditorButton::Kind::command, EditorIcons::bookmarkAdd,
        zq::tr(QStringLiteral("editor_pgn_save_position"), lang), this);
    savePosition->setObjectName(QStringLiteral("editorSavePosition"));
    // The callbacks are moved out of actions, which the constructor took by value.
    connect(savePosition, &QAbstractButton::clicked, this, std::move(actions.savePosition));
    auto* closeGame = new EditorButton(
        EditorButton::Kind::command, EditorIcons::close, zq::tr(QStringLiteral("editor_pgn_close"), lang), this);
    closeGame->setObjectName(QStringLiteral("editorCloseGame"));
    connect(closeGame, &QAbstractButton::clicked, this, std::move(actions.closeGame));
    // These two buttons follow the four step buttons at indices 4 and 5 and are never disabled by
    // sync.
    for (EditorButton* button : { savePosition, closeGame }) {
        button->setFixedSize(36, 36);
        layout->addWidget(button);
        m_buttons.append(button);
    }
}

void EditorGameBar::sync(int ply, int plyCount, const QString& text)
{
    // Previous and first need a ply above 0; next and last need a ply below plyCount.
    m_buttons[0]->setEnabled(ply > 0);
    m_buttons[1]->setEnabled(ply > 0);
    m_buttons[2]->setEnabled(ply < plyCount);
    m_buttons[3]->setEnabled(ply < plyCount);
    m_label->setToolTip(text);
    // The elision width is the label's current width, at least 10 px, so the text is cut again on
    // each sync. The tooltip and accessible name keep the full text.
    m_label->setText(m_label->fontMetrics().elidedText(text, Qt::ElideRight, std::max(10, m_label->width())));
    m_label->setAccessibleName(text);
}

} // namespace zq::ui

#include "moc_editor_game_bar.cpp"
