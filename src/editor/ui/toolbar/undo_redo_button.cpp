/*
 * Turns mouse input into a single step, a history popover or a context menu. A left press starts a
 * timer: a release before it fires goes on to the base class and can become a click, while a
 * timeout opens the history and marks the coming release to be swallowed. The popover and the menu
 * are both built from the same labels and report through onMulti with positions counted from 1.
 */
#include "editor/ui/toolbar/undo_redo_button.h"

#include "base/ui/popover_frame.h"
#include "base/ui/studio_look.h"
#include "editor/ui/toolbar/editor_popover_tracker.h"
#include "editor/ui/toolbar/history_list_view.h"
#include "editor/undo_history_texts.h"

#include <QContextMenuEvent>
#include <QGraphicsOpacityEffect>
#include <QMenu>
#include <QMouseEvent>

#include <cmath>

namespace orvel {

UndoRedoButton::UndoRedoButton(const QString &symbol, QWidget *parent)
    : StudioSymbolButton(symbol, Kind::Standard, parent)
{
    setLabelFrame({22, 22});
    m_longPress.setSingleShot(true);
    m_longPress.setInterval(kLongPressMs);
    connect(&m_longPress, &QTimer::timeout, this, &UndoRedoButton::longPressed);
    connect(this, &QAbstractButton::clicked, this, [this] {
        // The widget stays enabled for Qt, so a click made from code can still arrive while the
        // step is disabled and is dropped here.
        if (!m_disabled && onSingle)
            onSingle();
    });
}

void UndoRedoButton::setStepDisabled(bool disabled)
{
    if (m_disabled == disabled)
        return;
    m_disabled = disabled;
    if (disabled) {
        auto *dim = new QGraphicsOpacityEffect(this);
        // The widget owns its graphics effect, and setting another or null deletes the old one, so
        // nothing has to be freed here.
        dim->setOpacity(face(kind(), false, false).opacity);
        setGraphicsEffect(dim);
    } else {
        setGraphicsEffect(nullptr);
    }
    update();
}

void UndoRedoButton::setLabels(const QStringList &labels)
{
    m_labels = labels;
}

PopoverFrame *UndoRedoButton::historyPopover() const
{
    return m_popover && m_popover->isVisible() ? m_popover.data() : nullptr;
}

void UndoRedoButton::showHistory()
{
    if (m_disabled || m_labels.isEmpty())
        return;
    // The popover is created on first use and then kept with new content each time. It is
    // registered with the tracker only here, so the tracker has to be set before the first
    // opening.
    if (!m_popover) {
        m_popover = new PopoverFrame(this);
        if (m_tracker)
            m_tracker->track(m_popover);
    }
    // The callback holds a guarded pointer, so it can still run after the popover has been
    // destroyed.
    QPointer<PopoverFrame> popover = m_popover;
    m_popover->setContent(new HistoryListView(m_labels, [this, popover](int position) {
        if (popover)
            popover->hide();
        if (onMulti)
            onMulti(position);
    }));
    if (m_tracker)
        m_tracker->opened();
    m_popover->showAt(this, PopoverFrame::Edge::Below);
}

QStringList UndoRedoButton::menuTexts() const
{
    if (m_labels.isEmpty())
        return {UndoHistoryTexts::emptyMenuText()};
    QStringList texts;
    for (qsizetype i = 0; i < m_labels.size(); ++i)
        texts.append(UndoHistoryTexts::menuItemText(static_cast<int>(i + 1), m_labels[i]));
    return texts;
}

void UndoRedoButton::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || m_disabled) {
        event->accept();
        return;
    }
    m_longPressFired = false;
    m_pressAt = event->position().toPoint();
    m_longPress.start();
    StudioSymbolButton::mousePressEvent(event);
}

void UndoRedoButton::mouseMoveEvent(QMouseEvent *event)
{
    if (m_longPress.isActive()) {
        const QPoint moved = event->position().toPoint() - m_pressAt;
        // The distance is measured in a straight line: a move of (6, 8) is exactly 10 and keeps
        // the timer, (7, 8) is about 10.6 and stops it. The press can still end as a click.
        if (std::hypot(moved.x(), moved.y()) > kLongPressSlop)
            m_longPress.stop();
    }
    StudioSymbolButton::mouseMoveEvent(event);
}

void UndoRedoButton::mouseReleaseEvent(QMouseEvent *event)
{
    m_longPress.stop();
    // The base class does not see this release, so no click follows; the button is raised by hand
    // instead.
    if (m_longPressFired || m_disabled) {
        m_longPressFired = false;
        setDown(false);
        event->accept();
        return;
    }
    StudioSymbolButton::mouseReleaseEvent(event);
}

void UndoRedoButton::longPressed()
{
    // Without labels the flag stays unset, so a long hold still ends as an ordinary click.
    if (m_disabled || m_labels.isEmpty())
        return;
    m_longPressFired = true;
    setDown(false);
    showHistory();
}

void UndoRedoButton::fillContextMenu(QMenu &menu)
{
    const QStringList texts = menuTexts();
    // menuTexts() returns one placeholder for an empty history, so first() is valid; the entry is
    // disabled because it has no step to take.
    if (m_labels.isEmpty()) {
        QAction *none = menu.addAction(texts.first());
        none->setEnabled(false);
        return;
    }
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const int position = static_cast<int>(i + 1);
        menu.addAction(texts[i], this, [this, position] {
            if (onMulti)
                onMulti(position);
        });
    }
}

void UndoRedoButton::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu menu(this);
    fillContextMenu(menu);
    menu.exec(event->globalPos());
}

} // namespace orvel
