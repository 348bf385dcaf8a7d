/*
 * Builds the answer sentences that carry values, by joining fixed Japanese pieces to names and
 * numbers. Integers pass through number() and fractional bounds through decimal(), so both look
 * the same under every user locale. The functions keep no state and check nothing: the caller has
 * already found the problem and passes the row, index or limit to show. Row numbers are printed
 * exactly as passed, with no 1 added, so a caller that counts from 0 is answered from 0.
 */
#include "ai/mcp_messages.h"

#include "ai/mcp_json.h"

#include <algorithm>
#include <charconv>

namespace orvel {

namespace {

// QString::number ignores the user's locale, so 200000 is written without group separators.
QString number(int64_t value) { return QString::number(value); }

} // namespace

QString McpMessages::unknownCommand(const QString &command)
{
    return QStringLiteral("知らない命令です：") + command;
}

QString McpMessages::unknownArguments(QStringList names)
{
    // The list was taken by value, so sorting it leaves the caller's order alone and makes the
    // sentence independent of the order in which the names were found.
    std::sort(names.begin(), names.end(), McpJSON::KeyOrder());
    return QStringLiteral("知らない引数です：") + names.join(QStringLiteral(", "));
}

QString McpMessages::integerRange(const QString &name, int64_t lower, int64_t upper)
{
    return name + QStringLiteral(" は ") + number(lower) + QStringLiteral("〜") + number(upper) +
           QStringLiteral(" の整数で渡してください");
}

QString McpMessages::decimal(double value)
{
    char buffer[64];
    // Without a precision, to_chars writes the fewest digits that read back as the same double,
    // and the fixed format rules out an exponent. It adds no terminating NUL, so the length below
    // comes from written.ptr.
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    // A whole value comes out without a point: 200 becomes "200.0", while 1.5 stays as it is.
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString McpMessages::numberRange(const QString &name, double lower, double upper)
{
    return name + QStringLiteral(" は ") + decimal(lower) + QStringLiteral("〜") + decimal(upper) +
           QStringLiteral(" の数で渡してください");
}

QString McpMessages::truthValue(const QString &name)
{
    return name + QStringLiteral(" は true か false で渡してください");
}

QString McpMessages::perRequestMaximum(const QString &verb, int64_t maximum, Counter counter)
{
    QString unit;
    // A new Counter needs its own case here, or the sentence would stop after the number.
    switch (counter) {
    case Counter::notes:
        unit = QStringLiteral(" 音までです");
        break;
    case Counter::points:
        unit = QStringLiteral(" 点までです");
        break;
    case Counter::boundaries:
        unit = QStringLiteral(" か所までです");
        break;
    }
    // The verb stands directly before のは, so it is passed in plain form: 直せる with 2000 notes gives
    // "1回で直せるのは 2000 音までです".
    return QStringLiteral("1回で") + verb + QStringLiteral("のは ") + number(maximum) + unit;
}

QString McpMessages::editRowShape(int64_t row, const QString &pattern)
{
    // The pattern is the expected shape of a row as text, such as one in braces, and is placed in
    // the sentence unchanged.
    return QStringLiteral("edits の ") + number(row) + QStringLiteral(" 番目は ") + pattern +
           QStringLiteral("（index と、替える欄を1つ以上）で渡してください");
}

QString McpMessages::editRowIndexNotInteger(int64_t row)
{
    return QStringLiteral("edits の ") + number(row) + QStringLiteral(" 番目の index は整数で渡してください");
}

QString McpMessages::noteNotFound(int64_t index, int64_t noteCount)
{
    // The second number is a count and not the highest index: with 10 notes, the last valid index
    // is 9.
    return QStringLiteral("音符 ") + number(index) + QStringLiteral(" はありません（このトラックの音符は ") +
           number(noteCount) + QStringLiteral(" 個）");
}

QString McpMessages::duplicateIndex(int64_t index)
{
    return QStringLiteral("同じ index が2度あります：") + number(index);
}

} // namespace orvel

namespace orvel {

QString McpMessages::trackNotFound(int64_t index, int64_t trackCount)
{
    return QStringLiteral("トラック ") + number(index) + QStringLiteral(" はありません（トラックは ") +
           number(trackCount) + QStringLiteral(" 本）");
}

QString McpMessages::indicesMissing(int64_t minimum)
{
    // The counter つ follows the number directly and suits small minimums from 1 to 9, such as the
    // 2 that tying notes asks for.
    return QStringLiteral("indices に音の index を") + number(minimum) + QStringLiteral("つ以上渡してください");
}

QString McpMessages::editsMissing(const QString &pattern)
{
    return QStringLiteral("edits に ") + pattern + QStringLiteral(" を1つ以上渡してください");
}

QString McpMessages::rowFlag(int64_t row, const QString &key)
{
    return number(row) + QStringLiteral(" 番目の ") + key + QStringLiteral(" は true か false で渡してください");
}

QString McpMessages::rowInteger(int64_t row, const QString &field, int64_t lower, int64_t upper)
{
    // Row 3 with the field velocity and the range 1 to 127 gives "3 番目の velocity は 1〜127
    // の整数で渡してください".
    return number(row) + QStringLiteral(" 番目の ") + field + QStringLiteral(" は ") + number(lower) +
           QStringLiteral("〜") + number(upper) + QStringLiteral(" の整数で渡してください");
}

QString McpMessages::lyricRefused(int64_t index)
{
    // The 64 is part of the fixed text here and in noteElementLyric, so a change to the accepted
    // lyric length means changing both sentences.
    return QStringLiteral("歌詞は 64 字までで、改行や制御の字は入れられません（index ") + number(index) +
           QStringLiteral("）");
}

QString McpMessages::songNoteLimit(int64_t limit, int64_t count)
{
    // The count is what the song holds now; addNotes passes it without the notes it was asked to
    // add.
    return QStringLiteral("曲の音は ") + number(limit) + QStringLiteral(" 音までです（今 ") + number(count) +
           QStringLiteral(" 音）");
}

QString McpMessages::noteElementShape(int64_t element)
{
    // The question marks show the optional keys, so this shape has to agree with the keys addNotes
    // accepts.
    return QStringLiteral("notes の ") + number(element) +
           QStringLiteral(" 番目は {tick, duration, pitch, lyric?, velocity?} で渡してください");
}

QString McpMessages::noteElementLyric(int64_t element)
{
    return QStringLiteral("notes の ") + number(element) +
           QStringLiteral(" 番目の lyric は 64 字までの文字列で、改行や制御の字は入れられません");
}

QString McpMessages::issueNotFound(int64_t issue, int64_t count)
{
    return QStringLiteral("問題 ") + number(issue) + QStringLiteral(" はありません（今の問題は ") + number(count) +
           QStringLiteral(" 件）。issues.list で読み直してください");
}

QString McpMessages::issueChanged(int64_t issue, const QString &category, int64_t tick)
{
    // Names the category and tick now found under that number, so the client can see that its
    // number has come to mean another issue.
    return QStringLiteral("問題 ") + number(issue) + QStringLiteral(" は今 ") + category + QStringLiteral("・tick ") +
           number(tick) + QStringLiteral(" です（曲が変わって並びが替わりました）。issues.list で読み直してください");
}

QString McpMessages::suggestionNotFound(int64_t issue, int64_t suggestion, int64_t count)
{
    // The count belongs to the suggestions of this one issue, not to the list of issues.
    return QStringLiteral("問題 ") + number(issue) + QStringLiteral(" に提案 ") + number(suggestion) +
           QStringLiteral(" はありません（提案は ") + number(count) + QStringLiteral(" 個）");
}

QString McpMessages::suggestionNotApplicable(int64_t suggestion, const QString &label)
{
    return QStringLiteral("提案 ") + number(suggestion) + QStringLiteral("（") + label +
           QStringLiteral("）は曲を直さない提案です（今のトラックを替える・そのまま残す）");
}

QString McpMessages::trackNotSelected(int64_t track)
{
    return QStringLiteral("トラック ") + number(track) + QStringLiteral(" を選べませんでした");
}

QString McpMessages::singScope()
{
    return QStringLiteral("scope は \"all\"・\"track\"・\"range\"・\"rangeTrack\" のどれかで渡してください");
}

QString McpMessages::historyLabelMissing(const QString &verb, const QString &list)
{
    // The verb directly modifies 一番上の段 with no space between them, so it too is passed in plain
    // form.
    return QStringLiteral("label に") + verb + QStringLiteral("一番上の段の名（history.read の ") + list +
           QStringLiteral(" の先頭）を渡してください");
}

QString McpMessages::historyTopDiffers(const QString &verb, const QString &top)
{
    return verb + QStringLiteral("一番上の段は今「") + top +
           QStringLiteral("」です（曲が変わりました）。history.read で読み直してください");
}

} // namespace orvel

namespace orvel {

QString McpMessages::pointShape(int64_t point)
{
    return QStringLiteral("points の ") + number(point) + QStringLiteral(" 番目は {tick, pitch} で渡してください");
}

QString McpMessages::pointPitch(int64_t point)
{
    return number(point) + QStringLiteral(" 番目の pitch は 0〜127 の数で渡してください");
}

QString McpMessages::pointTickOrder(int64_t point)
{
    // The wording asks for a strictly larger tick, so it also covers a point that repeats the
    // previous tick.
    return QStringLiteral("points の tick は前の点より大きく渡してください（") + number(point) + QStringLiteral(" 番目）");
}

QString McpMessages::timingEditShape(int64_t edit)
{
    return QStringLiteral("edits の ") + number(edit) + QStringLiteral(" 番目は {index, startSec} で渡してください");
}

QString McpMessages::phonemeNotFound(int64_t index, int64_t count)
{
    return QStringLiteral("音素 ") + number(index) + QStringLiteral(" はありません（音素は ") + number(count) +
           QStringLiteral(" 個）");
}

QString McpMessages::timingStartSeconds(int64_t edit)
{
    return QStringLiteral("edits の ") + number(edit) + QStringLiteral(" 番目の startSec は秒の数で渡してください");
}

QString McpMessages::timingBounds(int64_t edit, int64_t index, double after, double before)
{
    // Both bounds are exclusive, with the lower one passed first: 1.25 and 1.5 read as later than
    // 1.25 and earlier than 1.5 seconds. As decimal() keeps enough digits to read back the same
    // double, the client sees the exact limits.
    return QStringLiteral("edits の ") + number(edit) + QStringLiteral(" 番目：音素 ") + number(index) +
           QStringLiteral(" の頭は ") + decimal(after) + QStringLiteral(" 秒より後・") + decimal(before) +
           QStringLiteral(" 秒より前で渡してください（前の音素の頭とこの音素の尻の間）");
}

} // namespace orvel
