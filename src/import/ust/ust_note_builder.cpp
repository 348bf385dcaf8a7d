/*
 * Builds notes from raw sections in one walk over a running tick. For each section build() calls
 * take(), which leaves it out, folds it into the last note or adds a note, and then moves the tick
 * on by the section's length whatever was decided. During take() and its helpers m_tick is
 * therefore the section's own start. build() clears its notes and ticks on entry, while the
 * findings belong to the caller and keep growing.
 */
#include "import/ust/ust_note_builder.h"

#include "base/checked_arithmetic.h"
#include "base/read_watch.h"
#include "import/ust/utau_lyric_rules.h"
#include "import/ust/utau_note_parameters.h"
#include "model/imported_lyric.h"
#include "model/ticks.h"

#include <algorithm>

namespace orvel {

namespace {

// A section that starts here or later would start at or beyond the tick
// ceiling; it is left out.
constexpr int64_t kLastStartTick = tickCeiling - 1;

QString withSource(const QString &lyric, const QString &shown)
{
    return lyric + QStringLiteral("（") + shown + QStringLiteral("）");
}

} // namespace

QList<NoteEvent> USTNoteBuilder::build(const QList<USTParser::RawNote> &rawNotes)
{
    m_notes.clear();
    m_notes.reserve(rawNotes.size());
    m_tick = 0;
    m_firstBeyondTick.reset();
    for (qsizetype i = 0; i < rawNotes.size(); ++i) {
        ReadWatch::checkpoint();
        // The next section's lyric is passed even when that section is a rest; the last section
        // has none.
        const std::optional<QString> nextLyric =
            i + 1 < rawNotes.size() ? std::optional<QString>(rawNotes[i + 1].lyric) : std::nullopt;
        const USTParser::RawNote &raw = rawNotes[i];
        const int64_t start = m_tick;
        take(raw, nextLyric);
        m_tick = saturatingAdd(m_tick, raw.length);
        // With the ceiling at 268,435,455, a section at 268,435,000 of length 480 can still become
        // a note, but ends at 268,435,480; its start is then kept, and later losses are reported
        // there.
        if (m_tick > kLastStartTick && !m_firstBeyondTick)
            m_firstBeyondTick = start;
    }
    return m_notes;
}

void USTNoteBuilder::take(const USTParser::RawNote &raw, const std::optional<QString> &nextLyric)
{
    const QString trimmed = raw.lyric.trimmed();
    const bool rest = isUTAURest(raw.lyric);
    if (m_tick > kLastStartTick) {
        // Only sung sections count as lost; rests, empty lyrics and breaths go without a record.
        if (!rest && raw.length > 0 && !trimmed.isEmpty() && !isBreathLyric(trimmed))
            m_findings.beyondTick.append(
                {std::max<int64_t>(m_firstBeyondTick.value_or(m_tick), 0), trimmed});
        return;
    }
    if (rest) {
        if (raw.lengthTooLong)
            m_findings.tooLong.append({std::nullopt, m_tick, withSource(trimmed, raw.lengthShown)});
        return;
    }
    if (raw.length == 0) {
        if (!trimmed.isEmpty() && !isBreathLyric(trimmed))
            m_findings.dropped.append({m_tick, withSource(trimmed, raw.lengthShown)});
        return;
    }
    if (foldIntoPrevious(raw, trimmed, nextLyric))
        return;
    addNote(raw, trimmed);
}

// A CVVC link sung right after a note belongs to that note: UTAU plays it as
// the note's tail, NEUTRINO sings the note through its whole length.
bool USTNoteBuilder::foldIntoPrevious(const USTParser::RawNote &raw, const QString &trimmed,
                                      const std::optional<QString> &nextLyric)
{
    // A gap left by a rest breaks the contact. After folding 120 into a 480 note at tick 0, the
    // note ends at 600, where the next section starts, so links in a row can all join it.
    if (m_notes.isEmpty() || m_notes.last().endTick() != m_tick)
        return false;
    NoteEvent &previous = m_notes.last();
    // Copied before growing, so the findings hold the note at its earlier length.
    const NoteEvent before = previous;
    auto grow = [&] {
        previous.duration = clampTick(saturatingAdd(previous.duration, raw.length), 1);
    };

    const VCNoteClass link = classifyVCNote(raw.lyric, raw.length, previous.duration, nextLyric);
    if (link != VCNoteClass::notALink) {
        grow();
        if (link == VCNoteClass::linkedShort)
            m_findings.vcShort.append({before, m_tick, trimmed});
        if (raw.lengthTooLong)
            m_findings.tooLong.append({previous.id, m_tick, withSource(trimmed, raw.lengthShown)});
        return true;
    }
    if (const auto kana = cvvcVowelLinkKana(raw.lyric, raw.length, previous.duration, nextLyric)) {
        grow();
        m_findings.vowelLink.append({before, m_tick, raw.length, *kana, raw.lyric});
        return true;
    }
    return false;
}

void USTNoteBuilder::addNote(const USTParser::RawNote &raw, const QString &trimmed)
{
    const QString body = utauLyricBody(raw.lyric);
    const std::optional<QString> stripped = utauSuffixStripped(body);
    NoteEvent note(m_tick, std::min(raw.length, tickCeiling), raw.noteNum, 100,
                   stripped.value_or(body));
    // The finding keeps the lyric with its suffix, which the note no longer has.
    if (stripped)
        m_findings.suffix.append({note.id, note.tick, body});
    recordUTAUNoteParameters(raw.fields, note, m_findings);
    if (raw.pitchShown)
        m_findings.pitchFix.append({note.id, note.tick, withSource(trimmed, *raw.pitchShown)});
    if (raw.lengthTooLong)
        m_findings.tooLong.append({note.id, note.tick, withSource(trimmed, raw.lengthShown)});
    if (note.lyric.contains(QChar::ReplacementCharacter))
        m_findings.broken.append({note.id, note.tick, trimmed});
    // Comes last, because the findings above still read the note that is moved here.
    m_notes.append(std::move(note));
}

} // namespace orvel
