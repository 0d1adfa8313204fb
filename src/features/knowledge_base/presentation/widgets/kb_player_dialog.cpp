/*
 * Builds the add-or-edit player form and saves it. The constructor fills line, choice and text
 * fields from the player being edited, or splits a prefilled name in add mode, wraps each in a
 * LabelledField inside a fixed-width scroll area, and enables Save only while the last name has
 * text. Country and number fields pass every user edit through attachFilter. save reads all fields
 * into PlayerFields, closes the dialog and starts savePlayer detached from it, which adds or
 * updates through the notifier and shows a snack only on a committed write.
 */
#include "features/knowledge_base/presentation/widgets/kb_player_dialog.h"

#include "core/constants/log_tags.h"
#include "core/l10n/tr.h"
#include "core/utils/spawn.h"
#include "features/knowledge_base/presentation/kb_card_rules.h"
#include "features/knowledge_base/presentation/knowledge_base_notifier.h"
#include "features/knowledge_base/presentation/widgets/kb_show_snack.h"
#include "shared/theme/zelqorin_theme.h"
#include "shared/widgets/dialog_parts.h"

#include <QComboBox>
#include <QEvent>
#include <QFontMetrics>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <memory>

namespace zq::ui {

namespace {

    // Width of the field grid; the dialog and the scroll area are both sized from it.
    constexpr int kContentWidth = 360;

    using EditFilter = QString (*)(const QString& before, const QString& after);

    /// Refused characters never stay in the field: every user edit goes through the filter, measured against the
    /// text the field held before it.
    void attachFilter(QLineEdit* field, EditFilter filter)
    {
        // Shared by both connections; it holds the last text the field accepted, which the filter
        // compares each edit against.
        auto before = std::make_shared<QString>(field->text());
        // The field's own text, not the signal's: when the filter replaced a refused edit, the edit's textChanged
        // still arrives afterwards carrying the refused text.
        QObject::connect(field, &QLineEdit::textChanged, field, [field, before] { *before = field->text(); });
        // textEdited fires only for user edits, not for setText, so the filter's own replacement
        // does not come back through it.
        QObject::connect(field, &QLineEdit::textEdited, field, [field, filter, before](const QString& text) {
            const QString kept = filter(*before, text);
            if (kept == text)
                return;
            // The cursor moves back by the number of characters the filter removed. Example:
            // before "US", typing x at the end gives "USx" with the cursor at 3; if the filter
            // keeps "US", the cursor goes to 3 - 1 = 2, clamped into 0..2.
            const int cursor = field->cursorPosition() - int(text.size() - kept.size());
            field->setText(kept);
            field->setCursorPosition(std::clamp(cursor, 0, int(kept.size())));
        });
    }

    /// A compact field with its label inside its frame, above the text: the frame is drawn here, around both, and
    /// the field inside draws none. The label is also the field's accessible name; a click on it focuses the field.
    class LabelledField final : public QFrame {
    public:
        LabelledField(const QString& label, QWidget* field)
            : m_field(field)
        {
            setObjectName(QStringLiteral("kbLabelledField"));
            auto* column = new QVBoxLayout(this);
            column->setContentsMargins(12, 6, 12, 6);
            column->setSpacing(0);
            QLabel* caption = makeDialogBodyLabel(label, QStringLiteral("bodySmall"));
            caption->setObjectName(QStringLiteral("kbFieldLabel"));
            // The buddy lets the caption's mnemonic move focus to the field.
            caption->setBuddy(field);
            QFont small = caption->font();
            small.setPixelSize(11);
            caption->setFont(small);
            field->setAccessibleName(label);
            if (auto* combo = qobject_cast<QComboBox*>(field)) {
                // The drop-down draws its own outline in Mid, and in Highlight while focused: hidden in this frame.
                QPalette palette = combo->palette();
                palette.setColor(QPalette::Mid, Qt::transparent);
                palette.setColor(QPalette::Highlight, Qt::transparent);
                combo->setPalette(palette);
                // As compact as the one-line fields beside it.
                combo->setMaximumHeight(QFontMetrics(combo->font()).height() + 8);
            } else {
                // Other fields lose their own frame and background, so only the frame painted here
                // shows.
                field->setStyleSheet(QStringLiteral("background: transparent; border: none; padding: 0;"));
            }
            if (auto* text = qobject_cast<QPlainTextEdit*>(field)) {
                // Two lines at least, three at most, scrolling beyond.
                const int line = QFontMetrics(text->font()).lineSpacing();
                const int margins = 2 * int(text->document()->documentMargin());
                text->setMinimumHeight(2 * line + margins);
                text->setMaximumHeight(3 * line + margins);
            }
            // The frame watches the field, since its outline colour depends on whether the field
            // has focus.
            field->installEventFilter(this);
            column->addWidget(caption);
            column->addWidget(field);
        }

    protected:
        void paintEvent(QPaintEvent*) override
        {
            QColor outline = palette().color(QPalette::Mid);
            if (m_field->hasFocus())
                outline = ZelqorinTheme::borderFocus();
            QPainter painter(this);
            painter.setRenderHint(QPainter::Antialiasing);
            painter.setPen(QPen(outline, 1));
            painter.setBrush(palette().color(QPalette::Base));
            // Inset by half a pixel so the 1 px antialiased outline falls on whole pixels instead
            // of blurring across two.
            painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
        }
        void mousePressEvent(QMouseEvent*) override { m_field->setFocus(Qt::MouseFocusReason); }
        bool eventFilter(QObject* watched, QEvent* event) override
        {
            if (watched == m_field && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
                update();
            return QFrame::eventFilter(watched, event);
        }

    private:
        QWidget* m_field;
    };

    QWidget* labelled(const QString& label, QWidget* field) { return new LabelledField(label, field); }

    QLineEdit* lineField(const QString& objectName, const QString& text)
    {
        auto* field = new QLineEdit(text);
        field->setObjectName(objectName);
        return field;
    }

    QPlainTextEdit* textField(const QString& objectName, const std::optional<QString>& text)
    {
        auto* field = new QPlainTextEdit(text.value_or(QString()));
        field->setObjectName(objectName);
        // Tab leaves the text box instead of inserting a tab, so keyboard users can move through
        // the form.
        field->setTabChangesFocus(true);
        return field;
    }

    // Zero or negative values show as an empty field, so an unset rating or birth year is not
    // shown as 0.
    QString yearText(qint64 value) { return value > 0 ? QString::number(value) : QString(); }

    QCoro::Task<> savePlayer(QPointer<zq::KnowledgeBaseNotifier> kb, std::optional<QString> playerId,
        PlayerFields fields, QPointer<QWidget> from, QString language)
    {
        // The notifier may be gone by the time the detached task starts.
        if (!kb)
            co_return;
        bool committed = false;
        // An id means edit mode and updates that player; without one a new player is added, and
        // the snack key follows the same choice.
        if (playerId) {
            auto updating = kb->updatePlayer(*playerId, std::move(fields));
            committed = co_await std::move(updating);
        } else {
            auto adding = kb->addPlayer(std::move(fields));
            committed = co_await std::move(adding);
        }
        // The notifier logs its own failures; a refused write must not be announced as saved.
        if (committed && from)
            kbShowSnack(from, playerId ? QStringLiteral("player_updated") : QStringLiteral("player_added"), language);
    }

} // namespace

// The dialog's parent is from's top-level window, not from itself; a null from leaves it without
// parent. from is kept in a QPointer so the later snack can check it still exists.
KbPlayerDialog::KbPlayerDialog(
    zq::KnowledgeBaseNotifier& kb, QString language, KbPlayerDialogOptions options, QWidget* from)
    : QDialog(from ? from->window() : nullptr)
    , m_kb(kb)
    , m_language(std::move(language))
    , m_options(std::move(options))
    , m_from(from)
{
    const bool editing = m_options.editPlayer.has_value();
    const QString title = zq::tr(editing ? QStringLiteral("edit_player") : QStringLiteral("add_player"), m_language);
    setUpSmallDialog(*this, QStringLiteral("kbPlayerDialog"), title, kContentWidth + 48);
    const auto t = [this](const char* key) { return zq::tr(QString::fromLatin1(key), m_language); };

    // Points into m_options, a member, so it stays valid for the dialog's life; null in add mode.
    const db::Player* player = editing ? &*m_options.editPlayer : nullptr;
    const std::optional<db::PlayerTranslation>& text = m_options.editTranslation;
    const QString prefill = m_options.prefillName.value_or(QString());

    // In add mode the first and last name come from splitting the prefilled name with the shared
    // helpers.
    m_firstName
        = lineField(QStringLiteral("kbFirstNameField"), player ? player->firstName : kbExtractFirstName(prefill));
    m_lastName = lineField(QStringLiteral("kbLastNameField"), player ? player->lastName : kbExtractLastName(prefill));
    m_country = lineField(QStringLiteral("kbCountryField"), player ? player->country : QString());
    m_country->setInputMethodHints(Qt::ImhPreferUppercase);
    attachFilter(m_country, &kbFilterCountryEdit);

    m_title = new QComboBox;
    m_title->setObjectName(QStringLiteral("kbTitleChoice"));
    // The first choice carries an empty string as data, so choosing it hands an empty title to
    // kbReadPlayerDialog.
    m_title->addItem(QStringLiteral("\u2014"), QString());
    for (const QString& choice : kbDialogTitles())
        m_title->addItem(choice, choice);
    if (player) {
        // Only the primary one of the stored titles is preselected; on save the choice and the
        // stored titles both go to kbTitlesOnEdit.
        if (const std::optional<QString> primary = kbPrimaryTitle(player->titles))
            m_title->setCurrentIndex(m_title->findData(*primary));
    }

    m_elo = lineField(QStringLiteral("kbEloField"), player ? yearText(player->peakRating) : QString());
    m_birthYear = lineField(QStringLiteral("kbBirthYearField"), player ? yearText(player->birthYear) : QString());
    // A stored 0 is shown as it is, so the user sees what the row holds.
    m_deathYear = lineField(QStringLiteral("kbDeathYearField"),
        player && player->deathYear ? QString::number(*player->deathYear) : QString());
    // The three number fields ask input methods for digits, and every user edit goes through
    // kbFilterNumberEdit.
    for (QLineEdit* number : { m_elo, m_birthYear, m_deathYear }) {
        number->setInputMethodHints(Qt::ImhDigitsOnly);
        attachFilter(number, &kbFilterNumberEdit);
    }

    m_bio = textField(QStringLiteral("kbBioField"), text ? text->bio : std::nullopt);
    m_style = textField(QStringLiteral("kbStyleField"), text ? text->style : std::nullopt);
    m_contributions = textField(QStringLiteral("kbContributionsField"), text ? text->contributions : std::nullopt);

    auto* content = new QWidget;
    content->setFixedWidth(kContentWidth);
    auto* grid = new QGridLayout(content);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    grid->setColumnStretch(0, 1);
    grid->setColumnStretch(1, 1);
    grid->addWidget(labelled(t("player_first_name"), m_firstName), 0, 0);
    grid->addWidget(labelled(t("player_last_name") + QStringLiteral(" *"), m_lastName), 0, 1);
    grid->addWidget(labelled(t("player_country"), m_country), 1, 0);
    grid->addWidget(labelled(t("player_title"), m_title), 1, 1);
    grid->addWidget(labelled(t("player_elo"), m_elo), 2, 0);
    grid->addWidget(labelled(t("player_birth_year"), m_birthYear), 2, 1);
    grid->addWidget(labelled(t("player_death_year"), m_deathYear), 3, 0);
    grid->addWidget(labelled(t("bio"), m_bio), 4, 0, 1, 2);
    grid->addWidget(labelled(t("style"), m_style), 5, 0, 1, 2);
    grid->addWidget(labelled(t("contributions"), m_contributions), 6, 0, 1, 2);

    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("kbPlayerDialogScroll"));
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setWidget(content);
    // The scroll area is exactly the content plus one vertical scroll bar wide, with the
    // horizontal bar off, so the bar never covers the fields.
    scroll->setFixedWidth(kContentWidth + scroll->verticalScrollBar()->sizeHint().width());

    const DialogButtonRow buttons
        = makeDialogButtonRow(*this, t("cancel"), title, QStringLiteral("kbPlayerSaveButton"), [this] { save(); });
    m_saveButton = buttons.action;
    // Save is enabled only while the last name holds more than whitespace; the call right after
    // sets the initial state, since textChanged has not fired for the prefilled text.
    const auto followLastName = [this] { m_saveButton->setEnabled(!m_lastName->text().trimmed().isEmpty()); };
    connect(m_lastName, &QLineEdit::textChanged, this, followLastName);
    followLastName();

    auto* column = makeDialogColumn(*this);
    column->addWidget(makeDialogHeading(title));
    column->addWidget(scroll, 1);
    column->addLayout(buttons.layout);

    // A fresh add dialog puts the cursor in the first name; the focus proxy sends focus given to
    // the dialog there too.
    if (!editing && !m_options.prefillName) {
        setFocusProxy(m_firstName);
        m_firstName->setFocus();
    } else {
        // No field takes the focus: the dialog holds it, and Tab reaches the first field.
        setFocusPolicy(Qt::StrongFocus);
        setFocus();
    }
}

void KbPlayerDialog::save()
{
    // kbReadPlayerDialog turns the raw field text into PlayerFields; the title comes from the
    // chosen item's data, not its shown text.
    PlayerFields fields = kbReadPlayerDialog({ .firstName = m_firstName->text(),
        .lastName = m_lastName->text(),
        .country = m_country->text(),
        .title = m_title->currentData().toString(),
        .elo = m_elo->text(),
        .birthYear = m_birthYear->text(),
        .deathYear = m_deathYear->text(),
        .bio = m_bio->toPlainText(),
        .style = m_style->toPlainText(),
        .contributions = m_contributions->toPlainText() });
    std::optional<QString> playerId;
    if (m_options.editPlayer) {
        playerId = m_options.editPlayer->playerId;
        // In edit mode the id selects the row to update, and the titles read from the form go
        // together with the stored ones through kbTitlesOnEdit.
        fields.titles = kbTitlesOnEdit(fields.titles, m_options.editPlayer->titles);
    }
    // The dialog closes before the write starts; savePlayer gets copies of everything it needs,
    // including from and the language, so it reads nothing from the dialog.
    accept();
    // Not tied to the dialog, which is gone once closed.
    zq::spawn(savePlayer(QPointer<zq::KnowledgeBaseNotifier>(&m_kb), std::move(playerId), std::move(fields), m_from,
                  m_language),
        LogTag::knowledgeBase, QStringLiteral("save"));
}

KbPlayerDialog* showKbPlayerDialog(
    QWidget* from, zq::KnowledgeBaseNotifier& kb, const QString& language, KbPlayerDialogOptions options)
{
    auto* dialog = new KbPlayerDialog(kb, language, std::move(options), from);
    // open() shows the dialog window-modal and returns at once; the outcome arrives through save,
    // not a return value.
    dialog->open();
    return dialog;
}

} // namespace zq::ui

#include "moc_kb_player_dialog.cpp"
