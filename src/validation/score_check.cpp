// The frame of the score check: which tracks are checked and which count as
// synthesised, the per-track working data shared by every rule, the fixed
// order of the rules, the softening of tracks that will not be sung, and the
// final order of the issues; and which tracks' issues a run can keep.
#include "validation/score_check.h"

#include "base/app_language.h"
#include "base/huge_pages.h"
#include "base/localized_text.h"
#include "model/import_notice_kind.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"
#include "validation/chord_overlap_rules.h"
#include "validation/document_applier.h"
#include "validation/empty_lyric_rule.h"
#include "validation/export_preparation.h"
#include "validation/import_notice_issues.h"
#include "validation/kana_placement_rules.h"
#include "validation/lyric_rules.h"
#include "validation/note_scans.h"
#include "validation/range_rules.h"
#include "validation/rule_predicates.h"
#include "validation/song_event_rules.h"
#include "validation/sung_note_checks.h"
#include "validation/timing_rules.h"
#include "validation/validation_context.h"
#include "validation/validation_helpers.h"
#include "validation/whole_song_failure.h"

#include <algorithm>
#include <bit>
#include <utility>
#include <vector>

namespace orvel {

namespace {

using Category = ValidationIssue::Category;
using Severity = ValidationIssue::Severity;

using localized_text::tr;

void appendSongLevelIssues(SongValidationContext &song)
{
    const MusicDocument &document = song.document;
    if (document.allNoteTracksMuted()) {
        ValidationIssue issue = makeIssue(
            Category::allTracksMuted, Severity::warning, 0, 0, std::nullopt,
            tr(QStringLiteral("全部のトラックが消音のため、音符を検査していません。合成もできません。歌わせるトラックの消音を外してください。")),
            std::nullopt, {});
        issue.wholeSong = true;
        song.issues.append(std::move(issue));
    }
    if (SungNoteChecks::hasNoSungNotes(document) && !isBlankNewProject(document)) {
        ValidationIssue issue = makeIssue(
            Category::noSungNotes, Severity::error, 0, 0, std::nullopt, tr(QStringLiteral("歌う音がありません")),
            tr(QStringLiteral("合成するトラックに音が1つもないため、合成しても何も歌いません。ピアノロールで歌詞のある音を入れてください。")),
            {});
        issue.wholeSong = true;
        song.issues.append(std::move(issue));
    }
}

// One error for a track none of whose notes has a lyric.
bool checkTrackWithoutLyrics(SongValidationContext &song, const TrackValidationContext &track)
{
    const bool anyLyric = std::any_of(track.lyricFacts.cbegin(), track.lyricFacts.cend(),
                                      [](const LyricFactsMemo::Facts *lyric) { return !lyric->trimmed.isEmpty(); });
    if (track.sortedNotes.isEmpty() || anyLyric)
        return false;
    const QList<NoteEvent> &empty = track.sortedNotes;
    const QString detail = NoteScans::containsLyricPlacementNotice(song.document.importNotices)
                               ? QStringLiteral("ファイルの歌詞を付けられなかった所があります（知らせの行を見てください）。歌詞を入力すると歌えます。")
                               : QStringLiteral("読み込んだファイルに歌詞が入っていないため、すべての音が空になっています。歌詞を書き出していないファイル（歌詞の入っていない MIDI など）で起こります。歌詞を入力すると歌えます。");
    song.issues.append(makeIssue(Category::emptyLyric, Severity::error, track.trackIndex,
                                 track.sortedNotes.first().tick, std::nullopt,
                                 localizedFormat(QStringLiteral("%dトラック：歌詞が1つも入っていません（%d音）"),
                                                 static_cast<long long>(track.trackIndex) + 1,
                                                 static_cast<long long>(empty.size())),
                                 tr(detail), {}));
    return true;
}

VoiceRange::Range rangeOf(const SongValidationContext &song, const QString &voice)
{
    if (!song.voiceRanges)
        return VoiceRange::range(voice);
    return song.voiceRanges->value(voice, VoiceRange::Range{VoiceRange::defaultLow, VoiceRange::defaultHigh, voice});
}

void buildSungData(const SongValidationContext &song, TrackValidationContext &track, const MusicTrack &source)
{
    track.sungNotes = ExportPreparation::monophonic(track.sortedNotes, song.ppq());
    track.sungIndex.reserve(track.sungNotes.size());
    for (qsizetype i = 0; i < track.sungNotes.size(); ++i)
        track.sungIndex.insert(track.sungNotes[i].id, i);
    track.sungPositions.reserve(track.sortedNotes.size());
    for (const NoteEvent &note : std::as_const(track.sortedNotes))
        track.sungPositions.append(track.sungIndex.value(note.id, -1));
    track.unsingableKinds = SungNoteChecks::unsingableNoteKinds(track.sungNotes, song.lyrics);
    track.voiceRange = rangeOf(song, source.characterName);
}

void runNoteLoop(SongValidationContext &song, TrackValidationContext &track)
{
    for (qsizetype i = 0; i < track.sortedNotes.size(); ++i) {
        const NoteEvent &note = track.sortedNotes[i];
        const bool sung = track.isSung(i);
        EmptyLyricRule::check(song, track, i);
        LyricRules::checkNote(song, track, i);
        if (sung) {
            if (note.pitch < track.voiceRange.low || note.pitch > track.voiceRange.high)
                track.outOfRangeNotes.append(note);
            TimingRules::checkShortRestBefore(song, track, i);
            TimingRules::checkOddLength(song, track, i);
        }
        ChordOverlapRules::checkChord(song, track, i);
        if (sung) {
            KanaPlacementRules::checkStandalone(song, track, i);
            TimingRules::checkVeryShortNote(song, track, i);
        }
        KanaPlacementRules::checkUnreadableKana(song, track, i);
        KanaPlacementRules::checkSmallKana(song, track, i);
        TimingRules::checkVelocity(song, track, i);
        TimingRules::checkSlurRepeat(song, track, i);
    }
}

// Errors of a track that will not be sung become warnings that say so.
void softenTrack(SongValidationContext &song, const TrackValidationContext &track)
{
    if (!song.sungTracks || song.sungTracks->contains(track.trackIndex))
        return;
    const QString lead =
        tr(song.voicedTracks.isEmpty()
               ? QStringLiteral("このトラックは今は合成しません（合成するのは今選んでいるトラックです）。合成に使う時は、次のとおり直してください。")
               : QStringLiteral("このトラックは合成しません（合成するのは声の付いたトラックです）。合成に使う時は、次のとおり直してください。"));
    for (qsizetype i = track.issueStart; i < song.issues.size(); ++i) {
        ValidationIssue &issue = song.issues[i];
        if (issue.severity != Severity::error)
            continue;
        issue.id = ValidationIssue::freshID();
        issue.severity = Severity::warning;
        issue.detail = issue.detail ? song.texts.text(IssueTextMemo::Slot::softenedDetail, *issue.detail,
                                                      [&] {
                                                          return lead + QLatin1Char('\n')
                                                                 + conditionalFailureText(*issue.detail);
                                                      })
                                    : lead;
    }
}

// Appends the issues of one unmuted track, in the order the rules make them.
void checkTrack(SongValidationContext &song, qsizetype index)
{
    const MusicTrack &source = song.document.tracks[index];
    TrackValidationContext track;
    track.trackIndex = static_cast<int>(index);
    track.issueStart = song.issues.size();
    track.sortedNotes = source.notes.toList();
    ValidationHelpers::sortNotesByTick(track.sortedNotes);
    track.lyricFacts.reserve(track.sortedNotes.size());
    for (const NoteEvent &note : std::as_const(track.sortedNotes))
        track.lyricFacts.append(&song.lyrics.of(note.lyric));
    track.trackHasNoLyrics = checkTrackWithoutLyrics(song, track);
    LyricRules::checkPhonemeLyrics(song, track);
    buildSungData(song, track, source);
    runNoteLoop(song, track);
    TimingRules::checkVeryShortRuns(song, track);
    RangeRules::checkTooLow(song, track);
    RangeRules::checkOutOfRange(song, track);
    ChordOverlapRules::checkOverlaps(song, track);
    if (!song.sungTracks || song.sungTracks->contains(index))
        RangeRules::checkBarLimit(song, track);
    RangeRules::checkLongPhrases(song, track);
    softenTrack(song, track);
}

// The issues of one unmuted track in a list of their own, in their final
// order among themselves (see inOrder), to be merged with the others' and
// kept until the track changes.
QList<ValidationIssue> trackIssues(SongValidationContext &song, qsizetype index)
{
    QList<ValidationIssue> others = std::exchange(song.issues, {});
    HugePages::reserve(song.issues, song.document.tracks[index].notes.size());
    checkTrack(song, index);
    ValidationHelpers::sortIssues(song.issues);
    if (song.issues.size() * 4 < song.issues.capacity())
        song.issues.squeeze();
    return std::exchange(song.issues, std::move(others));
}

// The tracks whose own check found notes beyond the bar limit.
QSet<int> tracksWithOwnLimitIssue(const QList<QList<ValidationIssue>> &tracks)
{
    QSet<int> found;
    for (const QList<ValidationIssue> &issues : tracks) {
        for (const ValidationIssue &issue : RulePredicates::exportLimitIssues(issues, std::nullopt))
            found.insert(issue.trackIndex);
    }
    return found;
}

// The issues in their final order: errors, then warnings, then infos, each
// by tick, and otherwise in the order they were made (the song's own, the
// tracks' in track order, then the tempos' and signatures'). Each part is
// put in order on its own (the tracks' are already) and the parts are
// merged, the kept tracks' issues copied.
QList<ValidationIssue> inOrder(QList<ValidationIssue> head, QList<QList<ValidationIssue>> tracks,
                               QList<ValidationIssue> tail)
{
    ValidationHelpers::sortIssues(head);
    ValidationHelpers::sortIssues(tail);
    QList<QList<ValidationIssue>> parts;
    parts.reserve(tracks.size() + 2);
    parts.append(std::move(head));
    for (QList<ValidationIssue> &issues : tracks) {
        if (!issues.isEmpty())
            parts.append(std::move(issues));
    }
    parts.append(std::move(tail));
    qsizetype total = 0;
    for (const QList<ValidationIssue> &part : std::as_const(parts))
        total += part.size();
    const auto before = [](const ValidationIssue &a, const ValidationIssue &b) {
        return std::pair(static_cast<int>(a.severity), a.tick) < std::pair(static_cast<int>(b.severity), b.tick);
    };
    QList<ValidationIssue> merged;
    HugePages::reserve(merged, total);
    std::vector<qsizetype> next(static_cast<size_t>(parts.size()), 0);
    for (qsizetype n = 0; n < total; ++n) {
        // On a tie the earlier part goes first, as the stable order has it.
        qsizetype best = -1;
        for (qsizetype p = 0; p < parts.size(); ++p) {
            const size_t at = static_cast<size_t>(p);
            if (next[at] >= parts.at(p).size())
                continue;
            if (best < 0 || before(parts.at(p).at(next[at]), parts.at(best).at(next[static_cast<size_t>(best)])))
                best = p;
        }
        const size_t at = static_cast<size_t>(best);
        merged.append(parts.at(best).at(next[at]));
        ++next[at];
    }
    return merged;
}

// A fix that would give the song more tracks than it may have is not
// offered (the applier would refuse it), and the issue says why. The issue
// then reads differently, so it takes an id of its own, derived from the
// first one so that it stays the same from check to check.
void withholdFixesPastTrackLimit(const MusicDocument &document, QList<ValidationIssue> &issues)
{
    // Only chords and import notices offer fixes that add a track. The
    // others' fixes are never looked at: at 200,000 notes their lists no
    // longer sit in the cache, and walking them again slows the check.
    const auto mayAddTracks = [](const ValidationIssue &issue) {
        return issue.category == ValidationIssue::Category::chordAtSameTick || issue.noticeID.has_value();
    };
    QString reason;
    for (qsizetype i = 0; i < issues.size(); ++i) {
        if (!mayAddTracks(std::as_const(issues)[i]))
            continue;
        const QList<ValidationIssue::Suggestion> &fixes = std::as_const(issues)[i].suggestions;
        const auto refused = [&](const ValidationIssue::Suggestion &fix) {
            return DocumentApplier::exceedsTrackLimit(document, fix.action);
        };
        if (std::none_of(fixes.cbegin(), fixes.cend(), refused))
            continue;
        ValidationIssue &issue = issues[i];
        issue.suggestions.removeIf(refused);
        issue.id = QUuid::createUuidV5(issue.id, QByteArrayLiteral("track limit"));
        if (reason.isEmpty())
            reason = localizedFormat(
                QStringLiteral("曲のトラックは %d 本までのため、音を新しいトラックへ移す直し方は出していません（トラックを減らすと出ます）。"),
                static_cast<long long>(MusicDocument::kMaxTracks));
        issue.detail = issue.detail ? *issue.detail + QLatin1Char('\n') + reason : reason;
    }
}

bool isSung(const SongValidationContext &song, qsizetype index)
{
    return !song.sungTracks || song.sungTracks->contains(index);
}

bool hasVoicedTrack(const MusicDocument &song)
{
    return std::any_of(song.tracks.cbegin(), song.tracks.cend(), [](const MusicTrack &track) {
        return !track.isMuted && !track.characterName.isEmpty() && !track.notes.isEmpty();
    });
}

// Tempos compared bit for bit: a check reads a value that is not a number,
// or a negative zero, as it is written.
bool sameTempos(const QList<TempoEvent> &a, const QList<TempoEvent> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const TempoEvent &x, const TempoEvent &y) {
        return x.tick == y.tick && std::bit_cast<uint64_t>(x.bpm) == std::bit_cast<uint64_t>(y.bpm);
    });
}

// The fields of a note the rules read.
bool notesReadSame(const NoteEvent &a, const NoteEvent &b)
{
    return a.id == b.id && a.tick == b.tick && a.duration == b.duration && a.pitch == b.pitch
           && (a.velocity >= 1) == (b.velocity >= 1) && a.slurToNext == b.slurToNext
           && a.hasBreathAfter == b.hasBreathAfter && a.lyric == b.lyric && a.sourcePhonemes == b.sourcePhonemes;
}

bool tracksReadSame(const MusicTrack &a, const MusicTrack &b)
{
    // A muted track's name counts: a fix that moves notes to a track of
    // their own puts them on a muted track of its name, and only that keeps
    // the fix offered at the track limit.
    if (a.isMuted != b.isMuted || a.characterName != b.characterName || a.notes.size() != b.notes.size()
        || (a.isMuted && a.name != b.name))
        return false;
    // Shared chunks of notes are equal at a glance; only a changed chunk is
    // walked, and only then is the whole track compared field by field.
    if (a.notes == b.notes)
        return true;
    return std::equal(a.notes.cbegin(), a.notes.cend(), b.notes.cbegin(), notesReadSame);
}

} // namespace

ScoreCheck::VoiceRanges ScoreCheck::voiceRangesOf(const MusicDocument &song)
{
    VoiceRanges ranges;
    for (const MusicTrack &track : song.tracks) {
        if (!ranges.contains(track.characterName))
            ranges.insert(track.characterName, VoiceRange::range(track.characterName));
    }
    return ranges;
}

bool ScoreCheck::SongInputs::readsSameAs(const SongInputs &other) const
{
    return ppq == other.ppq && anyVoicedTrack == other.anyVoicedTrack && someTracksSung == other.someTracksSung
           && language == other.language && sameTempos(tempoMap, other.tempoMap)
           && timeSignatures == other.timeSignatures && importNotices == other.importNotices;
}

bool ScoreCheck::readsSame(const MusicDocument &a, qsizetype currentA, const MusicDocument &b, qsizetype currentB)
{
    if (a.ppq != b.ppq || a.madeAsNewProject != b.madeAsNewProject || a.tracks.size() != b.tracks.size()
        || !sameTempos(a.tempoMap, b.tempoMap) || a.timeSignatures != b.timeSignatures
        || a.importNotices != b.importNotices)
        return false;
    for (qsizetype i = 0; i < a.tracks.size(); ++i) {
        if (!tracksReadSame(a.tracks[i], b.tracks[i]))
            return false;
    }
    if (!readsCurrentTrack(a))
        return true;
    return currentA == currentB && std::equal(a.tracks.cbegin(), a.tracks.cend(), b.tracks.cbegin(),
                                              [](const MusicTrack &x, const MusicTrack &y) { return x.isSolo == y.isSolo; });
}

bool ScoreCheck::readsCurrentTrack(const MusicDocument &song)
{
    return !hasVoicedTrack(song);
}

QList<ValidationIssue> ScoreCheck::run(const MusicDocument &document, qsizetype currentTrackIndex,
                                       bool ignoresCurrentTrack, const VoiceRanges *ranges)
{
    SongValidationContext song{document, document.barRuler(), document.tempoTimeline(), {}, {}, {}, {}, 0, {}, ranges, {}};
    for (qsizetype i = 0; i < document.tracks.size(); ++i) {
        const MusicTrack &track = document.tracks[i];
        if (!track.isMuted && !track.characterName.isEmpty() && !track.notes.isEmpty())
            song.voicedTracks.append(i);
    }
    if (!song.voicedTracks.isEmpty()) {
        song.sungTracks = QSet<qsizetype>(song.voicedTracks.cbegin(), song.voicedTracks.cend());
    } else if (!ignoresCurrentTrack) {
        if (const auto singing = document.singingTrackIndex(currentTrackIndex))
            song.sungTracks = QSet<qsizetype>{*singing};
    }
    song.issues = ImportNoticeIssues::importNoticeIssues(document);
    song.noticeIssueCount = song.issues.size();
    if (!m_keepsTracks) {
        qsizetype noteCount = 0;
        for (const MusicTrack &track : document.tracks)
            noteCount += track.notes.size();
        HugePages::reserve(song.issues, song.issues.size() + noteCount);
    }
    song.splitNoticeNoteIDs = noticedNoteIDs(document, ImportNoticeKind::syllableSplitKeys());
    appendSongLevelIssues(song);

    const SongInputs inputs{document.ppq,
                            document.tempoMap,
                            document.timeSignatures,
                            document.importNotices,
                            !song.voicedTracks.isEmpty(),
                            song.sungTracks.has_value(),
                            static_cast<int>(AppLanguage::shared().resolved())};
    if (!m_song || !m_song->readsSameAs(inputs)) {
        m_song = inputs;
        m_tracks.clear();
    }
    m_tracks.resize(document.tracks.size());
    m_checkedLastRun = 0;
    // A check that keeps its tracks has each unmuted track's issues in a list
    // of their own, kept from the last run when the track reads the same,
    // else checked now; a one-off check writes them all into the one list.
    QList<QList<ValidationIssue>> tracks(document.tracks.size());
    for (qsizetype i = 0; i < document.tracks.size(); ++i) {
        const MusicTrack &track = document.tracks[i];
        std::optional<TrackEntry> &entry = m_tracks[i];
        if (track.isMuted) {
            entry.reset();
            continue;
        }
        if (!m_keepsTracks) {
            checkTrack(song, i);
            ++m_checkedLastRun;
            continue;
        }
        const bool sung = isSung(song, i);
        const VoiceRange::Range range = rangeOf(song, track.characterName);
        const bool kept = entry && entry->sung == sung && entry->range == range
                          && entry->characterName == track.characterName && entry->notes == track.notes;
        if (!kept) {
            entry = TrackEntry{track.notes, track.characterName, sung, range, trackIssues(song, i)};
            ++m_checkedLastRun;
        }
        tracks[i] = entry->issues;
    }
    if (!m_keepsTracks) {
        // Every issue is in the one list already, in the order made, and is
        // put in its place there.
        SongEventRules::checkTempos(song);
        SongEventRules::checkTimeSignatures(song);
        SongEventRules::reconcileNotices(song, [&song] { return tracksWithOwnLimitIssue({song.issues}); });
        ValidationHelpers::sortIssues(song.issues);
        // The room was sized for an issue per note; the editor keeps the
        // list, so a song with few issues gives back what it did not use.
        if (song.issues.size() * 4 < song.issues.capacity())
            song.issues.squeeze();
        withholdFixesPastTrackLimit(document, song.issues);
        return song.issues;
    }
    QList<ValidationIssue> head = std::exchange(song.issues, {});
    SongEventRules::checkTempos(song);
    SongEventRules::checkTimeSignatures(song);
    QList<ValidationIssue> tail = std::exchange(song.issues, std::move(head));
    SongEventRules::reconcileNotices(song, [&tracks] { return tracksWithOwnLimitIssue(tracks); });
    QList<ValidationIssue> issues = inOrder(std::move(song.issues), std::move(tracks), std::move(tail));
    withholdFixesPastTrackLimit(document, issues);
    return issues;
}

} // namespace orvel
