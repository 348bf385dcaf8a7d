/*
 * Defines the notice kinds of the CeVIO-family importers, each with severity, handling, category
 * and Japanese text, and gathers them in one list. Each message holds one %d for a number.
 */
#include "import/ccs/cevio_notice_kinds.h"

#include "import/import_notice_kind_table.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

} // namespace

// The variadic tail lets a kind leave out the second text, as cevioLyricFromPhoneme does. The name
// is undefined again after the last kind, so it stays local to these definitions.
#define ORVEL_KIND(name, ...) ORVEL_IMPORT_NOTICE_KIND(CeVIONoticeKinds, name, __VA_ARGS__)

// Adjacent literals join with nothing between them, so a text split over lines is still one
// string. The texts are lookup keys, so rewording one also changes its key.
ORVEL_KIND(
    tsslnTracksUnreadable, Severity::warning, Handling::dropped, Category::importNotice,
    "VoiSona の歌のトラックのうち %d 本は、中身が読めなかったので外しました。",
    "ファイルが途中で切れているか壊れている可能性があります。ダウンロードやコピーをし直すか、"
    "VoiSona で保存し直してから開いてください。")
ORVEL_KIND(cevioNotesDropped, Severity::warning, Handling::dropped, Category::importNotice,
           "位置か長さが読めない音が %d 個あったので、取り込みませんでした。",
           "元のファイルで、この音の位置（Clock）か長さ（Duration）が無いか、0 "
           "以下でした。歌わせる時は、ピアノロールでその場所に音を足してください。")
ORVEL_KIND(cevioPitchGuessed, Severity::warning, Handling::converted, Category::importNotice,
           "高さが読めない音が %d 個あったので、仮の高さにしました。",
           "元のファイルで、この音の高さ（PitchStep・PitchOctave）が無いか、読める範囲の外でした。"
           "ピアノロールで高さを直してください。")
ORVEL_KIND(cevioLyricFromPhoneme, Severity::info, Handling::converted, Category::importNotice,
           "歌詞が空で発音（音素）だけがある音 %d "
           "個に、発音どおりの歌詞を付けました（元のソフトは発音のほうで歌います）。")
ORVEL_KIND(
    cevioTuningCurves, Severity::info, Handling::dropped, Category::importNotice,
    "元のソフトの調声の曲線や設定（ピッチ・音量・声質・表情など）が %d "
    "種類あります。NEUTRINO へ持ち込めないため外しました。音の高さ・長さ・歌詞はそのままです。",
    "曲線や設定はトラック全体にかかるため、場所の欄にはトラックの最初の音の位置を出しています。")
ORVEL_KIND(cevioTempoFixed, Severity::warning, Handling::converted, Category::tempoIssue,
           "テンポの値が読めない所が %d か所あったので、読める値に直すか、使わずに読みました。",
           "Orvel で扱えるテンポは 1〜1000 です。元の値と読んだ値は、場所の欄に出ています。"
           "速さが元と違う時は、テンポを入れ直してください。")

#undef ORVEL_KIND

const QList<ImportNoticeKind> &CeVIONoticeKinds::all()
{
    // A kind defined above enters this list only by being named here.
    static const QList<ImportNoticeKind> kinds = {
        tsslnTracksUnreadable(), cevioNotesDropped(), cevioPitchGuessed(),
        cevioLyricFromPhoneme(), cevioTuningCurves(), cevioTempoFixed(),
    };
    return kinds;
}

} // namespace orvel
