// The general import notice kinds: what the song model's own readers
// report when a foreign score holds something NEUTRINO cannot sing as
// written. Every message, detail and button title is a Japanese lookup key
// of the translation table.
#include "model/import_notice_kind.h"

#include <QHash>

#include <array>

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

// One catalogue row, made of literals and enum values that kindOf turns into an ImportNoticeKind
// with Qt strings. Rows are filled by position, so the field order here must match the order of
// the values in each row.
struct KindEntry
{
    // Must be spelled exactly like the kind's accessor, because the macro at the end looks the row
    // up by the accessor's name. The key sets in import_notice_kind.cpp repeat some of these keys
    // as text, so a rename has to reach them too; otherwise a fermata, for example, would no
    // longer be judged by its pitch after an edit.
    const char16_t *key;
    // Independent of the handling: lyricOnRest and percussionDropped are both dropped, the first
    // with a warning, the second as info.
    Severity severity;
    // What the import did with the finding. Quarter tones (microtones) are converted, as they are
    // rounded to semitones; a lyric on a rest is dropped; rap notes are kept as notes and sung
    // with a pitch.
    Handling handling;
    // Borrowed from ValidationIssue, so a tempo finding of an import carries the same tempoIssue
    // category as one of the validation. Rows without a closer match use importNotice.
    Category category;
    // A %d marks the place of one number, whose unit depends on the row: channels, notes, places
    // or tracks. The rows swing, dsWithoutSegno and smpteMIDI have no %d, so code that fills in
    // the number must cope with a message that has no slot.
    const char16_t *message;
    // Advice shown beyond the message, or nullptr for none. Some details spell out limits:
    // meterClamped says a numerator is held to 1 to 64 and a denominator other than 1, 2, 4, 8, 16
    // or 32 becomes 4, so 70/5 would be described as read as 64/4. If the reading of time
    // signatures changes, this text has to change with it.
    const char16_t *detail;
    // Up to three titles; unused slots are null.
    const char16_t *buttons[3];
};

// The source table for the general kinds. Row order becomes the order of generalKinds() and so the
// positions held by positionByKey(); lookups go by key, so rows may be reordered without touching
// the accessors.
const std::array<KindEntry, 37> &catalogue()
{
    // The size has to grow with each new row. Too many rows fail to compile, but too few do not:
    // the remaining entries would be filled with null pointers and would end up in generalKinds()
    // as kinds with an empty key.
    static const std::array<KindEntry, 37> entries = {{
    {u"midiChannelsUndecided", Severity::warning, Handling::kept, Category::importNotice,
     u"MIDI の %d チャンネルを1本のトラックに入れました（歌のチャンネルを決められません）",
     u"この MIDI は、1本のトラックに複数のチャンネル（歌と伴奏など）が入っています。どれが歌か決められなかったため、すべての音を1本に入れ、同じ時刻（32分音符以内のずれを含む）の音には同じ歌詞を付けています。歌わない音を消すか、歌のパートだけを書き出した MIDI を開いてください。",
     {}},
    {u"twoLyricsOnOneNote", Severity::warning, Handling::converted, Category::multiSyllable,
     u"1つの音に歌詞が2つ以上付いている所が %d か所あります（装飾音の歌詞が主音へ移った形です）。つないで1音で続けて歌います。",
     nullptr,
     {u"装飾音へ戻す", u"このまま（1音で続けて歌う）"}},
    {u"elision", Severity::info, Handling::converted, Category::multiSyllable,
     u"1音に2つ以上の音節（エリジオン）が %d か所あります。NEUTRINO は1音の中で全部の音節を歌います。",
     nullptr,
     {u"このまま", u"音節ごとに音符を分ける"}},
    {u"midiLyricWithoutOnset", Severity::warning, Handling::dropped, Category::emptyLyric,
     u"MIDI の歌詞のうち %d 個は、その位置に音の始まりがありません。",
     nullptr,
     {u"前の音をここで分けて歌う", u"この歌詞を捨てる"}},
    {u"midiTinyGapsClosed", Severity::info, Handling::converted, Category::shortRestBefore,
     u"MIDI の音と音の間の短い隙間（32分音符以下）を %d か所つなぎました。",
     nullptr,
     {}},
    {u"midiOrnamentNotes", Severity::warning, Handling::converted, Category::decoration,
     u"歌詞の無い短い音 %d 個を、前の音を伸ばす「ー」にしました（トリルなどの飾りと思われます）。",
     nullptr,
     {u"このまま（「ー」でつなぐ）", u"主音1つにまとめる"}},
    {u"secondVerse", Severity::info, Handling::dropped, Category::importNotice,
     u"2番の歌詞（%d音）があります。今は1番で歌います。",
     nullptr,
     {u"2番で読み直す", u"2番を別トラックに"}},
    {u"cueNotesDropped", Severity::info, Handling::dropped, Category::importNotice,
     u"キュー音（ほかのパートの目安の小さい音符）が %d つありました。歌わない音なので、取り込みませんでした。",
     nullptr,
     {}},
    {u"fermata", Severity::warning, Handling::dropped, Category::decoration,
     u"フェルマータが %d つあります。NEUTRINO では伸びません。",
     nullptr,
     {u"その音の間だけテンポを半分にする", u"音を2倍の長さにする", u"このまま"}},
    {u"fermataOnRest", Severity::warning, Handling::dropped, Category::decoration,
     u"休符にフェルマータが %d つあります。NEUTRINO では伸びません。",
     nullptr,
     {u"休符を2倍にする", u"このまま"}},
    {u"ornaments", Severity::info, Handling::dropped, Category::decoration,
     u"トリル・モルデント・ターンなどの飾りが %d 個あります。歌い方に入りません。主音を伸ばして歌います。",
     nullptr,
     {}},
    {u"glissando", Severity::info, Handling::dropped, Category::decoration,
     u"グリッサンド・しゃくりなどが %d 個あります。歌い方に入りません（NEUTRINO は音の間を自分でつなぎます）。",
     nullptr,
     {}},
    {u"wordsOnlyTempo", Severity::warning, Handling::dropped, Category::tempoIssue,
     u"テンポの数が書かれていない指示が %d か所あります（Allegro など）。速さは変えずに、その前の速さのまま読みました（場所の欄の ♩= の値）。",
     u"その速さで歌わせたい時は、ピアノロールのテンポの欄で、その位置に速さを数で入れてください。",
     {}},
    {u"wordsOnlyTempoDefault", Severity::warning, Handling::dropped, Category::tempoIssue,
     u"テンポの数が書かれていない指示が %d か所あります（Allegro など）。その前に速さが書かれていないため、既定の ♩=120 で読みました。",
     u"その速さで歌わせたい時は、ピアノロールのテンポの欄で、その位置に速さを数で入れてください。",
     {}},
    {u"ritAccel", Severity::warning, Handling::dropped, Category::tempoIssue,
     u"rit.・accel. などの速さの変化が %d か所あります。速さの数が無いので、反映していません。",
     nullptr,
     {u"音の区切りごとに少しずつ速さを変える", u"このまま"}},
    {u"swing", Severity::info, Handling::dropped, Category::tempoIssue,
     u"スウィングの指示は反映していません。8分音符は真っ直ぐに歌います。",
     u"跳ねさせたい時は、ピアノロールで2つ組の8分音符を選び、前の音を長く、後ろの音を短く（例 2:1）してください。",
     {}},
    {u"tempoInsideNote", Severity::info, Handling::converted, Category::tempoIssue,
     u"音の途中でテンポが変わる所が %d か所あります。NEUTRINO は音の頭でしか変えられないため、音を2つに割ってタイでつなぎます（歌詞は1つのまま）。",
     nullptr,
     {}},
    {u"microtones", Severity::info, Handling::converted, Category::importNotice,
     u"四分音が %d つあります。半音に丸めました。",
     nullptr,
     {}},
    {u"additiveMeter", Severity::info, Handling::converted, Category::timeSigIssue,
     u"組み合わせの拍子（3+2/8 など）が %d か所あります。和の拍子として読みました。",
     nullptr,
     {}},
    {u"meterClamped", Severity::warning, Handling::converted, Category::timeSigIssue,
     u"拍子の数字が Orvel で扱えない値（大きすぎる・0・分母が 1・2・4・8・16・32 でない など）だったので、読める拍子にしました（%d か所）。",
     u"Orvel が扱える拍子は、分子が 1〜64、分母が 1・2・4・8・16・32 です。分子は 1 より小さければ 1 に、64 より大きければ 64 に、分母はこのどれでもなければ 4 にしました（数が読めない時は 4 にしました）。元の拍子と読んだ拍子は、場所の欄に出ています。音の位置は変わりません。",
     {u"4/4 にする", u"このまま"}},
    {u"meterRebarred", Severity::info, Handling::converted, Category::timeSigIssue,
     u"拍子と長さが違う小節が %d か所あります。拍子どおりに小節を引き直しました（音の位置は変わりません）。",
     nullptr,
     {}},
    {u"dsWithoutSegno", Severity::warning, Handling::dropped, Category::importNotice,
     u"D.S. の戻り先（セーニョ）が見つからないので、繰り返しを展開していません。",
     u"楽譜ソフトで戻る小節にセーニョ（𝄋）を付けて書き出し直してから開くか、ピアノロールで繰り返す小節の音を写してください。",
     {}},
    {u"percussionDropped", Severity::info, Handling::dropped, Category::importNotice,
     u"打楽器のパートは歌えないので、取り込みませんでした（%d 音）。",
     nullptr,
     {}},
    {u"spokenPart", Severity::warning, Handling::kept, Category::importNotice,
     u"「語り」のパートに歌詞があります（%d 音）。語りは NEUTRINO で歌えません。",
     nullptr,
     {u"歌わせる", u"取り込まない"}},
    {u"singingStyleWords", Severity::info, Handling::dropped, Category::importNotice,
     u"「語り」「ささやき」など歌い方の指定が %d か所あります。NEUTRINO では普通に歌います。",
     nullptr,
     {}},
    {u"synthParameters", Severity::info, Handling::dropped, Category::importNotice,
     u"元のソフトの歌い方の設定（ピッチ・ビブラート・音量・声質・表情など）が %d か所あります。NEUTRINO へ持ち込めないため外しました。音の高さ・長さ・歌詞はそのままです。",
     nullptr,
     {}},
    {u"lyricOnRest", Severity::warning, Handling::dropped, Category::importNotice,
     u"休符に付いていた歌詞が %d 個あったので、歌いません。歌わせる時は、休符を音符に変えてください。",
     nullptr,
     {}},
    {u"gracesWithoutLyric", Severity::info, Handling::dropped, Category::decoration,
     u"歌詞の無い装飾音が %d か所あり、歌いません。",
     u"釦で直せない所は、ピアノロールで前か後ろの音を少し短くし、空いた所に装飾音の高さの短い音符を置いて、歌詞「ー」を入れてください。",
     {u"装飾音を短い音にし、「ー」でつなぐ", u"このまま"}},
    {u"pitchOffsetWhole", Severity::warning, Handling::kept, Category::importNotice,
     u"元のソフトでピッチ曲線などにより別の高さで歌われていた音が %d 音あります。",
     nullptr,
     {u"元の高さに直す", u"このまま"}},
    {u"silentInSource", Severity::warning, Handling::kept, Category::ghostVelocity,
     u"元のソフトで音量0（鳴らない音）だった音が %d 音あります。",
     nullptr,
     {u"休符にする", u"歌わせる"}},
    {u"phonemeOverride", Severity::warning, Handling::kept, Category::importNotice,
     u"歌詞と違う発音（音素）が付いた音が %d 音あります（元のソフトでは発音のほうで歌います）。",
     u"Orvel は歌詞のほうで歌います。発音どおりに歌わせたい時は［発音に合わせて歌詞を直す］を押してください。釦が出ていない時は、ピアノロールで歌詞を場所の欄の発音に合う仮名に打ち直してください。",
     {u"発音に合わせて歌詞を直す", u"このまま"}},
    {u"rapNotes", Severity::info, Handling::kept, Category::importNotice,
     u"元ではラップ（音高なし）だった音が %d 音あります。NEUTRINO では音の高さを付けて歌います。",
     nullptr,
     {}},
    {u"tracksDropped", Severity::info, Handling::dropped, Category::importNotice,
     u"Orvel で読めないトラック（VOCALOID トラック・オーディオトラックなど）を %d 本外しました。",
     nullptr,
     {}},
    {u"falsetto", Severity::info, Handling::dropped, Category::importNotice,
     u"ファルセットの指定が %d 音あります。NEUTRINO では表せません。",
     nullptr,
     {}},
    {u"breathConverted", Severity::info, Handling::converted, Category::importNotice,
     u"カエスーラ・ブレスの指定 %d 個をブレス（息継ぎ）にしました。",
     nullptr,
     {}},
    {u"karaokeTextLyrics", Severity::info, Handling::converted, Category::importNotice,
     u"この MIDI は歌詞をテキスト事象（カラオケ形式）に持っていました。%d 個を歌詞として読みました。",
     nullptr,
     {}},
    {u"smpteMIDI", Severity::warning, Handling::converted, Category::tempoIssue,
     u"この MIDI は時間を秒（SMPTE）で持っています。拍に直して読みました。",
     u"テンポは ♩=120 の1つにし、音の始まる秒は元のままにしました。小節や拍を元の曲に合わせたい時は、元のソフトでテンポを持つ MIDI（拍の単位）として書き出し直してから開いてください。",
     {}},
    }};
    return entries;
}

// Copies a row into the form the rest of the program uses. The literals are read up to their
// terminating zero, and the Japanese texts are stored as they are, without a translation lookup
// here.
ImportNoticeKind kindOf(const KindEntry &entry)
{
    ImportNoticeKind kind;
    kind.key = QString::fromUtf16(entry.key);
    kind.severity = entry.severity;
    kind.handling = entry.handling;
    kind.category = entry.category;
    kind.message = QString::fromUtf16(entry.message);
    // A nullptr leaves the detail without a value rather than with an empty text; the hash of a
    // kind tells the two apart.
    if (entry.detail)
        kind.detail = QString::fromUtf16(entry.detail);
    // Keeps the titles in row order, because a place's fixes are matched to the buttons by
    // position: swapping two titles would put each over the other's actions. Null slots are
    // skipped, so fermata yields three buttons, elision two and swing an empty list.
    for (const char16_t *button : entry.buttons) {
        if (button)
            kind.buttons.append(QString::fromUtf16(button));
    }
    return kind;
}

// Maps each key to its index in generalKinds(), built on first use so that a lookup need not scan
// the list.
const QHash<QString, qsizetype> &positionByKey()
{
    static const QHash<QString, qsizetype> positions = [] {
        QHash<QString, qsizetype> byKey;
        const QList<ImportNoticeKind> &kinds = ImportNoticeKind::generalKinds();
        // Keys must be unique: for a repeated key the insert replaces the earlier index, and the
        // first of the two rows could no longer be reached by key.
        for (qsizetype i = 0; i < kinds.size(); ++i)
            byKey.insert(kinds[i].key, i);
        return byKey;
    }();
    return positions;
}

// Finds a kind by key and returns a reference into the list of generalKinds(), not a copy. The key
// must be in the catalogue: for an unknown one value() gives 0, which selects the first row,
// midiChannelsUndecided.
const ImportNoticeKind &generalKind(const char16_t *key)
{
    return ImportNoticeKind::generalKinds().at(positionByKey().value(QString::fromUtf16(key)));
}

} // namespace

// Builds the list from the catalogue on the first call and returns the same list afterwards. It
// must not call an accessor or positionByKey(), since both depend on this list and would re-enter
// its initialisation.
const QList<ImportNoticeKind> &ImportNoticeKind::generalKinds()
{
    // Being const and static, the list never reallocates, which keeps the references cached by the
    // accessors valid.
    static const QList<ImportNoticeKind> kinds = [] {
        QList<ImportNoticeKind> list;
        for (const KindEntry &entry : catalogue())
            list.append(kindOf(entry));
        return list;
    }();
    return kinds;
}

// Each accessor looks its kind up once: importers ask for a kind per
// finding, and a large file has a finding per note.
#define ORVEL_GENERAL_KIND(name)                                                                   \
    const ImportNoticeKind &ImportNoticeKind::name()                                               \
    {                                                                                              \
        static const ImportNoticeKind &kind = generalKind(u"" #name);                              \
        return kind;                                                                               \
    }

// Each line defines one accessor; the macro joins u"" and the name into the key. For swing that
// gives u"swing", found at position 15 as the sixteenth row. A new kind needs a row in the
// catalogue, a line here and a declaration in ImportNoticeKind, all with the same spelling.
ORVEL_GENERAL_KIND(midiChannelsUndecided)
ORVEL_GENERAL_KIND(twoLyricsOnOneNote)
ORVEL_GENERAL_KIND(elision)
ORVEL_GENERAL_KIND(midiLyricWithoutOnset)
ORVEL_GENERAL_KIND(midiTinyGapsClosed)
ORVEL_GENERAL_KIND(midiOrnamentNotes)
ORVEL_GENERAL_KIND(secondVerse)
ORVEL_GENERAL_KIND(cueNotesDropped)
ORVEL_GENERAL_KIND(fermata)
ORVEL_GENERAL_KIND(fermataOnRest)
ORVEL_GENERAL_KIND(ornaments)
ORVEL_GENERAL_KIND(glissando)
ORVEL_GENERAL_KIND(wordsOnlyTempo)
ORVEL_GENERAL_KIND(wordsOnlyTempoDefault)
ORVEL_GENERAL_KIND(ritAccel)
ORVEL_GENERAL_KIND(swing)
ORVEL_GENERAL_KIND(tempoInsideNote)
ORVEL_GENERAL_KIND(microtones)
ORVEL_GENERAL_KIND(additiveMeter)
ORVEL_GENERAL_KIND(meterClamped)
ORVEL_GENERAL_KIND(meterRebarred)
ORVEL_GENERAL_KIND(dsWithoutSegno)
ORVEL_GENERAL_KIND(percussionDropped)
ORVEL_GENERAL_KIND(spokenPart)
ORVEL_GENERAL_KIND(singingStyleWords)
ORVEL_GENERAL_KIND(synthParameters)
ORVEL_GENERAL_KIND(lyricOnRest)
ORVEL_GENERAL_KIND(gracesWithoutLyric)
ORVEL_GENERAL_KIND(pitchOffsetWhole)
ORVEL_GENERAL_KIND(silentInSource)
ORVEL_GENERAL_KIND(phonemeOverride)
ORVEL_GENERAL_KIND(rapNotes)
ORVEL_GENERAL_KIND(tracksDropped)
ORVEL_GENERAL_KIND(falsetto)
ORVEL_GENERAL_KIND(breathConverted)
ORVEL_GENERAL_KIND(karaokeTextLyrics)
ORVEL_GENERAL_KIND(smpteMIDI)

#undef ORVEL_GENERAL_KIND

} // namespace orvel
