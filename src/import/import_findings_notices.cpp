// How an importer's findings become places of the song's import notices: the
// kind, the note a place points at, its tick, text and count, and the fixes
// it offers.
#include "import/import_findings.h"

#include "base/app_language.h"
#include "import/shared_import_notice_kinds.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"

#include <QSet>
#include <algorithm>

namespace orvel {

namespace {

using Kinds = SharedImportNoticeKinds;
using Fixes = QList<QList<SuggestionAction>>;

// The most places one capped list may write; addCapped folds the remaining entries into the last
// of them.
constexpr qsizetype kLongListPlaces = 100;

// Whether pressing the fix would really do something to the imported notes:
// every action that names notes names at least one, and all of them are
// among the track's final notes. A fix that would silently do nothing is not
// offered; the place keeps its text and position.
bool actionActsOnPresentNotes(const SuggestionAction &action, const QSet<QUuid> &present)
{
    // A sequence passes only when every step in it passes, nested sequences included, so one
    // vanished note rules out the whole of it.
    if (const auto *sequence = action.as<SuggestionAction::Sequence>()) {
        return std::all_of(sequence->actions.begin(), sequence->actions.end(),
                           [&](const SuggestionAction &a) {
                               return actionActsOnPresentNotes(a, present);
                           });
    }
    switch (action.kind()) {
    case SuggestionAction::Kind::removeNotes:
    case SuggestionAction::Kind::transposeNotes:
    case SuggestionAction::Kind::setLyrics:
    case SuggestionAction::Kind::setTiming:
    case SuggestionAction::Kind::setBreath:
    case SuggestionAction::Kind::moveNotesToNewTrack: {
        // The empty set needs its own test because all_of is true for it. This is what turns down
        // a removal built from an empty id list.
        const QSet<QUuid> named = action.referencedNoteIDs();
        return !named.isEmpty() && std::all_of(named.begin(), named.end(), [&](const QUuid &id) {
            return present.contains(id);
        });
    }
    // Other kinds, addNotes and keepAsIs among them, are not compared with the notes.
    default:
        return true;
    }
}

// All or nothing: one action that fails drops every alternative, not just its own. For a removal
// paired with an empty "keep" list, a vanished note leaves no choices at all, rather than a lone
// "keep". An empty inner list has nothing to fail and passes.
Fixes offeredFixes(const Fixes &fixes, const QSet<QUuid> &present)
{
    for (const auto &list : fixes) {
        for (const SuggestionAction &action : list) {
            if (!actionActsOnPresentNotes(action, present))
                return {};
        }
    }
    return fixes;
}

// Ties the document, the track index and the ids of the final notes together for the functions
// below. The id set is copied once in the constructor, so later changes to the notes are not seen.
// The document is held by reference and must outlive the writer.
class PlaceWriter {
public:
    PlaceWriter(MusicDocument &document, qsizetype trackIndex, const QList<NoteEvent> &notes)
        : m_document(document), m_trackIndex(trackIndex)
    {
        for (const NoteEvent &note : notes)
            m_present.insert(note.id);
    }

    std::optional<QUuid> ifPresent(const std::optional<QUuid> &id) const
    {
        return id && m_present.contains(*id) ? id : std::nullopt;
    }

    // Only the fixes are checked here. The note id is passed on as given, so callers run it
    // through ifPresent first.
    void add(const ImportNoticeKind &kind, std::optional<QUuid> noteID, int64_t tick,
             const QString &text, const Fixes &fixes = {}, int64_t count = 1)
    {
        addImportNotice(m_document, kind, m_trackIndex, noteID, tick, text, count,
                        offeredFixes(fixes, m_present));
    }

    qsizetype trackIndex() const { return m_trackIndex; }
    bool isPresent(const QUuid &id) const { return m_present.contains(id); }

private:
    MusicDocument &m_document;
    qsizetype m_trackIndex;
    QSet<QUuid> m_present;
};

// Two alternatives: remove the notes, or an empty action list that changes nothing.
Fixes removeOrKeep(const QList<QUuid> &ids)
{
    return {{SuggestionAction::removeNotes(ids)}, {}};
}

QString localizedNames(const QStringList &names)
{
    QStringList shown;
    for (const QString &name : names)
        shown.append(AppLanguage::shared().localized(name));
    return shown.join(QStringLiteral("・"));
}

// The first 99 entries stand for one finding each; the 100th for the rest,
// so the notice counts every finding while listing at most 100 places.
template <typename Entry, typename AddPlace>
void addCapped(const QList<Entry> &entries, AddPlace addPlace)
{
    // With 250 entries, the first 99 places count 1 each and the hundredth counts 250 - 99 = 151,
    // which adds up to 250. With exactly 100 entries the last place counts 100 - 99 = 1.
    const qsizetype shown = std::min(entries.size(), kLongListPlaces);
    for (qsizetype i = 0; i < shown; ++i) {
        const bool last = i == kLongListPlaces - 1;
        addPlace(entries[i], last ? int64_t(entries.size() - (kLongListPlaces - 1)) : 1);
    }
}

void addParameterPlaces(const ImportFindings &f, PlaceWriter &w)
{
    // Sorted as a copy, because noteParamIndex refers to positions in the original list. The
    // stable sort keeps entries on one tick in the order they were recorded.
    QList<ImportFindings::NoteParams> byTick = f.noteParams;
    std::stable_sort(byTick.begin(), byTick.end(),
                     [](const auto &a, const auto &b) { return a.tick < b.tick; });
    for (const auto &e : byTick)
        w.add(ImportNoticeKind::synthParameters(), w.ifPresent(e.id), e.tick,
              localizedNames(e.names));
    // Curves belong to the track rather than to a note, so they carry no id and follow the note
    // parameters in recorded order.
    for (const auto &e : f.curves)
        w.add(ImportNoticeKind::synthParameters(), std::nullopt, e.tick,
              AppLanguage::shared().localized(e.name));
}

void addSoundPlaces(const ImportFindings &f, PlaceWriter &w)
{
    // The fix names the recorded id directly, not the result of ifPresent; if that note is gone,
    // the link and the fix both disappear and the text stays.
    for (const auto &e : f.pitchWhole)
        w.add(ImportNoticeKind::pitchOffsetWhole(), w.ifPresent(e.id), e.tick, e.text,
              {{SuggestionAction::transposeNotes({e.id}, e.semis)}, {}});
    for (const auto &e : f.silent)
        w.add(ImportNoticeKind::silentInSource(), w.ifPresent(e.id), e.tick, e.text,
              {{SuggestionAction::removeNotes({e.id})}, {SuggestionAction::keepAsIs()}});
    for (const auto &e : f.phoneme) {
        // Only a spelling in kana can be offered as a new lyric. Without one, the place has a
        // different kind and keeping the note as it is becomes the single choice.
        if (e.kana)
            w.add(ImportNoticeKind::phonemeOverride(), w.ifPresent(e.id), e.tick, e.text,
                  {{SuggestionAction::setLyrics({NoteLyricEdit{e.id, *e.kana}})}, {}});
        else
            w.add(Kinds::phonemeOverrideNoKana(), w.ifPresent(e.id), e.tick, e.text,
                  {{SuggestionAction::keepAsIs()}});
    }
    for (const auto &e : f.rap)
        w.add(ImportNoticeKind::rapNotes(), w.ifPresent(e.id), e.tick, e.text);
    for (const auto &e : f.falsetto)
        w.add(ImportNoticeKind::falsetto(), w.ifPresent(e.id), e.tick, e.text);
    for (const auto &e : f.breath)
        w.add(ImportNoticeKind::breathConverted(), w.ifPresent(e.id), e.tick, e.text);
}

void addLyricPlaces(const ImportFindings &f, PlaceWriter &w)
{
    for (const auto &e : f.suffix)
        w.add(Kinds::utauSuffixRemoved(), w.ifPresent(e.id), e.tick, e.text);
    for (const auto &e : f.hyphen)
        w.add(Kinds::openUtauHyphen(), w.ifPresent(e.id), e.tick, QStringLiteral("-"),
              removeOrKeep({e.id}));
    for (const auto &e : f.glottal) {
        // A note that became a rest gets no fix. A kept one without an id yields an empty removal,
        // which offeredFixes turns down.
        const Fixes fixes = e.kept ? removeOrKeep(e.id ? QList<QUuid>{*e.id} : QList<QUuid>{})
                                   : Fixes{};
        w.add(Kinds::glottalOnlyLyric(), w.ifPresent(e.id), e.tick, QStringLiteral("'"), fixes);
    }
    for (const auto &e : f.hint)
        w.add(Kinds::phoneticHintRemoved(), w.ifPresent(e.id), e.tick, e.text);
    for (const auto &e : f.hintNoKana)
        w.add(Kinds::phoneticHintWithoutKana(), w.ifPresent(e.id), e.tick, e.text,
              removeOrKeep({e.id}));
    // The stored prev is the note before it was lengthened, so its own tick and duration are what
    // the fix restores. The new note takes its pitch from prev as well.
    for (const auto &e : f.vowelLink) {
        // Gives the previous note its own length back and sings the link as a
        // vowel note of its own, as one fix.
        const SuggestionAction undoLink = SuggestionAction::sequence({
            SuggestionAction::setTiming({NoteTimingEdit{e.prev.id, e.prev.tick, e.prev.duration}}),
            SuggestionAction::addNotes(w.trackIndex(),
                                       {NoteSpec{e.tick, e.duration, e.prev.pitch, e.kana}}),
        });
        // The place sits at the link's tick but points at the previous note. The setTiming step
        // names that note, so the fix is offered only while it is among the final notes.
        w.add(Kinds::cvvcVowelLink(), w.ifPresent(e.prev.id), e.tick, e.text, {{undoLink}, {}});
    }
    for (const auto &e : f.foreignNotes)
        w.add(Kinds::foreignLanguageNotes(), w.ifPresent(e.id), e.tick, e.text);
}

void addUtauPlaces(const ImportFindings &f, PlaceWriter &w)
{
    for (const auto &e : f.dropped)
        w.add(Kinds::utauNoteDropped(), std::nullopt, e.tick, e.text);
    for (const auto &e : f.pitchFix)
        w.add(Kinds::utauPitchReplaced(), w.ifPresent(e.id), e.tick, e.text);
    for (const auto &e : f.tooLong)
        w.add(Kinds::utauLengthTooLong(), w.ifPresent(e.id), e.tick, e.text);
    // These two lists are the ones that are capped; the others in this function write one place
    // per entry.
    addCapped(f.beyondExport, [&](const auto &e, int64_t count) {
        w.add(Kinds::utauBeyondExportLimit(), w.ifPresent(e.id), e.tick, e.text, {}, count);
    });
    addCapped(f.beyondTick, [&](const auto &e, int64_t count) {
        w.add(Kinds::utauBeyondTickLimit(), std::nullopt, e.tick, e.text, {}, count);
    });
    for (const auto &e : f.vcShort)
        w.add(Kinds::utauVCLinkedShort(), std::nullopt, e.tick, e.text,
              {{SuggestionAction::keepAsIs()}});
    for (const auto &e : f.utauBreath)
        w.add(Kinds::utauBreathNote(), std::nullopt, e.tick, e.text);
    for (const auto &e : f.broken)
        w.add(Kinds::utauBrokenChars(), w.ifPresent(e.id), e.tick, e.text);
}

void addForeignVoicePlace(const ImportFindings &f, PlaceWriter &w, const QList<NoteEvent> &notes)
{
    if (!f.foreignVoice)
        return;
    const auto &voice = *f.foreignVoice;
    // Edits of notes the note pass folded away would do nothing; the others
    // still help.
    QList<NoteLyricEdit> edits;
    // The edits are filtered first because offeredFixes rejects a whole fix for one absent note.
    // With five edits and one note gone, the other four can still be offered.
    for (const NoteLyricEdit &edit : voice.edits) {
        if (w.isPresent(edit.id))
            edits.append(edit);
    }
    // With no edits left there is no fix at all, instead of a setLyrics that changes nothing.
    const Fixes fixes = edits.isEmpty() ? Fixes{} : Fixes{{SuggestionAction::setLyrics(edits)}};
    // The count is the one recorded for the voice and does not shrink with the filtered edits. The
    // place takes the tick of the first note in the list, or 0 for an empty track.
    w.add(Kinds::foreignVoiceTrack(), std::nullopt, notes.isEmpty() ? 0 : notes.first().tick,
          voice.text, fixes, voice.count);
}

} // namespace

// The findings are only read here; the order of these calls is the order in which the notices are
// added. The notes must be final, since the writer judges every link and fix against them.
void ImportFindings::appendNotices(MusicDocument &document, qsizetype trackIndex,
                                   const QList<NoteEvent> &notes) const
{
    PlaceWriter writer(document, trackIndex, notes);
    addParameterPlaces(*this, writer);
    addSoundPlaces(*this, writer);
    addLyricPlaces(*this, writer);
    addUtauPlaces(*this, writer);
    addForeignVoicePlace(*this, writer, notes);
}

} // namespace orvel
