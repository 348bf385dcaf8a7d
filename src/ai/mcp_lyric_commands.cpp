/*
 * Rewrites lyrics on one track, either from explicit index and text pairs or by normalizing the
 * notes in a tick window. The callback handed to McpCommandLayer::answeringTrackEdit edits the
 * track it is given and gathers a Change row for each lyric that differs. Only when there is
 * something to commit does it move the track into the song and call host.commit. Refused arguments
 * leave as a thrown McpArgError before that point, so a bad request commits nothing.
 */
#include "ai/mcp_lyric_commands.h"

#include "ai/mcp_arguments.h"
#include "ai/mcp_command_layer.h"
#include "ai/mcp_messages.h"
#include "base/app_language.h"
#include "base/unicode_text.h"
#include "lyrics/hiragana_reading_service.h"
#include "lyrics/string_transform.h"

#include <QRegularExpression>
#include <QSet>

namespace orvel {

namespace {

using Args = McpArguments::Args;

// Going over this refuses the whole request, unlike kMaxChangeRows, which only shortens the
// answer.
constexpr qsizetype kMaxLyricEdits = 2000;
// With 600 changed lyrics the answer lists 500 rows, reports 600 under "changed" and sets
// changesTruncated; all 600 are still applied.
constexpr qsizetype kMaxChangeRows = 500;

// One lyric that really differs; index is the note's position in the track, which stays valid
// because neither command adds, removes or sorts notes.
struct Change {
    qsizetype index = 0;
    QString before;
    QString after;
};

// UTAU's marks in the order they are removed; "\b" follows Unicode word
// characters, so the R of あR is not a word of its own and stays.
const QList<QRegularExpression> &utauMarks()
{
    static const QList<QRegularExpression> marks = [] {
        QList<QRegularExpression> list;
        // The R pattern runs while the other marks are still in the text. In "R?" the R stands
        // alone and goes, then the question mark goes, which leaves nothing. The ASCII question
        // mark is escaped because it is a quantifier in a pattern.
        for (const char *pattern : {R"(\b[Rr]\b)", "[強弱]", "%", "？", R"(\?)"}) {
            // Without this option \b would not see あ as a word character, and the R of あR would be
            // removed.
            list.append(QRegularExpression(QString::fromUtf8(pattern),
                                           QRegularExpression::UseUnicodePropertiesOption));
        }
        return list;
    }();
    return marks;
}

McpJSON result(qsizetype track, const QList<Change> &changes, bool committed, const QString &label)
{
    McpJSON::Array rows;
    for (qsizetype i = 0; i < changes.size() && i < kMaxChangeRows; ++i) {
        rows.push_back(McpJSON::Object{{QStringLiteral("index"), changes[i].index},
                                       {QStringLiteral("before"), changes[i].before},
                                       {QStringLiteral("after"), changes[i].after}});
    }
    return McpJSON::Object{
        {QStringLiteral("track"), track},
        {QStringLiteral("changed"), changes.size()},
        {QStringLiteral("committed"), committed},
        {QStringLiteral("undoLabel"), committed ? McpJSON(label) : McpJSON()},
        {QStringLiteral("changes"), std::move(rows)},
        {QStringLiteral("changesTruncated"), changes.size() > kMaxChangeRows},
    };
}

// Works in two passes: every edit is checked first and only then is a lyric written, so a refusal
// at the last edit leaves the track's notes as they were.
QList<Change> setLyrics(const Args &args, MusicTrack &track)
{
    const McpJSON *value = McpArguments::find(args, QStringLiteral("edits"));
    const McpJSON::Array *edits = value ? value->asArray() : nullptr;
    if (!edits || edits->empty())
        throw McpArgError{McpError::Code::badRequest, McpMessages::lyricEditsMissing()};
    if (qsizetype(edits->size()) > kMaxLyricEdits) {
        throw McpArgError{McpError::Code::badRequest,
                          McpMessages::perRequestMaximum(QStringLiteral("直せる"), kMaxLyricEdits,
                                                         McpMessages::Counter::notes)};
    }
    const qsizetype noteCount = track.notes.size();
    const QString indexKey = QStringLiteral("index");
    const QString lyricKey = QStringLiteral("lyric");
    QList<std::pair<qsizetype, QString>> checked;
    QSet<int64_t> seen;
    for (const McpJSON &edit : *edits) {
        const McpJSON::Object *object = edit.asObject();
        // A size of two with both keys present rules out extra keys. The contains tests must come
        // before the at calls that rely on them.
        const bool shaped = object && object->size() == 2 && object->contains(indexKey) &&
                            object->contains(lyricKey) && object->at(indexKey).asInt() &&
                            object->at(lyricKey).asString();
        if (!shaped)
            throw McpArgError{McpError::Code::badRequest, McpMessages::lyricEditShape()};
        const int64_t index = *object->at(indexKey).asInt();
        const QString lyric = *object->at(lyricKey).asString();
        // Valid positions run from 0 to noteCount - 1, so in a track of 10 notes index 10 is
        // refused.
        if (index < 0 || index >= noteCount)
            throw McpArgError{McpError::Code::notFound, McpMessages::noteNotFound(index, noteCount)};
        // Two edits of one note would make the result depend on their order and list the note
        // twice in the answer.
        if (seen.contains(index))
            throw McpArgError{McpError::Code::badRequest, McpMessages::duplicateIndex(index)};
        seen.insert(index);
        if (!McpArguments::isAcceptableLyric(lyric))
            throw McpArgError{McpError::Code::badRequest, McpMessages::lyricRefused(index)};
        checked.append({qsizetype(index), lyric});
    }
    QList<Change> changes;
    for (const auto &[index, lyric] : checked) {
        const QString &before = std::as_const(track.notes).at(index).lyric;
        if (before == lyric)
            continue;
        // The row takes its copy of the old text before the assignment below, because before
        // refers to the note's own lyric and could otherwise read as the new text.
        changes.append({index, before, lyric});
        track.notes[index].lyric = lyric;
    }
    return changes;
}

} // namespace

QString McpLyricCommands::strippedOfUtauMarks(const QString &lyric)
{
    QString text = lyric;
    for (const QRegularExpression &mark : utauMarks())
        text.remove(mark);
    return UnicodeText::trimmedOfWhitespace(text);
}

QString McpLyricCommands::hiraganaLyric(const QString &lyric)
{
    const QString stripped = strippedOfUtauMarks(lyric);
    // A lyric made only of marks ends here as an empty string and is not sent to the reading
    // service.
    if (stripped.isEmpty())
        return stripped;
    const QString reading = HiraganaReadingService::shared().readingOrSurface(stripped);
    return StringTransform::katakanaToHiragana(StringTransform::latinToHiragana(reading));
}

McpResponse McpLyricCommands::run(const McpRequest &request, const McpHost &host)
{
    const auto edit = [&](MusicDocument &song, qsizetype index, MusicTrack &track) -> McpJSON {
        if (request.command == QStringLiteral("lyrics.set")) {
            const QList<Change> changes = setLyrics(request.args, track);
            const QString label = AppLanguage::shared().localized(QStringLiteral("AI：歌詞を直す"));
            if (!changes.isEmpty()) {
                song.tracks[index] = std::move(track);
                host.commit(label, song);
            }
            return result(index, changes, !changes.isEmpty(), label);
        }

        // Any command other than lyrics.set is handled as the normalizing one from here on.
        const McpArguments::TickWindow window = McpArguments::tickWindow(request.args);
        const McpJSON *modeValue = McpArguments::find(request.args, QStringLiteral("mode"));
        const QString *mode = modeValue ? modeValue->asString() : nullptr;
        const bool hiragana = mode && *mode == QStringLiteral("hiragana");
        // The test for a missing mode comes first, so *mode is read only when there is a string.
        if (!mode || (!hiragana && *mode != QStringLiteral("stripUtau")))
            throw McpArgError{McpError::Code::badRequest, McpMessages::lyricMode()};
        const bool dryRun = McpArguments::optionalBool(request.args, QStringLiteral("dryRun")).value_or(false);

        QList<Change> changes;
        int64_t skipped = 0;
        for (const qsizetype position : McpArguments::notePositions(track, window)) {
            const NoteEvent &note = std::as_const(track.notes).at(position);
            // These lyrics are counted and left alone in both modes, whether or not the rewrite
            // would have altered them.
            if (note.lyricIsSourcePhonemes()) {
                ++skipped;
                continue;
            }
            const QString after = hiragana ? hiraganaLyric(note.lyric) : strippedOfUtauMarks(note.lyric);
            if (after == note.lyric)
                continue;
            changes.append({position, note.lyric, after});
            // A dry run writes here too, but its track is not moved into the song or committed.
            track.notes[position].lyric = after;
        }
        const QString label = AppLanguage::shared().localized(
            hiragana ? QStringLiteral("AI：歌詞をひらがなへ") : QStringLiteral("AI：UTAU の印を外す"));
        // A dry run that finds changes still answers with its rows, with committed false and no
        // undo label.
        const bool commit = !changes.isEmpty() && !dryRun;
        if (commit) {
            song.tracks[index] = std::move(track);
            host.commit(label, song);
        }
        // The track may have been moved away by now, so the answer is built from the index and the
        // change rows alone.
        McpJSON answer = result(index, changes, commit, label);
        McpJSON::Object object = *answer.asObject();
        object.emplace(QStringLiteral("skippedPhonemeLyrics"), skipped);
        object.emplace(QStringLiteral("dryRun"), dryRun);
        return object;
    };
    return McpCommandLayer::answeringTrackEdit(request, host, edit);
}

} // namespace orvel
