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
//   faq        spacing, items: [ { question, answer } ]
//   shortcutTable  (the compiled-in table, by group)
//   creditCard     (the studio's credit on a raised card)
//   pipeline   entries: [ { icon, label } ] (the icon "arrow.right" is an arrow)
//   fileOperation  title, shortcut (as written), description (may hold "%@")
//   itemGroups spacing, rows: [ { term, items: [ texts ] } or { term, description } ]
//   folders    rows: [ { indent, icon, highlighted, name, note } ]
//   picture    name (":/pictures/<name>.png"), cornerRadius
//   toolRow    icon, name, key (as written), detail
//   syllableExample  syllables: [ texts shown as written ], caption
//   issuesPreview  rows: [ { icon, tint, place, message } ]
//   menuRow    menu, items, description
struct GuideBlock {
    enum class Kind {
        Paragraph, Callout, Step, Terms, ToolEntry, Figure,
        FAQ, ShortcutTable, CreditCard,
        Pipeline, FileOperation, ItemGroups, Folders,
        Picture, ToolRow, SyllableExample,
        IssuesPreview, MenuRow,
    };
    struct Term {
        QString term;
        QString description;
    };
    struct Question {
        QString question;
        QString answer;
    };
    struct PipelineEntry {
        QString icon;
        QString label; // may hold a line break, which is part of the key
    };
    // A term whose description is its items joined, or a plain description
    // when it has no items.
    struct ItemGroup {
        QString term;
        QStringList items;
        QString description;
    };
    struct FolderRow {
        int indent = 0;
        QString icon;
        bool highlighted = false;
        QString name;
        QString note;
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
    QString text;  // paragraph, callout, step (the detail), toolEntry and toolRow (the detail),
                   // fileOperation (the description as written), syllableExample (the caption)
    QString title; // step title, toolEntry and toolRow name, fileOperation title
    QString icon;  // callout, toolEntry, toolRow
    StudioColor tint = StudioColor::StudioAccent;
    int number = 0;  // step
    QString key;     // toolEntry, toolRow, fileOperation (the shortcut), shown as written
    QString figure;  // figure name
    double spacing = 0; // terms, faq, itemGroups
    QList<Term> terms;
    QList<Question> questions; // faq
    QList<PipelineEntry> pipeline;
    QList<ItemGroup> itemGroups;
    QList<FolderRow> folderRows;
    struct Picture {
        QString name;
        double cornerRadius = 0;
    };
    Picture picture;          // picture
    QStringList syllables;    // syllableExample; its caption is `text`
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
