/*
 * Walks the handled tracks and replaces a note whose lyric reads as two or more syllables with
 * consecutive parts, one per syllable. A note is first checked for reasons to stay whole, then its
 * lyric is split, and the parts are laid end to end from the note's start. The first part keeps
 * the note's ID and the others get fresh ones. The new parts are collected by old ID across all
 * tracks and used at the end to remap the import notices.
 */
#include "validation/cleanup/multi_syllable_pass.h"

#include "base/checked_arithmetic.h"
#include "base/unicode_text.h"
#include "lyrics/kana_phoneme_table.h"
#include "lyrics/lyric_syllables.h"
#include "model/import_notice_kind.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"
#include "validation/cleanup/cleanup_pass_support.h"

#include <QHash>
#include <QList>

#include <algorithm>

namespace orvel {

namespace {

using Support = CleanupPassSupport;

bool staysWhole(const NoteEvent &note, const QSet<QUuid> &protectedIDs, const CleanupReport &report)
{
    return note.lyricIsSourcePhonemes() || protectedIDs.contains(note.id) || report.keepWhole.contains(note.id);
}

// One part of a split note: the note's pitch and velocity, its slur and
// breath only on the last part, no source phonemes. Made from a copy of the
// note, with the clamps a new note gets.
NoteEvent makePart(const NoteEvent &note, int64_t tick, int64_t duration, const QString &lyric, bool last)
{
    NoteEvent part = note;
    part.id = ValidationIssue::freshID();
    part.tick = clampTick(tick);
    part.duration = clampTick(duration, 1);
    part.pitch = std::clamp<int64_t>(note.pitch, 0, 127);
    part.lyric = lyric;
    part.slurToNext = last && note.slurToNext;
    part.hasBreathAfter = last && note.hasBreathAfter;
    part.sourcePhonemes.reset();
    return part;
}

} // namespace

QStringList MultiSyllablePass::splitSyllables(const QString &lyric)
{
    const QString trimmed = Support::trimmedLyric(lyric);
    if (trimmed.isEmpty())
        return {};
    const TextSet &readable = KanaPhonemeTable::kanaTableCharacters();
    // One character outside the table rejects the whole lyric, so a mixed lyric is never split in
    // part.
    for (const QString &character : UnicodeText::characters(trimmed)) {
        if (!readable.contains(character) && character != u"ー")
            return {};
    }
    QStringList syllables = LyricSyllables::syllables(trimmed);
    if (syllables.size() < 2)
        return {};
    return syllables;
}

void MultiSyllablePass::multiSyllablePass(MusicDocument &document, CleanupReport &report)
{
    const QString action = QStringLiteral("多音節→分割");
    // Gathered once, before any track changes, from the notices already in the document.
    const QSet<QUuid> protectedIDs = noticedNoteIDs(document, ImportNoticeKind::syllableSplitKeys());
    QHash<QUuid, QList<NoteEvent>> splitParts;
    for (qsizetype t = 0; t < document.tracks.size(); ++t) {
        if (!Support::isHandled(std::as_const(document.tracks)[t]))
            continue;
        const NoteList &notes = std::as_const(document.tracks)[t].notes;
        // Built only once a note is split, so an untouched track keeps its
        // shared chunks.
        QList<NoteEvent> rebuilt;
        for (qsizetype i = 0; i < notes.size(); ++i) {
            const NoteEvent &note = notes.at(i);
            const QStringList syllables =
                staysWhole(note, protectedIDs, report) ? QStringList() : splitSyllables(note.lyric);
            // An empty list means "copy as it is". Once a split has happened, whole notes must be
            // copied too, because the rebuilt list replaces the entire track.
            if (syllables.isEmpty()) {
                if (!rebuilt.isEmpty())
                    rebuilt.append(note);
                continue;
            }
            // The first split in this track: the notes passed so far are copied in before the
            // parts.
            if (rebuilt.isEmpty()) {
                rebuilt.reserve(notes.size() + syllables.size());
                for (qsizetype j = 0; j < i; ++j)
                    rebuilt.append(notes.at(j));
            }
            const auto count = static_cast<int64_t>(syllables.size());
            // 500 ticks over three syllables give a base of 166, and the last part takes the
            // remaining 168. With 2 ticks over three, the base is raised to 1 and the last part,
            // left with 0, also gets 1, so the parts end one tick past the note.
            const int64_t base = std::max<int64_t>(1, note.duration / count);
            const int64_t end = note.endTick();
            int64_t cursor = note.tick;
            QList<NoteEvent> &added = splitParts[note.id];
            for (qsizetype p = 0; p < syllables.size(); ++p) {
                const bool last = p + 1 == syllables.size();
                const int64_t length = last ? std::max<int64_t>(1, saturatingSub(end, cursor)) : base;
                NoteEvent part = makePart(note, cursor, length, syllables.at(p), last);
                // Keeping the ID on the first part lets references to the old note still find it;
                // only the extra parts go into the map.
                if (p == 0)
                    part.id = note.id;
                else
                    added.append(part);
                rebuilt.append(part);
                cursor = saturatingAdd(cursor, length);
            }
            report.record(note.id, t, rebuilt.at(rebuilt.size() - count).tick, action,
                          Support::trimmedLyric(note.lyric), syllables.join(QStringLiteral("／")));
        }
        // Written only after the walk, since `notes` and `note` refer to the track's own list
        // until then.
        if (!rebuilt.isEmpty())
            document.tracks[t].notes.replaceWith(rebuilt);
    }
    remapImportNotices(document, splitParts);
}

} // namespace orvel
