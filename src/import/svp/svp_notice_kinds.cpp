/*
 * Defines the notices shown when a Synthesizer V project cannot be taken over exactly as written:
 * foreign voices, breath and silence notes, and notes before the song's start. Each macro use
 * supplies the body of one accessor declared in SVPNoticeKinds, and all() gathers them into one
 * list.
 */
#include "import/svp/svp_notice_kinds.h"

#include "import/import_notice_kind_table.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

} // namespace

// The arguments run from severity, handling and category to the message, the advice and, for some
// kinds, the button labels. The breath notice passes nullptr because it has no advice. Advice that
// quotes a button, as the one for cut notes does, has to change together with that label.
ORVEL_IMPORT_NOTICE_KIND(
    SVPNoticeKinds, svpForeignVoiceGroup, Severity::warning, Handling::kept,
    Category::invalidLyricChars,
    "このトラックの一部のグループは、日本語以外の声（%d 音）で作られています。NEUTRINO"
    "（日本語）では歌えません。",
    "声の言語は、場所の欄に出ています。この音の歌詞を仮名で入れ直してください。",
    {"仮名に読める音素を仮名にする"})
ORVEL_IMPORT_NOTICE_KIND(
    SVPNoticeKinds, svpBreathNote, Severity::info, Handling::converted, Category::importNotice,
    "Synthesizer V の息「br」の音 %d "
    "個を、前の音の後のブレス（息継ぎ）にしました。息の音の長さは休符になります。",
    nullptr)
ORVEL_IMPORT_NOTICE_KIND(
    SVPNoticeKinds, svpBreathSilenceRest, Severity::info, Handling::dropped, Category::importNotice,
    "Synthesizer V の息「br」・無音「sil」の音 %d 個を休符にしました。",
    "「sil」は無音の印、曲の頭の「br」は息を付ける前の音が無いため、音としては置いていません"
    "（すぐ後に続く「-」も同じ扱いです）。息を入れたい所は、前の音にブレスを付けてください。")
ORVEL_IMPORT_NOTICE_KIND(SVPNoticeKinds, svpNotesBeforeZero, Severity::warning, Handling::converted,
                         Category::importNotice,
                         "曲の頭（0 の位置）より前から始まり、0 より後ろにかかる音が %d "
                         "個ありました。0 より前を切って残しました。",
                         "切った音が要らない時は［休符にする］を押してください。",
                         {"休符にする", "このまま"})
ORVEL_IMPORT_NOTICE_KIND(
    SVPNoticeKinds, svpNotesOnlyBeforeZero, Severity::warning, Handling::dropped,
    Category::importNotice,
    "曲の頭（0 の位置）より前にかかる音のうち %d 個は、取り込みませんでした。",
    "0 より前だけにある音と、0 より前を切るとほかの音と重なる音です（どちらかは場所の欄に"
    "出ています）。歌わせる時は、Synthesizer V Studio "
    "で音を後ろへ動かし、保存し直してから開いてください。")

const QList<ImportNoticeKind> &SVPNoticeKinds::all()
{
    // Built on the first call and shared afterwards. A new kind does not appear here by itself: it
    // needs its declaration, its macro use and an entry in this list.
    static const QList<ImportNoticeKind> kinds = {svpForeignVoiceGroup(), svpBreathNote(),
                                                  svpBreathSilenceRest(), svpNotesBeforeZero(),
                                                  svpNotesOnlyBeforeZero()};
    return kinds;
}

} // namespace orvel
