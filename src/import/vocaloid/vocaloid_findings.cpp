/*
 * Collects what goes wrong or changes while a VOCALOID track is read and turns it into import
 * notices with fixes. The add methods fill the lists during reading; addPhoneme also marks breath
 * notes by id. applyBreaths must come after those marks, since it takes the marked notes out and
 * records how to undo that. appendNotices comes last, with the notes the track really kept,
 * because its fixes depend on which ids still exist.
 */
#include "import/vocaloid/vocaloid_findings.h"

#include "import/import_findings.h"
#include "import/vocaloid/vocaloid_notice_kinds.h"
#include "import/vocaloid_phonemes.h"
#include "import/vsqx/vsqx_parser.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"

namespace orvel {

namespace {

using Kinds = VocaloidNoticeKinds;
using Fixes = QList<QList<SuggestionAction>>;

QString withPhonemes(const NoteEvent &note, const QString &phonemes)
{
    return VSQXParser::noteLabel(note.lyric, note.pitch) + QStringLiteral("（") + phonemes +
           QStringLiteral("）");
}

// The id is not carried over, so a note put back from this spec is described by its place, length,
// pitch and lyric alone.
NoteSpec specOf(const NoteEvent &note)
{
    return NoteSpec{note.tick, note.duration, note.pitch, note.lyric};
}

} // namespace

bool VocaloidFindings::isBreathSymbol(const QString &text)
{
    static const QStringList symbols = {QStringLiteral("br1"), QStringLiteral("br2"),
                                        QStringLiteral("br3"), QStringLiteral("br4"),
                                        QStringLiteral("br5")};
    return symbols.contains(text.trimmed());
}

void VocaloidFindings::addReplacedValue(std::optional<QUuid> id, int64_t tick, const QString &text)
{
    replacedValues.append({id, tick, text});
}

void VocaloidFindings::addBefore(const NoteEvent &note)
{
    before.append({note.id, note.tick, VSQXParser::noteLabel(note.lyric, note.pitch)});
}

void VocaloidFindings::addOutside(const NoteEvent &note)
{
    outside.append({note.id, note.tick, VSQXParser::noteLabel(note.lyric, note.pitch)});
}

void VocaloidFindings::addPhoneme(const NoteEvent &note, const QString &phonemes,
                                  ImportFindings &findings)
{
    // Breath symbols are tested first: "br1" spells no kana and would otherwise end up among the
    // unmapped phonemes.
    if (isBreathSymbol(phonemes)) {
        breathIDs.insert(note.id);
        // The phonemes are not part of the note, so the text with them is stored by id for the
        // breath notice.
        breathText.insert(note.id, withPhonemes(note, phonemes));
        return;
    }
    const std::optional<QString> kana = kanaFromVocaloidPhonemes(phonemes);
    if (!kana) {
        unmapped.append({note.id, note.tick, withPhonemes(note, phonemes)});
        return;
    }
    // Phonemes that only repeat the lyric need no override.
    if (*kana == note.lyric.trimmed())
        return;
    findings.addPhoneme(note, phonemes, kana);
}

QList<NoteEvent> VocaloidFindings::applyBreaths(const QList<NoteEvent> &notes)
{
    if (breathIDs.isEmpty())
        return notes;
    QList<NoteEvent> kept;
    kept.reserve(notes.size());
    for (const NoteEvent &note : notes) {
        if (!breathIDs.contains(note.id)) {
            kept.append(note);
            continue;
        }
        // A breath before the first kept note has nothing to carry its mark; the note is still
        // removed and recorded without a previous id.
        if (kept.isEmpty()) {
            breaths.append({std::nullopt, note, false});
            continue;
        }
        NoteEvent &previous = kept.last();
        // The old flag must be read before it is set. With あ, br1, br2 both breaths belong to あ,
        // but only the first entry has setPrev true; a mark あ already had is likewise not counted
        // as set here.
        breaths.append({previous.id, note, !previous.hasBreathAfter});
        previous.hasBreathAfter = true;
    }
    return kept;
}

void VocaloidFindings::appendNotices(MusicDocument &document, std::optional<qsizetype> trackIndex,
                                     const QList<NoteEvent> &notes) const
{
    QSet<QUuid> present;
    for (const NoteEvent &note : notes)
        present.insert(note.id);
    // A note that is gone leaves the place with its tick and text but without an id.
    auto ifPresent = [&](const std::optional<QUuid> &id) {
        return id && present.contains(*id) ? id : std::nullopt;
    };
    // A fix that names a note the track no longer holds would do nothing
    // when pressed; its list stays empty so no button pretends to act.
    auto removeIfPresent = [&](const std::optional<QUuid> &id) -> QList<SuggestionAction> {
        if (id && present.contains(*id))
            return {SuggestionAction::removeNotes({*id})};
        return {};
    };
    auto add = [&](const ImportNoticeKind &kind, std::optional<QUuid> noteID, int64_t tick,
                   const QString &text, Fixes fixes) {
        addImportNotice(document, kind, trackIndex, noteID, tick, text, 1, std::move(fixes));
    };
    const QList<SuggestionAction> keep{SuggestionAction::keepAsIs()};

    for (const Dropped &e : droppedNotes) {
        QList<SuggestionAction> place;
        // Without a track there is nowhere to put the note, so the list stays empty. It is still
        // passed, because the fixes go by position: placing first, keeping second, as in the
        // kind's labels.
        if (trackIndex)
            place.append(
                SuggestionAction::addNotes(*trackIndex, {NoteSpec{e.tick, 480, e.pitch, e.lyric}}));
        add(Kinds::vocaloidNotesDropped(), std::nullopt, e.tick, e.text, {place, keep});
    }
    for (const Replaced &e : replacedValues)
        add(Kinds::vocaloidNoteValueReplaced(), ifPresent(e.id), e.tick, e.text,
            {removeIfPresent(e.id), keep});
    for (const NoteText &e : before)
        add(Kinds::vocaloidNotesBeforeStart(), ifPresent(e.id), e.tick, e.text,
            {removeIfPresent(e.id), keep});
    // These notes have no tick in the song, so tick 0 is given, and no fixes, matching the kind's
    // empty label list.
    for (const QString &text : farBefore)
        add(Kinds::vocaloidNotesFarBefore(), std::nullopt, 0, text, {});
    for (const NoteText &e : outside)
        add(Kinds::vocaloidOutsidePart(), ifPresent(e.id), e.tick, e.text,
            {removeIfPresent(e.id), keep});
    for (const NoteText &e : unmapped)
        add(Kinds::vocaloidPhonemeUnmappable(), ifPresent(e.id), e.tick, e.text, {keep});
    for (const Breath &e : breaths) {
        QList<SuggestionAction> restore;
        if (trackIndex)
            restore.append(SuggestionAction::addNotes(*trackIndex, {specOf(e.removed)}));
        // The mark is taken off only by the entry that set it, so restoring a second breath leaves
        // the first one's mark alone.
        if (e.setPrev && e.prev)
            restore.append(SuggestionAction::setBreath({*e.prev}, false));
        // Putting the note back and clearing the mark are joined into one action, since each inner
        // list stands for one button.
        if (restore.size() > 1)
            restore = {SuggestionAction::sequence(restore)};
        const QString text =
            breathText.value(e.removed.id, VSQXParser::noteLabel(e.removed.lyric, e.removed.pitch));
        // Here keeping comes first and restoring second, the reverse of the other notices, because
        // the breath kinds list their labels in that order.
        add(e.prev ? Kinds::vocaloidBreath() : Kinds::vocaloidBreathNoPrev(), std::nullopt,
            e.removed.tick, text, {keep, restore});
    }
}

} // namespace orvel
