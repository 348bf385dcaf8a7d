/*
 * Defines the notice kinds for repeated tempos and metres, metres before the song and dropped
 * notes, each with its severity, handling, category and Japanese texts. The tempo, metre and
 * dropped-note routines fetch a kind through its accessor when they record a place, and all()
 * gathers the kinds in one list.
 */
#include "import/source/source_notice_kinds.h"

#include "import/import_notice_kind_table.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

} // namespace

ORVEL_IMPORT_NOTICE_KIND(
    SourceNoticeKinds, sourceTempoDuplicate, Severity::info, Handling::converted,
    Category::tempoIssue,
    "同じ位置にテンポが2つ以上書かれていた所が %d "
    "か所ありました。後ろに書かれた値を使いました。",
    "元の値と使った値は、場所の欄に出ています。ほかの値にしたい時は、テンポの欄で入れ直して"
    "ください。")
ORVEL_IMPORT_NOTICE_KIND(
    SourceNoticeKinds, sourceMeterDuplicate, Severity::info, Handling::converted,
    Category::timeSigIssue,
    "同じ小節に拍子が2つ以上書かれていた所が %d "
    "か所ありました。後ろに書かれた拍子を使いました。",
    "元の拍子と使った拍子は、場所の欄に出ています。ほかの拍子にしたい時は、拍子の欄で入れ直して"
    "ください。")
ORVEL_IMPORT_NOTICE_KIND(
    SourceNoticeKinds, sourceMeterBeforeStart, Severity::info, Handling::dropped,
    Category::timeSigIssue,
    "曲の頭より前の小節に書かれた拍子が %d "
    "個ありました。曲の中では使われないため、読みませんでした。",
    "拍子と元の小節の番号は、場所の欄に出ています。この拍子にしたい時は、拍子の欄で入れ直して"
    "ください。")
ORVEL_IMPORT_NOTICE_KIND(
    SourceNoticeKinds, sourceNotesDropped, Severity::warning, Handling::dropped,
    Category::importNotice, "元のファイルの音のうち %d 音は、取り込みませんでした。",
    "元のソフトで消音や「使わない」の印が付いた音、長さの無い音、読めないグループの音などです"
    "。理由と数は、場所の欄に出ています。歌わせる時は、元のソフトで直して保存し直してから開いて"
    "ください。")

const QList<ImportNoticeKind> &SourceNoticeKinds::all()
{
    // Built on the first call, so it does not depend on the initialisation order of other source
    // files. A kind added above must be added here by hand too, or the list lacks it.
    static const QList<ImportNoticeKind> kinds = {sourceTempoDuplicate(), sourceMeterDuplicate(),
                                                  sourceMeterBeforeStart(), sourceNotesDropped()};
    return kinds;
}

} // namespace orvel
