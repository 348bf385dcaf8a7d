/*
 * Builds the list of recent takes: a header with the count and a clear button above a scrolling
 * column of rows. The header is made once, while rebuild() throws away the rows and makes new ones
 * whenever the state's history changes. A click on a row passes its take to the onSelect callback,
 * and the view itself neither loads the take nor closes anything. Clearing goes through the state
 * as well, and the rows follow from its change notice. Rows and badges paint their own
 * backgrounds, reading the colours at each paint.
 */
#include "app/ui/main_window/take_history_list_view.h"

#include "app/app_state.h"
#include "base/app_language.h"
#include "base/text_format.h"
#include "base/ui/scaled_font.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_divider.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"
#include "base/ui/symbol_label.h"

#include <QHBoxLayout>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace orvel {

namespace {

// The list's secondary and tertiary texts, as palette colours: one step
// softer than the palette's roles of the same names.
namespace TakeListPalette {
constexpr StudioColor kTextSecondary = StudioColor::StudioTextTertiary;
constexpr StudioColor kTextTertiary = StudioColor::StudioTextFaint;
} // namespace TakeListPalette

// Paints the widget's background in a palette role and keeps it right when the appearance changes.
// A QPalette stores the colour, not the role, so it has to be set again each time.
void fill(QWidget *w, StudioColor role)
{
    w->setAutoFillBackground(true);
    const auto recolour = [w, role] {
        QPalette p = w->palette();
        p.setColor(QPalette::Window, StudioLook::color(role));
        w->setPalette(p);
    };
    recolour();
    // With w as the context object the connection ends when w is destroyed, so the captured
    // pointer is not used after that.
    QObject::connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, w, recolour);
}

} // namespace

TakeHistoryListView::TakeHistoryListView(AppState &state,
                                         std::function<void(const Take &)> onSelect,
                                         QWidget *parent)
    : QWidget(parent), m_state(state), m_onSelect(std::move(onSelect))
{
    // TakeHistoryButton gives its popover the same kSize; the two have to agree.
    setFixedSize(kSize);
    fill(this, StudioColor::StudioBackground);
    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);

    auto *header = new QWidget(this);
    fill(header, StudioColor::StudioRaised);
    auto *row = new QHBoxLayout(header);
    row->setContentsMargins(12, 8, 12, 8);
    row->addWidget(new SymbolLabel(QStringLiteral("clock.arrow.circlepath"), 13,
                                   StudioColor::StudioAccent, header));
    auto *title = new StudioLabel(QStringLiteral("テイク履歴"), StudioLabel::Text::LookedUp, 15,
                                  StudioColor::StudioText, header);
    title->setWeight(QFont::DemiBold);
    row->addWidget(title);
    m_count = new StudioLabel(QString(), StudioLabel::Text::AsWritten, 13,
                              TakeListPalette::kTextSecondary, header);
    row->addWidget(m_count);
    row->addStretch(1);
    m_clear = new StudioButton(AppLanguage::shared().localized(QStringLiteral("クリア")),
                               StudioButton::Kind::Standard, header);
    m_clear->setObjectName(QStringLiteral("takeHistoryClear"));
    // Cleared takes stay cleared after a restart.
    connect(m_clear, &QAbstractButton::clicked, this, [this] {
        m_state.setTakeHistory({});
        // Saved after the list is emptied, so it is the empty history that is stored.
        m_state.saveTakeHistory();
    });
    row->addWidget(m_clear);
    column->addWidget(header);
    column->addWidget(new StudioDivider(this));

    auto *scroll = new QScrollArea(this);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows' host takes the width of the viewport, so with the horizontal bar off the rows are
    // laid out to fit, not scrolled sideways.
    scroll->setWidgetResizable(true);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_rowsHost = new QWidget(scroll);
    fill(m_rowsHost, StudioColor::StudioBackground);
    m_rows = new QVBoxLayout(m_rowsHost);
    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(0);
    scroll->setWidget(m_rowsHost);
    column->addWidget(scroll, 1);

    connect(&state, &AppState::propertyChanged, this, [this](AppState::Property p) {
        if (p == AppState::Property::takeHistory)
            rebuild();
    });
    rebuild();
}

QString TakeHistoryListView::countText(int takes)
{
    // The number of takes first, then the most the history keeps.
    return QStringLiteral("%1 / %2").arg(takes).arg(AppState::kTakeHistoryLimit);
}

QString TakeHistoryListView::durationText(double seconds)
{
    // One decimal: 12.34 seconds reads "12.3s".
    return formatText(QStringLiteral("%.1fs"), {seconds});
}

QString TakeHistoryListView::noteCountText(int64_t notes)
{
    return localizedFormat(QStringLiteral("%d音符"), static_cast<long long>(notes));
}

QString TakeHistoryListView::timeText(const QDateTime &createdAt)
{
    // Converted to local time before formatting. The date is left out, so takes from different
    // days are told apart only by their place in the list.
    return createdAt.toLocalTime().toString(QStringLiteral("HH:mm:ss"));
}

QList<QAbstractButton *> TakeHistoryListView::rows() const
{
    // Finds the rows by type among the host's direct children; the rules between them are plain
    // widgets and are passed over. Since rebuild() creates the rows in history order, they come
    // back in that order.
    return m_rowsHost->findChildren<QAbstractButton *>(Qt::FindDirectChildrenOnly);
}

void TakeHistoryListView::rebuild()
{
    const QList<Take> &takes = m_state.takeHistory();
    m_count->setSource(countText(int(takes.size())));
    // With no takes there is nothing to clear.
    m_clear->setEnabled(!takes.isEmpty());
    // takeAt(0) returns null once the layout is empty, which ends the loop. A layout item does not
    // own its widget, so both are deleted; for the stretch at the end widget() is null, and
    // deleting null does nothing.
    while (QLayoutItem *item = m_rows->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    for (int i = 0; i < takes.size(); ++i) {
        auto *row = new TakeHistoryRow(takes[i], i, m_rowsHost);
        // The take is captured by value: the row keeps handing over its own take even if the
        // state's list has changed by the time of the click.
        connect(row, &QAbstractButton::clicked, this, [this, take = takes[i]] {
            // The callback may be empty; a click then does nothing.
            if (m_onSelect)
                m_onSelect(take);
        });
        m_rows->addWidget(row);
        // The divider sits in a widget of its own so that the left margin can indent it; the line
        // also follows the last row.
        auto *rule = new QWidget(m_rowsHost);
        auto *ruleRow = new QHBoxLayout(rule);
        ruleRow->setContentsMargins(38, 0, 0, 0);
        ruleRow->addWidget(new StudioDivider(rule));
        m_rows->addWidget(rule);
    }
    // Takes up the height left over, so a few rows stay together at the top instead of spreading
    // out.
    m_rows->addStretch(1);
}

TakeHistoryRow::TakeHistoryRow(const Take &take, int position, QWidget *parent)
    : QAbstractButton(parent), m_take(take)
{
    setObjectName(QStringLiteral("takeRow"));
    setCursor(Qt::PointingHandCursor);
    // Makes the row repaint when the pointer enters or leaves, which paintEvent() relies on for
    // its highlight.
    setAttribute(Qt::WA_Hover);
    setAccessibleName(take.title);
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(12, 6, 12, 6);
    row->setSpacing(8);
    // Positions count from 0 and badges from 1: the row at position 0 shows 1 and is marked as the
    // newest. This holds as long as the history lists the newest take first.
    row->addWidget(new TakeBadge(position + 1, position == 0, this));

    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    auto *title = new StudioLabel(take.title, StudioLabel::Text::AsWritten, 14,
                                  StudioColor::StudioText, this);
    title->setWeight(QFont::Bold);
    text->addWidget(title);
    auto *details = new QHBoxLayout;
    details->setSpacing(6);
    // The name may be absent or present but empty; both leave the label out, so the details start
    // with the duration.
    if (take.characterName && !take.characterName->isEmpty()) {
        auto *voice = new StudioLabel(*take.characterName, StudioLabel::Text::AsWritten, 12,
                                      StudioColor::StudioAccent, this);
        voice->setObjectName(QStringLiteral("takeVoice"));
        // Limits a long name, so it leaves room for the duration and the note count on the same
        // line.
        voice->setMaximumWidth(140);
        details->addWidget(voice);
    }
    details->addWidget(new StudioLabel(TakeHistoryListView::durationText(take.durationSec),
                                       StudioLabel::Text::AsWritten, 12,
                                       TakeListPalette::kTextTertiary, this));
    details->addWidget(new StudioLabel(TakeHistoryListView::noteCountText(take.noteCount),
                                       StudioLabel::Text::AsWritten, 12,
                                       TakeListPalette::kTextTertiary, this));
    details->addStretch(1);
    text->addLayout(details);
    row->addLayout(text, 1);
    row->addWidget(new StudioLabel(TakeHistoryListView::timeText(take.createdAt),
                                   StudioLabel::Text::AsWritten, 12, TakeListPalette::kTextTertiary,
                                   this));
    row->addWidget(new SymbolLabel(QStringLiteral("play.fill"), 13, StudioColor::StudioAccent, this));
    // Clicks and hovering over the labels then reach the row, which is the button. findChildren()
    // sees just the widgets that exist now, so this has to come after the last one is added; a
    // label added below it would swallow the clicks on its area.
    for (QWidget *child : findChildren<QWidget *>())
        child->setAttribute(Qt::WA_TransparentForMouseEvents);
}

void TakeHistoryRow::paintEvent(QPaintEvent *)
{
    // At rest the row paints nothing and the host's background shows. Keyboard focus gets the same
    // fill as hovering and pressing.
    if (!underMouse() && !isDown() && !hasFocus())
        return;
    QPainter p(this);
    p.fillRect(rect(), StudioLook::color(StudioColor::StudioSubtleFill));
}

// The number and the newest mark are fixed at construction; when the order changes, rebuild()
// makes new badges with the new rows.
TakeBadge::TakeBadge(int number, bool newest, QWidget *parent)
    : QWidget(parent), m_number(number), m_newest(newest)
{
    // A fixed square, so that the ellipse drawn into rect() is a circle.
    setFixedSize(22, 22);
}

void TakeBadge::paintEvent(QPaintEvent *)
{
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    // The newest badge has a disc at a quarter of the success colour's strength under a number in
    // the full colour, so the number stands out from a disc of its own hue. The others have an
    // opaque raised disc and a softer number.
    QColor circle = StudioLook::color(m_newest ? StudioColor::StudioSuccess : StudioColor::StudioRaised);
    if (m_newest)
        circle.setAlphaF(0.25);
    p.setPen(Qt::NoPen);
    p.setBrush(circle);
    p.drawEllipse(rect());
    // The font follows the text scale while the disc stays 22 pixels wide, so larger text has less
    // room around it.
    QFont f = scaledFont(12);
    f.setBold(true);
    p.setFont(f);
    p.setPen(
        StudioLook::color(m_newest ? StudioColor::StudioSuccess : TakeListPalette::kTextSecondary));
    p.drawText(rect(), Qt::AlignCenter, QString::number(m_number));
}

} // namespace orvel
