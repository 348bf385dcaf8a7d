/*
 * Defines the notices that VOCALOID imports can raise, each with its severity, handling, category,
 * message, advice and button labels. A reader or VocaloidFindings picks a kind through its
 * accessor and supplies the place and the fixes; the texts stay here. The labels and the fixes are
 * tied only by position, so a change to one list needs the same change in the other. The list at
 * the end gathers the kinds for code that must go through them together.
 */
#include "import/vocaloid/vocaloid_notice_kinds.h"

#include "import/import_notice_kind_table.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

} // namespace

// Fills in the owning struct, so an entry starts with its own name. The rest must be variadic: the
// preprocessor does not treat braces as grouping, so the comma in a label list such as {"a", "b"}
// splits it into two arguments, which __VA_ARGS__ joins again. The macro is undefined after the
// last entry to keep the name out of later code.
#define ORVEL_KIND(name, ...) ORVEL_IMPORT_NOTICE_KIND(VocaloidNoticeKinds, name, __VA_ARGS__)

// The %d stands where the number of notes goes in the message. The first label promises a quarter
// note, and appendNotices keeps to it by building the note with 480 ticks; if one changes, the
// other must too. An empty label list means that the notice offers no buttons.
ORVEL_KIND(vocaloidNotesDropped, Severity::warning, Handling::dropped, Category::importNotice,
           "長さが 0 以下・大きすぎる・読めない音が %d 個あり、取り込みませんでした。",
           "場所の欄に、音の歌詞と元の長さが出ています。歌わせる時は［四分音符の長さで置く］を押す"
           "か、ピアノロールで音を置き直してください。",
           {"四分音符の長さで置く", "このまま"})
ORVEL_KIND(vocaloidNoteValueReplaced, Severity::warning, Handling::converted,
           Category::importNotice,
           "位置・高さの数が読めないか範囲の外の音が %d 個あり、読める値に替えました。",
           "場所の欄に「元の値 ⇒ 読んだ値」が出ています。位置や高さが違っていたら、ピアノロールで"
           "直してください。",
           {"休符にする", "このまま"})
ORVEL_KIND(vocaloidNotesBeforeStart, Severity::warning, Handling::converted, Category::importNotice,
           "曲の頭より前（前置きの小節など）に置かれた音が %d "
           "個ありました。音を捨てないよう、その小節も曲に入れて読みました。",
           "曲の頭が早くなり、ほかの音はそのぶん後ろになります（音どうしの間は元のままです）。要ら"
           "ない時は［その音を休符にする］を押し、「歌詞と音符を自動で直す」の「曲の頭の空いた小節"
           "を詰める」で、頭の空の小節を詰めてください。",
           {"その音を休符にする", "このまま"})
ORVEL_KIND(vocaloidNotesFarBefore, Severity::warning, Handling::dropped, Category::importNotice,
           "曲の頭より 8 小節を越えて前に置かれた音が %d "
           "個あり、取り込みませんでした（その所まで曲に入れると、ほかの音が全部 "
           "後ろへずれるため）。",
           "場所の欄に、音の歌詞と元の位置（曲の頭より何小節前か）が出ています。歌わせる時は、ピア"
           "ノロールで歌わせたい所に音を置いて歌詞を入力してください。",
           {})
ORVEL_KIND(vocaloidOutsidePart, Severity::warning, Handling::kept, Category::importNotice,
           "元のソフトのパートの長さより後ろに始まる音が %d "
           "個あります。元のソフトでは鳴らないことがあります。",
           "Orvel はこの音も読み込みました。歌わせない時は［休符にする］を押してください。",
           {"休符にする", "このまま"})
ORVEL_KIND(vocaloidPhonemeUnmappable, Severity::warning, Handling::kept,
           Category::invalidLyricChars,
           "仮名に書けない発音（音素）が付いた音が %d "
           "個あります（元のソフトでは発音のほうで歌います）。Orvel は歌詞のほうで歌います。",
           "が行の鼻濁音（N a など）は NEUTRINO "
           "で表せないため、歌詞のままでかまいません。ほかの言葉の音素（h @ l "
           "など）で歌わせたい時は、ピアノロールで歌詞をその音に近い仮名に打ち直してください。",
           {"このまま"})
ORVEL_KIND(vocaloidBreath, Severity::info, Handling::converted, Category::importNotice,
           "VOCALOID の息の記号（br1〜br5）の音 %d 個を、前の音の後の息継ぎにしました。",
           "NEUTRINO は息の音を歌えないため、その音を休符にし、前の音の後に息継ぎを入れました。",
           {"このまま", "音に戻す"})
ORVEL_KIND(vocaloidBreathNoPrev, Severity::info, Handling::converted, Category::importNotice,
           "前に音の無い VOCALOID の息の記号（br1〜br5）の音 %d 個を、休符にしました。",
           "NEUTRINO は息の音を歌えないため、その音を休符にしました。前に音が無いので、息継ぎは入"
           "れていません。息を入れたい所は、前の音にブレスを付けてください。",
           {"このまま", "音に戻す"})
ORVEL_KIND(vocaloidTempoReplaced, Severity::warning, Handling::converted, Category::tempoIssue,
           "数が読めないか範囲の外のテンポが %d か所あり、読める値に替えました。",
           "場所の欄に「元の値 ⇒ 読んだ値」が出ています。0 "
           "以下や読めない値は使わず前のテンポのまま続け（曲の頭なら ♩=120）、1000 を超える値は "
           "1000 にしました。速さが違っていたら、テンポを直してください。",
           {})
ORVEL_KIND(vocaloidHeaderReplaced, Severity::warning, Handling::converted, Category::importNotice,
           "曲の設定の数が %d か所 読めなかったので、決まりの値で読みました。",
           "場所の欄に「項目 元の値 ⇒ 読んだ値」が出ています。音の長さや位置が違っていたら、"
           "VOCALOID で開いて保存し直してから開いてください。",
           {})
ORVEL_KIND(vocaloidGlobalTempo, Severity::warning, Handling::kept, Category::tempoIssue,
           "この vpr "
           "は、曲ぜんたいを1つのテンポで鳴らす設定になっています。Orvel "
           "はテンポの線のほうで読みました。",
           "場所の欄に、曲ぜんたいのテンポが出ています。元のソフトと速さが違う時は［曲ぜんたいの"
           "テンポにする］を押してください。",
           {"曲ぜんたいのテンポにする", "このまま"})

#undef ORVEL_KIND

const QList<ImportNoticeKind> &VocaloidNoticeKinds::all()
{
    // Filled once, on the first call, with copies of the kinds, so an entry here has another
    // address than the one its accessor returns. A new kind has to be declared in the header,
    // defined above and added here by hand; nothing in this list notices one that is left out.
    static const QList<ImportNoticeKind> kinds = {
        vocaloidNotesDropped(),   vocaloidNoteValueReplaced(), vocaloidNotesBeforeStart(),
        vocaloidNotesFarBefore(), vocaloidOutsidePart(),       vocaloidPhonemeUnmappable(),
        vocaloidBreath(),         vocaloidBreathNoPrev(),      vocaloidTempoReplaced(),
        vocaloidHeaderReplaced(), vocaloidGlobalTempo(),
    };
    return kinds;
}

} // namespace orvel
