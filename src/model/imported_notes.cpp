/*
 * Turns a source format's note list into song notes in one pass that both entry points share.
 * Notes are visited in start order through pointers, each lyric is classified, and the outcome
 * either hands a copy to the caller's `keep` or touches the note kept before it. The entry points
 * differ only in where kept notes go and in how far back a breath may reach. Mute flags and track
 * names are settled by separate helpers that hold no state between calls.
 */
#include "model/imported_notes.h"

#include <QRegularExpression>
#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

// Feeds the normalized notes to `keep`; `lastKept` is the last note kept so
// far by this pass, or null.
template <typename Keep, typename LastKept>
void normalizeInto(const QList<NoteEvent> &notes, ImportedNoteSource source, Keep keep,
                   LastKept lastKept)
{
    // Sorted by reference, so each note is copied once, into the result.
    const QList<const NoteEvent *> sorted = notesSortedByReference(notes);
    for (const NoteEvent *each : sorted) {
        NoteEvent note = *each;
        const ImportedLyric lyric = classifyImportedLyric(note.lyric, source);
        switch (lyric.kind) {
        case ImportedLyric::Kind::text:
            // The payload can differ from the source lyric: for an svp note, "'la" arrives here as
            // "la".
            note.lyric = lyric.payload;
            keep(std::move(note));
            break;
        case ImportedLyric::Kind::phonemes:
            note.lyric = lyric.payload;
            note.sourcePhonemes = lyric.payload;
            keep(std::move(note));
            break;
        case ImportedLyric::Kind::continuation:
            note.lyric = QStringLiteral("ー");
            keep(std::move(note));
            break;
        // The breath note itself is not kept, so its span becomes a gap; two breaths in a row mark
        // the same note.
        case ImportedLyric::Kind::breath:
            // A breath before the first sung note has nothing to attach to.
            if (NoteEvent *previous = lastKept())
                previous->hasBreathAfter = true;
            break;
        // Nothing is recorded, so a breath that follows a silence still marks the last note kept
        // before it.
        case ImportedLyric::Kind::silence:
            break;
        }
    }
}

} // namespace

QList<NoteEvent> normalizeImportedNotes(const QList<NoteEvent> &notes, ImportedNoteSource source)
{
    QList<NoteEvent> kept;
    kept.reserve(notes.size());
    normalizeInto(
        notes, source, [&](NoteEvent &&note) { kept.append(std::move(note)); },
        [&]() -> NoteEvent * { return kept.isEmpty() ? nullptr : &kept.last(); });
    return kept;
}

void appendNormalizedImportedNotes(const QList<NoteEvent> &notes, ImportedNoteSource source,
                                   NoteList &out)
{
    // Size on entry: with 5 notes already in `out`, a leading breath finds size 5, not above 5,
    // and is dropped.
    const qsizetype before = out.size();
    normalizeInto(
        notes, source, [&](NoteEvent &&note) { out.append(std::move(note)); },
        [&]() -> NoteEvent * { return out.size() > before ? &out.last() : nullptr; });
}

QList<bool> importedMuteFlags(const QList<std::pair<bool, bool>> &mutedAndSolo)
{
    // Solo counts even on a muted track: (muted, solo) pairs (0,1), (0,0), (1,1) give unmuted,
    // muted, muted.
    const bool anySolo = std::any_of(mutedAndSolo.cbegin(), mutedAndSolo.cend(),
                                     [](const std::pair<bool, bool> &track) { return track.second; });
    QList<bool> muted;
    muted.reserve(mutedAndSolo.size());
    for (const auto &[isMuted, isSolo] : mutedAndSolo)
        muted.append(isMuted || (anySolo && !isSolo));
    // A single track that is both muted and solo ends up here and is unmuted.
    if (!muted.isEmpty() && !muted.contains(false))
        muted.fill(false);
    return muted;
}

bool isGenericTrackName(const QString &name)
{
    // Compared with the lowercased name as a whole, so entries must be lower case, and "Vocal 2"
    // is not a placeholder.
    static const QSet<QString> placeholders = {
        QStringLiteral("master track"), QStringLiteral("track"),   QStringLiteral("untitled"),
        QStringLiteral("no title"),     QStringLiteral("vocal"),   QStringLiteral("melody"),
        QStringLiteral("new project"),  QStringLiteral("project"), QStringLiteral("song"),
        QStringLiteral("sequence name"),
    };
    // The Unicode option lets \s match a full-width space; the digits must still be ASCII.
    static const QRegularExpression numbered(QStringLiteral("^(track|トラック)\\s*[0-9]+$"),
                                             QRegularExpression::UseUnicodePropertiesOption);
    const QString normalized = name.trimmed().toLower();
    return normalized.isEmpty() || placeholders.contains(normalized) || numbered.match(normalized).hasMatch();
}

} // namespace orvel
