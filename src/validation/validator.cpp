// The frame of the score check: which tracks are checked and which count as
// synthesised, the per-track working data shared by every rule, the fixed
// order of the rules, the softening of tracks that will not be sung, and the
// final order of the issues.
#include "model/validation_issue.h"

#include "base/app_language.h"
#include "base/localized_text.h"
#include "model/import_notice_kind.h"
#include "model/music_document.h"
#include "model/song_import_notices.h"
#include "validation/chord_overlap_rules.h"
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
    const QList<NoteEvent> empty = RulePredicates::notesWithoutLyrics(track.sortedNotes);
    if (track.sortedNotes.isEmpty() || empty.size() != track.sortedNotes.size())
        return false;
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

void buildSungData(const SongValidationContext &song, TrackValidationContext &track, const MusicTrack &source)
{
    track.sungNotes = ExportPreparation::monophonic(track.sortedNotes, song.ppq());
    track.sungIndex.reserve(track.sungNotes.size());
    for (qsizetype i = 0; i < track.sungNotes.size(); ++i)
        track.sungIndex.insert(track.sungNotes[i].id, i);
    track.sungPositions.reserve(track.sortedNotes.size());
    for (const NoteEvent &note : std::as_const(track.sortedNotes))
        track.sungPositions.append(track.sungIndex.value(note.id, -1));
    track.unsingableKinds = SungNoteChecks::unsingableNoteKinds(track.sungNotes);
    track.voiceRange = VoiceRange::range(source.characterName);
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

void checkTrack(SongValidationContext &song, qsizetype index)
{
    const MusicTrack &source = song.document.tracks[index];
    TrackValidationContext track;
    track.trackIndex = static_cast<int>(index);
    track.issueStart = song.issues.size();
    track.sortedNotes = source.notes.toList();
    ValidationHelpers::sortNotesByTick(track.sortedNotes);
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

} // namespace

QList<ValidationIssue> ValidationIssue::validate(const MusicDocument &document, qsizetype currentTrackIndex,
                                                 bool ignoresCurrentTrack)
{
    SongValidationContext song{document, document.barRuler(), document.tempoTimeline(), {}, {}, {}, {}, 0, {}};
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
    qsizetype noteCount = 0;
    for (const MusicTrack &track : document.tracks)
        noteCount += track.notes.size();
    ValidationHelpers::reserveIssues(song.issues, song.issues.size() + noteCount);
    song.splitNoticeNoteIDs = noticedNoteIDs(document, ImportNoticeKind::syllableSplitKeys());
    appendSongLevelIssues(song);
    for (qsizetype i = 0; i < document.tracks.size(); ++i) {
        if (!document.tracks[i].isMuted)
            checkTrack(song, i);
    }
    SongEventRules::checkTempos(song);
    SongEventRules::checkTimeSignatures(song);
    SongEventRules::reconcileNotices(song);
    ValidationHelpers::sortIssues(song.issues);
    // The room was sized for an issue per note; the editor keeps the list,
    // so a song with few issues gives back what it did not use.
    if (song.issues.size() * 4 < song.issues.capacity())
        song.issues.squeeze();
    return song.issues;
}

} // namespace orvel
