/*
 * Holds the texts and classifications of the notices that importers attach to a song when they
 * change, drop or question something in the source file. Each entry below is one call of a macro
 * that passes its arguments on to make, which turns the plain literals into an ImportNoticeKind.
 * Importers then refer to a kind through its accessor and supply the count and place themselves,
 * so nothing here depends on a particular file. The list at the end gathers all the kinds for code
 * that needs to go through them.
 */
#include "import/shared_import_notice_kinds.h"

#include "import/import_notice_kind_table.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

} // namespace

// Turns one table entry into a kind. The literals are copied into QStrings, so the kind keeps no
// pointer to the arguments or to the initializer list, which lives only as long as the call. The
// arguments are positional: an entry with buttons but no detail has to pass nullptr in the
// detail's place, as openUtauHyphen does.
ImportNoticeKind SharedImportNoticeKinds::make(const char *key, Severity severity,
                                               Handling handling, Category category,
                                               const char *message, const char *detail,
                                               std::initializer_list<const char *> buttons)
{
    ImportNoticeKind k;
    // The texts are decoded as UTF-8 because they are mostly Japanese; a Latin-1 conversion would
    // garble them, and they would no longer match their translations.
    k.key = QString::fromUtf8(key);
    k.severity = severity;
    k.handling = handling;
    k.category = category;
    k.message = QString::fromUtf8(message);
    // A null detail leaves the field at its default, so a kind without further explanation can be
    // told by its empty detail.
    if (detail)
        k.detail = QString::fromUtf8(detail);
    // The titles keep the order in which the entry lists them. An entry without buttons runs this
    // loop zero times.
    for (const char *title : buttons)
        k.buttons.append(QString::fromUtf8(title));
    return k;
}

// Saves repeating the struct's name in each entry. The preprocessor splits arguments at commas
// even inside braces, so a button list such as {"A", "B"} arrives in pieces; passing everything
// after the name through __VA_ARGS__ puts the commas back and the list survives. The macro is
// undefined again after the last entry.
#define ORVEL_KIND(name, ...) ORVEL_IMPORT_NOTICE_KIND(SharedImportNoticeKinds, name, __VA_ARGS__)

// The message and detail are lookup keys as well as text, so changing even one character cuts an
// entry off from its translations. Adjacent literals are joined before that: where a line breaks
// does not matter, but a space at the end of a piece, as after NEUTRINO here, is part of the key.
// A message has at most one %d, for the count. Some texts quote values the readers use, such as
// the 480 of ustxResolutionInvalid or the 1 to 1000 of sourceTempoClamped, and must change along
// with them.
ORVEL_KIND(utauSuffixRemoved, Severity::info, Handling::converted, Category::utauResidue,
           "歌詞の後ろの UTAU の札（強・弱・↑・D4 など）を %d 音から外しました。NEUTRINO "
           "はこの札を歌いません。")
ORVEL_KIND(openUtauHyphen, Severity::info, Handling::converted, Category::standaloneSpecial,
           "OpenUtau の歌詞「-」%d 音を、前の音を伸ばす「ー」として読みました（OpenUtau は "
           "VOCALOID の「-」を伸ばしとして読みます）。",
           nullptr, {"休符にする", "このまま"})
ORVEL_KIND(glottalOnlyLyric, Severity::warning, Handling::converted, Category::symbols,
           "Synthesizer V の「'」だけの歌詞が %d 音ありました（NEUTRINO "
           "では歌えません）。前の音に続く音は前の音を伸ばす「ー」に、続かない音は休符にしました。",
           nullptr, {"休符にする", "このまま"})
ORVEL_KIND(phoneticHintRemoved, Severity::info, Handling::converted, Category::symbols,
           "発音の手がかり（[ ] の中）を %d 音から外し、[ ] の前の字を歌詞にしました。")
ORVEL_KIND(phoneticHintWithoutKana, Severity::warning, Handling::kept,
           Category::invalidLyricChars,
           "発音の手がかりの前が仮名でない歌詞が %d 音あります（「read[r iy d]」など）。NEUTRINO "
           "では歌えません。休符にするか、歌詞を仮名に直してください。",
           nullptr, {"休符にする", "このまま（歌詞を直す）"})
ORVEL_KIND(cvvcVowelLink, Severity::info, Handling::converted, Category::utauResidue,
           "CVVC の母音のつなぎ（「a e」など）%d 音を、前の音の長さに足しました。", nullptr,
           {"母音の音として残す", "このまま（前の音に足す）"})
ORVEL_KIND(foreignLanguageNotes, Severity::info, Handling::kept, Category::invalidLyricChars,
           "日本語以外の言語が指定された音が %d "
           "音あります。元のソフトでは別の言語の読みで歌います。NEUTRINO は日本語として歌います。")
ORVEL_KIND(foreignVoiceTrack, Severity::warning, Handling::kept, Category::invalidLyricChars,
           "このトラックは日本語以外の声（%d 音）で作られています。NEUTRINO（日本語）では"
           "歌えません。歌詞を仮名で入れ直してください。",
           nullptr, {"仮名に読める音素を仮名にする"})
ORVEL_KIND(utauTempoReplaced, Severity::warning, Handling::converted, Category::tempoIssue,
           "読めない・範囲外のテンポが %d か所ありました。読める速さにしました。",
           "元の値と読んだ速さは、場所の欄に出ています。曲の途中の読めないテンポは、前の速さの"
           "ままにしました。速さが違う時は、ルーラーを右クリックしてテンポを直してください。")
ORVEL_KIND(utauNoteDropped, Severity::warning, Handling::dropped, Category::importNotice,
           "長さや位置が読めない音が %d 音あり、取り込みませんでした。",
           "元の歌詞と値は、場所の欄に出ています。歌う音だった時は、ピアノロールでその場所に音を"
           "置いて歌詞を入れてください。")
ORVEL_KIND(utauPitchReplaced, Severity::warning, Handling::converted, Category::importNotice,
           "高さが無い・読めない・範囲外の音が %d 音ありました。読める高さにしました。",
           "元の値と読んだ高さ（60 が C4）は、場所の欄に出ています。ピアノロールで高さを確かめて"
           "直してください。")
ORVEL_KIND(utauVCLinkedShort, Severity::info, Handling::converted, Category::utauResidue,
           "CVVC のつなぎの音（「a k」など）と見て、%d 音を前の音の長さに足しました。",
           "後ろの音と子音が合わないため、短いことだけで決めました。歌う音だった時は、ピアノロール"
           "で前の音を縮め、その場所に音を置いて歌詞を入れてください。",
           {"このまま"})
ORVEL_KIND(utauBreathNote, Severity::info, Handling::converted, Category::importNotice,
           "UTAU の息の音（「息」「br」など）%d 個を、前の音の後のブレス（息継ぎ）にしました。"
           "息の音の長さは休符になります（前に音が無い時は休符だけです）。")
ORVEL_KIND(utauLengthTooLong, Severity::warning, Handling::converted, Category::importNotice,
           "長さの数が大きすぎて読めない音・休符が %d か所ありました。1小節（4分音符4つ）の長さに"
           "しました。",
           "元の値は、場所の欄に出ています。ピアノロールで長さを直してください。")
ORVEL_KIND(utauBeyondExportLimit, Severity::warning, Handling::kept, Category::beyondExportLimit,
           "書き出せる長さより後ろに音が %d 音あります。この音は書き出し・合成に入りません。",
           "前の音や休符の長さが大きすぎないか、ピアノロールで確かめて直してください。")
ORVEL_KIND(utauBeyondTickLimit, Severity::warning, Handling::dropped, Category::importNotice,
           "前の音や休符の長さの合計が大きすぎて、置ける位置の上限を越える音が %d "
           "音あり、取り込みませんでした。",
           "場所の欄は、上限を越えた所の位置と、取り込まなかった音の歌詞です。UTAU "
           "で長すぎる休符や音の長さを直し、保存し直してから開いてください。")
ORVEL_KIND(utauEncodingGuessed, Severity::info, Handling::converted, Category::invalidLyricChars,
           "この UST は Shift-JIS でも UTF-8 "
           "でもない文字コードでした。場所の欄の文字コードとして読みました。",
           "歌詞が正しく読めているか確かめてください。字が崩れている時は、UTAU で文字コードを "
           "UTF-8 にして保存し直してから開いてください。")
ORVEL_KIND(utauBrokenChars, Severity::warning, Handling::converted, Category::invalidLyricChars,
           "読めない字の在る歌詞が %d 音ありました。読めない字は「\uFFFD」にしました。",
           "ピアノロールで歌詞を打ち直してください。")
ORVEL_KIND(ustxUnreadLines, Severity::warning, Handling::dropped, Category::importNotice,
           "ファイルの中に読めない行が %d 行あり、そこを飛ばしました。",
           "飛ばした行は、場所の欄に出ています。音やテンポが足りない時は、OpenUtau "
           "で開いて保存し直してから開いてください。")
ORVEL_KIND(ustxUnclosedQuote, Severity::warning, Handling::converted, Category::importNotice,
           "引用の記号（' や \"）が閉じていない行が %d "
           "行ありました。その行の値は、行の終わりまでとして読みました。",
           "行の番号は、場所の欄に出ています。名前や歌詞が違う時は、OpenUtau "
           "で開いて直し、保存し直してから開いてください。")
ORVEL_KIND(ustxResolutionInvalid, Severity::warning, Handling::converted, Category::importNotice,
           "ファイルの分解能（resolution）が読めない値だったので、OpenUtau の既定の 480 "
           "として読みました。",
           "音の長さや位置がおかしい時は、OpenUtau で開いて保存し直してから開いてください。")
ORVEL_KIND(ustxReadAsShiftJIS, Severity::info, Handling::converted, Category::importNotice,
           "この .ustx は UTF-8 ではなかったため、Shift-JIS として読みました。",
           "歌詞が正しく読めているか確かめてください。字が崩れている時は、OpenUtau で開いて、"
           "UTF-8 のまま保存し直してから開いてください。")
ORVEL_KIND(ustxTrackNoGuessed, Severity::info, Handling::converted, Category::importNotice,
           "トラック番号（track_no）が読めないパートが %d "
           "個ありました。どのパートも使っていないトラックの名前を付けて、別のトラックとして"
           "読みました。",
           "元の番号と付けたトラックの名前は、場所の欄に出ています。トラックの割り当てが違う時は、"
           "OpenUtau で番号を直して保存し直してから開いてください。")
ORVEL_KIND(ustxTrackNoInvalid, Severity::info, Handling::converted, Category::importNotice,
           "トラック番号（track_no）が読めないパートが %d 個あり、別のトラックとして読みました。",
           "元の番号は、場所の欄に出ています。トラックの割り当てが違う時は、OpenUtau "
           "で番号を直して保存し直してから開いてください。")
ORVEL_KIND(phonemeOverrideNoKana, Severity::warning, Handling::kept, Category::importNotice,
           "歌詞と違う発音（音素）が付いた音が %d "
           "音あります（元のソフトでは発音のほうで歌います）。この発音は仮名で書けません。",
           "発音どおりに歌わせたい時は、ピアノロールで歌詞をその発音に近い仮名に打ち直して"
           "ください。今の歌詞で歌う時は、このままにしてください。",
           {"このまま"})
ORVEL_KIND(sourceTempoClamped, Severity::warning, Handling::converted, Category::tempoIssue,
           "扱えないテンポの値が %d か所あったので、扱える値にしました。",
           "Orvel が扱えるテンポは 1〜1000 です。0・負の数・値の無いテンポは 120 に、1000 "
           "より大きい数は 1000 にしました。元の値と読んだ値は、場所の欄に出ています。"
           "正しい速さを、テンポの欄で入れ直してください。")
ORVEL_KIND(sourcePitchClamped, Severity::warning, Handling::converted, Category::importNotice,
           "音の高さが扱える範囲（C-1〜G9）の外だった音が %d "
           "音ありました。範囲の端の高さにしました。",
           "元の値（MIDI "
           "の番号）と読んだ高さは、場所の欄に出ています。ピアノロールで正しい高さに直して"
           "ください。")
ORVEL_KIND(controlCharactersRemoved, Severity::info, Handling::converted,
           Category::invalidLyricChars,
           "歌詞や名前に入っていた見えない制御文字を %d か所から取り除きました。",
           "NEUTRINO に渡す楽譜に入れられない文字です。場所の欄は、取り除いた後の歌詞や名前です。")

#undef ORVEL_KIND

const QList<ImportNoticeKind> &SharedImportNoticeKinds::all()
{
    // Filled on the first call by calling each accessor, so that call also builds any kind not
    // used before; the list holds copies of them. The order is that of the declarations, read
    // across each line. A new kind needs a declaration, an ORVEL_KIND entry and a place here, and
    // the compiler does not notice if this last one is forgotten: the kind would work for its
    // importer but be absent from the list.
    static const QList<ImportNoticeKind> kinds = {
        utauSuffixRemoved(),     openUtauHyphen(),        glottalOnlyLyric(),
        phoneticHintRemoved(),   phoneticHintWithoutKana(), cvvcVowelLink(),
        foreignLanguageNotes(),  foreignVoiceTrack(),     utauTempoReplaced(),
        utauNoteDropped(),       utauPitchReplaced(),     utauVCLinkedShort(),
        utauBreathNote(),        utauLengthTooLong(),     utauBeyondExportLimit(),
        utauBeyondTickLimit(),   utauEncodingGuessed(),   utauBrokenChars(),
        ustxUnreadLines(),       ustxUnclosedQuote(),     ustxResolutionInvalid(),
        ustxReadAsShiftJIS(),    ustxTrackNoGuessed(),    ustxTrackNoInvalid(),
        phonemeOverrideNoKana(), sourceTempoClamped(),    sourcePitchClamped(),
        controlCharactersRemoved(),
    };
    return kinds;
}

} // namespace orvel
