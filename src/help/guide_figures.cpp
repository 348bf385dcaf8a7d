/*
 * Holds the texts and symbol names of the guide's figures as constant tables, and derives two
 * lists from them. Each table is built on its first call and then shared by reference for the rest
 * of the program. asWrittenKeys() and symbolNames() walk these tables, so a new row reaches them
 * by itself, while texts compared there and icons listed there by hand must be kept in step.
 */
#include "help/guide_figures.h"

namespace orvel {

namespace GuideFigures {

const QList<WorkflowStep> &workflowSteps()
{
    static const QList<WorkflowStep> steps = {
        {"folder.badge.gear", "フォルダ設定"},
        {"person.crop.circle", "声を選ぶ"},
        {"pencil", "入力 / 取込"},
        {"sparkle.magnifyingglass", "歌詞と音符を自動で直す"},
        {"waveform.badge.mic", "ミックスダウン"},
        {"square.and.arrow.down", "書き出し"},
    };
    return steps;
}

const QList<FlowStage> &flowStages()
{
    // The line break is part of each key, so moving it makes a different key. The first and last
    // stages have no switch and give an empty string, not null.
    static const QList<FlowStage> stages = {
        {"楽譜\n歌詞", ""},
        {"音素\nタイミング", "--skip-timing"},
        {"f0\nピッチ", "--skip-f0"},
        {"メル\nスペク", "--skip-melspec"},
        {"WAV\n出力", ""},
    };
    return stages;
}

const char *flowNote()
{
    return "「部分再合成」は上の工程を途中から再利用します。例：f0 を編集したら --skip-f0 で“それ以前”"
           "を使い回し、WAV だけ作り直す（だから速い）。各 skip は「その工程を省いて既存ファイルを使う」"
           "という意味です。";
}

const QList<FileType> &fileTypes()
{
    // The last row is a general description rather than a product name. asWrittenKeys() leaves it
    // out by comparing its exact text, so a change to the wording has to be made in both places.
    static const QList<FileType> types = {
        {"UTAU", ".ust"},
        {"OpenUtau", ".ustx"},
        {"VOCALOID 3 / 4", ".vsqx"},
        {"VOCALOID 5 / 6", ".vpr"},
        {"Synthesizer V", ".svp"},
        {"CeVIO CS / AI", ".ccs / .ccst"},
        {"VoiSona", ".tssln"},
        {"Piapro Studio", ".ppsf"},
        {"楽譜・DAW（汎用）", ".musicxml / .mid"},
    };
    return types;
}

const QList<CleanupExample> &cleanupExamples()
{
    static const QList<CleanupExample> examples = {
        {"世界", "せかい", "漢字 → ひらがな"},
        {"ｱｲｳ", "アイウ", "半角カナ → 全角"},
        {"R強", kRemovedLyric, "UTAU の印を消す"},
        {"か！", "か", "記号を消す"},
        {"さくら", "さ｜く｜ら", "何音も入った音符を1音ずつに分ける"},
        {"を", "お", "助詞「を」→「お」"},
    };
    return examples;
}

const QList<DiagramColumn> &diagramColumns()
{
    using K = DiagramRow::Kind;
    // Only Icon rows hold a symbol name in the second field. The Logo row leaves it empty and the
    // Glyph row puts text there, which is why symbolNames() checks the kind.
    static const QList<DiagramColumn> columns = {
        {"上帯（メイン窓の一番上）",
         {
             {K::Logo, "", "Orvel のロゴ（左端）"},
             {K::Icon, "house", "ホームへ戻る"},
             {K::Icon, "arrow.triangle.2.circlepath", "f0で再合成（f0 かタイミングを編集した時だけ）"},
             {K::Icon, "waveform.badge.mic", "ミックスダウン ▾（押す＝すべてのトラック）"},
             {K::Icon, "slider.vertical.3", "ミキサー（F8）"},
             {K::Icon, "camera", "スナップショット保存"},
             {K::Icon, "clock.arrow.circlepath", "履歴・オートセーブ設定"},
             {K::Icon, "gearshape", "設定（Ctrl+,）"},
         }},
        {"再生の帯",
         {
             {K::Icon, "arrow.uturn.backward", "元に戻す / やり直し"},
             {K::Icon, "square.grid.3x3", "クオンタイズ（吸着の細かさ）"},
             {K::Icon, "music.note", "デフォルト長さ（鉛筆で置く長さ）"},
             {K::Icon, "backward.end.fill", "先頭へ"},
             {K::Icon, "chevron.backward", "1小節 戻る / 進む（← →）"},
             {K::Icon, "play.fill", "再生（緑）／停止（赤）"},
             {K::Icon, "metronome", "メトロノーム"},
             {K::Icon, "repeat", "ループ再生"},
         }},
        {"ピアノロールの窓の道具帯",
         {
             {K::Icon, "cursorarrow", "矢印：選択・移動・リサイズ"},
             {K::Icon, "pencil", "鉛筆：音符を置く"},
             {K::Icon, "eraser", "消しゴム：消す"},
             {K::Icon, "scissors", "ハサミ：分割"},
             {K::Icon, "circle", "スケールアシスト"},
             {K::Glyph, "♩120", "テンポ・拍子（クリックで楽曲設定・タップ入力）"},
             {K::Icon, "music.quarternote.3", "試聴の音色（ピアノ/コーラス 等）"},
             {K::Icon, "exclamationmark.bubble", "問題一覧"},
             {K::Icon, "pencil.tip.crop.circle", "f0 編集モード"},
             {K::Icon, "timer", "タイミング編集"},
             {K::Icon, "sidebar.trailing", "音符の情報"},
         }},
    };
    return columns;
}

const char *diagramNote()
{
    return "※アイコンは実物と同じものを表示しています。道具のキー（A / S / D / F）と Ctrl+X・Ctrl+C・Ctrl+V "
           "は、ピアノロールの窓の中で押した時だけ効きます。";
}

const QList<DemoTile> &toolDemoTiles()
{
    // A tile does not say which demo it belongs to; the order follows the first five values of
    // GuideDemoFrames::Demo.
    static const QList<DemoTile> tiles = {
        {"✎ 鉛筆：クリックで置く", "鉛筆（S）で空白をクリックすると音符が置けます。ドラッグで長さも調整。"},
        {"➤ 矢印：ドラッグで移動", "矢印（A）で音符をドラッグ。上下で音程、左右で位置が変わります。"},
        {"↔ 右端ドラッグでリサイズ", "音符の右端をつかんでドラッグすると、長さを変えられます。"},
        {"⌫ 消しゴム：なぞって消す", "消しゴム（D）でクリック／ドラッグすると音符を削除します。"},
        {"✂ ハサミ：クリックで分割", "ハサミ（F）で音符をクリックすると、その位置で2つに分かれます。"},
    };
    return tiles;
}

DemoTile f0BrushTile()
{
    return {"🖌 f0：ブラシでピッチを描く",
            "f0編集モードでドラッグすると、ピッチカーブを直接なぞって書き換えられます。"};
}

QStringList asWrittenKeys()
{
    // The views compare the characters, not the pointers. With the present tables this gives eight
    // product names, then five lyrics; the general file row and the removed-lyric mark are skipped
    // because they are translated.
    QStringList keys;
    for (const FileType &type : fileTypes())
        if (QByteArrayView(type.software) != QByteArrayView("楽譜・DAW（汎用）"))
            keys << QString::fromUtf8(type.software);
    for (const CleanupExample &example : cleanupExamples())
        if (QByteArrayView(example.after) != QByteArrayView("（削除）"))
            keys << QString::fromUtf8(example.after);
    return keys;
}

QStringList symbolNames()
{
    QStringList names;
    for (const WorkflowStep &step : workflowSteps())
        names << QString::fromLatin1(step.icon);
    for (const DiagramColumn &column : diagramColumns())
        for (const DiagramRow &row : column.rows)
            if (row.kind == DiagramRow::Kind::Icon)
                names << QString::fromLatin1(row.symbolOrGlyph);
    // These names appear in no table above. From "pencil" on they are the icons that the
    // GuideDemoFrames builders set, so an icon changed there must be changed here too.
    names << QStringLiteral("chevron.compact.right") << QStringLiteral("arrow.right")
          << QStringLiteral("scribble.variable") << QStringLiteral("minus")
          << QStringLiteral("pencil") << QStringLiteral("hand.point.up.left.fill")
          << QStringLiteral("arrow.left.and.right") << QStringLiteral("eraser.fill")
          << QStringLiteral("scissors") << QStringLiteral("paintbrush.pointed.fill");
    // Some names come from several sources, such as "pencil" from the workflow, the diagram and
    // the demos. The first of each is kept, so the order stays the same.
    names.removeDuplicates();
    return names;
}

} // namespace GuideFigures

} // namespace orvel
