#include "import/midi/midi_lyric_placer.h"

#include "base/checked_arithmetic.h"
#include "base/huge_pages.h"
#include "import/midi/midi_conventions.h"
#include "import/midi/midi_import_notice_kinds.h"
#include "import/midi/midi_onset_index.h"
#include "import/midi/midi_sounding_notes.h"
#include "import/midi/midi_stacked_verses.h"
#include "lyrics/joined_lyric_phonemes.h"
#include "lyrics/lyric_analysis.h"
#include "lyrics/lyric_syllables.h"
#include "model/import_notice_kind.h"

#include <QVarLengthArray>

#include <algorithm>
#include <vector>

namespace orvel {

namespace {

QStringList nonBlank(const QStringList &texts)
{
    QStringList kept;
    for (const QString &text : texts) {
        if (!midi::isBlank(text))
            kept.append(text);
    }
    return kept;
}

// The working state of one placement call.
class PlacementRun {
  public:
    PlacementRun(const QList<NoteEvent> &notes, const QList<MIDITextEvent> &lyrics,
                 const QList<int64_t> &onOrder, int64_t ppq)
        : m_onOrder(onOrder), m_ppq(ppq), m_window(midi::placementWindow(ppq)),
          m_groups(MIDILyricPlacer::lyricGroups(lyrics))
    {
        // Cutting held notes adds about one note per lyric; room made once
        // spares copying the whole part as the list grows.
        HugePages::reserve(m_result.notes, notes.size() + m_groups.size());
        m_result.notes.append(notes);
        m_index = MIDIOnsetIndex(m_result.notes);
        m_result.lyricSources.reserve(m_result.notes.capacity());
        m_result.lyricSources.resize(m_result.notes.size(), MIDILyricPlacement::noSource);
        m_lyricTicks.reserve(m_groups.size());
        for (const MIDILyricGroup &group : std::as_const(m_groups))
            m_lyricTicks.append(group.tick); // the groups rise by tick, one per tick
    }

    MIDILyricPlacement run(bool channelUndecided)
    {
        const MIDIStackedVerses::Outcome verses =
            MIDIStackedVerses::resolveStackedVerses(m_groups, m_index);
        m_placed.assign(size_t(m_groups.size()), false);
        if (channelUndecided) {
            placeUndecided();
        } else {
            // Neither pass moves a start: one list of them serves both.
            const QList<int64_t> starts = m_index.starts();
            placeAtOnsets(starts);
            placeInWindow(starts);
            placeOffOnsets();
        }
        if (!verses.unresolvedTicks.isEmpty()) {
            if (auto notice = MIDIStackedVerses::verseNotice(m_result.notes, verses))
                m_result.pending.append(std::move(*notice));
        }
        return std::move(m_result);
    }

  private:
    NoteEvent &note(qsizetype position) { return m_result.notes[position]; }
    bool placed(qsizetype group) const { return m_placed[size_t(group)]; }
    void markPlaced(qsizetype group) { m_placed[size_t(group)] = true; }
    bool isLyricTick(int64_t tick) const
    {
        return std::binary_search(m_lyricTicks.cbegin(), m_lyricTicks.cend(), tick);
    }
    int64_t nextNumber() { return m_counter++; }

    void sing(qsizetype position, const QString &lyric, int64_t number)
    {
        note(position).lyric = lyric;
        m_result.lyricSources[position] = number;
    }

    QList<qsizetype> chordAt(int64_t tick) const;
    void assignLyricsAtOnset(const QStringList &texts, int64_t tick);
    void placeAtOnsets(const QList<int64_t> &starts);
    void placeInWindow(const QList<int64_t> &starts);
    void placeOffOnsets();
    void cutHeldNotes(qsizetype chosen, int64_t heldPast, const MIDILyricGroup &group,
                      const MIDILyricPlacer::Combination &combined);
    bool pullNextNote(qsizetype groupIndex, const MIDILyricPlacer::Combination &combined);
    void placeUndecided();

    const QList<int64_t> &m_onOrder; // by position; the notes added by cutting have none
    int64_t m_ppq;
    int64_t m_window;
    QList<MIDILyricGroup> m_groups;
    MIDILyricPlacement m_result;
    MIDIOnsetIndex m_index;
    QList<int64_t> m_lyricTicks; // ascending
    std::vector<bool> m_placed; // by group
    // The notes sounding at the lyric being placed off the note starts.
    std::optional<MIDISoundingNotes> m_sounding;
    int64_t m_counter = 0;
    // Each lyric placed off the note starts cuts held notes or pulls one
    // start: the cut and pull records make room for one per such lyric at
    // once, instead of growing a copy at a time.
    qsizetype m_lyricsOffOnsets = 0;
};

// The notes starting at the tick, earliest note-on first (higher pitch first
// where the note-on order cannot tell).
QList<qsizetype> PlacementRun::chordAt(int64_t tick) const
{
    const MIDIOnsetIndex::Positions starting = m_index.at(tick);
    QList<qsizetype> chord(starting.begin(), starting.end());
    if (chord.size() < 2)
        return chord;
    const auto &notes = m_result.notes;
    std::stable_sort(chord.begin(), chord.end(), [&](qsizetype a, qsizetype b) {
        const qsizetype known = m_onOrder.size();
        if (a < known && b < known && m_onOrder.at(a) != m_onOrder.at(b))
            return m_onOrder.at(a) < m_onOrder.at(b);
        return notes.at(a).pitch > notes.at(b).pitch;
    });
    return chord;
}

void PlacementRun::assignLyricsAtOnset(const QStringList &groupTexts, int64_t tick)
{
    const QList<qsizetype> chord = chordAt(tick);
    if (chord.isEmpty())
        return;
    const QStringList texts = nonBlank(groupTexts);
    if (texts.isEmpty())
        return;
    const qsizetype n = chord.size();
    const qsizetype m = texts.size();
    if (m == 1) {
        const int64_t number = nextNumber();
        for (qsizetype position : chord) {
            if (midi::isBlank(note(position).lyric))
                sing(position, texts.first(), number);
        }
    } else if (n == 1) {
        const qsizetype position = chord.first();
        if (midi::isBlank(note(position).lyric)) {
            const MIDILyricPlacer::Combination combined = MIDILyricPlacer::combineLyricTexts(texts);
            sing(position, combined.text, nextNumber());
            if (combined.parts.size() >= 2)
                m_result.combinedLyrics.append({note(position).id, combined.parts, position});
            if (!combined.overflow.isEmpty())
                m_result.overflowLyrics.append({note(position).id, combined.overflow, position});
        }
    } else {
        for (qsizetype k = 0; k < n && k < m; ++k) {
            const qsizetype position = chord.at(k);
            if (!midi::isBlank(note(position).lyric))
                continue; // its text is dropped: the note already sings
            if (k == n - 1 && m > n) {
                // The last chord note takes every remaining text.
                const MIDILyricPlacer::Combination combined =
                    MIDILyricPlacer::combineLyricTexts(texts.mid(n - 1));
                sing(position, combined.text, nextNumber());
                if (!combined.overflow.isEmpty())
                    m_result.overflowLyrics.append(
                        {note(position).id, combined.overflow, position});
            } else {
                sing(position, texts.at(k), nextNumber());
            }
        }
    }
    m_index.markGiven(tick);
}

// The groups and the starts both rise by tick: each pass below walks the
// two lists side by side.
void PlacementRun::placeAtOnsets(const QList<int64_t> &starts)
{
    auto start = starts.cbegin();
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const MIDILyricGroup &group = m_groups.at(g);
        while (start != starts.cend() && *start < group.tick)
            ++start;
        if (start == starts.cend() || *start != group.tick)
            continue;
        assignLyricsAtOnset(group.texts, group.tick);
        markPlaced(g);
    }
}

// A lyric within a thirty-second note of a free start that has no lyric of
// its own goes to the nearest such start (the later one on a tie).
void PlacementRun::placeInWindow(const QList<int64_t> &starts)
{
    auto low = starts.cbegin();
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        if (placed(g))
            continue;
        const int64_t t = m_groups.at(g).tick;
        const int64_t from = saturatingSub(t, m_window);
        const int64_t to = saturatingAdd(t, m_window);
        while (low != starts.cend() && *low < from)
            ++low;
        std::optional<int64_t> best;
        for (auto c = low; c != starts.cend() && *c <= to; ++c) {
            if (m_index.isGiven(*c) || isLyricTick(*c))
                continue;
            if (!best || std::abs(*c - t) <= std::abs(*best - t))
                best = *c;
        }
        if (!best)
            continue;
        assignLyricsAtOnset(m_groups.at(g).texts, *best);
        markPlaced(g);
    }
}

void PlacementRun::placeOffOnsets()
{
    // The groups come in rising tick order, and the cuts and pulls below
    // only touch notes at or after the lyric, so one sweep answers every
    // "what sounds here" without walking the song once per lyric.
    m_sounding.emplace(m_result.notes);
    m_lyricsOffOnsets = std::count(m_placed.cbegin(), m_placed.cend(), false);
    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        if (placed(g))
            continue;
        const MIDILyricGroup &group = m_groups.at(g);
        const MIDILyricPlacer::Combination combined =
            MIDILyricPlacer::combineLyricTexts(group.texts);
        if (combined.text.isEmpty())
            continue;
        const int64_t t = group.tick;
        m_sounding->visit(t);
        // Notes sounding at the lyric that go on for more than a thirty-second note.
        const int64_t heldPast = saturatingAdd(t, m_window);
        if (const std::optional<qsizetype> chosen = m_sounding->highestHeld(heldPast)) {
            cutHeldNotes(*chosen, heldPast, group, combined);
            markPlaced(g);
            continue;
        }
        if (pullNextNote(g, combined)) {
            markPlaced(g);
            continue;
        }
        const bool atNoteEnd = m_sounding->any();
        MIDIPendingNotice notice;
        notice.kind = atNoteEnd ? MIDIImportNoticeKinds::midiLyricAtNoteEnd()
                                : ImportNoticeKind::lyricOnRest();
        notice.tick = t;
        notice.text = midi::trimmed(combined.text);
        notice.count = std::max<qsizetype>(1, combined.parts.size());
        m_result.pending.append(std::move(notice));
    }
}

int64_t sungTextCount(const QStringList &texts)
{
    const auto sung = std::count_if(texts.cbegin(), texts.cend(),
                                    [](const QString &text) { return !midi::isBlank(text); });
    return std::max<int64_t>(1, sung);
}

// The held note with the highest pitch, preferring those that already sing,
// is cut at the lyric, with every note of that preference that starts with
// it and sings the same.
void PlacementRun::cutHeldNotes(qsizetype chosen, int64_t heldPast, const MIDILyricGroup &group,
                                const MIDILyricPlacer::Combination &combined)
{
    const int64_t t = group.tick;
    const QString chosenLyric = midi::trimmed(note(chosen).lyric);
    const QString text = midi::trimmed(combined.text);
    // The lyric repeats what the held note already sings.
    if (text == chosenLyric || LyricAnalysis::isChouonOnly(combined.text))
        return;

    const int64_t number = nextNumber();
    const int64_t chosenTick = note(chosen).tick;
    const bool chosenBlank = midi::isBlank(note(chosen).lyric);
    const int64_t count = sungTextCount(group.texts);
    bool first = true;
    // The chord started before the lyric, so the notes added at the lyric
    // join the index once it has been walked.
    const MIDIOnsetIndex::Positions chord = m_index.at(chosenTick);
    QVarLengthArray<qsizetype, 4> addedPositions;
    HugePages::reserve(m_result.cutNotes, m_lyricsOffOnsets);
    for (qsizetype position : chord) {
        if (!m_sounding->holds(position, heldPast) ||
            midi::isBlank(note(position).lyric) != chosenBlank ||
            midi::trimmed(note(position).lyric) != chosenLyric)
            continue;
        NoteEvent &cut = note(position);
        const int64_t oldEnd = cut.endTick();
        cut.duration = t - cut.tick;
        m_sounding->cutAtVisit(position);
        NoteEvent added(t, oldEnd - t, cut.pitch, cut.velocity, combined.text);
        const QUuid cutID = cut.id;
        const QUuid addedID = added.id;
        m_result.notes.append(std::move(added));
        const qsizetype addedPosition = m_result.notes.size() - 1;
        m_result.lyricSources.append(number);
        addedPositions.append(addedPosition);
        m_sounding->added(addedPosition, t, oldEnd);
        if (combined.parts.size() >= 2)
            m_result.combinedLyrics.append({addedID, combined.parts, addedPosition});
        if (first && !combined.overflow.isEmpty())
            m_result.overflowLyrics.append({addedID, combined.overflow, addedPosition});
        m_result.cutNotes.append({cutID, addedID, text, count, position, addedPosition});
        first = false;
    }
    m_index.addGiven(t, addedPositions);
}

// A lyric in a rest up to a quarter note before a free note start pulls that
// start back to itself; the note keeps its end.
bool PlacementRun::pullNextNote(qsizetype groupIndex, const MIDILyricPlacer::Combination &combined)
{
    const MIDILyricGroup &group = m_groups.at(groupIndex);
    const int64_t t = group.tick;
    const std::optional<int64_t> next = m_index.firstStartAfter(t);
    if (!next || *next - t > m_ppq || m_index.isGiven(*next))
        return false;
    if (groupIndex + 1 < m_groups.size() &&
        m_groups.at(groupIndex + 1).tick <= saturatingAdd(*next, m_window))
        return false; // the following lyric will claim that start

    std::optional<QString> restore;
    if (combined.parts.size() >= 2) {
        restore = combined.parts.last();
    } else {
        // The first note of the latest start before the lyric.
        if (const std::optional<int64_t> before = m_index.lastStartBefore(t))
            restore = LyricSyllables::lastVowel(
                midi::trimmed(m_result.notes.at(m_index.at(*before).front()).lyric));
    }

    HugePages::reserve(m_result.movedNotes, m_lyricsOffOnsets);
    MIDILyricPlacement::Moved moved;
    const MIDIOnsetIndex::Positions chord = m_index.at(*next);
    moved.ids.reserve(qsizetype(chord.size()));
    moved.oldTicks.reserve(qsizetype(chord.size()));
    moved.positions.reserve(qsizetype(chord.size()));
    for (qsizetype position : chord) {
        NoteEvent &pulled = note(position);
        moved.ids.append(pulled.id);
        moved.oldTicks.append(pulled.tick);
        moved.positions.append(position);
        const int64_t oldEnd = pulled.endTick();
        pulled.tick = t;
        pulled.duration = oldEnd - t;
        if (m_sounding)
            m_sounding->moved(position, t);
    }
    m_index.moveAll(*next, t);
    assignLyricsAtOnset(group.texts, t);
    moved.restoreLyric = restore;
    moved.tick = t;
    moved.text = midi::trimmed(combined.text);
    moved.count = sungTextCount(group.texts);
    m_result.movedNotes.append(std::move(moved));
    return true;
}

void PlacementRun::placeUndecided()
{
    // Each note start goes to the nearest lyric within the window (the earlier on a tie).
    QList<QList<int64_t>> claimed(m_groups.size());
    for (int64_t onset : m_index.starts()) {
        const int64_t low = saturatingSub(onset, m_window);
        auto it =
            std::lower_bound(m_groups.cbegin(), m_groups.cend(), low,
                             [](const MIDILyricGroup &g, int64_t tick) { return g.tick < tick; });
        std::optional<qsizetype> nearest;
        for (; it != m_groups.cend() && it->tick <= saturatingAdd(onset, m_window); ++it) {
            const qsizetype g = it - m_groups.cbegin();
            if (!nearest ||
                std::abs(it->tick - onset) < std::abs(m_groups.at(*nearest).tick - onset))
                nearest = g;
        }
        if (nearest)
            claimed[*nearest].append(onset);
    }

    // Starts a little after the earliest one a lyric claims join it as a chord,
    // so the lyric is not sung twice.
    for (QList<int64_t> &onsets : claimed) {
        if (onsets.size() < 2)
            continue;
        const int64_t m = onsets.first();
        QList<int64_t> kept{m};
        for (qsizetype k = 1; k < onsets.size(); ++k) {
            const int64_t x = onsets.at(k);
            if (x - m > m_window) {
                kept.append(x);
                continue;
            }
            for (qsizetype position : m_index.at(x)) {
                NoteEvent &late = note(position);
                const int64_t oldEnd = late.endTick();
                late.tick = m;
                late.duration = oldEnd - m;
                MIDIPendingNotice notice;
                notice.kind = MIDIImportNoticeKinds::midiNearOnsetsMerged();
                notice.noteID = late.id;
                notice.tick = m;
                notice.text = late.pitchName() + QStringLiteral(" +") + QString::number(x - m) +
                              QStringLiteral("tk");
                m_result.pending.append(std::move(notice));
            }
            m_index.moveAll(x, m);
        }
        onsets = kept;
    }

    for (qsizetype g = 0; g < m_groups.size(); ++g) {
        const MIDILyricGroup &group = m_groups.at(g);
        if (!claimed.at(g).isEmpty()) {
            for (int64_t onset : claimed.at(g))
                assignLyricsAtOnset(group.texts, onset);
            markPlaced(g);
            continue;
        }
        const MIDILyricPlacer::Combination combined =
            MIDILyricPlacer::combineLyricTexts(group.texts);
        if (combined.text.isEmpty())
            continue;
        MIDIPendingNotice notice;
        notice.kind = MIDIImportNoticeKinds::midiLyricNotPlaced();
        notice.tick = group.tick;
        notice.text = midi::trimmed(combined.text);
        notice.count = sungTextCount(group.texts);
        m_result.pending.append(std::move(notice));
    }
}

} // namespace

QList<MIDILyricGroup> MIDILyricPlacer::lyricGroups(const QList<MIDITextEvent> &lyrics)
{
    const auto earlier = [](const MIDITextEvent &a, const MIDITextEvent &b) {
        return a.tick != b.tick ? a.tick < b.tick : a.seq < b.seq;
    };
    // A track's lyrics usually come in order: then they are not copied.
    QList<MIDITextEvent> sorted = lyrics;
    if (!std::is_sorted(std::as_const(sorted).begin(), std::as_const(sorted).end(), earlier))
        std::stable_sort(sorted.begin(), sorted.end(), earlier);
    QList<MIDILyricGroup> groups;
    groups.reserve(sorted.size());
    for (const MIDITextEvent &event : std::as_const(sorted)) {
        if (groups.isEmpty() || groups.last().tick != event.tick)
            groups.append(MIDILyricGroup{event.tick, {}});
        groups.last().texts.append(event.text);
    }
    return groups;
}

MIDILyricPlacer::Combination MIDILyricPlacer::combineLyricTexts(const QStringList &texts)
{
    Combination combination;
    // The usual group: one text with nothing to trim, which is its own part.
    if (texts.size() == 1 && !texts.first().isEmpty() &&
        midi::trimmed(texts.first()).size() == texts.first().size()) {
        combination.text = texts.first();
        combination.parts = texts;
        return combination;
    }
    QStringList trimmedTexts;
    QString firstAsWritten;
    for (const QString &text : texts) {
        const QString trimmed = midi::trimmed(text);
        if (trimmed.isEmpty())
            continue;
        if (trimmedTexts.isEmpty())
            firstAsWritten = text;
        trimmedTexts.append(trimmed);
    }
    if (trimmedTexts.isEmpty())
        return combination;
    if (trimmedTexts.size() == 1) {
        combination.text = firstAsWritten;
        combination.parts = trimmedTexts;
        return combination;
    }
    combination.text = trimmedTexts.first();
    combination.parts.append(trimmedTexts.first());
    // The count is kept as the texts come: thousands of texts at one tick
    // do not each read the whole joined text again.
    JoinedLyricPhonemes phonemes;
    phonemes.join(combination.text);
    for (qsizetype i = 1; i < trimmedTexts.size(); ++i) {
        const QString &next = trimmedTexts.at(i);
        if (!combination.overflow.isEmpty() || phonemes.countWith(next) > 8) {
            combination.overflow.append(next);
            continue;
        }
        phonemes.joinTried();
        combination.text += next;
        combination.parts.append(next);
    }
    return combination;
}

MIDILyricPlacement MIDILyricPlacer::placeLyrics(const QList<NoteEvent> &notes,
                                                const QList<MIDITextEvent> &lyrics,
                                                const QList<int64_t> &onOrder, int64_t ppq,
                                                bool channelUndecided)
{
    if (lyrics.isEmpty() || notes.isEmpty()) {
        MIDILyricPlacement unchanged;
        unchanged.notes = notes;
        return unchanged;
    }
    return PlacementRun(notes, lyrics, onOrder, ppq).run(channelUndecided);
}

} // namespace orvel
