/*
 * Decides from its text whether a UTAU lyric is a rest, a link between two syllables or something
 * sung for itself. A lyric is split at spaces and tabs, and the parts are matched against small
 * fixed tables of vowels and onsets. Links are also weighed by their own length, the length of the
 * note before and the lyric after. The rest and link rules depend on each other, because a final
 * "r" can mean either, so a change to one must be checked against the other.
 */
#include "import/ust/utau_lyric_rules.h"

#include "base/checked_arithmetic.h"
#include "import/import_text.h"
#include "lyrics/lyric_analysis.h"
#include "model/imported_notes.h"

#include <algorithm>

namespace orvel {

namespace {

// Links are short notes: above half a beat a note is sung for itself.
constexpr int64_t kLinkLengthLimit = 240;

// A set of kana that share the same onset, with a second spelling where there is one. Each kana in
// a group is a single UTF-16 unit, so a plain search of the string finds it.
struct OnsetRow {
    const char16_t *group;
    const char *onset;
    const char *alternative = nullptr;
};

// Searched in order; the first row holding the kana gives its onsets. The
// second onset of a row is the one UTAU voice banks also spell it with.
const OnsetRow kOnsetRows[] = {
    {u"かきくけこ", "k"}, {u"がぎぐげご", "g"}, {u"さすせそ", "s"},   {u"し", "sh", "s"},
    {u"ざずぜぞ", "z"},   {u"じ", "j", "z"},    {u"たてと", "t"},     {u"ち", "ch", "t"},
    {u"つ", "ts", "t"},   {u"だでど", "d"},     {u"ぢ", "j", "d"},    {u"づ", "z", "d"},
    {u"なにぬねの", "n"}, {u"はへほ", "h"},     {u"ひ", "h"},         {u"ふ", "f", "h"},
    {u"ばびぶべぼ", "b"}, {u"ぱぴぷぺぽ", "p"}, {u"まみむめも", "m"}, {u"やゆよ", "y"},
    {u"らりるれろ", "r"}, {u"わを", "w"},       {u"ん", "n"},         {u"ゔ", "v"},
};

bool isLinkVowel(const QString &part)
{
    // The syllabic n counts as a vowel here, so "n k" can be a link just as "a k" can.
    static const QStringList vowels = {
        QStringLiteral("a"), QStringLiteral("i"), QStringLiteral("u"), QStringLiteral("e"),
        QStringLiteral("o"), QStringLiteral("n"), QStringLiteral("N")};
    return vowels.contains(part);
}

std::optional<QString> vowelKana(const QString &vowel)
{
    static const QString vowels = QStringLiteral("aiueo");
    static const QString kana = QStringLiteral("あいうえお");
    if (vowel.size() != 1)
        return std::nullopt;
    // The two strings run in parallel: "u" is at index 2 in the first, and index 2 in the second
    // is う.
    const qsizetype index = vowels.indexOf(vowel.at(0));
    return index < 0 ? std::nullopt : std::optional<QString>(kana.at(index));
}

bool isVowelLetter(QChar c)
{
    return c == u'a' || c == u'i' || c == u'u' || c == u'e' || c == u'o';
}

bool holdsVowelLetter(const QString &lowerCase)
{
    return std::any_of(lowerCase.cbegin(), lowerCase.cend(), isVowelLetter);
}

// The next note's syllable when the next lyric is one syllable, plain or
// after UTAU's "-" (a note that starts from silence).
std::optional<QString> nextSyllable(const std::optional<QString> &nextLyric)
{
    const QStringList parts = utauLyricParts(nextLyric.value_or(QString()));
    // Both "ka" and "- ka" give "ka", while "a ka" gives nothing, because its first part is not
    // the dash.
    if (parts.size() == 1 || (parts.size() == 2 && parts.first() == u"-"))
        return parts.last();
    return std::nullopt;
}

bool isShortBeside(int64_t length, int64_t previousDuration)
{
    // The note must be at most 240 ticks and the one before at least twice as long: 120 passes
    // beside 240, but 241 fails beside any length.
    return length <= kLinkLengthLimit && previousDuration >= saturatingMul(length, 2);
}

} // namespace

QStringList utauLyricParts(const QString &lyric)
{
    return splitAtSpacesAndTabs(lyric.trimmed());
}

QString utauLyricBody(const QString &lyric)
{
    const QString trimmed = lyric.trimmed();
    // Most lyrics have no inner space and return here without a split. Otherwise the last part is
    // the body, so "a か" gives か.
    if (!trimmed.contains(u' ') && !trimmed.contains(u'\t'))
        return trimmed;
    const QStringList parts = splitAtSpacesAndTabs(trimmed);
    return parts.isEmpty() ? trimmed : parts.last();
}

std::optional<QString> utauSuffixStripped(const QString &lyric)
{
    // The analysis splits the lyric into the kana it read and the rest. A lyric with nothing left
    // over has no suffix to strip and gives no value, so a caller must then go on with the lyric
    // it has.
    const KanaReading reading = LyricAnalysis::phonemesOfKana(lyric.trimmed());
    if (reading.morae.isEmpty() || reading.rest.isEmpty() ||
        LyricAnalysis::isChouonOnly(reading.read) || containsNonMarkCharacter(reading.rest))
        return std::nullopt;
    return reading.read;
}

bool isUTAURest(const QString &lyric)
{
    const QString trimmed = lyric.trimmed();
    const QString lower = trimmed.toLower();
    // A lyric of one part is a rest in either case, "R" as well as "r".
    if (lower == u"r" || lower == u"rest")
        return true;
    if (!trimmed.contains(u' ') && !trimmed.contains(u'\t'))
        return false; // one part at most: every section asks, most are one syllable
    const QStringList parts = splitAtSpacesAndTabs(trimmed);
    if (parts.size() < 2)
        return false;
    // After another part the case matters: "a R" is a rest, while "a r" may be a link into an r
    // syllable.
    const QString &last = parts.last();
    if (last == u"R" || last.toLower() == u"rest")
        return true;
    if (last == u"r")
        return !utauVCConsonant(lyric).has_value();
    return false;
}

// Accepts a vowel followed by one or two Latin letters that hold no vowel: "a k" gives "k" and "a
// Sh" gives "sh", but "a ka" gives nothing. A capital "R" is turned away first because it marks a
// rest.
std::optional<QString> utauVCConsonant(const QString &lyric)
{
    const QStringList parts = utauLyricParts(lyric);
    if (parts.size() != 2 || !isLinkVowel(parts[0]) || parts[1] == u"R")
        return std::nullopt;
    const QString &consonant = parts[1];
    if (consonant.size() > 2 || !std::all_of(consonant.cbegin(), consonant.cend(), [](QChar c) {
            return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z');
        }))
        return std::nullopt;
    const QString lower = consonant.toLower();
    if (holdsVowelLetter(lower))
        return std::nullopt;
    return lower;
}

// Gives each consonant spelling a link may use before this syllable. Latin text is cut before its
// first vowel, so "sha" gives "sh" and "a" gives nothing. Kana go through the table, where し gives
// "sh" and "s".
QStringList onsetConsonants(const QString &lyric)
{
    const QString text = lyric.trimmed();
    if (text.isEmpty())
        return {};
    if (text.at(0).unicode() < 0x80) {
        const QString lower = text.toLower();
        if (lower == u"n")
            return {lower};
        qsizetype end = 0;
        while (end < lower.size() && !isVowelLetter(lower.at(end)))
            ++end;
        return end == 0 ? QStringList{} : QStringList{lower.left(end)};
    }
    const QStringList scalars = hiraganaScalars(text);
    for (const OnsetRow &row : kOnsetRows) {
        if (!QStringView(row.group).contains(scalars.first()))
            continue;
        // A small ゃ, ゅ or ょ adds a form with y after each onset, so きゃ gives "k" and "ky".
        const bool palatal = scalars.size() > 1 &&
                             (scalars[1] == u"ゃ" || scalars[1] == u"ゅ" || scalars[1] == u"ょ");
        QStringList onsets;
        for (const char *onset : {row.onset, row.alternative}) {
            if (!onset)
                continue;
            onsets.append(QString::fromLatin1(onset));
            if (palatal)
                onsets.append(QString::fromLatin1(onset) + u'y');
        }
        return onsets;
    }
    // Vowel kana such as あ are in no row and end here, so no consonant link can match them.
    return {};
}

// Tries the next syllable first and falls back on length. "a t" before ち is linked through the
// second onset "t". "a k" before さ matches nothing, so it is linkedShort at 120 ticks after a note
// of 480, and notALink at 480 ticks.
VCNoteClass classifyVCNote(const QString &lyric, int64_t length, int64_t previousDuration,
                           const std::optional<QString> &nextLyric)
{
    const auto consonant = utauVCConsonant(lyric);
    if (!consonant)
        return VCNoteClass::notALink;
    // Before "n a" and the like the link belongs to the n of the next note.
    const QStringList nextParts = utauLyricParts(nextLyric.value_or(QString()));
    if (nextParts.size() >= 2 && (nextParts.first() == u"n" || nextParts.first() == u"N"))
        return VCNoteClass::notALink;
    if (const auto syllable = nextSyllable(nextLyric)) {
        const QStringList onsets = onsetConsonants(*syllable);
        // The onset must start with the link's consonant, not the other way round: "a s" fits an
        // onset of "sh", but "a sh" does not fit a lone "s".
        if (std::any_of(onsets.cbegin(), onsets.cend(),
                        [&](const QString &onset) { return onset.startsWith(*consonant); }))
            return VCNoteClass::linked;
    }
    // A link on "n" needs a matching onset; being short is not enough, since "n" can also be a
    // syllable of its own.
    if (*consonant == u"n" || !isShortBeside(length, previousDuration))
        return VCNoteClass::notALink;
    return VCNoteClass::linkedShort;
}

// Finds a short note that only glides into the vowel the next note starts with, and gives that
// vowel as kana. "a i" of 120 ticks, after a note of 480 and before a syllable whose first sound
// is "i", gives い.
std::optional<QString> cvvcVowelLinkKana(const QString &lyric, int64_t length,
                                         int64_t previousDuration,
                                         const std::optional<QString> &nextLyric)
{
    const QStringList parts = utauLyricParts(lyric);
    if (parts.size() != 2 || !isLinkVowel(parts[0]))
        return std::nullopt;
    const auto kana = vowelKana(parts[1]);
    if (!kana || !isShortBeside(length, previousDuration))
        return std::nullopt;
    const auto syllable = nextSyllable(nextLyric);
    if (!syllable)
        return std::nullopt;
    const KanaReading reading = LyricAnalysis::phonemesOfKana(*syllable);
    // A syllable the kana analysis finds no morae in, such as Latin text, is compared as a whole
    // in lower case.
    const QString firstSound =
        reading.morae.isEmpty() ? syllable->toLower() : reading.morae.first();
    if (firstSound != parts[1])
        return std::nullopt;
    return kana;
}

QList<ImportFindings::TickText> utauBreathPlaces(const QList<NoteEvent> &notes,
                                                 ImportedNoteSource source)
{
    QList<ImportFindings::TickText> places;
    // Places come in the order of the sorted notes, not of the list passed in. Ticks are passed on
    // as they are, so a caller has to deal with negative ones.
    for (const NoteEvent *note : notesSortedByReference(notes)) {
        if (classifyImportedLyric(note->lyric, source).kind == ImportedLyric::Kind::breath)
            places.append({note->tick, note->lyric.trimmed()});
    }
    return places;
}

} // namespace orvel
