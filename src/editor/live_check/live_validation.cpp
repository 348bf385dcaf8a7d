/*
 * Gathers bursts of change signals into one queued request to the model, with m_pending marking
 * that a request is already on its way.
 */
#include "editor/live_check/live_validation.h"

#include "base/app_language.h"
#include "editor/piano_roll_view_model.h"

namespace orvel {

LiveValidation::LiveValidation(PianoRollViewModel &model, QObject *parent)
    : QObject(parent), m_model(&model)
{
    connect(&model, &PianoRollViewModel::validationRevisionChanged, this,
            &LiveValidation::schedule);
    // The issues' texts are written in the interface language.
    connect(&AppLanguage::shared(), &AppLanguage::languageChanged, this, &LiveValidation::schedule);
    m_model->requestIssueRefresh();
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
    // Cleared before the request, so a change signalled while it runs queues another turn and is
    // not lost.
    m_pending = false;
    if (m_model)
        m_model->requestIssueRefresh();
}

} // namespace orvel
