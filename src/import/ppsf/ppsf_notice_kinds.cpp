/*
 * Defines the notices that the Piapro Studio reader attaches to an imported song, each with its
 * severity, handling, category, message and advice. The track reader raises the first two kinds
 * and the tempo reader the third.
 */
#include "import/ppsf/ppsf_notice_kinds.h"

#include "import/import_notice_kind_table.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

} // namespace

// The two button labels stand in the same order as the suggestions addTrackPlaces passes, remove
// the notes and then keep them, so change both together.
ORVEL_IMPORT_NOTICE_KIND(
    PPSFNoticeKinds, ppsfMutedNotes, Severity::warning, Handling::kept, Category::ghostVelocity,
    "Piapro Studio でミュートの印が付いた音が %d 音あります。Orvel では歌う音として読み"
    "ました。",
    "元で鳴らさない音なら［休符にする］を押してください。歌わせる時は［このまま］を押して"
    "ください。",
    {"休符にする", "このまま"})
ORVEL_IMPORT_NOTICE_KIND(
    PPSFNoticeKinds, ppsfTrackFlags, Severity::warning, Handling::kept, Category::importNotice,
    "このトラックには、Piapro Studio の「使わない」や「ミュート・ソロ」の印が付いています。"
    "Orvel では印を読まず、歌うトラックとして読みました。",
    "鳴らさないトラックなら、トラックの消音の釦で消音にしてください。印は、場所の欄に出て"
    "います。")
ORVEL_IMPORT_NOTICE_KIND(
    PPSFNoticeKinds, ppsfTempoCurve, Severity::warning, Handling::converted, Category::tempoIssue,
    "テンポをなめらかに変える印（curve_type）が %d か所あります。Orvel "
    "のテンポは段でしか変わらないため、印の点で一度に変わるテンポとして読みました。",
    "なめらかに変わる区間では、音の時刻が元と少しずれます。合わせたい時は、その区間のテンポ"
    "を細かく分けて入れ直してください。")

const QList<ImportNoticeKind> &PPSFNoticeKinds::all()
{
    // Built once, on the first call. A new kind has to be added here by hand to be listed.
    static const QList<ImportNoticeKind> kinds = {ppsfMutedNotes(), ppsfTrackFlags(),
                                                  ppsfTempoCurve()};
    return kinds;
}

} // namespace orvel
