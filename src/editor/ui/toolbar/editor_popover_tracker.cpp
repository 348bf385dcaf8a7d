/*
 * Keeps the model's popover flag in step with the tracked popovers: opened() sets it at once, and
 * a popover's hidden signal leads to closedOne(), which clears it later if none is visible.
 */
#include "editor/ui/toolbar/editor_popover_tracker.h"

#include "base/ui/popover_frame.h"
#include "editor/piano_roll_view_model.h"

#include <QTimer>

namespace orvel {

EditorPopoverTracker::EditorPopoverTracker(PianoRollViewModel &model, QObject *parent)
    : QObject(parent), m_model(model)
{
}

void EditorPopoverTracker::track(PopoverFrame *popover)
{
    popover->setMouseReplay(false);
    m_popovers.append(popover);
    connect(popover, &PopoverFrame::hidden, this, &EditorPopoverTracker::closedOne);
}

void EditorPopoverTracker::opened()
{
    if (!m_model.editorPopoverOpen())
        m_model.setEditorPopoverOpen(true);
}

bool EditorPopoverTracker::anyOpen() const
{
    for (const QPointer<PopoverFrame> &popover : m_popovers) {
        // Entries are not removed from the list; a destroyed popover's pointer reads as null and
        // is passed over.
        if (popover && popover->isVisible())
            return true;
    }
    return false;
}

void EditorPopoverTracker::closedOne()
{
    // Visibility is asked when the timer fires, so going straight from one popover to another
    // leaves the flag set.
    QTimer::singleShot(0, this, [this] {
        if (!anyOpen() && m_model.editorPopoverOpen())
            m_model.setEditorPopoverOpen(false);
    });
}

// Clears the flag at once, without waiting a turn or asking anyOpen().
void EditorPopoverTracker::barHidden()
{
    if (m_model.editorPopoverOpen())
        m_model.setEditorPopoverOpen(false);
}

} // namespace orvel
