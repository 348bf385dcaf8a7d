#pragma once

#include "model/import_notice_kind.h"

#include <QString>

#include <memory>

namespace orvel {

// The kind of a pending MIDI notice. A large file gives a notice per note,
// all of a handful of kinds, and every notice is kept until the tracks are
// final: so each holds the key, which the passes that look for a kind
// compare, and shares one copy of the whole kind with the notices given the
// same kind before it, instead of a copy of its own.
class MIDINoticeKind {
  public:
    // The empty kind.
    MIDINoticeKind();
    MIDINoticeKind(const ImportNoticeKind &kind);
    MIDINoticeKind &operator=(const ImportNoticeKind &kind);

    const ImportNoticeKind &value() const { return *m_kind; }
    operator const ImportNoticeKind &() const { return *m_kind; }

    // Always the key of value(); assigning a kind sets both.
    QString key;

  private:
    std::shared_ptr<const ImportNoticeKind> m_kind;
};

} // namespace orvel
