/*
 * Supplies the texts, lookups, ids and hashes that go with validation issues. One constant table
 * ties each category to its raw value and title, and the lookups in both directions read it, so a
 * spelling lives in a single place. Severities work the same way through rawValue(). Place labels
 * are built from a bar ruler passed in by the caller, and ids come from a process-wide counter
 * that threads may share.
 */
#include "model/validation_issue.h"

#include "base/app_language.h"
#include "base/checked_arithmetic.h"
#include "model/bar_ruler.h"

#include <algorithm>
#include <array>
#include <atomic>

namespace orvel {

namespace {

struct CategoryEntry
{
    ValidationIssue::Category category;
    const char16_t *raw;
    const char16_t *title;
};

// Raw values leave the program (clean-up report counts, the AI channel's
// issue list), so they are the case names spelled exactly.
constexpr std::array<CategoryEntry, 26> categoryTable = {{
    {ValidationIssue::Category::emptyLyric, u"emptyLyric", u"歌詞未入力"},
    {ValidationIssue::Category::invalidLyricChars, u"invalidLyricChars", u"ひらがな/カタカナ以外"},
    {ValidationIssue::Category::utauResidue, u"utauResidue", u"UTAU の印"},
    {ValidationIssue::Category::multiSyllable, u"multiSyllable", u"1つの音符に何音も入っている"},
    {ValidationIssue::Category::phraseTooLong, u"phraseTooLong", u"長いフレーズ"},
    {ValidationIssue::Category::shortRestBefore, u"shortRestBefore", u"直前に短い休符"},
    {ValidationIssue::Category::noteOverlap, u"noteOverlap", u"重なった音符"},
    {ValidationIssue::Category::outOfRange, u"outOfRange", u"音域外"},
    {ValidationIssue::Category::decoration, u"decoration", u"装飾"},
    {ValidationIssue::Category::chordAtSameTick, u"chordAtSameTick", u"同じ位置に複数の音（和音）"},
    {ValidationIssue::Category::standaloneSpecial, u"standaloneSpecial", u"単独特殊文字"},
    {ValidationIssue::Category::mixedDigits, u"mixedDigits", u"数字・英字混入"},
    {ValidationIssue::Category::symbols, u"symbols", u"記号混入"},
    {ValidationIssue::Category::emojiControl, u"emojiControl", u"絵文字・制御文字"},
    {ValidationIssue::Category::zeroLength, u"zeroLength", u"ごく短い音符"},
    {ValidationIssue::Category::unreadableKana, u"unreadableKana", u"読めない仮名"},
    {ValidationIssue::Category::invalidYouon, u"invalidYouon", u"不正な拗音・小書き"},
    {ValidationIssue::Category::polyphony, u"polyphony", u"異ピッチ重複（単声違反）"},
    {ValidationIssue::Category::ghostVelocity, u"ghostVelocity", u"強さ 0 の音符"},
    {ValidationIssue::Category::tieLyricDup, u"tieLyricDup", u"タイ歌詞重複"},
    {ValidationIssue::Category::tempoIssue, u"tempoIssue", u"テンポ異常"},
    {ValidationIssue::Category::timeSigIssue, u"timeSigIssue", u"拍子異常"},
    {ValidationIssue::Category::importNotice, u"importNotice", u"読み込みの知らせ"},
    {ValidationIssue::Category::beyondExportLimit, u"beyondExportLimit", u"書き出せない範囲"},
    {ValidationIssue::Category::allTracksMuted, u"allTracksMuted", u"全部消音"},
    {ValidationIssue::Category::noSungNotes, u"noSungNotes", u"歌う音なし"},
}};

// The enum value is the row index, with no bounds check, so the rows must stay in the enum's
// declaration order: noteOverlap has value 6 and must be the seventh row. A category inserted in
// the middle of the enum needs its row at the same spot, or the later ones get their neighbours'
// texts.
const CategoryEntry &entry(ValidationIssue::Category category)
{
    return categoryTable[static_cast<size_t>(category)];
}

} // namespace

QString ValidationIssue::placeLabel(const BarRuler &ruler) const
{
    const QString position = ruler.positionLabel(tick);
    if (endTick) {
        // The end is exclusive, so the last tick covered is one before it. With bars of 1920
        // ticks, a range from 0 to 1920 ends at 1919, still in the first bar, and gets the point
        // label; one to 3840 reaches the second bar and gets the range label. The max keeps an
        // empty or reversed range at its own start.
        const int64_t lastBar = ruler.barNumber(std::max(saturatingSub(*endTick, 1), tick));
        const int64_t firstBar = ruler.barNumber(tick);
        if (firstBar < lastBar) {
            const QString last = QString::number(lastBar);
            if (wholeSong)
                return localizedFormat(QStringLiteral("曲全体 / %@〜%@小節目"), position, last);
            // Tracks are numbered from 0 inside the program and from 1 in the label.
            return localizedFormat(QStringLiteral("Tr.%d / %@〜%@小節目"), trackIndex + 1LL, position, last);
        }
    }
    if (wholeSong)
        return localizedFormat(QStringLiteral("曲全体 / %@"), position);
    return localizedFormat(QStringLiteral("Tr.%d / %@"), trackIndex + 1LL, position);
}

QString ValidationIssue::rawValue(Severity severity)
{
    switch (severity) {
    case Severity::error:
        return QStringLiteral("error");
    case Severity::warning:
        return QStringLiteral("warning");
    case Severity::info:
        break;
    }
    // Placed after the switch so that a value outside the enum also returns text.
    return QStringLiteral("info");
}

std::optional<ValidationIssue::Severity> ValidationIssue::severityFromRawValue(const QString &raw)
{
    // Compares against rawValue() itself, so both directions agree. The match is exact, including
    // case, and unknown text gives no value.
    for (Severity severity : {Severity::error, Severity::warning, Severity::info}) {
        if (rawValue(severity) == raw)
            return severity;
    }
    return std::nullopt;
}

QString ValidationIssue::rawValue(Category category)
{
    return QString::fromUtf16(entry(category).raw);
}

std::optional<ValidationIssue::Category> ValidationIssue::categoryFromRawValue(const QString &raw)
{
    for (const CategoryEntry &e : categoryTable) {
        // A linear scan with exact matching; text that fits no row gives no value.
        if (raw == QStringView(e.raw))
            return e.category;
    }
    return std::nullopt;
}

QString ValidationIssue::title(Category category)
{
    return QString::fromUtf16(entry(category).title);
}

const QList<ValidationIssue::Category> &ValidationIssue::allCategories()
{
    // Built once on the first call, in table order, then shared by reference with every caller.
    static const QList<Category> all = [] {
        QList<Category> list;
        for (const CategoryEntry &e : categoryTable)
            list.append(e.category);
        return list;
    }();
    return all;
}

QUuid ValidationIssue::freshID()
{
    static const QUuid base = QUuid::createUuid();
    static std::atomic<quint64> counter{0};
    // Folding distinct counts into the same base by exclusive-or gives
    // distinct ids; the version and variant bits are left as drawn.
    const quint64 n = counter.fetch_add(1, std::memory_order_relaxed);
    QUuid id = base;
    id.data1 ^= static_cast<uint>(n);
    id.data2 ^= static_cast<ushort>(n >> 32);
    // The low 32 bits of the count go to data1, the next 16 to data2 and 12 more here. The mask
    // spares the top four bits of data3, which hold the version.
    id.data3 ^= static_cast<ushort>((n >> 48) & 0x0fff);
    return id;
}

size_t qHash(const ValidationIssue::Suggestion &suggestion, size_t seed) noexcept
{
    return qHashMulti(seed, suggestion.label, suggestion.action);
}

size_t qHash(const ValidationIssue::JumpPlace &place, size_t seed) noexcept
{
    // Whether an id is present is hashed beside its value, so a missing id and a present null id,
    // which compare unequal, feed different input.
    return qHashMulti(seed, place.tick, place.noteID.has_value(), place.noteID.value_or(QUuid()));
}

size_t qHash(const ValidationIssue &issue, size_t seed) noexcept
{
    // Each step's result seeds the next, so all three groups of fields shape the final hash. The
    // fields are the ones equality compares; the lists go through their elements' own qHash.
    seed = qHashMulti(seed, issue.id, issue.noteID.has_value(), issue.noteID.value_or(QUuid()),
                      issue.trackIndex, issue.tick, static_cast<int>(issue.severity),
                      static_cast<int>(issue.category), issue.message);
    seed = qHashMulti(seed, issue.detail.has_value(), issue.detail.value_or(QString()), issue.suggestions,
                      issue.endTick.has_value(), issue.endTick.value_or(0));
    return qHashMulti(seed, issue.noticeID.has_value(), issue.noticeID.value_or(QUuid()),
                      issue.jumpNoteID.has_value(), issue.jumpNoteID.value_or(QUuid()), issue.jumpPlaces,
                      issue.wholeSong);
}

} // namespace orvel
