/*
 * Turns import notices into validation issues that describe the song as it is now.
 * importNoticeIssues() builds the note index and bar ruler once, and noticeIssue() uses them for
 * each notice: it drops places that no longer apply, updates and sorts the rest, then draws the
 * count, detail text, buttons and jump targets from what remains. The order matters, since the
 * later steps read the first and last remaining place. A notice that had places and lost them all
 * produces no issue.
 */
#include "validation/import_notice_issues.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "base/unicode_text.h"
#include "lyrics/lyric_text.h"
#include "model/import_notice.h"
#include "model/imported_lyric.h"
#include "model/music_document.h"
#include "model/song_note_index.h"

#include <algorithm>

namespace orvel {

namespace {

using Place = ImportNotice::Place;
using Action = SuggestionAction;

// Tick 0 with neither note nor text is read as "no position given"; a place really at the start of
// the song counts through its note or text.
bool isPositioned(const Place &place) { return place.noteID || place.tick != 0 || place.text; }

bool offersRealFix(const QList<Place> &places)
{
    for (const Place &place : places) {
        for (const QList<Action> &list : place.fixes) {
            // A list holding nothing but keepAsIs changes nothing in the song, so it is not a fix
            // whose withholding needs explaining.
            if (!list.isEmpty() && !(list.size() == 1 && list.first() == Action::keepAsIs()))
                return true;
        }
    }
    return false;
}

// The place as it reads against the edited song.
Place adjustedPlace(const ImportNotice &notice, Place place, bool fixesOffered, const SongNoteIndex &index)
{
    if (!fixesOffered) {
        // The lists are emptied, not removed, because their positions match the kind's buttons in
        // buttonSuggestions().
        for (QList<Action> &list : place.fixes)
            list.clear();
    }
    if (!place.noteID)
        return place;
    const auto note = index.notes.constFind(*place.noteID);
    if (note == index.notes.cend())
        return place;
    place.tick = note->tick;
    const auto seal = notice.sealed.constFind(*place.noteID);
    if (place.text && seal != notice.sealed.cend()) {
        // Kana type is ignored, so changing カ to か is no change of lyric. The sealed lyric is
        // compared unconverted and must therefore already be in hiragana. Text that quoted
        // something other than that lyric stays as imported.
        const bool showsSealedLyric = katakanaToHiragana(*place.text) == seal->lyric;
        const bool lyricChanged = katakanaToHiragana(note->lyric) != seal->lyric;
        if (showsSealedLyric && lyricChanged) {
            const QString current = UnicodeText::trimmedOfWhitespace(note->lyric);
            // With the lyric now blank there is nothing to quote, and the place is listed by
            // position alone.
            if (current.isEmpty())
                place.text.reset();
            else
                place.text = LyricText::revealingInvisibleCharacters(current);
        }
    }
    return place;
}

QList<ValidationIssue::Suggestion> buttonSuggestions(const ImportNoticeKind &kind, const QList<Place> &places)
{
    const AppLanguage &language = AppLanguage::shared();
    QList<ValidationIssue::Suggestion> suggestions;
    // Button j gathers fix list j of every place, so one press covers them all: three places with
    // one action each give a sequence of three, a single action is used directly.
    for (qsizetype j = 0; j < kind.buttons.size(); ++j) {
        QList<Action> gathered;
        for (const Place &place : places) {
            if (j < place.fixes.size())
                gathered += place.fixes[j];
        }
        const QString title = language.localized(kind.buttons[j]);
        if (gathered.size() == 1)
            suggestions.append({title, gathered.first()});
        else if (gathered.size() > 1)
            suggestions.append({title, Action::sequence(gathered)});
        else if (kind.buttons[j].contains(QStringLiteral("このまま")))
            suggestions.append({title, Action::keepAsIs()});
    }
    return suggestions;
}

std::optional<ValidationIssue> noticeIssue(const ImportNotice &notice, const SongNoteIndex &index,
                                           const BarRuler &ruler)
{
    const AppLanguage &language = AppLanguage::shared();
    const ImportNotice::PlaceStates states = notice.currentPlaces(index);
    QList<Place> kept;
    // The count starts from the notice's own total, which need not equal the sum of its places. A
    // total of 5 with one dropped place of count 1 shows 4, and the result never falls below 1.
    int64_t count = notice.count;
    for (qsizetype i = 0; i < notice.places.size(); ++i) {
        // A place without an entry in the states is treated as still applying, with its fixes
        // offered.
        if (states.applies.value(i, true))
            kept.append(adjustedPlace(notice, notice.places[i], states.fixesOffered.value(i, true), index));
        else
            count -= notice.places[i].count;
    }
    // A notice that never had places speaks in general terms and is kept.
    if (!notice.places.isEmpty() && kept.isEmpty())
        return std::nullopt;
    count = std::max<int64_t>(count, 1);
    // Sorting has to follow the adjustment, which may have moved a place to its note's current
    // tick.
    std::stable_sort(kept.begin(), kept.end(), [](const Place &a, const Place &b) { return a.tick < b.tick; });
    // The notice follows its track when tracks were inserted or removed. A
    // notice whose track was deleted speaks of the whole song: its import-
    // time index would name another track now, or none, and its notes went
    // with the track.
    const std::optional<qsizetype> track =
        notice.trackIndex ? notice.currentTrackIndex(index) : std::optional<qsizetype>();
    const bool trackGone = notice.trackIndex && !track;
    if (trackGone)
        kept.clear();
    // This compares the imported fixes with those left, so it must come after the places are
    // cleared for a deleted track. One place that still offers a real fix is enough to suppress
    // the explanation.
    const bool withheld = offersRealFix(notice.places) && !offersRealFix(kept);

    ValidationIssue issue;
    issue.id = ValidationIssue::freshID();
    issue.severity = notice.kind.severity;
    issue.category = notice.kind.category;
    issue.message = notice.kind.message.contains(QStringLiteral("%d"))
                        ? localizedFormat(notice.kind.message, static_cast<long long>(count))
                        : language.localized(notice.kind.message);
    QStringList lines;
    if (notice.kind.detail && !notice.kind.detail->isEmpty())
        lines.append(language.localized(*notice.kind.detail));
    if (withheld)
        lines.append(language.localized(QStringLiteral(
            "整えるなどで音が変わったため、この知らせの直す釦は出していません（元に戻すと出ます）。")));
    const bool positioned = std::any_of(kept.cbegin(), kept.cend(), isPositioned);
    if (positioned) {
        QList<ImportNoticeIssues::PlaceEntry> entries;
        for (const Place &place : std::as_const(kept))
            entries.append({place.tick, place.text});
        lines.append(ImportNoticeIssues::placesListText(entries, ruler, 100, false));
    }
    // A null QString equals an empty one, so this removes blank lines before they are joined.
    lines.removeAll(QString());
    if (!lines.isEmpty())
        issue.detail = lines.join(QLatin1Char('\n'));
    issue.suggestions = buttonSuggestions(notice.kind, kept);
    // Index 0 also stands in when there is no track; wholeSong tells the two cases apart.
    issue.trackIndex = static_cast<int>(track.value_or(0));
    issue.wholeSong = !track.has_value();
    issue.tick = kept.isEmpty() ? 0 : kept.first().tick;
    // The end is exclusive, one tick past the last place: places at 480 and 1920 give 480 to 1921.
    // A single place sets no end.
    if (kept.size() >= 2)
        issue.endTick = saturatingAdd(kept.last().tick, 1);
    issue.noticeID = notice.id;
    if (!kept.isEmpty())
        issue.jumpNoteID = kept.first().noteID;
    if (positioned) {
        // Jump targets cover every remaining place, in the order of the detail text, even past the
        // 100 it lists.
        for (const Place &place : std::as_const(kept))
            issue.jumpPlaces.append({place.tick, place.noteID});
    }
    return issue;
}

} // namespace

QList<ValidationIssue> ImportNoticeIssues::importNoticeIssues(const MusicDocument &document)
{
    if (document.importNotices.isEmpty())
        return {};
    const SongNoteIndex index = SongNoteIndex::of(document);
    const BarRuler ruler(document.ppq, document.timeSignatures);
    QList<ValidationIssue> issues;
    for (const ImportNotice &notice : document.importNotices) {
        if (auto issue = noticeIssue(notice, index, ruler))
            issues.append(std::move(*issue));
    }
    return issues;
}

QString ImportNoticeIssues::placesListText(const QList<PlaceEntry> &places, const BarRuler &ruler,
                                           qsizetype limit, bool parenthesized)
{
    // A negative limit lists nothing, and one above the size is lowered, as first() needs a length
    // within the list.
    const qsizetype shown = std::min(std::max<qsizetype>(limit, 0), places.size());
    return placesListText(places.first(shown), places.size(), ruler, parenthesized);
}

QString ImportNoticeIssues::placesListText(const QList<PlaceEntry> &listed, qsizetype placeCount,
                                           const BarRuler &ruler, bool parenthesized)
{
    QStringList parts;
    for (const auto &[tick, placeText] : listed) {
        QString part = ruler.positionLabel(tick);
        if (placeText) {
            part += parenthesized ? QStringLiteral("（") + *placeText + QStringLiteral("）")
                                  : QStringLiteral("「") + *placeText + QStringLiteral("」");
        }
        parts.append(part);
    }
    QString text = localizedFormat(QStringLiteral("場所：%@"), parts.join(QStringLiteral("・")));
    // With 120 places and 100 listed, the tail reports 20 more.
    if (placeCount > listed.size())
        text += localizedFormat(QStringLiteral("…ほか %d か所"), static_cast<long long>(placeCount - listed.size()));
    return text;
}

} // namespace orvel
