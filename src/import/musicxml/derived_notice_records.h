#pragma once

#include <QString>

namespace orvel {

struct MusicXMLParserState;
struct NoticeContext;

// Findings that can only be judged on the finished song: fermatas on notes
// and rests (with tempo and length fixes), notes that took the lyrics of
// their grace notes and graces left without a place (with restore fixes),
// lyric lines that are not sung (with reread and own-track fixes), and
// measures off the bar grid of the reference part. Appended to the pass's
// findings before they become notices.
class DerivedNoticeRecords {
  public:
    DerivedNoticeRecords() = delete;

    static void append(MusicXMLParserState &state, const NoticeContext &context);

    // Lyric line keys in verse order: by whole-number value ("1", "2",
    // "10"), keys that are no number last, equal values by text.
    static bool verseKeyOrder(const QString &a, const QString &b);
};

} // namespace orvel
