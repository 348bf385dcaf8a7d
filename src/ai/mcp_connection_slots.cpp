/*
 * Tracks connections in a map keyed by their number and decides who may hold a slot. A connection
 * passes through admit, then claim and release for each line, and finally remove. Eviction in
 * admit erases the entry at once, which is what makes a later claim by that connection fail.
 */
#include "ai/mcp_connection_slots.h"

namespace orvel {

McpConnectionSlots::Admission McpConnectionSlots::admit(int connection, Clock::time_point now)
{
    Admission admission;
    if (int(m_slots.size()) >= m_capacity) {
        // Silent clients would otherwise keep every slot for their idle time.
        auto idlest = m_slots.end();
        // With capacity 2, connection 4 busy since second 10 and connection 7 idle since second
        // 20, 7 gives way although 4 is older.
        for (auto it = m_slots.begin(); it != m_slots.end(); ++it) {
            if (!it->second.busy &&
                (idlest == m_slots.end() || it->second.lastRequest < idlest->second.lastRequest))
                idlest = it;
        }
        if (idlest != m_slots.end()) {
            admission.cut = idlest->first;
            m_slots.erase(idlest);
        }
    }
    // Still full here means that nobody could give way, or that the capacity is 0.
    if (int(m_slots.size()) >= m_capacity)
        return admission;
    // Admission time stands in for a first request, so a newcomer is not at once the idlest.
    m_slots.insert_or_assign(connection, Slot{now, false});
    admission.admitted = true;
    return admission;
}

bool McpConnectionSlots::claim(int connection, std::optional<Clock::time_point> request)
{
    const auto found = m_slots.find(connection);
    if (found == m_slots.end())
        return false;
    found->second.busy = true;
    if (request)
        found->second.lastRequest = *request;
    return true;
}

void McpConnectionSlots::release(int connection)
{
    if (const auto found = m_slots.find(connection); found != m_slots.end())
        found->second.busy = false;
}

void McpConnectionSlots::remove(int connection)
{
    m_slots.erase(connection);
}

bool McpConnectionSlots::isBusy(int connection) const
{
    const auto found = m_slots.find(connection);
    return found != m_slots.end() && found->second.busy;
}

std::vector<int> McpConnectionSlots::connections() const
{
    std::vector<int> all;
    all.reserve(m_slots.size());
    for (const auto &[connection, slot] : m_slots)
        all.push_back(connection);
    return all;
}

} // namespace orvel
