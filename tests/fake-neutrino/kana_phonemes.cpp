/*
 * Turns a lyric into morae by folding katakana to hiragana and then matching the longest table
 * entry at each position, two characters before one. The table is one string of "kana=symbols"
 * entries, parsed into a hash on first use. The scan remembers the last vowel so that a long mark
 * can repeat it, and the result holds at least one mora.
 */
#include "kana_phonemes.h"

#include <QHash>

namespace fakeneutrino {
namespace {

// Hiragana and hiragana pairs; katakana is read as its hiragana twin.
const char16_t kKanaTable[] = u"あ=a|い=i|う=u|え=e|お=o|ぁ=a|ぃ=i|ぅ=u|ぇ=e|ぉ=o|ゐ=i|ゑ=e|を=o|"
                              u"か=k a|き=k i|く=k u|け=k e|こ=k o|が=g a|ぎ=g i|ぐ=g u|げ=g e|ご=g o|"
                              u"さ=s a|し=sh i|す=s u|せ=s e|そ=s o|ざ=z a|じ=j i|ず=z u|ぜ=z e|ぞ=z o|"
                              u"た=t a|ち=ch i|つ=ts u|て=t e|と=t o|だ=d a|ぢ=j i|づ=z u|で=d e|ど=d o|"
                              u"な=n a|に=n i|ぬ=n u|ね=n e|の=n o|は=h a|ひ=h i|ふ=f u|へ=h e|ほ=h o|"
                              u"ば=b a|び=b i|ぶ=b u|べ=b e|ぼ=b o|ぱ=p a|ぴ=p i|ぷ=p u|ぺ=p e|ぽ=p o|"
                              u"ま=m a|み=m i|む=m u|め=m e|も=m o|や=y a|ゆ=y u|よ=y o|ゃ=y a|ゅ=y u|ょ=y o|"
                              u"ら=r a|り=r i|る=r u|れ=r e|ろ=r o|わ=w a|ゎ=w a|ん=N|ゔ=b u|"
                              u"きゃ=ky a|きゅ=ky u|きょ=ky o|きぇ=ky e|ぎゃ=gy a|ぎゅ=gy u|ぎょ=gy o|ぎぇ=gy e|"
                              u"しゃ=sh a|しゅ=sh u|しょ=sh o|しぇ=sh e|じゃ=j a|じゅ=j u|じょ=j o|じぇ=j e|"
                              u"ちゃ=ch a|ちゅ=ch u|ちょ=ch o|ちぇ=ch e|にゃ=ny a|にゅ=ny u|にょ=ny o|にぇ=ny e|"
                              u"ひゃ=hy a|ひゅ=hy u|ひょ=hy o|ひぇ=hy e|びゃ=by a|びゅ=by u|びょ=by o|びぇ=by e|"
                              u"ぴゃ=py a|ぴゅ=py u|ぴょ=py o|ぴぇ=py e|みゃ=my a|みゅ=my u|みょ=my o|みぇ=my e|"
                              u"りゃ=ry a|りゅ=ry u|りょ=ry o|りぇ=ry e|ふぁ=f a|ふぃ=f i|ふぇ=f e|ふぉ=f o|"
                              u"てぃ=t i|でぃ=d i|とぅ=t u|どぅ=d u|うぃ=w i|うぇ=w e|うぉ=w o|いぇ=y e|"
                              u"つぁ=ts a|つぃ=ts i|つぇ=ts e|つぉ=ts o|すぃ=s i|ずぃ=z i|"
                              u"くぁ=k w a|ぐぁ=g w a|ゔぁ=b a|ゔぃ=b i|ゔぇ=b e|ゔぉ=b o";

// Returns a reference to a static table, so the pointers lyricMorae takes into it stay valid
// through its scan.
const QHash<QString, QStringList> &kanaTable()
{
    static const QHash<QString, QStringList> table = [] {
        QHash<QString, QStringList> out;
        const QString text = QString::fromUtf16(kKanaTable);
        // "きゃ=ky a" becomes the key きゃ with the list {ky, a}. Callers take the last symbol as the
        // one that holds the note, so an entry must end in its vowel or in N.
        for (const QString &entry : text.split(QLatin1Char('|'))) {
            const qsizetype eq = entry.indexOf(QLatin1Char('='));
            out.insert(entry.left(eq), entry.mid(eq + 1).split(QLatin1Char(' ')));
        }
        return out;
    }();
    return table;
}

QChar hiragana(QChar c)
{
    // Katakana sits 0x60 above its hiragana twin: カ is U+30AB and か is U+304B. The long mark ー,
    // U+30FC, is outside the range and passes unchanged, which lyricMorae relies on.
    const char16_t u = c.unicode();
    if (u >= 0x30A1 && u <= 0x30F6)
        return QChar(char16_t(u - 0x60));
    return c;
}

} // namespace

QList<QStringList> lyricMorae(const QString &lyric)
{
    QString kana;
    for (QChar c : lyric.trimmed())
        kana += hiragana(c);
    QList<QStringList> morae;
    // Gives a lyric that opens with ー a vowel to hold.
    QString lastVowel = QStringLiteral("a");
    for (qsizetype i = 0; i < kana.size();) {
        const QStringList *found = nullptr;
        qsizetype used = 0;
        // The pair goes first, because きゃ read singly would become two morae, "k i" and "y a".
        if (i + 1 < kana.size()) {
            const auto pair = kanaTable().constFind(kana.mid(i, 2));
            if (pair != kanaTable().cend()) {
                found = &pair.value();
                used = 2;
            }
        }
        if (!found) {
            const auto single = kanaTable().constFind(kana.mid(i, 1));
            if (single != kanaTable().cend()) {
                found = &single.value();
                used = 1;
            }
        }
        if (found) {
            morae.append(*found);
            // N is no vowel, so かんー ends by holding the "a" of か.
            if (found->last() != QLatin1String("N"))
                lastVowel = found->last();
            i += used;
            continue;
        }
        // A held vowel carries the one before it; the closure of っ and
        // anything unreadable add no phoneme.
        if (kana[i] == u'ー')
            morae.append(QStringList{lastVowel});
        ++i;
    }
    // The label converter writes its rows mora by mora, so an empty list would leave a sung note
    // without any row.
    if (morae.isEmpty())
        morae.append(QStringList{QStringLiteral("a")});
    return morae;
}

} // namespace fakeneutrino
