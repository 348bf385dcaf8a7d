#include "import/midi/midi_notice_kind.h"

namespace orvel {

namespace {

// The copy for a kind: a pass gives one kind to every notice it raises, so
// the copy made for the kind last given on this thread is handed out again
// while the kind at that address is still the same.
std::shared_ptr<const ImportNoticeKind> sharedCopy(const ImportNoticeKind &kind)
{
    thread_local const ImportNoticeKind *lastGiven = nullptr;
    thread_local std::shared_ptr<const ImportNoticeKind> lastCopy;
    if (&kind != lastGiven || !lastCopy || !(*lastCopy == kind)) {
        lastCopy = std::make_shared<const ImportNoticeKind>(kind);
        lastGiven = &kind;
    }
    return lastCopy;
}

// The empty kind, shared without an owner: it lives as long as the program.
std::shared_ptr<const ImportNoticeKind> emptyKind()
{
    static const ImportNoticeKind empty;
    return {std::shared_ptr<const ImportNoticeKind>(), &empty};
}

} // namespace

MIDINoticeKind::MIDINoticeKind() : m_kind(emptyKind()) {}

MIDINoticeKind::MIDINoticeKind(const ImportNoticeKind &kind)
    : key(kind.key), m_kind(sharedCopy(kind))
{
}

MIDINoticeKind &MIDINoticeKind::operator=(const ImportNoticeKind &kind)
{
    m_kind = sharedCopy(kind);
    key = m_kind->key;
    return *this;
}

} // namespace orvel
