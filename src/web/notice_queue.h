#pragma once

#include "web/orvel_notice.h"

#include <QList>
#include <QSettings>
#include <QUuid>

#include <memory>
#include <optional>

namespace orvel {

// The notices the user has not seen, shared by every main window of the
// process and handed to one window at a time, lowest id first. The highest
// id seen is kept in the user defaults, so a notice shows once per user.
class NoticeQueue {
  public:
    static constexpr const char *kLastSeenKey = "orvel.notice.lastSeenId";
    static constexpr int kLongestQueue = 20;
    static constexpr int kStaleAfterDays = 14;

    explicit NoticeQueue(std::shared_ptr<QSettings> defaults);

    const QList<OrvelNotice> &unread() const { return m_unread; }
    const std::optional<OrvelNotice> &showing() const { return m_showing; }
    const std::optional<QUuid> &showingIn() const { return m_showingIn; }
    bool fetchStarted() const { return m_fetchStarted; }
    void setFetchStarted() { m_fetchStarted = true; }
    int revision() const { return m_revision; }
    // Unread notices other than the one showing.
    int remaining() const;

    // Takes a fetched list. The first list ever merged for this user drops
    // notices older than `maxAgeDays` and remembers the newest of them as
    // seen; afterwards only the ids decide.
    void merge(const QList<OrvelNotice> &fetched, int maxAgeDays, const QDateTime &now,
               const QTimeZone &zone);
    // The notice `window` should show: the one it shows already, none while
    // another window shows one, else the first unread one.
    std::optional<OrvelNotice> nextNotice(const QUuid &window);
    // The window closed the notice it showed: it counts as seen.
    void markSeen(const QUuid &window);
    // The window went away: a notice it showed stops showing and stays
    // unread, so another window can show it.
    void windowClosed(const QUuid &window);

  private:
    int64_t lastSeen() const;

    std::shared_ptr<QSettings> m_defaults;
    QList<OrvelNotice> m_unread;
    std::optional<OrvelNotice> m_showing;
    std::optional<QUuid> m_showingIn;
    bool m_fetchStarted = false;
    int m_revision = 0;
};

} // namespace orvel
