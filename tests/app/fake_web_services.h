/*
 * The owner holds what the windows share, the crash count, consent, counters and notice queue,
 * while each Reports made from it keeps its own pending crashes, update answer and waiting
 * completions. An update check stays open until the test calls answer(). A notice is shown in one
 * window at a time and stays in unread until that window marks it seen.
 */
#pragma once
// Web services held in memory: crash reports, consent and update answers the
// test sets, and one notice queue shared by every window.
#include "app/web_services/web_services.h"

#include <QList>

#include <algorithm>

namespace orvel::testing {

class FakeWebServices : public WebServices {
  public:
    struct Reports : Reporting {
        explicit Reports(FakeWebServices &owner) : services(owner) {}
        void scanCrashReports(int limit) override
        {
            scannedLimit = limit;
            // With 5 unsent crashes and a limit of 3, 3 are pending. Sending or marking seen
            // leaves unsentCrashes alone, so a later scan finds the same number again.
            pending = std::min(services.unsentCrashes, limit);
        }
        bool hasPendingCrashes() const override { return pending > 0; }
        CrashConsent storedConsent() const override { return services.consent; }
        void sendCrashReports() override { ++services.sends; }
        void markPendingCrashesSeen() override
        {
            ++services.markedSeen;
            pending = 0;
        }
        void checkForUpdate(std::function<void(bool)> completion) override
        {
            ++services.updateChecks;
            completions.append(std::move(completion));
        }
        bool hasUpdate() const override { return update; }
        bool updateCheckFailed() const override { return failed; }
        std::optional<QString> lastSendResult() const override { return result; }
        void setLastSendResult(std::optional<QString> text) override { result = std::move(text); }

        // Answers the oldest check the way the service does.
        void answer(bool found, bool fails = false)
        {
            // The results are stored before the completion runs, so it can read them through
            // hasUpdate() and updateCheckFailed(). A check must be waiting, as takeFirst() needs a
            // non-empty list.
            update = found;
            failed = fails;
            completions.takeFirst()(found);
        }

        FakeWebServices &services;
        int scannedLimit = 0;
        int pending = 0;
        bool update = false;
        bool failed = false;
        std::optional<QString> result;
        QList<std::function<void(bool)>> completions;
    };

    std::unique_ptr<Reporting> makeReporting() override
    {
        auto r = std::make_unique<Reports>(*this);
        // The caller owns the object; this pointer is good only while the caller keeps it.
        made.append(r.get());
        return r;
    }

    void fetchNoticesOnce() override { ++fetches; }

    std::optional<OperatorNotice> nextNotice(const QUuid &window) override
    {
        // The window already showing a notice gets the same one again, and the others get none
        // until it is seen or that window closes.
        if (showing)
            return showingIn == window ? showing : std::nullopt;
        if (unread.isEmpty())
            return std::nullopt;
        showing = unread.first();
        showingIn = window;
        return showing;
    }
    void markSeen(const QUuid &window) override
    {
        if (!showing || showingIn != window)
            return;
        const int64_t id = showing->id;
        // Earlier ids go along with the one seen: with 4, 5 and 7 unread and 5 showing, only 7 is
        // left.
        unread.removeIf([id](const OperatorNotice &n) { return n.id <= id; });
        showing.reset();
    }
    int remainingNotices() const override
    {
        return int(std::count_if(unread.begin(), unread.end(), [this](const OperatorNotice &n) {
            // The notice on show is still in unread, so it is left out here: three unread with one
            // showing gives 2.
            return !showing || n.id != showing->id;
        }));
    }
    void windowClosed(const QUuid &window) override
    {
        // Closing is not reading: the notice stays in unread and goes to the next window that
        // asks.
        if (showing && showingIn == window)
            showing.reset();
    }

    void merge(QList<OperatorNotice> notices)
    {
        unread += notices;
        // Sent after the queue has grown, so a directly connected slot already finds the new
        // notices.
        Q_EMIT noticesRevised();
    }

    int unsentCrashes = 0;
    CrashConsent consent = CrashConsent::Undecided;
    int sends = 0;
    int markedSeen = 0;
    int updateChecks = 0;
    int fetches = 0;
    QList<OperatorNotice> unread;
    std::optional<OperatorNotice> showing;
    // Means something only while showing is set; it is not cleared with it.
    QUuid showingIn;
    QList<Reports *> made;
};

} // namespace orvel::testing
