#include "app/main_screen/display_tab.h"

#include "core/providers/section_collapse_notifier.h"

#include <QGuiApplication>
#include <QResizeEvent>
#include <QScreen>
#include <QScrollArea>
#include <QVBoxLayout>

#include <algorithm>

namespace zq::ui {

namespace {

    QVBoxLayout* column(QWidget* host)
    {
        auto* layout = new QVBoxLayout(host);
        layout->setContentsMargins(0, 0, 0, 0);
        layout->setSpacing(0);
        return layout;
    }

    // Takes every item out; the widgets stay alive to be placed again (an item does not own its widget).
    void empty(QVBoxLayout* layout)
    {
        while (QLayoutItem* item = layout->takeAt(0))
            delete item;
    }

    // Tab follows the column from top to bottom. The focus chain follows creation, and the message panel is
    // made after the others (and again when its form changes), so left alone it would come last.
    void chainInColumnOrder(const QList<QWidget*>& panels)
    {
        QList<QWidget*> order;
        for (QWidget* panel : panels) {
            if (!panel)
                continue;
            if (panel->focusPolicy() & Qt::TabFocus)
                order.append(panel);
            for (QWidget* w = panel->nextInFocusChain(); w && w != panel; w = w->nextInFocusChain()) {
                if (panel->isAncestorOf(w) && (w->focusPolicy() & Qt::TabFocus))
                    order.append(w);
            }
        }
        for (qsizetype i = 1; i < order.size(); ++i)
            QWidget::setTabOrder(order.at(i - 1), order.at(i));
    }

} // namespace

DisplayTab::DisplayTab(SectionCollapseNotifier& sectionCollapse, DisplayPanels panels,
    std::function<qreal()> textScaleFactor, QWidget* parent)
    : QWidget(parent)
    , m_panels(std::move(panels))
    , m_sectionCollapse(sectionCollapse)
    , m_textScaleFactor(std::move(textScaleFactor))
    , m_fixedHost(new QWidget(this))
    , m_fixedColumn(column(m_fixedHost))
    , m_scroll(new QScrollArea(this))
    , m_scrollBody(new QWidget)
    , m_scrollColumn(column(m_scrollBody))
{
    setObjectName(QStringLiteral("displayTab"));
    m_fixedHost->setObjectName(QStringLiteral("displayFixedColumn"));
    m_scroll->setObjectName(QStringLiteral("displayScrollArea"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setWidget(m_scrollBody);
    // The page shows through: the panels draw their own cards.
    m_scroll->viewport()->setAutoFillBackground(false);
    m_scrollBody->setAutoFillBackground(false);
    m_scroll->hide();

    const auto make = [this](const std::function<QWidget*(QWidget*)>& factory) -> QWidget* {
        return factory ? factory(m_fixedHost) : nullptr;
    };
    m_favorites = make(m_panels.favoritesBar);
    m_time = make(m_panels.timePanel);
    m_baseQuick = make(m_panels.baseQuickPanel);
    m_diagramQuick = make(m_panels.diagramQuickPanel);

    connect(&m_sectionCollapse, &SectionCollapseNotifier::stateChanged, this, [this] { relayout(); });
}

bool DisplayTab::usesFixedLayout(int availableHeight, qreal textScaleFactor)
{
    return availableHeight >= fixedLayoutHeight * std::max<qreal>(1.0, textScaleFactor);
}

qreal DisplayTab::platformTextScaleFactor(const QWidget* widget)
{
    QScreen* screen = widget ? widget->screen() : nullptr;
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    // Qt already folds whole-interface scaling into the device pixel ratio; what is left in the logical DPI
    // is the user's larger text.
    return screen ? screen->logicalDotsPerInch() / 96.0 : 1.0;
}

void DisplayTab::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    relayout();
}

void DisplayTab::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    relayout();
}

void DisplayTab::relayout()
{
    // Until it shows, the tab's size is a guess; a message panel built for it would be thrown away.
    if (!isVisible())
        return;
    const qreal factor = m_textScaleFactor ? m_textScaleFactor() : platformTextScaleFactor(this);
    const bool fixed = usesFixedLayout(height(), factor);
    const bool collapsed = m_sectionCollapse.state().value(messageSectionKey, false);
    const bool expanded = fixed && !collapsed;
    const Form form = fixed ? Form::Fixed : Form::Scrolling;
    QWidget* host = fixed ? m_fixedHost : m_scrollBody;

    bool rebuilt = false;
    if (m_panels.messagePanel && (!m_message || m_messageExpanded != expanded)) {
        if (QWidget* old = m_message) {
            // Deferred: the fold that brought us here may still be running in the old panel's header.
            old->hide();
            old->deleteLater();
        }
        m_message = m_panels.messagePanel(expanded, host);
        m_messageExpanded = expanded;
        rebuilt = true;
    }

    if (m_laidOut && !rebuilt && form == m_form && collapsed == m_collapsedShown) {
        (fixed ? static_cast<QWidget*>(m_fixedHost) : m_scroll)->setGeometry(rect());
        return;
    }
    m_laidOut = true;
    m_form = form;
    m_collapsedShown = collapsed;

    empty(m_fixedColumn);
    empty(m_scrollColumn);
    fillColumn(fixed ? m_fixedColumn : m_scrollColumn, fixed, expanded);

    m_fixedHost->setVisible(fixed);
    m_scroll->setVisible(!fixed);
    if (fixed) {
        m_fixedHost->setGeometry(rect());
        m_fixedColumn->activate();
    } else {
        m_scroll->setGeometry(rect());
        m_scrollColumn->activate();
    }
}

void DisplayTab::fillColumn(QVBoxLayout* target, bool fixed, bool expanded)
{
    const auto place = [target](QWidget* panel, int stretch) {
        if (!panel)
            return;
        target->addWidget(panel, stretch);
        panel->show();
    };
    place(m_favorites, 0);
    if (fixed) {
        if (m_message && expanded) {
            place(m_message, 1);
        } else {
            place(m_message, 0);
            target->addStretch(1);
        }
    } else {
        place(m_message, 0);
    }
    place(m_time, 0);
    place(m_baseQuick, 0);
    place(m_diagramQuick, 0);
    if (!fixed)
        target->addStretch(1);
    chainInColumnOrder({ m_favorites, m_message, m_time, m_baseQuick, m_diagramQuick });
}

} // namespace zq::ui

#include "moc_display_tab.cpp"
