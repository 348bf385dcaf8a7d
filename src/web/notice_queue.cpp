/*
 * Holds fetched notices and lends one at a time to a window. merge rebuilds the unread list,
 * nextNotice assigns its first entry to a window, and markSeen or windowClosed from that same
 * window ends the showing. The stored last seen id links the steps: merge and nextNotice drop what
 * is at or below it, and markSeen raises it.
 */
#include "web/notice_queue.h"

#include <QSet>

#include <algorithm>

namespace orvel {

NoticeQueue::NoticeQueue(std::shared_ptr<QSettings> defaults) : m_defaults(std::move(defaults)) {}

int64_t NoticeQueue::lastSeen() const
{
    bool ok = false;
    const qlonglong value = m_defaults->value(QLatin1String(kLastSeenKey)).toLongLong(&ok);
    return ok ? value : 0;
}

int NoticeQueue::remaining() const
{
    return int(m_unread.size()) - (m_showing ? 1 : 0);
}

void NoticeQueue::merge(const QList<OrvelNotice> &fetched, int maxAgeDays, const QDateTime &now,
                        const QTimeZone &zone)
{
    QList<OrvelNotice> list = fetched;
    // A missing key marks the first merge.
    if (!m_defaults->contains(QLatin1String(kLastSeenKey))) {
        QSet<int64_t> stale;
        int64_t newestStale = 0;
        for (const OrvelNotice &n : list) {
            const auto age = n.ageInDays(now, zone);
            if (age && *age > maxAgeDays) {
                stale.insert(n.id);
                newestStale = std::max(newestStale, n.id);
            }
        }
        list.removeIf([&stale](const OrvelNotice &n) { return stale.contains(n.id); });
        // Written even when nothing was stale, as 0, so that later merges skip this block.
        m_defaults->setValue(QLatin1String(kLastSeenKey), qlonglong(newestStale));
    }
    const int64_t seen = lastSeen();
    QList<OrvelNotice> kept;
    QSet<int64_t> keptIDs;
    for (const OrvelNotice &n : list) {
        // The notice on show is left out here because it is put back in front below.
        if (n.id <= seen || (m_showing && m_showing->id == n.id) || keptIDs.contains(n.id))
            continue;
        keptIDs.insert(n.id);
        kept.append(n);
    }
    std::stable_sort(kept.begin(), kept.end(),
                     [](const OrvelNotice &a, const OrvelNotice &b) { return a.id < b.id; });
    m_unread.clear();
    if (m_showing)
        m_unread.append(*m_showing);
    // A notice on show takes one of the 20 places, leaving 19 for the lowest new ids.
    const qsizetype room = kLongestQueue - m_unread.size();
    m_unread.append(kept.mid(0, room));
    ++m_revision;
}

std::optional<OrvelNotice> NoticeQueue::nextNotice(const QUuid &window)
{
    if (m_showing) {
        if (m_showingIn == window)
            return m_showing;
        return std::nullopt;
    }
    const int64_t seen = lastSeen();
    // The stored id may have risen since the last merge.
    m_unread.removeIf([seen](const OrvelNotice &n) { return n.id <= seen; });
    if (m_unread.isEmpty())
        return std::nullopt;
    m_showing = m_unread.first();
    m_showingIn = window;
    return m_showing;
}

void NoticeQueue::markSeen(const QUuid &window)
{
    if (!m_showing || m_showingIn != window)
        return;
    const int64_t id = m_showing->id;
    // The stored id is only ever raised here, so an older notice closed late brings nothing back.
    if (lastSeen() < id)
        m_defaults->setValue(QLatin1String(kLastSeenKey), qlonglong(id));
    m_unread.removeIf([id](const OrvelNotice &n) { return n.id <= id; });
    m_showing.reset();
    m_showingIn.reset();
}

void NoticeQueue::windowClosed(const QUuid &window)
{
    if (!m_showing || m_showingIn != window)
        return;
    m_showing.reset();
    m_showingIn.reset();
}

} // namespace orvel
