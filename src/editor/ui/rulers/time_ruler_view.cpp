/*
 * Draws the ruler strip and turns mouse input into seeks, loop ranges, time edits and menus.
 * Painting, presses and moves each build a fresh layout from the model, scroll offset and size, so
 * what is drawn and what is hit share one mapping between ticks and pixels. A left press starts at
 * most one drag, held in m_loopDrag or m_timeEdit, which moves update and a release ends. The loop
 * drag gets the model at each step, while a time edit is only previewed until the release applies
 * it.
 */
#include "editor/ui/rulers/time_ruler_view.h"

#include "base/app_language.h"
#include "base/ui/look_follower.h"
#include "base/ui/studio_look.h"
#include "base/ui/text_fit.h"
#include "editor/canvas/canvas_scroll_follower.h"
#include "editor/rulers/ruler_dialogs.h"
#include "editor/rulers/time_ruler_layout.h"
#include "editor/ui/rulers/modal_ruler_dialogs.h"

#include <QEvent>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>

namespace orvel {

namespace {

// The lane's lower edge also splits the input: clicks down to it can hit a tempo mark, and
// right-clicks there open the tempo menu.
constexpr double kLane = TimeRulerLayout::kTempoLaneHeight;

using StudioLook::withOpacity;

// Asking the platform for its fixed-pitch font costs more than a whole
// pass draws, so it is asked once per process.
QFont monoFont(int pixels)
{
    static const QFont fixed = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    // Copied so that the size and weight set below do not change the shared static font.
    QFont font = fixed;
    font.setPixelSize(pixels);
    font.setWeight(QFont::Medium);
    return font;
}

QFont plainFont(int pixels, QFont::Weight weight)
{
    QFont font;
    font.setPixelSize(pixels);
    font.setWeight(weight);
    return font;
}

void fillTriangle(QPainter &painter, QPointF a, QPointF b, QPointF c, const QColor &color)
{
    QPainterPath path;
    path.moveTo(a);
    path.lineTo(b);
    path.lineTo(c);
    path.closeSubpath();
    painter.fillPath(path, color);
}

void drawLine(QPainter &painter, QPointF from, QPointF to, const QColor &color, double width)
{
    painter.setPen(QPen(color, width));
    painter.drawLine(from, to);
}

// Draws `text` with its top-left corner at `origin`.
void drawTextAt(QPainter &painter, QPointF origin, const QString &text, const QColor &color)
{
    painter.setPen(color);
    const QFontMetricsF metrics(painter.font());
    // Drawing text at a point places its baseline there, so the ascent is added to bring the top
    // of the text to origin.y().
    painter.drawText(QPointF(origin.x(), origin.y() + metrics.ascent()), text);
}

bool timeEditModifier(Qt::KeyboardModifiers modifiers)
{
    // Alt+drag as the desktop's own gesture; Ctrl+drag where the window
    // manager takes Alt+drag to move windows.
    return modifiers & (Qt::AltModifier | Qt::ControlModifier);
}

} // namespace

TimeRulerView::TimeRulerView(PianoRollViewModel &model, QWidget *parent)
    : QWidget(parent), m_model(&model), m_follower(new CanvasScrollFollower(model, this))
{
    setFixedHeight(kHeight);
    setFocusPolicy(Qt::ClickFocus);
    setToolTip(AppLanguage::shared().localized(QStringLiteral(
        "クリック：再生位置を移動／Shift+ドラッグ：ループ範囲／Alt または Ctrl+ドラッグ：時間の挿入(右)・削除(左)"
        "（分解能にスナップ＝好きな幅）／右クリック：分解能・拍・小節で挿入/削除・テンポ・拍子")));
    connect(m_follower, &CanvasScrollFollower::offsetChanged, this, [this] { update(); });
    connect(&model, &PianoRollViewModel::propertyChanged, this, &TimeRulerView::modelPropertyChanged);
    // With this as the context object, the connection ends when the view is destroyed, so the
    // lambda cannot run on a dead view.
    connect(&StudioLook::notifier(), &AppearanceNotifier::appearanceChanged, this, [this] { update(); });
    followTextScale(this);
    // Bar numbers and tempo marks ride on the song's time: at either end
    // they are scrolled past the edge, not cut by it.
    TextFit::markScrolling(this);
    // exec() blocks until the menu closes. A replacement presenter has to be done with the menu
    // when it returns, because openMenu() keeps it on the stack.
    m_menuPresenter = [](QMenu &menu, QPoint globalPos) { menu.exec(globalPos); };
}

TimeRulerView::~TimeRulerView() = default;

void TimeRulerView::setDialogs(std::shared_ptr<RulerDialogs> dialogs)
{
    m_dialogs = std::move(dialogs);
}

double TimeRulerView::scrollOffsetX() const
{
    return m_follower->offsetX();
}

TimeRulerLayout TimeRulerView::rulerLayout() const
{
    return TimeRulerLayout::of(*m_model, scrollOffsetX(), width(), height());
}

void TimeRulerView::modelPropertyChanged(PianoRollViewModel::Property property)
{
    using P = PianoRollViewModel::Property;
    // Only properties that the strip draws cause a repaint. Anything newly drawn from the model
    // needs its property listed here, or the strip shows a stale value until something else
    // repaints it.
    switch (property) {
    case P::document:
    case P::pixelsPerBeat:
    case P::playheadTick:
    case P::loopEnabled:
    case P::loopStartTick:
    case P::loopEndTick:
        update();
        break;
    default:
        break;
    }
}

void TimeRulerView::changeEvent(QEvent *event)
{
    // Colours are looked up and the loop label is localized during painting, so a repaint is
    // enough to pick up the new ones.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::LanguageChange)
        update();
    QWidget::changeEvent(event);
}

// --- Drawing -----------------------------------------------------------------

void TimeRulerView::paintEvent(QPaintEvent *)
{
    // The QPointer turns null when the model is destroyed before the view.
    if (!m_model)
        return;
    QPainter painter(this);
    painter.setClipRect(rect());
    painter.setRenderHint(QPainter::Antialiasing);
    const TimeRulerLayout geometry = rulerLayout();
    painter.fillRect(rect(), StudioLook::color(StudioColor::StudioRaised));
    // Painted from back to front: the loop tints the lane and bars, the playhead lies over the
    // loop, and a time edit in progress covers them all.
    paintTempoLane(painter, geometry);
    paintBars(painter, geometry);
    paintLoop(painter, geometry);
    paintPlayhead(painter, geometry);
    if (m_timeEdit)
        paintTimeEdit(painter, geometry);
    // Half a pixel up centres the line on the last pixel row: at a height of 38 it runs at y 37.5
    // and fills 37 to 38 exactly, without blurring over two rows.
    drawLine(painter, {0, height() - 0.5}, {double(width()), height() - 0.5},
             StudioLook::color(StudioColor::StudioHairline), 1.0);
}

void TimeRulerView::paintTempoLane(QPainter &painter, const TimeRulerLayout &geometry)
{
    painter.fillRect(QRectF(0, 0, width(), kLane), StudioLook::color(StudioColor::RulerLaneFill));
    const QColor accent = StudioLook::color(StudioColor::StudioAccent);
    painter.setFont(monoFont(8));
    for (const TimeRulerLayout::TempoMark &mark : geometry.visibleTempoMarks(m_model->document().tempoMap)) {
        // The triangle points down, and its tip is at the exact x of the tempo change.
        fillTriangle(painter, {mark.x, 11}, {mark.x - 4, 1}, {mark.x + 4, 1}, accent);
        drawTextAt(painter, {mark.x + 5, 1}, mark.label, accent);
    }
    drawLine(painter, {0, kLane}, {double(width()), kLane}, StudioLook::color(StudioColor::StudioHairline), 0.5);
}

void TimeRulerView::paintBars(QPainter &painter, const TimeRulerLayout &geometry)
{
    const QColor lines = StudioLook::color(StudioColor::StudioHairline);
    const QColor numbers = StudioLook::color(StudioColor::StudioTextTertiary);
    const QColor signature = withOpacity(StudioLook::color(StudioColor::StudioAccent), 0.85);
    const QFont numberFont = monoFont(10);
    const QFont signatureFont = monoFont(8);
    const double h = height();
    // Beat lines start 55% of the way from the lane to the bottom, which keeps them shorter than
    // the bar lines.
    const double beatTop = kLane + 0.55 * (h - kLane);
    for (const TimeRulerLayout::Bar &bar : geometry.visibleBars(*m_model)) {
        // Number and signature are drawn at separate heights, 16 and 26, so one bar can show both.
        if (bar.numbered) {
            painter.setFont(numberFont);
            drawTextAt(painter, {bar.x + 3, 16}, QString::number(bar.number), numbers);
        }
        if (bar.signatureLabel) {
            painter.setFont(signatureFont);
            drawTextAt(painter, {bar.x + 3, 26}, *bar.signatureLabel, signature);
        }
        if (bar.major)
            drawLine(painter, {bar.x, kLane}, {bar.x, h - 1}, lines, 1.0);
        else
            drawLine(painter, {bar.x, kLane}, {bar.x, h - 1}, withOpacity(lines, 0.55), 0.5);
        for (double beatX : bar.beatXs)
            drawLine(painter, {beatX, beatTop}, {beatX, h - 1}, withOpacity(lines, 0.4), 0.5);
    }
}

void TimeRulerView::paintLoop(QPainter &painter, const TimeRulerLayout &geometry)
{
    const int64_t start = m_model->loopStartTick();
    const int64_t end = m_model->loopEndTick();
    // An empty or reversed range has nothing to show.
    if (start >= end)
        return;
    const double xs = geometry.x(start);
    const double xe = geometry.x(end);
    // Only a loop wholly outside the view is skipped; one that is partly visible is drawn in full
    // and clipped by the painter.
    if (xe < 0 || xs > width())
        return;
    const bool on = m_model->loopEnabled();
    const QColor color = StudioLook::color(on ? StudioColor::StudioAccent : StudioColor::StudioNeutralMark);
    const double h = height();
    // Keeps a short loop visible when zoomed out: edges at 100.0 and 100.6 would span 0.6 pixels
    // and are drawn 2 wide.
    const double span = std::max(xe - xs, 2.0);
    painter.fillRect(QRectF(xs, 0, span, h), withOpacity(color, on ? 0.2 : 0.1));
    painter.fillRect(QRectF(xs, h - 5, span, 4), withOpacity(color, on ? 0.85 : 0.35));
    const QColor edges = withOpacity(color, on ? 0.9 : 0.4);
    painter.fillRect(QRectF(xs, 0, 2, h), edges);
    // The end edge lies inside the range, so its right side falls exactly on the loop's end.
    painter.fillRect(QRectF(xe - 2, 0, 2, h), edges);

    const QString label = AppLanguage::shared().localized(on ? QStringLiteral("ループ ON")
                                                             : QStringLiteral("ループ OFF（▶ で有効化）"));
    painter.setFont(plainFont(9, QFont::DemiBold));
    const QFontMetricsF metrics(painter.font());
    const double tw = metrics.horizontalAdvance(label);
    const double th = metrics.height();
    if (!TimeRulerLayout::loopLabelFits(xs, xe, tw))
        return;
    // Centres the label on the loop with 5 pixels of padding on either side: for edges at 100 and
    // 300 and a text width of 60, the pill runs from 165 to 235. Its bottom is at h - 6, one pixel
    // clear of the strip that starts at h - 5.
    const QRectF pill((xs + xe) / 2 - tw / 2 - 5, h - 8 - th, tw + 10, th + 2);
    QPainterPath path;
    path.addRoundedRect(pill, 3, 3);
    painter.fillPath(path, withOpacity(color, on ? 0.92 : 0.55));
    drawTextAt(painter, {pill.x() + 5, pill.y() + 1}, label, QColor::fromRgbF(1, 1, 1, 0.92));
}

void TimeRulerView::paintPlayhead(QPainter &painter, const TimeRulerLayout &geometry)
{
    const double x = geometry.x(m_model->playheadTick());
    // Judged by the tip alone, so the marker disappears as soon as its tick is out of view, even
    // if half the triangle would still show.
    if (x < 0 || x > width())
        return;
    fillTriangle(painter, {x, double(height())}, {x - 5, 14}, {x + 5, 14},
                 StudioLook::color(StudioColor::StudioPlayhead));
}

void TimeRulerView::paintTimeEdit(QPainter &painter, const TimeRulerLayout &geometry)
{
    // The caller must have checked that an edit is in progress, since an empty optional may not be
    // dereferenced.
    const RulerTimeEdit &edit = *m_timeEdit;
    const double xlo = geometry.x(edit.lo());
    const double xhi = geometry.x(edit.hi());
    const QColor color = StudioLook::color(edit.deletes() ? StudioColor::StudioDanger : StudioColor::StudioSuccess);
    const double h = height();
    // At least one pixel wide, because a press starts the edit with both ends on the same tick.
    painter.fillRect(QRectF(xlo, kLane, std::max(xhi - xlo, 1.0), h - kLane), withOpacity(color, 0.28));
    painter.fillRect(QRectF(xlo, 0, 2, h), withOpacity(color, 0.9));
    painter.fillRect(QRectF(xhi - 2, 0, 2, h), withOpacity(color, 0.9));

    const QString label = RulerTimeEdit::label(edit.delta(), m_model->document());
    painter.setFont(plainFont(10, QFont::Bold));
    const QFontMetricsF metrics(painter.font());
    const double tw = metrics.horizontalAdvance(label);
    const double th = metrics.height();
    double x = (xlo + xhi) / 2 - tw / 2;
    // Keeps the label in view when the range runs past an edge. In a view 400 wide, a 60-pixel
    // label centred on 390 would start at 360 and is moved to 332. The left limit is applied last,
    // so it wins when the view is too narrow for both.
    x = std::max(std::min(x, width() - tw - 8), 2.0);
    QPainterPath path;
    path.addRoundedRect(QRectF(x - 5, 15, tw + 10, th + 3), 3, 3);
    painter.fillPath(path, withOpacity(color, 0.95));
    drawTextAt(painter, {x, 16}, label, Qt::white);
}

// --- Input -------------------------------------------------------------------

void TimeRulerView::mousePressEvent(QMouseEvent *event)
{
    if (!m_model)
        return;
    const QPointF p = event->position();
    if (event->button() == Qt::RightButton) {
        openMenu(p.toPoint());
        return;
    }
    if (event->button() != Qt::LeftButton)
        return;
    const TimeRulerLayout geometry = rulerLayout();
    const int64_t tick = geometry.tickAt(p.x());
    const Qt::KeyboardModifiers modifiers = event->modifiers();
    // Shift is tested first, so Shift together with Ctrl or Alt draws a loop and does not edit
    // time.
    if (modifiers & Qt::ShiftModifier) {
        m_loopDrag = RulerLoopDrag::begin(*m_model, tick);
        update();
        return;
    }
    if (timeEditModifier(modifiers)) {
        // Both ends start on the snapped tick; moves then change only currentTick, so the place of
        // the press stays fixed.
        const int64_t snapped = m_model->snapTick(tick);
        m_timeEdit = RulerTimeEdit{snapped, snapped};
        update();
        return;
    }
    // A click on a tempo marker is kept from moving the playhead.
    if (p.y() <= kLane && geometry.tempoMarkerAt(m_model->document().tempoMap, p.x()))
        return;
    // With onSeek set, the callback decides what the click does, and the playhead is not set here.
    // Either way the tick is the unsnapped one under the pointer.
    if (onSeek)
        onSeek(tick);
    else if (m_model->playheadTick() != tick)
        m_model->setPlayheadTick(tick);
    update();
}

void TimeRulerView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_model)
        return;
    const int64_t tick = rulerLayout().tickAt(event->position().x());
    // With neither drag in progress a move changes nothing.
    if (m_timeEdit) {
        m_timeEdit->currentTick = m_model->snapTick(tick);
        update();
    } else if (m_loopDrag) {
        m_loopDrag->moveTo(*m_model, tick);
        update();
    }
}

void TimeRulerView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return;
    if (m_timeEdit) {
        // Copied and cleared before apply(), so that anything reacting to the model's change, such
        // as a repaint, no longer finds an edit in progress and does not preview it over the
        // changed song.
        const RulerTimeEdit edit = *m_timeEdit;
        m_timeEdit.reset();
        if (m_model)
            edit.apply(*m_model);
        update();
        return;
    }
    if (m_loopDrag && m_model)
        m_loopDrag->end(*m_model);
    // Cleared even when the model is gone, so no drag outlives its button press.
    m_loopDrag.reset();
}

// --- Menus -------------------------------------------------------------------

void TimeRulerView::openMenu(QPoint position)
{
    const TimeRulerLayout geometry = rulerLayout();
    // The tempo menu gets the geometry and the pixel position, while the ruler menu needs only the
    // tick under the pointer.
    const QList<RulerMenuItem> items = position.y() <= kLane
                                           ? RulerMenuItem::tempoMenu(*m_model, geometry, position.x())
                                           : RulerMenuItem::rulerMenu(*m_model, geometry.tickAt(position.x()));
    // The menu owns its actions and submenus, so they all go with it when this method returns.
    QMenu menu(this);
    fillMenu(menu, items);
    m_menuPresenter(menu, mapToGlobal(position));
}

void TimeRulerView::fillMenu(QMenu &menu, const QList<RulerMenuItem> &items)
{
    for (const RulerMenuItem &item : items) {
        switch (item.action) {
        case RulerMenuItem::Action::Separator:
            menu.addSeparator();
            break;
        case RulerMenuItem::Action::Submenu:
            // addMenu() returns a submenu owned by its parent menu, and the same method fills it,
            // to whatever depth the items nest.
            fillMenu(*menu.addMenu(item.title), item.children);
            break;
        default: {
            QAction *action = menu.addAction(item.title);
            // The tick travels in the action's data and is read back on triggering; if it does not
            // convert to a number, nothing is performed.
            action->setData(QVariant::fromValue<qlonglong>(item.tick));
            // Copied so that the lambda holds the value itself and not a reference into the item
            // list.
            const RulerMenuItem::Action what = item.action;
            connect(action, &QAction::triggered, this, [this, action, what] {
                // The model may have been destroyed while the menu was open, so it is checked
                // again here.
                if (!m_model)
                    return;
                bool ok = false;
                const qlonglong tick = action->data().toLongLong(&ok);
                if (!ok)
                    return;
                // The modal dialogs are made only when an item is first triggered with none set,
                // so a call to setDialogs() before that keeps them from being made.
                if (!m_dialogs)
                    m_dialogs = std::make_shared<ModalRulerDialogs>(this);
                RulerMenuItem::perform(what, tick, *m_model, *m_dialogs);
                update();
            });
            break;
        }
        }
    }
}

} // namespace orvel
