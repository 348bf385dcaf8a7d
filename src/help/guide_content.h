#pragma once

#include "base/studio_palette.h"
#include "help/guide_section.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

namespace orvel {

// One section's blocks after its heading, as its content file describes
// them (":/data/help/guide/<raw value>.json"). Texts are Japanese keys; the
// rows look them up when they show them.
//
// A file is an object:
//   "blocks": [ { "kind": ..., ... }, ... ]
//   "asWritten": [ texts shown as written in every language ]
// Kinds and their fields:
//   paragraph  text
//   callout    icon, tint, text
//   step       number, title, text
//   terms      spacing, rows: [ { term, description } ]
//   toolEntry  icon, name, key (as written), detail
//   figure     name (one of GuideContent::figureNames())
//   issuesPreview  rows: [ { icon, tint, place, message } ]
//   menuRow    menu, items, description
struct GuideBlock {
    enum class Kind {
        Paragraph, Callout, Step, Terms, ToolEntry, Figure,
        IssuesPreview, MenuRow,
    };
    struct Term {
        QString term;
        QString description;
    };
    // One made-up row of the issues window's picture.
    struct IssueSample {
        QString icon;
        StudioColor tint = StudioColor::StudioDanger;
        QString place;
        QString message;
    };
    // A menu's items (joined by " ／ ", shortcuts in their native text) and
    // what they do.
    struct MenuItems {
        QString menu;
        QString items;
        QString description;
    };

    Kind kind = Kind::Paragraph;
    QString text;  // paragraph, callout, step (the detail), toolEntry (the detail)
    QString title; // step title, toolEntry name
    QString icon;  // callout, toolEntry
    StudioColor tint = StudioColor::StudioAccent;
    int number = 0;  // step
    QString key;     // toolEntry, shown as written
    QString figure;  // figure name
    double spacing = 0; // terms
    QList<Term> terms;
    QList<IssueSample> issueSamples; // issuesPreview
    MenuItems menuItems;             // menuRow
};

struct GuideSectionContent {
    QList<GuideBlock> blocks;
    QStringList asWritten;
};

// Why a content file was refused: the file, the block (its index, or -1 for
// the file as a whole) and what is wrong.
struct GuideContentError {
    enum class What { Unreadable, NotJson, TooDeep, WrongType, MissingField, UnknownKind, UnknownValue };
    QString file;
    int block = -1;
    What what = What::Unreadable;
    QString detail;

    QString message() const;
};

namespace GuideContent {

using Result = std::variant<GuideSectionContent, GuideContentError>;

// Deeper nesting than this is refused before any field is read.
inline constexpr int kMaxDepth = 8;

QString resourcePath(GuideSection section);
Result load(GuideSection section);
Result parse(const QByteArray &json, const QString &file);

// The section's content, or nothing after logging the error: a broken file
// leaves the section with its heading alone.
GuideSectionContent loadOrLog(GuideSection section);

// The figures and demos a "figure" block may name.
QStringList figureNames();
// The tint names a callout may give.
std::optional<StudioColor> tintNamed(const QString &name);

} // namespace GuideContent

} // namespace orvel
