/*
 * Merges a burst of revision changes into one queued refresh. schedule() raises a flag and posts
 * run(), which lowers it before refreshing, so that a change signalled during the refresh can
 * queue another.
 */
#include "editor/live_validation.h"

#include "editor/piano_roll_view_model.h"

namespace orvel {

LiveValidation::LiveValidation(PianoRollViewModel &model, QObject *parent)
    : QObject(parent), m_model(&model)
{
    connect(&model, &PianoRollViewModel::validationRevisionChanged, this,
            &LiveValidation::schedule);
    m_model->refreshNoteIssues();
}

void LiveValidation::schedule()
{
    if (m_pending)
        return;
    m_pending = true;
    QMetaObject::invokeMethod(this, &LiveValidation::run, Qt::QueuedConnection);
}

void LiveValidation::run()
{
    if (!m_pending)
        return;
    m_pending = false;
    if (m_model)
        m_model->refreshNoteIssues();
}

} // namespace orvel
