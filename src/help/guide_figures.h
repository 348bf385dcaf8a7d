#pragma once

#include <QList>
#include <QString>
#include <QStringList>

namespace orvel {

// The fixed lists the guide's figures show. Texts are Japanese keys unless
// a field says it is shown as written.
namespace GuideFigures {

struct WorkflowStep {
    const char *icon;
    const char *label;
};
struct FlowStage {
    const char *label;  // two lines; the whole text is the key
    const char *option; // NEUTRINO's own switch, as written; empty: none
};
struct FileType {
    const char *software; // key
    const char *extensions; // as written
};
struct CleanupExample {
    const char *before; // as written
    const char *after;  // a lyric, as written; kRemovedLyric is a key
    const char *fix;    // key
};
// What a row shows for a lyric the clean-up takes away.
inline constexpr const char *kRemovedLyric = "（削除）";
struct DiagramRow {
    enum class Kind { Icon, Logo, Glyph };
    Kind kind;
    const char *symbolOrGlyph; // symbol name, or the glyph's key
    const char *label;
};
struct DiagramColumn {
    const char *header;
    QList<DiagramRow> rows;
};
struct DemoTile {
    const char *title;
    const char *caption;
};

const QList<WorkflowStep> &workflowSteps();
const QList<FlowStage> &flowStages();
const char *flowNote();
const QList<FileType> &fileTypes();
const QList<CleanupExample> &cleanupExamples();
const QList<DiagramColumn> &diagramColumns();
const char *diagramNote();
const QList<DemoTile> &toolDemoTiles(); // pencil, arrow, resize, eraser, scissors
DemoTile f0BrushTile();

inline constexpr const char *kSketchLegendLeft = "左：ドラッグでなぞって自由に描く";
inline constexpr const char *kSketchLegendRight = "右：直線化でケロケロ声";

// Looked-up texts of the figures that keep their Japanese (or product)
// form in every language: the translation table has no rows for them.
QStringList asWrittenKeys();

// Every symbol name the figures draw.
QStringList symbolNames();

} // namespace GuideFigures

} // namespace orvel
