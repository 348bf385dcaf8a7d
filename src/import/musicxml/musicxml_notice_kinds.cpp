/*
 * Builds the notice kinds the MusicXML importer can raise, each a fixed bundle of key, severity,
 * handling, category, Japanese text and button labels. The fixed kinds come from one macro that
 * wraps a function-local static, so a kind is made at its first call and the same object is handed
 * out by reference afterwards. A kind for an unsung verse is instead made anew per call and
 * returned by value, because its key depends on the lyric line. The list of all kinds holds copies
 * of the fixed ones and leaves the verse kinds out.
 */
#include "import/musicxml/musicxml_notice_kinds.h"

#include "import/musicxml/notice_context.h"
#include "import/shared_import_notice_kinds.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

// The trailing defaults let a definition stop after its message. Arguments go by position, so a
// kind with buttons but no detail has to pass nullptr for the detail, as metricModulation does.
ImportNoticeKind kind(const char *key, Severity severity, Handling handling, Category category,
                      const char *message, const char *detail = nullptr,
                      std::initializer_list<const char *> buttons = {})
{
    return SharedImportNoticeKinds::make(key, severity, handling, category, message, detail,
                                         buttons);
}

} // namespace

// The arguments are variadic because the preprocessor splits a braced button list at its commas;
// __VA_ARGS__ puts the pieces back together, commas included. The static inside the function also
// means no kind depends on the order in which globals of different source files are initialised.
#define ORVEL_MX_KIND(name, ...)                                                                   \
    const ImportNoticeKind &MusicXMLNoticeKinds::name()                                            \
    {                                                                                              \
        static const ImportNoticeKind value = kind(__VA_ARGS__);                                   \
        return value;                                                                              \
    }

// Adjacent literals are joined before the call, so where a message is broken across lines has no
// effect on it. The joined text is the lookup key, however, so even one moved space makes a
// different key. A %d marks the place of the count.
ORVEL_MX_KIND(syllablesSplit, "mxSyllablesSplit", Severity::info, Handling::converted,
              Category::multiSyllable,
              "1音に付いた歌詞をつなぐと音素が9個以上になる所が %d "
              "か所あったので、音節ごとに音符を分けました（NEUTRINO "
              "は1つの音符に音素を8個までしか読めません）。")
ORVEL_MX_KIND(
    graceNotPlaced, "mxGraceNotPlaced", Severity::warning, Handling::dropped, Category::decoration,
    "歌詞のある装飾音を置く場所が無かった所が %d か所あり、その歌詞は歌いません。",
    "歌わせる時は、ピアノロールで前か後ろの音を少し短くし、空いた所に短い音符を置いて、場所の"
    "欄の歌詞を入れてください。",
    {"空いている所に短い音符で置く", "このまま"})
ORVEL_MX_KIND(metricModulation, "mxMetricModulation", Severity::info, Handling::converted,
              Category::tempoIssue,
              "メトリック・モジュレーション（♩=♩. など）が %d "
              "か所あります。前のテンポに音価の比を掛けた速さで読みました。",
              nullptr, {"このまま", "テンポを変えない"})
ORVEL_MX_KIND(specialNoteheads, "mxSpecialNoteheads", Severity::info, Handling::kept,
              Category::decoration,
              "× 符頭など特別な符頭の音が %d 個あります。NEUTRINO では普通の高さで歌います。")
ORVEL_MX_KIND(pronunciationMarks, "mxPronunciationMarks", Severity::info, Handling::dropped,
              Category::decoration,
              "発音記号（IPA）の指定が %d か所あります。NEUTRINO では歌詞のとおりに歌います。")
ORVEL_MX_KIND(
    codaNotFound, "mxCodaNotFound", Severity::warning, Handling::kept, Category::decoration,
    "To Coda の飛び先（Coda）が見つからないので、跳ばずにそのまま歌います。",
    "楽譜ソフトで飛び先の小節にコーダ（𝄌）を付けて書き出し直してから開くか、ピアノロールで跳ぶ"
    "はずの小節の音を消してください。")
ORVEL_MX_KIND(
    tieAcrossGap, "mxTieAcrossGap", Severity::warning, Handling::converted, Category::importNotice,
    "タイでつながっているのに、間に休みがある音が %d "
    "か所ありました。つながずに別の音にしました。",
    "場所の欄は、タイの始まりの歌詞です。同じ歌詞で歌い直すか、要らない音なら消してください。",
    {"前の音と同じ歌詞で歌う", "この音を消す"})
ORVEL_MX_KIND(slurMelisma, "mxSlurMelisma", Severity::info, Handling::converted,
              Category::importNotice,
              "スラーの中の歌詞の無い音 %d 個を、前の音を伸ばす「ー」にしました。",
              "別の歌詞で歌う音なら、ピアノロールでその音の歌詞を入れてください。", {"このまま"})
ORVEL_MX_KIND(unreadablePitch, "mxUnreadablePitch", Severity::warning, Handling::converted,
              Category::importNotice,
              "高さを読めない音が %d 個あり、C4 などの仮の高さで置きました。",
              "ピアノロールで高さを直してください。元の書き方は場所の欄に出ています。")
ORVEL_MX_KIND(
    tempoOutOfRange, "mxTempoOutOfRange", Severity::warning, Handling::converted,
    Category::tempoIssue,
    "読める範囲（♩=1〜1000）の外の速さが %d か所あります。0 "
    "以下や数でない物は前の速さのまま、1000 を越える物は 1000 で読みました。",
    "元の値は場所の欄に出ています。ピアノロールのテンポの欄で、速さを数で入れ直してください。")
ORVEL_MX_KIND(
    unsungLyricLine, "mxUnsungLyricLine", Severity::info, Handling::kept, Category::importNotice,
    "このトラックにも歌詞のある線があります（%d音）。合成は選んでいるトラック1本だけを歌うた"
    "め、このトラックは選んだ時だけ歌います。",
    "この線を歌わせる時は、トラックの一覧でこのトラックを選んでから合成してください。",
    {"このトラックを歌わせる"})
ORVEL_MX_KIND(voiceWithoutLyrics, "mxVoiceWithoutLyrics", Severity::info, Handling::kept,
              Category::polyphony,
              "歌が休む所に、歌詞の無い別の声部（ピアノの段など）の音が %d "
              "個ありました。歌わない別のトラックに分けました。",
              "歌の音だった時は、釦で歌のトラックへ戻してから歌詞を入れてください。",
              {"このまま", "歌のトラックへ戻す"})
ORVEL_MX_KIND(hummingLaughing, "mxHummingLaughing", Severity::warning, Handling::kept,
              Category::emptyLyric,
              "ハミング・笑いの印が %d か所あります。NEUTRINO "
              "では歌えないため、歌詞の無い音になっています。",
              nullptr, {"「ん」にする", "このまま"})
ORVEL_MX_KIND(
    encodingGuessed, "mxEncodingGuessed", Severity::info, Handling::converted,
    Category::importNotice,
    "この MusicXML は文字コードが書かれておらず、UTF-8 でも日本語の文字コードでもなかったため、"
    "西欧の文字コード（Windows-1252）として読みました。",
    "歌詞や名前が正しく読めているか確かめてください。字が崩れている時は、楽譜ソフトで UTF-8 "
    "の MusicXML に書き出し直してから開いてください。")

#undef ORVEL_MX_KIND

ImportNoticeKind MusicXMLNoticeKinds::otherVerse(const QString &lineKey)
{
    // The empty key is a placeholder, replaced below before the kind leaves this function. Message
    // and buttons are the same for all verses, so the key alone tells two lyric lines apart.
    ImportNoticeKind verse =
        kind("", Severity::info, Handling::dropped, Category::emptyLyric,
             "ほかの番の歌詞（%d音）があります。今は歌いません（どの番かは場所の欄に出ています）。",
             nullptr, {"この番で読み直す", "この番を別トラックに"});
    verse.key = otherVerseKindKey(lineKey);
    return verse;
}

const QList<ImportNoticeKind> &MusicXMLNoticeKinds::all()
{
    // The macro registers nothing, so a new fixed kind has to be added here by hand as well as
    // declared in the header, at the same position in both.
    static const QList<ImportNoticeKind> kinds = {
        syllablesSplit(),     graceNotPlaced(),  metricModulation(), specialNoteheads(),
        pronunciationMarks(), codaNotFound(),    tieAcrossGap(),     slurMelisma(),
        unreadablePitch(),    tempoOutOfRange(), unsungLyricLine(),  voiceWithoutLyrics(),
        hummingLaughing(),    encodingGuessed()};
    return kinds;
}

} // namespace orvel
