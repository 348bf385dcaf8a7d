/*
 * Guards the stop flag with a mutex that is held while putInPlace runs, so a request either
 * prevents the placing or waits for it to end.
 */
#include "synthesis/wav_mix_stop.h"

#include <QMutexLocker>

namespace orvel {

void WAVMixStop::request()
{
    const QMutexLocker lock(&m_mutex);
    m_requested = true;
}

bool WAVMixStop::requested() const
{
    const QMutexLocker lock(&m_mutex);
    return m_requested;
}

WAVMixStop::Placing WAVMixStop::unlessRequested(const std::function<bool()> &putInPlace)
{
    const QMutexLocker lock(&m_mutex);
    if (m_requested)
        return Placing::Stopped;
    // The mutex is not recursive, so putInPlace must not call back into this object.
    return putInPlace() ? Placing::Done : Placing::Failed;
}

} // namespace orvel
