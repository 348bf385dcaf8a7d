/*
 * Warns before an action that would discard pitch or timing edits not yet sung, and words the same
 * warning for places where no question is asked. `ask` returns at once when nothing is unsung;
 * otherwise it builds a three-way warning from the kind of edit and the road taken, and turns the
 * button pressed into an `Answer`. It only reports the choice: singing or going on is left to the
 * caller. `refusal` and `droppedLogLine` put fixed Japanese text together, while the question goes
 * through `text`.
 */
#include "editor/unsung_edits_question.h"

#include "base/localized_text.h"

namespace orvel {
namespace {

// What was not sung, as the subject of the question's first line.
QString whatIsUnsung(const PianoRollViewModel::UnsungEdits &unsung)
{
    // Expects at least one kind to be set; with neither, the timing wording would come out.
    return unsung.pitch && unsung.timing ? QStringLiteral("音高の線と音の境目の直し")
           : unsung.pitch                ? QStringLiteral("音高の線の直し")
                                         : QStringLiteral("音の境目の直し");
}

QString informativeText(UnsungEditsQuestion::Road road)
{
    using Road = UnsungEditsQuestion::Road;
    // Each road states what becomes of the edits. For `run` they are replaced by the new result
    // and survive a failed or stopped synthesis; for the others they are lost, and choosing to
    // sing them does not also carry out the action.
    switch (road) {
    case Road::run:
        return text(
            "楽譜から合成すると、この直しは新しい合成の結果に置き換わります（合成が失敗した時や"
            "止めた時は残ります）。「直しを歌う」は「f0で再合成」と同じで、直しを歌います。");
    case Road::quit:
        return text(
            "終了すると、この直しは失われます（曲のファイルにも自動保存にも入りません）。「直しを"
            "歌う」は「f0で再合成」と同じで直しを歌い、終了はしません。");
    case Road::open:
        return text(
            "別の曲を開くと、この直しは失われます（曲のファイルにも自動保存にも入りません）。「直"
            "しを歌う」は「f0で再合成」と同じで直しを歌い、曲は開きません。");
    case Road::newSong:
        return text(
            "新しい曲を作ると、この直しは失われます（曲のファイルにも自動保存にも入りません）。「"
            "直しを歌う」は「f0で再合成」と同じで直しを歌い、新しい曲は作りません。");
    case Road::restore:
        return text(
            "復元すると、この直しは失われます（曲のファイルにも自動保存にも入りません）。「直しを"
            "歌う」は「f0で再合成」と同じで直しを歌い、復元はしません。");
    }
    // Reached only by a value outside the enumerators, as each case returns.
    return {};
}

QString goOnButton(UnsungEditsQuestion::Road road)
{
    using Road = UnsungEditsQuestion::Road;
    switch (road) {
    case Road::run:
        return text("楽譜から合成");
    case Road::quit:
        return text("直しを捨てて終了");
    case Road::open:
        return text("直しを捨てて開く");
    case Road::newSong:
        return text("直しを捨てて新規作成");
    case Road::restore:
        return text("直しを捨てて復元");
    }
    return {};
}

// The warning as asked, in the interface language. `notesChangedSinceTake`
// adds that the re-synthesis sings the score of the take.
UserPrompts::ThreeWayWarning warning(const PianoRollViewModel::UnsungEdits &unsung,
                                     UnsungEditsQuestion::Road road, bool notesChangedSinceTake)
{
    // Whole sentences are spelled out instead of being joined from `whatIsUnsung`, so each is
    // looked up as one text and a translation is free in its word order.
    const QString message = unsung.pitch && unsung.timing
                                ? text("音高の線と音の境目の直しが、まだ歌われていません")
                            : unsung.pitch ? text("音高の線の直しが、まだ歌われていません")
                                           : text("音の境目の直しが、まだ歌われていません");
    QString informative = informativeText(road);
    if (notesChangedSinceTake)
        informative += QLatin1Char('\n') + text("「直しを歌う」は、前の合成の時の楽譜で歌います。"
                                                "その後の音符の変更は入りません。");
    // The button order is a contract with `ask`: the first sings the edits, the second goes on
    // without them, the last cancels.
    return {message, informative, text("直しを歌う"), goOnButton(road), text("キャンセル")};
}

} // namespace

UnsungEditsQuestion::Answer UnsungEditsQuestion::ask(UserPrompts &prompts,
                                                     const PianoRollViewModel &model,
                                                     const PianoRollViewModel::UnsungEdits &unsung,
                                                     Road road)
{
    if (!unsung.any())
        return Answer::goOn;
    // The re-synthesis sings the labels of the take: notes changed since are
    // not in them.
    const bool notesChanged = !model.notesChangedSinceSynthesis().isEmpty() ||
                              !model.notesRemovedSinceSynthesis().isEmpty();
    // Going on requires the second button; whatever leaves the switch without returning counts as
    // cancel, which keeps the edits.
    switch (prompts.askThreeWay(warning(unsung, road, notesChanged))) {
    case UserPrompts::ThreeWayAnswer::first:
        return Answer::singEdits;
    case UserPrompts::ThreeWayAnswer::second:
        return Answer::goOn;
    case UserPrompts::ThreeWayAnswer::cancel:
        break;
    }
    return Answer::cancel;
}

QString UnsungEditsQuestion::refusal(const PianoRollViewModel::UnsungEdits &unsung, Road road)
{
    // Every road but `run` gets the wording about opening another song and the hint for
    // `document.open`.
    const bool opening = road != Road::run;
    QString refusal = whatIsUnsung(unsung) + QStringLiteral("が、まだ歌われていません。");
    refusal += opening
                   ? QStringLiteral("別の曲を開くと、この直しは失われます（曲のファイルにも自動保"
                                    "存にも入りません）。")
                   : QStringLiteral("楽譜から歌うと、この直しは新しい合成の結果に置き換わります。");
    refusal += QStringLiteral("直しを歌うには、ユーザーが Orvel の「f0で再合成」を押します。");
    // The hint about `pitch.reset` is added only when pitch edits are among the unsung ones;
    // timing edits alone get no such line.
    if (unsung.pitch)
        refusal += QStringLiteral("音高の線の直しを捨てるには pitch.reset を使います。");
    return refusal + (opening
                          ? QStringLiteral("捨ててよい時は、document.open に replaceEdits: true "
                                           "を渡してください")
                          : QStringLiteral("置き換えてよい時は、sing.start に replaceEdits: true "
                                           "を渡してください"));
}

QString UnsungEditsQuestion::saveQuestionText(const QString &informativeText, bool editsGivenUp)
{
    // The reminder is added only when the edits are being given up, since saving the song does not
    // preserve them.
    if (!editsGivenUp)
        return informativeText;
    return informativeText + QLatin1Char('\n') +
           text("音高の線と音の境目の直しは、保存しても曲のファイルに入りません。");
}

QString UnsungEditsQuestion::droppedLogLine(const PianoRollViewModel::UnsungEdits &unsung)
{
    return whatIsUnsung(unsung) + QStringLiteral("は歌われないまま捨てられます");
}

} // namespace orvel
