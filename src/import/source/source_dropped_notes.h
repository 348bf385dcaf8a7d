#pragma once

#include <QList>
#include <QString>

#include <cstdint>
#include <optional>

namespace orvel {

struct MusicDocument;

// The tally of one source track's notes that a reader left out for a reason
// the file itself gives (muted or disabled in the source, no usable length,
// an unreadable group), reported as one `sourceNotesDropped` place per track
// so that no note disappears without a word.
struct SourceDroppedNotes {
    struct Reason {
        QString format; // a Japanese format with one %d, its own lookup key
        int64_t count = 0;
    };

    // The reasons, each once, in the order they were first met.
    QList<Reason> reasons;
    // The earliest tick among the dropped notes, held to the tick range.
    std::optional<int64_t> firstTick;

    static QString mutedNotes();           // "消音の音（%d 音）"
    static QString disabledNotes();        // "使わない印（enabled）の音（%d 音）"
    static QString notesWithoutLength();   // "長さの無い音（%d 音）"
    static QString unreadableGroupNotes(); // "読めないグループの音（%d 音）"
    static QString notesBeforeStart();     // "曲の頭より前だけの音（%d 音）"

    void add(const QString &reasonFormat, int64_t tick, int64_t count = 1);
    int64_t total() const;
    bool isEmpty() const { return total() == 0; }

    // The place text: each reason with its count, joined by "・"; a track
    // that kept no note (no track index) is named in front.
    QString placeText(const std::optional<QString> &trackName = std::nullopt) const;

    // Records the one place, when anything was dropped. Without a track
    // index the place joins the song's notice that has none.
    void appendNotice(MusicDocument &document, std::optional<qsizetype> trackIndex,
                      const QString &trackName) const;
};

} // namespace orvel
