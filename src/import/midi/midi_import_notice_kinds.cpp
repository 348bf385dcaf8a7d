/*
 * Defines the fixed table of what a user can be told after a MIDI import: for each kind its
 * severity, what became of the affected data, the issue category, the Japanese message, and for
 * some a further explanation and button labels. Each definition supplies the body of one accessor
 * declared in the header, and a single list gathers them for code that needs the whole set. No
 * notice is raised here; this is constant data that other code refers to by kind.
 */
#include "import/midi/midi_import_notice_kinds.h"

#include "import/import_notice_kind_table.h"

namespace orvel {

namespace {

using Severity = ValidationIssue::Severity;
using Category = ValidationIssue::Category;
using Handling = ImportNoticeHandling;

} // namespace

// Fills in the owning struct so that each entry starts with its own name. The rest must be
// variadic: braces do not shield commas from the preprocessor, so a button list such as {"A", "B"}
// arrives as two arguments and is joined again by __VA_ARGS__. Undefined after the last entry to
// keep the name local.
#define ORVEL_MIDI_KIND(name, ...) ORVEL_IMPORT_NOTICE_KIND(MIDIImportNoticeKinds, name, __VA_ARGS__)

// After the message come the optional explanation and the optional button labels; a kind with
// buttons but no explanation passes nullptr between them. %d takes the count. The text is a lookup
// key, so any edit, even to a space at the end of a joined piece, makes a different key. Button
// order matters too: a notice's fixes are matched to the labels by position, so
// midiTwoMelodiesSplit needs three action lists. The choice that keeps things as they are is first
// in some kinds and last in others. Several messages quote a label, and the two must be changed
// together.
ORVEL_MIDI_KIND(midiMissingNoteOff, Severity::warning, Handling::converted, Category::importNotice,
                "終わり（Note Off）の無い音が %d "
                "個ありました。同じチャンネルの次の音の始まりまで（無ければトラックの終わりまで、そ"
                "れも無ければ1拍）の長さにしました。長さが違う時は、ピアノロールで直してください。")
ORVEL_MIDI_KIND(midiFileDamaged, Severity::warning, Handling::dropped, Category::importNotice,
                "MIDI ファイルに壊れた所（途中で切れている・長さが合わない・読めない並び）が %d "
                "か所あり、そこを飛ばして読めたところを開きました。音が足りない時は、ファイルをダ"
                "ウンロードし直すか、元のソフトで書き出し直してから開いてください。")
ORVEL_MIDI_KIND(midiBrokenDivision, Severity::warning, Handling::converted, Category::importNotice,
                "この MIDI は時間の単位（分解能）の値が壊れていたため、4分音符＝480 "
                "として読みました。音の長さや速さが元と違う時は、元のソフトで書き出し直してから開"
                "いてください。")
ORVEL_MIDI_KIND(midiLyricUnreadable, Severity::warning, Handling::dropped, Category::emptyLyric,
                "文字コードを読めなかった歌詞が %d 個あり、読みませんでした。元のソフトで歌詞を "
                "UTF-8 か Shift_JIS "
                "にして書き出し直すか、ピアノロールで歌詞を入力してください。")
ORVEL_MIDI_KIND(midiLyricGarbled, Severity::warning, Handling::kept, Category::invalidLyricChars,
                "文字コードを確かめられなかった歌詞が %d "
                "個あります（文字化けしているかもしれません）。元のソフトで正しい歌詞を確かめ、ピ"
                "アノロールで直してください。")
ORVEL_MIDI_KIND(midiLyricsTrackChosen, Severity::info, Handling::converted, Category::importNotice,
                "音の無いトラックにあった歌詞 %d "
                "個を、歌詞の位置と音の始まりがいちばん合うトラックに付けました。別のトラックの歌"
                "詞だった時は、そのトラックの音に歌詞を入力してください。")
ORVEL_MIDI_KIND(midiOrphanLyricsDropped, Severity::warning, Handling::dropped, Category::emptyLyric,
                "音の無いトラックにあった歌詞 %d "
                "個は、近くに音の始まりが無いため付けませんでした。歌わせる時は、ピアノロールでそ"
                "の位置の音に歌詞を入力してください。")
ORVEL_MIDI_KIND(midiOrphanLyricsIgnored, Severity::info, Handling::dropped, Category::emptyLyric,
                "音の無いトラックにあった歌詞 %d "
                "個は、ほかのトラックが自分の歌詞を持っているため付けませんでした。この歌詞で歌わ"
                "せる時は、ピアノロールで歌詞を入力し直してください。")
ORVEL_MIDI_KIND(midiTextNotLyrics, Severity::info, Handling::dropped, Category::emptyLyric,
                "音の始まりに置かれた文字（テキスト）%d "
                "個は、音の数に比べて少ないため、歌詞ではなく見出しなどと見て読みませんでした。歌"
                "詞だった時は［歌詞として読む］を押してください。",
                "［歌詞として読む］を押すと、歌詞の音に休みなく続く歌詞の無い音は、前の音を伸ばす"
                "「ー」にします（MIDI の歌詞を読む時と同じです）。",
                {"歌詞として読む", "このまま（読まない）"})
ORVEL_MIDI_KIND(midiMelisma, Severity::info, Handling::converted, Category::importNotice,
                "歌詞の無い音 %d 個を、前の音を伸ばす「ー」にしました（MIDI のメリスマ）。")
ORVEL_MIDI_KIND(midiLyricNotPlaced, Severity::warning, Handling::dropped, Category::emptyLyric,
                "歌のチャンネルを決められなかったため、音の始まりから離れた歌詞 %d "
                "個を付けられませんでした。歌わせる時は、ピアノロールでその位置の音に歌詞を入力し"
                "てください。")
ORVEL_MIDI_KIND(midiNearOnsetsMerged, Severity::warning, Handling::converted,
                Category::importNotice,
                "歌のチャンネルを決められないため、1つの歌詞の近く（32分音符以内）に少しずれて始"
                "まる音 %d "
                "個を、同じ時刻の和音として読みました（同じ歌詞を2度歌わないため）。",
                "場所の欄に、寄せた音と元のずれ（tick）が出ています。書き出しは同じ時刻の音を1つ"
                "だけ歌います。歌う音は、問題一覧の「…：同じ時刻に音が … "
                "つあります（…）。どの音を歌いますか。」の釦で選ぶか、ピアノロールで要らない音を"
                "消してください。")
ORVEL_MIDI_KIND(midiLyricAtNoteEnd, Severity::warning, Handling::dropped, Category::emptyLyric,
                "音の終わりぎわ（32分音符以内）に置かれた歌詞が %d "
                "個あり、次の音にも歌詞があるため歌いません。歌わせる時は、ピアノロールで音を分け"
                "て歌詞を入力してください。")
ORVEL_MIDI_KIND(midiLyricMovedNote, Severity::warning, Handling::converted, Category::emptyLyric,
                "MIDI の歌詞のうち %d "
                "個は、その位置に音の始まりがありません。すぐ後ろの音の頭を歌詞の位置へ寄せて歌い"
                "ます。",
                nullptr, {"このまま（後ろの音を歌詞の位置から歌う）", "この歌詞を捨てる"})
ORVEL_MIDI_KIND(midiLyricOverflowInChord, Severity::warning, Handling::dropped,
                Category::multiSyllable,
                "和音の中の音に入りきらない歌詞 %d "
                "個を捨てました。歌わせる時は［この音を分けて歌う］を押すと、同じ時刻のほかの音の"
                "うち歌詞のある音をこの音の前に短く並べ、歌詞の無い音を伴奏として別のトラックへ移"
                "して、この音を分けます。和音の歌詞も捨てた歌詞も、1つも落とさず順に歌います。",
                "場所の欄に、捨てた歌詞が出ています。別の分け方にしたい時は、ピアノロールで音を分"
                "けて歌詞を入力してください。",
                {"この音を分けて歌う", "このまま（歌わない）"})
ORVEL_MIDI_KIND(midiLyricOverflow, Severity::warning, Handling::dropped, Category::multiSyllable,
                "1つの音に入りきらない歌詞 %d "
                "個を捨てました。歌わせる時は［音を分けて歌う］を押すか、ピアノロールで音を分けて"
                "歌詞を入力してください。",
                nullptr, {"音を分けて歌う", "このまま（歌わない）"})
ORVEL_MIDI_KIND(midiTwoMelodiesSplit, Severity::warning, Handling::converted, Category::polyphony,
                "1本のトラックに、歌詞のある音が同時に鳴る所がありました（2つ以上のメロディと見ま"
                "した）。先に始まる線（同時なら高い音）をこのトラックで歌い、ほかの線（歌詞のある"
                "音 %d 個）は別のトラックに分けました。1本のメロディだった時は［1本に戻す］を押し"
                "てください。",
                nullptr, {"このまま（このトラックの線を歌う）", "分けた線を歌う", "1本に戻す"})
ORVEL_MIDI_KIND(midiArpeggioMoved, Severity::info, Handling::converted, Category::polyphony,
                "分散和音と思われる所が %d "
                "か所ありました。ほかの音を伴奏として別のトラック（消音）へ移し、歌詞のある音を元"
                "の長さで歌います。",
                nullptr, {"このまま", "元に戻す"})

#undef ORVEL_MIDI_KIND

const QList<ImportNoticeKind> &MIDIImportNoticeKinds::all()
{
    // Built on the first call, from then on shared, and valid until the program ends. It holds
    // copies, so an entry has a different address from the object its accessor returns; compare
    // kinds by key, not by pointer. Nothing ties this list to the definitions above: a new kind
    // that is declared and defined but not added here still compiles and is simply absent from the
    // list. Keep the order of the header, reading each row from left to right.
    static const QList<ImportNoticeKind> kinds = {
        midiMissingNoteOff(),       midiFileDamaged(),
        midiBrokenDivision(),       midiLyricUnreadable(),
        midiLyricGarbled(),         midiLyricsTrackChosen(),
        midiOrphanLyricsDropped(),  midiOrphanLyricsIgnored(),
        midiTextNotLyrics(),        midiMelisma(),
        midiLyricNotPlaced(),       midiNearOnsetsMerged(),
        midiLyricAtNoteEnd(),       midiLyricMovedNote(),
        midiLyricOverflowInChord(), midiLyricOverflow(),
        midiTwoMelodiesSplit(),     midiArpeggioMoved(),
    };
    return kinds;
}

} // namespace orvel
