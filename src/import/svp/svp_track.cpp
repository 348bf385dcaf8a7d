// One Synthesizer V track: the notes of its main group and of every library
// group it places, the notes that begin before the song, breath, silence and
// glottal-stop lyrics, lyrics written as phonemes, voices in other languages,
// and the track's notices.
#include "import/svp/svp_parser.h"

#include "base/app_language.h"
#include "import/import_limit.h"
#include "import/shared_import_notice_kinds.h"
#include "import/source/source_json_values.h"
#include "import/svp/svp_notice_kinds.h"
#include "lyrics/lyric_analysis.h"
#include "model/imported_notes.h"
#include "model/song_import_notices.h"
#include "model/ticks.h"

#include <QSet>

#include <algorithm>

namespace orvel {

namespace {

using Kinds = SVPNoticeKinds;

// What one readTrack() call gathers. The main group fills it first and the placed groups add to
// it; the notices are written from it at the end. mainVoice must be set before readPlacedGroups()
// runs, because that passes it on for each placement.
struct TrackContext {
    SVPParser::TrackAccumulator accumulator;
    ImportFindings findings;
    SVPParser::Voice mainVoice;
    std::optional<QJsonObject> mainRef;
};

// A missing object and a value that sourceNumber() gives nothing for both count as 0, so a track
// without a mainRef is read with offset 0 and pitch offset 0.
double number(const std::optional<QJsonObject> &object, QStringView key)
{
    return object ? sourceNumber(object->value(key)).value_or(0) : 0.0;
}

// Adds a group's notes to the import's total first: the limit counts every
// note object placed, muted and misplaced ones included.
bool countNotes(SVPParser::ImportState &state, qsizetype count)
{
    // The total lives in the import state, so it carries on over the calls that share that state.
    // Reaching exactly maxNotes is still allowed.
    state.noteTotal += count;
    return state.noteTotal <= ImportLimit::maxNotes;
}

// The groups a track places. Returns false when the note limit is passed.
bool readPlacedGroups(const QJsonObject &track, TrackContext &context,
                      SVPParser::ImportState &state)
{
    const double ppq = SVPParser::songPPQ;
    for (const QJsonValue &value :
         sourceObjectArray(track.value(u"groups")).value_or(QJsonArray())) {
        const QJsonObject reference = value.toObject();
        const std::optional<QString> id = sourceString(reference.value(u"groupID"));
        if (!id)
            continue;
        const double offset = number(reference, u"blickOffset");
        const auto group = state.library.groups.constFind(*id);
        if (group == state.library.groups.cend()) {
            // A placement of a group whose notes cannot be read: say how
            // many notes the song does not get.
            context.accumulator.dropped.add(SourceDroppedNotes::unreadableGroupNotes(),
                                            clampToTickRange(SVPParser::tick(offset, ppq)),
                                            state.library.unreadable.value(*id, 0));
            continue;
        }
        // Counted once per placement: a group of 100 notes placed three times adds 300. The count
        // comes before readNotes() so that an import over the limit stops before these notes are
        // made.
        if (!countNotes(state, group->notes.size()))
            return false;
        const SVPParser::Voice voice =
            SVPParser::voice(sourceObject(reference.value(u"database")), context.mainVoice);
        SVPParser::readNotes(group->notes, offset, number(reference, u"pitchOffset"), ppq, voice,
                             context.accumulator, state.sources);
        SVPParser::recordGroupCurves(group->group, offset, ppq, context.findings);
    }
    return true;
}

// "'" marks a glottal stop: after a sung note it touches, it continues that
// note as "ー"; anywhere else it has nothing to sing and becomes a rest. The
// notes come in start order, so the note kept last before a stop's tick stands
// just before the run of kept notes at that tick: a stack of stops at one tick
// does not walk back over the stops kept before it.
QList<NoteEvent> resolveGlottalStops(const QList<NoteEvent> &notes, ImportFindings &findings)
{
    QList<NoteEvent> result;
    result.reserve(notes.size());
    qsizetype runStart = 0; // the first kept note at the last kept note's tick
    const auto keep = [&](const NoteEvent &note) {
        // A new tick starts a new run. With notes kept at 0, 480 and 480, runStart is 1, the first
        // of the two at 480.
        if (result.isEmpty() || result.last().tick != note.tick)
            runStart = result.size();
        result.append(note);
    };
    for (NoteEvent note : notes) {
        if (note.lyric.trimmed() != u"'") {
            keep(note);
            continue;
        }
        // `end` is one past the note to look at. With notes kept at 0, 480 and 480, a stop at 480
        // gets 1 and looks at the note at 0, while a stop at 960 gets 3 and looks at the last note
        // at 480.
        const qsizetype end =
            !result.isEmpty() && result.last().tick == note.tick ? runStart : result.size();
        // Points into `result`, so it must be done with before keep() appends, which may move the
        // list's storage.
        const NoteEvent *previous = end > 0 ? &result.at(end - 1) : nullptr;
        bool sung = false;
        // The ends must meet exactly: a note ending at 480 carries a stop at 480, but a gap or an
        // overlap of a single tick turns the stop into a rest.
        if (previous && previous->endTick() == note.tick) {
            const auto kind = LyricAnalysis::lyricReadability(previous->lyric).kind();
            sung = kind == LyricReadability::Kind::Readable ||
                   kind == LyricReadability::Kind::PartlyReadable;
        }
        if (sung) {
            note.lyric = QStringLiteral("ー");
            findings.glottal.append({note.id, note.tick, true});
            keep(note);
        } else {
            // The rest leaves no note to point at, so its finding carries only the tick.
            findings.glottal.append({std::nullopt, note.tick, false});
        }
    }
    return result;
}

// A lyric is rewritten only where it equals the note's source phonemes and the note's voice is
// both Japanese and romaji. When kanaFromPhonemeLyric() gives nothing, the lyric stays as written.
// This runs before resolveGlottalStops() so that the readability check there sees the kana.
void convertPhonemeLyrics(QList<NoteEvent> &notes, const TrackContext &context)
{
    for (NoteEvent &note : notes) {
        if (!note.sourcePhonemes || note.sourcePhonemes->isEmpty() ||
            *note.sourcePhonemes != note.lyric)
            continue;
        // A note without an entry of its own in `voices` takes the track's main voice.
        const SVPParser::Voice voice = context.accumulator.voices.value(note.id, context.mainVoice);
        if (!voice.japanese || !voice.romaji)
            continue;
        if (const auto kana = SVPParser::kanaFromPhonemeLyric(note.lyric))
            note.lyric = *kana;
    }
}

// Goes by the names of the keys alone, so a setting is reported whatever its value is. One voice
// can give both entries; keys that start with "vocalMode" give neither.
void recordVoiceSettings(TrackContext &context)
{
    const std::optional<QJsonObject> voice =
        context.mainRef ? sourceObject(context.mainRef->value(u"voice")) : std::nullopt;
    if (!voice)
        return;
    const QStringList keys = SVPParser::voiceSettingKeys(*voice);
    ImportFindings &findings = context.findings;
    if (SVPParser::mentionsVibrato(keys))
        findings.addCurve(QStringLiteral("ビブラート"), 0);
    if (SVPParser::mentionsOtherThanVibrato(keys))
        findings.addCurve(QStringLiteral("トラック全体の声の調整"), 0);
}

using Fixes = QList<QList<SuggestionAction>>;

// Writes the notices that belong to single places in the track. `notes` are the final notes, so an
// id gathered while reading may no longer be among them; `kept` holds the ids of the cut notes
// that keepTrimmedNotes() let in.
void addTrackPlaces(MusicDocument &document, qsizetype trackIndex, const TrackContext &context,
                    const QList<NoteEvent> &notes, const SVPParser::MarkedNotes &marked,
                    const QSet<QUuid> &kept)
{
    const auto add = [&](const ImportNoticeKind &kind, std::optional<QUuid> note, int64_t tick,
                         const QString &text, int64_t count = 1, const Fixes &fixes = {}) {
        addImportNotice(document, kind, trackIndex, note, tick, text, count, fixes);
    };
    // Index of each final note by id, used below to tell whether a gathered id still has a note
    // that a notice can point at.
    QHash<QUuid, qsizetype> present;
    for (qsizetype i = 0; i < notes.size(); ++i)
        present.insert(notes[i].id, i);
    const auto &acc = context.accumulator;

    // When the main voice is not Japanese, readTrack() reports the whole track through
    // findings.foreignVoice instead, so single notes are listed only for a Japanese track. Passing
    // true makes notes without a voice entry count as Japanese, like the main voice.
    if (context.mainVoice.japanese) {
        const QList<NoteEvent> foreign = SVPParser::notesWithForeignVoice(notes, acc, true);
        if (!foreign.isEmpty()) {
            QStringList languages =
                SVPParser::voiceLanguages(foreign, acc, context.mainVoice.language);
            languages.removeDuplicates();
            std::sort(languages.begin(), languages.end());
            // One notice stands for all the foreign notes: it sits at the first of them, carries
            // their number and names each language once. A fix is offered only when there are
            // lyric edits to make.
            const QList<NoteLyricEdit> edits = SVPParser::phonemeLyricEdits(foreign);
            add(Kinds::svpForeignVoiceGroup(), foreign.first().id, foreign.first().tick,
                languages.join(QStringLiteral("・")), foreign.size(),
                edits.isEmpty() ? Fixes{} : Fixes{{SuggestionAction::setLyrics(edits)}});
        }
    }
    for (const auto &breath : marked.breaths)
        add(Kinds::svpBreathNote(), std::nullopt, breath.tick, breath.text);
    for (const auto &rest : marked.rests)
        add(Kinds::svpBreathSilenceRest(), std::nullopt, rest.tick, rest.text);
    for (const NoteEvent &note : acc.trimmed) {
        // `trimmed` still holds the cut notes that were refused for overlapping. Those are told
        // from acc.overlapping further down, so they are passed over here to avoid a second
        // notice.
        if (!kept.contains(note.id))
            continue;
        const QString text =
            localizedFormat(QStringLiteral("%@（0 より前を切りました）"), {note.lyric});
        // A cut note can be missing from the final notes, for example when it was a glottal stop
        // that became a rest. Its notice then has no note to point at and no offer to remove one.
        if (present.contains(note.id))
            add(Kinds::svpNotesBeforeZero(), note.id, 0, text, 1,
                {{SuggestionAction::removeNotes({note.id})}, {SuggestionAction::keepAsIs()}});
        else
            add(Kinds::svpNotesBeforeZero(), std::nullopt, 0, text);
    }
    for (const QString &lyric : acc.beforeZero)
        add(Kinds::svpNotesOnlyBeforeZero(), std::nullopt, 0,
            localizedFormat(QStringLiteral("%@（0 より前だけの音）"), {lyric}));
    for (const QString &lyric : acc.overlapping)
        add(Kinds::svpNotesOnlyBeforeZero(), std::nullopt, 0,
            localizedFormat(QStringLiteral("%@（切るとほかの音と重なる音）"), {lyric}));
    // A clamped pitch is told only if its note is among the final notes, and at the tick the note
    // has there.
    for (const auto &clamp : acc.pitchClamps) {
        const auto at = present.constFind(clamp.id);
        if (at != present.cend())
            add(SharedImportNoticeKinds::sourcePitchClamped(), clamp.id, notes[*at].tick,
                clamp.text);
    }
    // The track index places this notice, so the name stays empty; readTrack() does the reverse
    // for a skipped track.
    acc.dropped.appendNotice(document, trackIndex, {});
}

} // namespace

// Reads the main group and the placed groups into one accumulator, then works on the notes in a
// fixed order: cut notes are let in, breaths and silences marked, lyrics normalized, phonemes
// turned into kana, glottal stops resolved. The track joins the document only after that, so a
// skipped track or a passed note limit adds no track.
SVPParser::TrackOutcome SVPParser::readTrack(const QJsonObject &track, qsizetype position,
                                             ImportState &state)
{
    TrackContext context;
    context.mainRef = sourceObject(track.value(u"mainRef"));
    context.mainVoice =
        voice(context.mainRef ? sourceObject(context.mainRef->value(u"database")) : std::nullopt,
              std::nullopt);
    const std::optional<QJsonObject> mainGroup = sourceObject(track.value(u"mainGroup"));
    const double ppq = songPPQ;
    // Called before the notes are checked, so a main group without notes still has its curves
    // looked at.
    recordGroupCurves(mainGroup, number(context.mainRef, u"blickOffset"), ppq, context.findings);

    const std::optional<QJsonArray> mainNotes =
        mainGroup ? sourceObjectArray(mainGroup->value(u"notes")) : std::nullopt;
    if (mainNotes && !mainNotes->isEmpty()) {
        if (!countNotes(state, mainNotes->size()))
            return TrackOutcome::tooManyNotes;
        readNotes(*mainNotes, number(context.mainRef, u"blickOffset"),
                  number(context.mainRef, u"pitchOffset"), ppq, context.mainVoice,
                  context.accumulator, state.sources);
    }
    if (!readPlacedGroups(track, context, state))
        return TrackOutcome::tooManyNotes;

    // Without a usable name the track is called after its position, counted from 1: position 0
    // gives "Track 1".
    const QString name = sourceString(track.value(u"name"))
                             .value_or(QStringLiteral("Track ") + QString::number(position + 1));
    // Has to come before the marking, because it appends the cut notes it keeps to
    // accumulator.notes, which markBreathAndSilence() then sorts by tick.
    const QSet<QUuid> kept = keepTrimmedNotes(context.accumulator);
    const MarkedNotes marked = markBreathAndSilence(context.accumulator.notes);
    // The marked notes go on from here, not accumulator.notes: in them a "-" that lengthens a
    // breath or silence already carries that mark's lyric.
    QList<NoteEvent> notes = normalizeImportedNotes(marked.notes, ImportedNoteSource::svp);
    convertPhonemeLyrics(notes, context);
    notes = resolveGlottalStops(notes, context.findings);

    if (notes.isEmpty()) {
        // Nothing of the track reaches the song; what the file held is still
        // told, without a track.
        SourceDroppedNotes dropped = context.accumulator.dropped;
        // addTrackPlaces() would tell of the notes before the start, but a skipped track never
        // gets there, so their number is added to this copy of the dropped notes.
        dropped.add(SourceDroppedNotes::notesBeforeStart(), 0,
                    context.accumulator.beforeZero.size());
        dropped.appendNotice(state.document, std::nullopt, name);
        return TrackOutcome::skipped;
    }

    if (!context.mainVoice.japanese)
        context.findings.foreignVoice = ImportFindings::ForeignVoice{
            notes.size(), phonemeLyricEdits(notes), context.mainVoice.language};
    for (const NoteEvent &note : std::as_const(notes)) {
        const auto source = state.sources.constFind(note.id);
        if (source == state.sources.cend())
            continue;
        // A placed group can have another voice than the track, so the note's own voice decides
        // how its attributes are recorded.
        const Voice noteVoice = context.accumulator.voices.value(note.id, context.mainVoice);
        recordNoteAttributes(*source, note, noteVoice.japanese, context.findings);
    }
    recordVoiceSettings(context);

    MusicTrack built;
    built.name = name;
    built.notes = notes;
    // Taken before the append, so it is the index the new track gets: with two tracks already in
    // the document it is 2. The notices below use it.
    const qsizetype trackIndex = state.document.tracks.size();
    state.document.tracks.append(built);
    context.findings.appendNotices(state.document, trackIndex, notes);
    addTrackPlaces(state.document, trackIndex, context, notes, marked, kept);
    // Added only for a built track, so an entry here goes with each track appended above.
    state.mutedAndSolo.append(
        {mixerFlag(QStringLiteral("mute"), track), mixerFlag(QStringLiteral("solo"), track)});
    return TrackOutcome::built;
}

// Tries the cut notes from the earliest end to the latest and lets one in only if no kept note
// starts before that end. Take a note at 480 and cut notes 0 to 240 and 0 to 480: the first goes
// in and makes the earliest start 0, so the second overlaps. Alone, the second would fit, since
// touching at 480 is no overlap. The ids of the notes let in are returned.
QSet<QUuid> SVPParser::keepTrimmedNotes(TrackAccumulator &accumulator)
{
    // Sorted as a copy, because addTrackPlaces() later reads `trimmed`. The stable sort lets the
    // note read first win when two end together.
    QList<NoteEvent> byEnd = accumulator.trimmed;
    std::stable_sort(byEnd.begin(), byEnd.end(), [](const NoteEvent &a, const NoteEvent &b) {
        return clampTick(a.endTick()) < clampTick(b.endTick());
    });
    QSet<QUuid> kept;
    // A cut note overlaps when some note starts before its end: the earliest
    // start of the notes kept so far tells, without a walk over all of them
    // for each cut note.
    std::optional<int64_t> earliest;
    for (const NoteEvent &note : std::as_const(accumulator.notes))
        earliest = std::min(earliest.value_or(note.tick), note.tick);
    for (const NoteEvent &note : std::as_const(byEnd)) {
        const int64_t end = clampTick(note.endTick());
        if (earliest && *earliest < end) {
            accumulator.overlapping.append(note.lyric);
        } else {
            accumulator.notes.append(note);
            kept.insert(note.id);
            earliest = std::min(earliest.value_or(note.tick), note.tick);
        }
    }
    return kept;
}

// Walks the notes by tick and files each mark: a breath after an earlier ordinary note goes to
// `breaths`, while a breath with none before it, and any silence, goes to `rests`. The marks
// themselves stay in marked.notes along with all other notes.
SVPParser::MarkedNotes SVPParser::markBreathAndSilence(const QList<NoteEvent> &notes)
{
    QList<NoteEvent> sorted = notes;
    std::stable_sort(sorted.begin(), sorted.end(),
                     [](const NoteEvent &a, const NoteEvent &b) { return a.tick < b.tick; });
    MarkedNotes marked;
    std::optional<NoteEvent> previousSung;
    QString pending; // "br" or "sil" while a mark's run lasts
    int64_t pendingEnd = 0;
    bool runIsBreath = false; // the run's place is the last of breaths, else of rests

    for (NoteEvent note : std::as_const(sorted)) {
        const ImportedLyric lyric = classifyImportedLyric(note.lyric, ImportedNoteSource::svp);
        const bool breath = lyric.kind == ImportedLyric::Kind::breath;
        if (breath || lyric.kind == ImportedLyric::Kind::silence) {
            const QString text = note.lyric.trimmed();
            // Any earlier ordinary note will do, however far back, since previousSung is not
            // cleared by a rest.
            runIsBreath = breath && previousSung;
            if (runIsBreath)
                marked.breaths.append({*previousSung, note.tick, text});
            else
                marked.rests.append({note.tick, text});
            // Set by the kind of mark and not by the list it went to, so a "-" after a breath
            // filed under `rests` still becomes "br".
            pending = breath ? QStringLiteral("br") : QStringLiteral("sil");
            pendingEnd = note.endTick();
        } else if (lyric.kind == ImportedLyric::Kind::continuation && !pending.isEmpty() &&
                   note.tick == pendingEnd) {
            // A "-" right after a breath or silence lengthens that mark.
            note.lyric = pending;
            (runIsBreath ? marked.breaths.last().text : marked.rests.last().text) +=
                QStringLiteral(" -");
            // Moving the end on lets a chain of "-" join one mark. With "br" from 480 to 600, a
            // "-" from 600 to 720 makes the text "br -", and another "-" at 720 makes it "br - -".
            pendingEnd = note.endTick();
        } else {
            // A "-" that does not start exactly at the mark's end lands here too: it keeps its
            // lyric, ends the run and counts as the note before a later breath.
            previousSung = note;
            pending.clear();
        }
        marked.notes.append(note);
    }
    return marked;
}

// A note without a voice entry counts as defaultJapanese says, so the caller decides for the notes
// that follow the main voice.
QList<NoteEvent> SVPParser::notesWithForeignVoice(const QList<NoteEvent> &notes,
                                                  const TrackAccumulator &accumulator,
                                                  bool defaultJapanese)
{
    QList<NoteEvent> foreign;
    for (const NoteEvent &note : notes) {
        const auto voice = accumulator.voices.constFind(note.id);
        const bool japanese =
            voice == accumulator.voices.cend() ? defaultJapanese : voice->japanese;
        if (!japanese)
            foreign.append(note);
    }
    return foreign;
}

// Gives one entry per note, in note order and with repeats; addTrackPlaces() removes the repeats
// and sorts.
QStringList SVPParser::voiceLanguages(const QList<NoteEvent> &notes,
                                      const TrackAccumulator &accumulator, const QString &fallback)
{
    QStringList languages;
    for (const NoteEvent &note : notes) {
        const auto voice = accumulator.voices.constFind(note.id);
        languages.append(voice == accumulator.voices.cend() ? fallback : voice->language);
    }
    return languages;
}

QStringList SVPParser::voiceSettingKeys(const QJsonObject &voice)
{
    QStringList keys;
    for (const QString &key : voice.keys()) {
        if (!key.startsWith(u"vocalMode"))
            keys.append(key);
    }
    return keys;
}

bool SVPParser::mentionsVibrato(const QStringList &keys)
{
    return std::any_of(keys.cbegin(), keys.cend(),
                       [](const QString &key) { return key.contains(u"Vbr"); });
}

// Not the opposite of mentionsVibrato(): keys of both kinds pass both tests, and an empty list
// passes neither.
bool SVPParser::mentionsOtherThanVibrato(const QStringList &keys)
{
    return std::any_of(keys.cbegin(), keys.cend(),
                       [](const QString &key) { return !key.contains(u"Vbr"); });
}

} // namespace orvel
