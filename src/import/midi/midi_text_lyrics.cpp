/*
 * Compares the ticks of text events with the note starts of each track to tell whether the texts
 * are sung. Both entry points pool the texts of all tracks, so texts and melody may sit in
 * different tracks, and pick the track with the most texts near its starts, asking for 80 % of
 * them to be near. textEventsAreLyrics answers for the file as a whole. textLyricNotices counts
 * just the Japanese texts, leaves out drum notes and pairs texts one to one with notes.
 */
#include "import/midi/midi_text_lyrics.h"

#include "base/checked_arithmetic.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_import_notice_kinds.h"

#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

QList<MIDITextEvent> allTexts(const QList<MIDIRawTrack> &tracks)
{
    QList<MIDITextEvent> texts;
    for (const MIDIRawTrack &track : tracks)
        texts += track.texts;
    return texts;
}

// Distinct start ticks, ascending; notes on the drum channel left out when asked.
QList<int64_t> distinctStarts(const MIDIRawTrack &track, bool withoutDrums)
{
    QList<int64_t> starts;
    starts.reserve(track.notes.size());
    for (qsizetype i = 0; i < track.notes.size(); ++i) {
        // A note without a recorded channel reads as -1 and so counts as not a drum.
        if (withoutDrums && track.channels.value(i, -1) == midi::drumChannel)
            continue;
        starts.append(track.notes.at(i).tick);
    }
    std::sort(starts.begin(), starts.end());
    starts.erase(std::unique(starts.begin(), starts.end()), starts.end());
    return starts;
}

bool hasStartNear(const QList<int64_t> &starts, int64_t tick, int64_t window)
{
    // The starts must be ascending: if the first one at or after tick - window lies past tick +
    // window, so do all later ones. Both ends count, so with a window of 60 a text at 1000 accepts
    // starts from 940 to 1060.
    const auto first =
        std::lower_bound(starts.cbegin(), starts.cend(), saturatingSub(tick, window));
    return first != starts.cend() && *first <= saturatingAdd(tick, window);
}

int64_t countNear(const QList<int64_t> &starts, const QList<MIDITextEvent> &texts, int64_t window)
{
    return std::count_if(texts.cbegin(), texts.cend(), [&](const MIDITextEvent &text) {
        return hasStartNear(starts, text.tick, window);
    });
}

bool looksLikeJapanese(const QString &text)
{
    if (text == QStringLiteral("\uFFFD"))
        return false;
    // Whole code points are tested, and one hiragana, katakana or kanji character is enough.
    const QList<uint> scalars = text.toUcs4();
    return std::any_of(scalars.cbegin(), scalars.cend(), [](uint s) {
        return (s >= 0x3040 && s <= 0x30FF) || (s >= 0x4E00 && s <= 0x9FFF);
    });
}

} // namespace

bool MIDITextLyrics::textEventsAreLyrics(const QList<MIDIRawTrack> &tracks, bool isKaraoke,
                                         int64_t ppq)
{
    const QList<MIDITextEvent> texts = allTexts(tracks);
    if (texts.isEmpty())
        return false;
    // A karaoke mark settles the question before any counting, so there even a single text passes.
    if (isKaraoke || std::any_of(tracks.cbegin(), tracks.cend(),
                                 [](const MIDIRawTrack &t) { return t.karaokeTag; }))
        return true;
    const int64_t window = midi::placementWindow(ppq);
    std::optional<int64_t> bestCount;
    int64_t bestStarts = 0;
    for (const MIDIRawTrack &track : tracks) {
        if (track.notes.isEmpty())
            continue;
        const QList<int64_t> starts = distinctStarts(track, false);
        const int64_t count = countNear(starts, texts, window);
        // On equal counts the earlier track stays, and the limit on starts below is checked
        // against that track alone.
        if (!bestCount || count > *bestCount) {
            bestCount = count;
            bestStarts = starts.size();
        }
    }
    if (texts.size() < 2 || !bestCount)
        return false;
    // The 80 % test in whole numbers: of 10 texts at least 8 must be near, and the track may have
    // up to 20 distinct starts.
    return *bestCount * 10 >= int64_t(texts.size()) * 8 && bestStarts <= 2 * int64_t(texts.size());
}

MIDIPendingNotices MIDITextLyrics::textLyricNotices(const QList<MIDIRawTrack> &tracks, int64_t ppq)
{
    QList<MIDITextEvent> texts;
    for (const MIDITextEvent &text : allTexts(tracks)) {
        if (looksLikeJapanese(text.text))
            texts.append(text);
    }
    if (texts.size() < 2)
        return {};
    const int64_t window = midi::placementWindow(ppq);
    const MIDIRawTrack *best = nullptr;
    int64_t bestCount = 0;
    for (const MIDIRawTrack &track : tracks) {
        if (track.notes.isEmpty())
            continue;
        const int64_t count = countNear(distinctStarts(track, true), texts, window);
        // Counting from 0 means a track with no text near its starts is never chosen.
        if (count > bestCount) {
            bestCount = count;
            best = &track;
        }
    }
    if (!best || bestCount * 10 < int64_t(texts.size()) * 8)
        return {};

    // Earlier texts choose their note first, and seq orders the texts that share a tick.
    std::stable_sort(texts.begin(), texts.end(),
                     [](const MIDITextEvent &a, const MIDITextEvent &b) {
                         return a.tick != b.tick ? a.tick < b.tick : a.seq < b.seq;
                     });
    // The candidate notes by start tick, note order kept among equal ticks.
    QList<qsizetype> byTick;
    for (qsizetype i = 0; i < best->notes.size(); ++i) {
        if (best->channels.value(i, -1) != midi::drumChannel)
            byTick.append(i);
    }
    std::stable_sort(byTick.begin(), byTick.end(), [&](qsizetype a, qsizetype b) {
        return best->notes.at(a).tick < best->notes.at(b).tick;
    });
    QSet<QUuid> used;
    MIDIPendingNotices records;
    for (const MIDITextEvent &event : std::as_const(texts)) {
        const QString text = midi::trimmed(event.text);
        const int64_t from = saturatingSub(event.tick, window);
        auto it =
            std::lower_bound(byTick.cbegin(), byTick.cend(), from,
                             [&](qsizetype i, int64_t t) { return best->notes.at(i).tick < t; });
        const NoteEvent *chosen = nullptr;
        qsizetype chosenIndex = 0;
        int64_t chosenDistance = 0;
        for (; it != byTick.cend() && best->notes.at(*it).tick <= saturatingAdd(event.tick, window);
             ++it) {
            const NoteEvent &note = best->notes.at(*it);
            if (used.contains(note.id))
                continue;
            const int64_t distance = std::abs(note.tick - event.tick);
            // The nearest free note wins, then the higher pitch, then the one earlier in the
            // track. Two texts at 480 over a chord of pitches 60 and 64 starting there take 64
            // first, then 60.
            const bool better = !chosen || distance < chosenDistance ||
                                (distance == chosenDistance &&
                                 (note.pitch > chosen->pitch ||
                                  (note.pitch == chosen->pitch && *it < chosenIndex)));
            if (better) {
                chosen = &note;
                chosenIndex = *it;
                chosenDistance = distance;
            }
        }
        // A text with no free note in the window gets no record.
        if (!chosen)
            continue;
        used.insert(chosen->id);
        MIDIPendingNotice record;
        record.kind = MIDIImportNoticeKinds::midiTextNotLyrics();
        record.noteID = chosen->id;
        record.tick = chosen->tick;
        record.text = text;
        record.count = 1;
        record.fixes = MIDIPendingNotice::constantFixes(
            {{SuggestionAction::setLyrics({NoteLyricEdit{chosen->id, text}})},
             {SuggestionAction::keepAsIs()}});
        records.append(std::move(record));
    }
    return records;
}

} // namespace orvel
