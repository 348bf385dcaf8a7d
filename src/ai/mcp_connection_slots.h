#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <vector>

namespace orvel {

// The command socket's slots: which connections hold one, which of them are
// busy, and which one gives way when a newcomer finds every slot taken.
//
// A connection is busy from the moment a line of it is read until its
// answer is written. A busy connection never gives way, so no answer is lost
// to making room; and a connection that gave way before it claimed its line
// cannot claim it any more, so a request runs only while its connection
// still holds a slot (a client that sees its connection end unanswered may
// send the request again without running it twice).
//
// Not locked itself: the socket server guards it with its own lock.
class McpConnectionSlots {
  public:
    using Clock = std::chrono::steady_clock;

    struct Admission {
        bool admitted = false;
        // The connection that gave its slot to the newcomer. It is no
        // longer held; its own thread sees the end and closes it.
        std::optional<int> cut;
    };

    explicit McpConnectionSlots(int capacity = 0) : m_capacity(capacity) {}

    // A free slot, else the slot of the connection whose last request (or
    // admission) lies furthest back among those not busy; with every
    // connection busy the newcomer is not admitted.
    Admission admit(int connection, Clock::time_point now);
    // Marks the connection busy for a line it read, until release. A request
    // becomes its last request; a line refused unread is given none. False
    // when the connection no longer holds a slot: it must then neither run
    // nor answer the line.
    bool claim(int connection, std::optional<Clock::time_point> request);
    // Its answers are written: it may give way again.
    void release(int connection);
    // The connection ended; harmless for one that gave way.
    void remove(int connection);

    bool holds(int connection) const { return m_slots.count(connection) != 0; }
    bool isBusy(int connection) const;
    int size() const { return int(m_slots.size()); }
    std::vector<int> connections() const;

  private:
    struct Slot {
        Clock::time_point lastRequest;
        bool busy = false;
    };

    int m_capacity;
    std::map<int, Slot> m_slots;
};

} // namespace orvel
