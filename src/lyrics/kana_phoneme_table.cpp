/*
 * Derives all the kana and phoneme lookups from one text constant. The text is parsed into a
 * forward map, and from that map come the hashes keyed by one or two scalars, the character set
 * and the reverse map that keeps one kana per phoneme group. Each table is a function-local
 * static, so asking for a derived table builds the forward map first and callers need no set-up
 * order. The accessors hand out references or pointers into those statics, so callers share them
 * and copy nothing.
 */
#include "lyrics/kana_phoneme_table.h"

#include "base/text_readers.h"
#include "base/unicode_text.h"

#include <algorithm>
#include <utility>
#include <vector>

namespace orvel {

namespace {

// Each line pairs a hiragana group with its katakana twin; the last line
// holds the katakana ヴ with small hiragana, which NEUTRINO also accepts.
const char16_t kTable[] = uR"(
ぁ=a|あ=a|ぃ=i|い=i|ぅ=u|う=u|ぇ=e|え=e|ぉ=o|お=o|ゐ=i|ゑ=e|を=o
ァ=a|ア=a|ィ=i|イ=i|ゥ=u|ウ=u|ェ=e|エ=e|ォ=o|オ=o|ヰ=i|ヱ=e|ヲ=o
か=k a|き=k i|く=k u|け=k e|こ=k o
カ=k a|キ=k i|ク=k u|ケ=k e|コ=k o
きぇ=ky e|きゃ=ky a|きゅ=ky u|きょ=ky o
キェ=ky e|キャ=ky a|キュ=ky u|キョ=ky o
くぁ=k w a|くぃ=k w i|くぅ=k w u|くぇ=k w e|くぉ=k w o|くゎ=k w a
クァ=k w a|クィ=k w i|クゥ=k w u|クェ=k w e|クォ=k w o|クヮ=k w a
が=g a|ぎ=g i|ぐ=g u|げ=g e|ご=g o
ガ=g a|ギ=g i|グ=g u|ゲ=g e|ゴ=g o
ぎぇ=gy e|ぎゃ=gy a|ぎゅ=gy u|ぎょ=gy o
ギェ=gy e|ギャ=gy a|ギュ=gy u|ギョ=gy o
ぐぁ=g w a|ぐぃ=g w i|ぐぅ=g w u|ぐぇ=g w e|ぐぉ=g w o|ぐゎ=g w a
グァ=g w a|グィ=g w i|グゥ=g w u|グェ=g w e|グォ=g w o|グヮ=g w a
さ=s a|しぃ=s i|す=s u|すぃ=s i|せ=s e|そ=s o
サ=s a|シィ=s i|ス=s u|スィ=s i|セ=s e|ソ=s o
し=sh i|しぇ=sh e|しゃ=sh a|しゅ=sh u|しょ=sh o
シ=sh i|シェ=sh e|シャ=sh a|シュ=sh u|ショ=sh o
ざ=z a|ず=z u|ずぃ=z i|ぜ=z e|ぞ=z o|づ=z u
ザ=z a|ズ=z u|ズィ=z i|ゼ=z e|ゾ=z o|ヅ=z u
じ=j i|じぇ=j e|じゃ=j a|じゅ=j u|じょ=j o|ぢ=j i
ジ=j i|ジェ=j e|ジャ=j a|ジュ=j u|ジョ=j o|ヂ=j i
た=t a|て=t e|てぃ=t i|と=t o|とぅ=t u
タ=t a|テ=t e|ティ=t i|ト=t o|トゥ=t u
つ=ts u|つぁ=ts a|つぃ=ts i|つぇ=ts e|つぉ=ts o
ツ=ts u|ツァ=ts a|ツィ=ts i|ツェ=ts e|ツォ=ts o
てゃ=ty a|てゅ=ty u|てょ=ty o
テャ=ty a|テュ=ty u|テョ=ty o
ち=ch i|ちぇ=ch e|ちゃ=ch a|ちゅ=ch u|ちょ=ch o
チ=ch i|チェ=ch e|チャ=ch a|チュ=ch u|チョ=ch o
だ=d a|で=d e|でぃ=d i|ど=d o|どぅ=d u
ダ=d a|デ=d e|ディ=d i|ド=d o|ドゥ=d u
でぇ=dy e|でゃ=dy a|でゅ=dy u|でょ=dy o
デェ=dy e|デャ=dy a|デュ=dy u|デョ=dy o
な=n a|に=n i|ぬ=n u|ね=n e|の=n o
ナ=n a|ニ=n i|ヌ=n u|ネ=n e|ノ=n o
にぇ=ny e|にゃ=ny a|にゅ=ny u|にょ=ny o
ニェ=ny e|ニャ=ny a|ニュ=ny u|ニョ=ny o
は=h a|ひ=h i|へ=h e|ほ=h o
ハ=h a|ヒ=h i|ヘ=h e|ホ=h o
ひぇ=hy e|ひゃ=hy a|ひゅ=hy u|ひょ=hy o
ヒェ=hy e|ヒャ=hy a|ヒュ=hy u|ヒョ=hy o
ふ=f u|ふぁ=f a|ふぃ=f i|ふぇ=f e|ふぉ=f o
フ=f u|ファ=f a|フィ=f i|フェ=f e|フォ=f o
ば=b a|び=b i|ぶ=b u|べ=b e|ぼ=b o
バ=b a|ビ=b i|ブ=b u|ベ=b e|ボ=b o
びぇ=by e|びゃ=by a|びゅ=by u|びょ=by o|ゔゃ=by a|ゔゅ=by u|ゔょ=by o
ビェ=by e|ビャ=by a|ビュ=by u|ビョ=by o|ヴャ=by a|ヴュ=by u|ヴョ=by o
ぱ=p a|ぴ=p i|ぷ=p u|ぺ=p e|ぽ=p o
パ=p a|ピ=p i|プ=p u|ペ=p e|ポ=p o
ぴぇ=py e|ぴゃ=py a|ぴゅ=py u|ぴょ=py o
ピェ=py e|ピャ=py a|ピュ=py u|ピョ=py o
ま=m a|み=m i|む=m u|め=m e|も=m o
マ=m a|ミ=m i|ム=m u|メ=m e|モ=m o
みぇ=my e|みゃ=my a|みゅ=my u|みょ=my o
ミェ=my e|ミャ=my a|ミュ=my u|ミョ=my o
いぇ=y e|ゃ=y a|や=y a|ゅ=y u|ゆ=y u|ょ=y o|よ=y o
イェ=y e|ャ=y a|ヤ=y a|ュ=y u|ユ=y u|ョ=y o|ヨ=y o
ら=r a|り=r i|る=r u|れ=r e|ろ=r o
ラ=r a|リ=r i|ル=r u|レ=r e|ロ=r o
りぇ=ry e|りゃ=ry a|りゅ=ry u|りょ=ry o
リェ=ry e|リャ=ry a|リュ=ry u|リョ=ry o
うぃ=w i|うぇ=w e|うぉ=w o|ゎ=w a|わ=w a
ウィ=w i|ウェ=w e|ウォ=w o|ヮ=w a|ワ=w a
ゔ=v u|ゔぁ=v a|ゔぃ=v i|ゔぇ=v e|ゔぉ=v o
ヴ=v u|ヴァ=v a|ヴィ=v i|ヴェ=v e|ヴォ=v o
ん=N
ン=N
っ=cl
ッ=cl
ヴぁ=v a|ヴぃ=v i|ヴぇ=v e|ヴぉ=v o|ヴゃ=by a|ヴゅ=by u|ヴょ=by o
)";

// The score that picks one kana for a phoneme group: hiragana first, then a
// kana that does not start small, then one that is not an old or rare form.
int spellingScore(const QString &kana)
{
    // Only the first character is checked against this list, so きゃ is not marked down for the ゃ it
    // ends with.
    static const QString smallKana = QStringLiteral("ぁぃぅぇぉゃゅょゎァィゥェォャュョヮ");
    // Hiragana alone is listed, because a katakana spelling scores 3 at most and loses to an
    // all-hiragana one, which has at least 4.
    static const TextSet disfavoured = {QStringLiteral("ゐ"), QStringLiteral("ゑ"),
                                              QStringLiteral("を"), QStringLiteral("ぢ"),
                                              QStringLiteral("づ"), QStringLiteral("ゎ")};
    const std::u32string scalars = UnicodeText::scalars(kana);
    // The weights 4, 2 and 1 let each test outweigh the later ones together. For "o" the scores
    // are お 7, を 6, ぉ 5, オ 3 and ォ 1.
    int score = 0;
    if (!scalars.empty() && std::all_of(scalars.begin(), scalars.end(), [](char32_t c) {
            return c >= 0x3041 && c <= 0x309F;
        }))
        score += 4;
    const QStringList characters = UnicodeText::characters(kana);
    if (characters.isEmpty() || !smallKana.contains(characters.first()))
        score += 2;
    if (!disfavoured.contains(kana))
        score += 1;
    return score;
}

// Keys are kana and values keep their inner spaces, so "きゃ=ky a" is stored as きゃ with "ky a".
TextMap<QString> parseTable()
{
    TextMap<QString> table;
    const QString text = QString::fromUtf16(kTable);
    for (const QString &piece : TextReaders::splitOnBarOrNewline(text)) {
        const QStringList parts =
            TextReaders::splitOnCharacters(piece, {QStringLiteral("=")}, 1, true);
        // The line feeds around the raw text can leave blank pieces; with no "=" in them they do
        // not split in two and are skipped.
        if (parts.size() != 2)
            continue;
        table.insert(parts.at(0), parts.at(1));
    }
    return table;
}

// Two hashes filled in one pass, so a reader can look up scalars without building strings.
struct ScalarTables {
    QHash<char32_t, QString> single;
    QHash<uint64_t, QString> pairs;
};

ScalarTables buildScalarTables()
{
    ScalarTables tables;
    for (const auto &[kana, phonemes] : KanaPhonemeTable::kanaPhonemeTable()) {
        const std::u32string key = UnicodeText::scalars(kana);
        // きゃ is U+304D and U+3083, so its pair key is 0x304D00003083. A key of three scalars or
        // more would enter neither hash, and a reader built on them would not find such an entry.
        if (key.size() == 1)
            tables.single.insert(key[0], phonemes);
        else if (key.size() == 2)
            tables.pairs.insert(KanaPhonemeTable::pairKey(key[0], key[1]), phonemes);
    }
    return tables;
}

const ScalarTables &scalarTables()
{
    static const ScalarTables tables = buildScalarTables();
    return tables;
}

// Several kana share a phoneme group, so the highest score wins, and on a tie the kana that sorts
// first.
TextMap<QString> buildReverseTable()
{
    const TextMap<QString> &table = KanaPhonemeTable::kanaPhonemeTable();
    std::vector<std::pair<QString, QString>> entries(table.begin(), table.end());
    // Sorting by kana makes ties independent of the map's own order. くぁ and くゎ both score 7 for "k
    // w a", and くぁ wins because ぁ is U+3041 and ゎ is U+308E.
    std::stable_sort(entries.begin(), entries.end(),
                     [](const auto &a, const auto &b) { return a.first < b.first; });
    TextMap<QString> reverse;
    QHash<QString, int> scores;
    for (const auto &[kana, phonemes] : entries) {
        const int score = spellingScore(kana);
        const auto stored = scores.constFind(phonemes);
        // The strict comparison keeps the earlier kana on a tie. For "a", ぁ is stored first with 5
        // and あ then takes its place with 7.
        if (stored == scores.constEnd() || score > stored.value()) {
            reverse.insert(phonemes, kana);
            scores.insert(phonemes, score);
        }
    }
    return reverse;
}

} // namespace

// The raw text as written, including the line feeds at its start and end.
const QString &KanaPhonemeTable::tableText()
{
    static const QString text = QString::fromUtf16(kTable);
    return text;
}

const TextMap<QString> &KanaPhonemeTable::kanaPhonemeTable()
{
    static const TextMap<QString> table = parseTable();
    return table;
}

const QHash<char32_t, QString> &KanaPhonemeTable::singleKanaPhonemes()
{
    return scalarTables().single;
}

const QHash<uint64_t, QString> &KanaPhonemeTable::kanaPairPhonemes()
{
    return scalarTables().pairs;
}

// Keys are split into characters, so きゃ contributes き and ゃ separately.
const TextSet &KanaPhonemeTable::kanaTableCharacters()
{
    static const TextSet characters = [] {
        TextSet out;
        for (const QString &key : kanaPhonemeTable().keys()) {
            for (const QString &character : UnicodeText::characters(key))
                out.insert(character);
        }
        return out;
    }();
    return characters;
}

const TextMap<QString> &KanaPhonemeTable::phonemeToKanaTable()
{
    static const TextMap<QString> reverse = buildReverseTable();
    return reverse;
}

// The pointer leads into a hash that is never changed after it is built, so it stays valid and
// must not be deleted.
const QString *KanaPhonemeTable::phonemesOfScalar(char32_t scalar)
{
    const QHash<char32_t, QString> &single = scalarTables().single;
    const auto it = single.constFind(scalar);
    return it == single.constEnd() ? nullptr : &it.value();
}

// Order matters, since the first scalar fills the upper half of the key: き then ゃ is found, ゃ then
// き is not.
const QString *KanaPhonemeTable::phonemesOfPair(char32_t first, char32_t second)
{
    const QHash<uint64_t, QString> &pairs = scalarTables().pairs;
    const auto it = pairs.constFind(pairKey(first, second));
    return it == pairs.constEnd() ? nullptr : &it.value();
}

} // namespace orvel
