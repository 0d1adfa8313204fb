#include "features/knowledge_base/presentation/widgets/kb_detail_cards.h"

#include "core/l10n/tr.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

// Placeholder cards: the name and the overlay toggle only, until the full cards land.

namespace zq::ui {

namespace {
    struct StubCard {
        QLabel* name = nullptr;
        QPushButton* overlay = nullptr;
        QPushButton* back = nullptr;
        std::function<void()> onOverlay;
        std::function<void()> onBack;

        void build(QScrollArea* area)
        {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            back = new QPushButton(body);
            name = new QLabel(body);
            name->setTextFormat(Qt::PlainText);
            overlay = new QPushButton(body);
            column->addWidget(back);
            column->addWidget(name);
            column->addWidget(overlay);
            column->addStretch();
            area->setWidget(body);
            area->setWidgetResizable(true);
            QObject::connect(overlay, &QPushButton::clicked, area, [this] { if (onOverlay) onOverlay(); });
            QObject::connect(back, &QPushButton::clicked, area, [this] { if (onBack) onBack(); });
        }

        void set(const QString& text, const QString& lang, bool visible)
        {
            name->setText(text);
            back->setText(zq::tr(QStringLiteral("back"), lang));
            const QString key = visible ? QStringLiteral("hide_overlay") : QStringLiteral("show_overlay");
            overlay->setText(zq::tr(key, lang));
            overlay->setAccessibleName(zq::tr(key, lang));
        }
    };
} // namespace

struct KbPlayerDetail::Impl : StubCard {};
struct KbTournamentDetail::Impl : StubCard {};

KbPlayerDetail::KbPlayerDetail(zq::ProviderRegistry&, QWidget* parent)
    : QScrollArea(parent)
    , d(new Impl)
{
    d->build(this);
}

KbPlayerDetail::~KbPlayerDetail() { delete d; }

void KbPlayerDetail::setCard(const KbPlayerCardData& data, KbPlayerCardActions actions)
{
    d->onOverlay = std::move(actions.toggleOverlay);
    d->onBack = std::move(actions.back);
    d->set(data.player.fullName, data.lang, data.overlayVisible);
}

KbTournamentDetail::KbTournamentDetail(zq::ProviderRegistry&, QWidget* parent)
    : QScrollArea(parent)
    , d(new Impl)
{
    d->build(this);
}

KbTournamentDetail::~KbTournamentDetail() { delete d; }

void KbTournamentDetail::setCard(const KbTournamentCardData& data, KbTournamentCardActions actions)
{
    d->onOverlay = std::move(actions.toggleOverlay);
    d->onBack = std::move(actions.back);
    d->set(data.tournament.name, data.lang, data.overlayVisible);
}

} // namespace zq::ui
