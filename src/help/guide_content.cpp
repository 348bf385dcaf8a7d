/*
 * Reads a guide section from a compiled-in JSON file into typed blocks, checking each field on the
 * way. Control runs from loadOrLog through load and parse to readBlock, which picks the reader for
 * a block's kind. The readers throw a Refusal at the first thing they cannot accept, and parse
 * alone catches it and turns it into an error value. A section is therefore read whole or not at
 * all, and one bad field rejects every block of its file. Keys that no reader asks for are passed
 * over.
 */
#include "help/guide_content.h"

#include <QFile>
#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace orvel {

namespace {

using What = GuideContentError::What;

// Carries the reason for giving up from any reader straight to parse, which adds the file. The
// block is a zero-based index, or -1 when the fault lies in the file's outer object.
struct Refusal {
    int block;
    What what;
    QString detail;
};

// Counts the levels of arrays and objects: plain values are 0 and an empty list is 1. A root whose
// "blocks" list holds one object of plain fields has depth 3, one level each for the object, the
// list and the root.
int depthOf(const QJsonValue &value)
{
    if (value.isArray()) {
        int deepest = 0;
        for (const QJsonValue &item : value.toArray())
            deepest = std::max(deepest, depthOf(item));
        return deepest + 1;
    }
    if (value.isObject()) {
        int deepest = 0;
        // The copy is named so that begin() and end() belong to the same object; two calls of
        // toObject() would give iterators of two temporaries.
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            deepest = std::max(deepest, depthOf(it.value()));
        return deepest + 1;
    }
    return 0;
}

// A key that is absent and a key of another type are reported apart; a JSON null is present, so it
// counts as the wrong type. An empty text is accepted, and a caller that needs more must check it
// itself.
QString stringField(const QJsonObject &object, const char *name, int block)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        throw Refusal{block, What::MissingField, QString::fromLatin1(name)};
    if (!value.isString())
        throw Refusal{block, What::WrongType, QString::fromLatin1(name)};
    return value.toString();
}

double numberField(const QJsonObject &object, const char *name, int block)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        throw Refusal{block, What::MissingField, QString::fromLatin1(name)};
    // JSON has a single number type, so whole numbers pass this test too; callers that need an
    // integer check for a fraction themselves.
    if (!value.isDouble())
        throw Refusal{block, What::WrongType, QString::fromLatin1(name)};
    return value.toDouble();
}

QJsonArray arrayField(const QJsonObject &object, const char *name, int block)
{
    const QJsonValue value = object.value(QLatin1String(name));
    if (value.isUndefined())
        throw Refusal{block, What::MissingField, QString::fromLatin1(name)};
    if (!value.isArray())
        throw Refusal{block, What::WrongType, QString::fromLatin1(name)};
    return value.toArray();
}

// For the entries of a list, which have no key of their own: the error names the list they stand
// in.
QJsonObject objectItem(const QJsonValue &value, const char *list, int block)
{
    if (!value.isObject())
        throw Refusal{block, What::WrongType, QString::fromLatin1(list)};
    return value.toObject();
}

double spacingField(const QJsonObject &object, int block)
{
    const double spacing = numberField(object, "spacing", block);
    // Both ends are allowed. A number out of range is an unknown value, not a wrong type.
    if (spacing < 0 || spacing > 100)
        throw Refusal{block, What::UnknownValue, QStringLiteral("spacing")};
    return spacing;
}

// A run of questions, each with its answer.
void readFAQ(const QJsonObject &object, int index, GuideBlock &block)
{
    block.kind = GuideBlock::Kind::FAQ;
    block.spacing = spacingField(object, index);
    for (const QJsonValue &item : arrayField(object, "items", index)) {
        const QJsonObject pair = objectItem(item, "items", index);
        block.questions.append(
            {stringField(pair, "question", index), stringField(pair, "answer", index)});
    }
}

// The strips, operation rows, item lists and folder trees of the synthesis,
// files, clean-up and settings pages. False for any other kind.
bool readListKind(const QString &kind, const QJsonObject &object, int index, GuideBlock &block)
{
    // Each branch sets the kind and then fills only the members that kind uses; the others keep
    // the defaults of GuideBlock.
    if (kind == QLatin1String("pipeline")) {
        block.kind = GuideBlock::Kind::Pipeline;
        for (const QJsonValue &value : arrayField(object, "entries", index)) {
            const QJsonObject entry = objectItem(value, "entries", index);
            block.pipeline.append(
                {stringField(entry, "icon", index), stringField(entry, "label", index)});
        }
    } else if (kind == QLatin1String("fileOperation")) {
        block.kind = GuideBlock::Kind::FileOperation;
        block.title = stringField(object, "title", index);
        block.key = stringField(object, "shortcut", index);
        block.text = stringField(object, "description", index);
    } else if (kind == QLatin1String("itemGroups")) {
        block.kind = GuideBlock::Kind::ItemGroups;
        block.spacing = spacingField(object, index);
        for (const QJsonValue &value : arrayField(object, "rows", index)) {
            const QJsonObject row = objectItem(value, "rows", index);
            GuideBlock::ItemGroup group;
            group.term = stringField(row, "term", index);
            // The presence of "items" decides the form of the row. A row that has it is read as a
            // list and its "description", if any, is not looked at; a row without it must have a
            // description.
            if (row.contains(QLatin1String("items"))) {
                for (const QJsonValue &item : arrayField(row, "items", index)) {
                    if (!item.isString())
                        throw Refusal{index, What::WrongType, QStringLiteral("items")};
                    group.items.append(item.toString());
                }
                // An empty list is refused because such a group would have neither items nor a
                // description to show beside its term.
                if (group.items.isEmpty())
                    throw Refusal{index, What::UnknownValue, QStringLiteral("items")};
            } else {
                group.description = stringField(row, "description", index);
            }
            block.itemGroups.append(group);
        }
    } else if (kind == QLatin1String("folders")) {
        block.kind = GuideBlock::Kind::Folders;
        for (const QJsonValue &value : arrayField(object, "rows", index)) {
            const QJsonObject row = objectItem(value, "rows", index);
            GuideBlock::FolderRow folder;
            const double indent = numberField(row, "indent", index);
            // The number arrives as a double, so a fraction is refused before the cast would cut
            // it off: 2 and 2.0 pass, 2.5 does not.
            if (indent < 0 || indent > 16 || indent != std::floor(indent))
                throw Refusal{index, What::UnknownValue, QStringLiteral("indent")};
            folder.indent = int(indent);
            folder.icon = stringField(row, "icon", index);
            // Checked by hand, as the field helpers cover only texts, numbers and lists. The flag
            // must be written out even when it is false.
            const QJsonValue highlighted = row.value(QLatin1String("highlighted"));
            if (highlighted.isUndefined())
                throw Refusal{index, What::MissingField, QStringLiteral("highlighted")};
            if (!highlighted.isBool())
                throw Refusal{index, What::WrongType, QStringLiteral("highlighted")};
            folder.highlighted = highlighted.toBool();
            folder.name = stringField(row, "name", index);
            folder.note = stringField(row, "note", index);
            block.folderRows.append(folder);
        }
    } else {
        // Nothing in the block has been touched at this point, so the caller can treat the kind as
        // unknown.
        return false;
    }
    return true;
}

// A picture names a compiled-in image; the name is kept to plain letters,
// digits, '-' and '_' so a content file cannot point anywhere else.
void readPicture(const QJsonObject &object, int index, GuideBlock &block)
{
    // Static, so the expression is compiled once and not for each picture.
    static const QRegularExpression plainName(QStringLiteral("^[A-Za-z0-9_-]{1,64}$"));
    block.kind = GuideBlock::Kind::Picture;
    block.picture.name = stringField(object, "name", index);
    if (!plainName.match(block.picture.name).hasMatch())
        throw Refusal{index, What::UnknownValue, QStringLiteral("name ") + block.picture.name};
    const double radius = numberField(object, "cornerRadius", index);
    if (!(radius >= 0 && radius <= 40))
        throw Refusal{index, What::UnknownValue, QStringLiteral("cornerRadius")};
    block.picture.cornerRadius = radius;
}

// A tool's entry, with or without its symbol column (`kind`).
void readTool(const QJsonObject &object, int index, GuideBlock::Kind kind, GuideBlock &block)
{
    // Both kinds take the same four fields; the caller's kind is the only difference the block
    // carries.
    block.kind = kind;
    block.icon = stringField(object, "icon", index);
    block.title = stringField(object, "name", index);
    block.key = stringField(object, "key", index);
    block.text = stringField(object, "detail", index);
}

// One tile per syllable, so the list stays short and every entry shows text.
void readSyllableExample(const QJsonObject &object, int index, GuideBlock &block)
{
    constexpr qsizetype kMostSyllables = 12;
    block.kind = GuideBlock::Kind::SyllableExample;
    const QJsonArray syllables = arrayField(object, "syllables", index);
    // The count is checked before any entry is read, so a list of 13 is refused for its length
    // whatever it holds.
    if (syllables.isEmpty() || syllables.size() > kMostSyllables)
        throw Refusal{index, What::UnknownValue, QStringLiteral("syllables")};
    for (const QJsonValue &syllable : syllables) {
        if (!syllable.isString())
            throw Refusal{index, What::WrongType, QStringLiteral("syllables")};
        // Trimming serves the test only; the syllable is stored with the spaces it was written
        // with.
        if (syllable.toString().trimmed().isEmpty())
            throw Refusal{index, What::UnknownValue, QStringLiteral("syllables")};
        block.syllables.append(syllable.toString());
    }
    block.text = stringField(object, "caption", index);
}

// The sample rows of the issues window's picture.
void readIssueSamples(const QJsonObject &object, int index, GuideBlock &block)
{
    block.kind = GuideBlock::Kind::IssuesPreview;
    for (const QJsonValue &value : arrayField(object, "rows", index)) {
        const QJsonObject row = objectItem(value, "rows", index);
        GuideBlock::IssueSample sample;
        sample.icon = stringField(row, "icon", index);
        const QString tint = stringField(row, "tint", index);
        // The name is resolved to a colour while reading, so an unknown tint fails here with its
        // name in the error and does not reach the view.
        const auto color = GuideContent::tintNamed(tint);
        if (!color)
            throw Refusal{index, What::UnknownValue, QStringLiteral("tint ") + tint};
        sample.tint = *color;
        sample.place = stringField(row, "place", index);
        sample.message = stringField(row, "message", index);
        block.issueSamples.append(sample);
    }
}

void readMenuRow(const QJsonObject &object, int index, GuideBlock &block)
{
    block.kind = GuideBlock::Kind::MenuRow;
    block.menuItems.menu = stringField(object, "menu", index);
    block.menuItems.items = stringField(object, "items", index);
    block.menuItems.description = stringField(object, "description", index);
}

// Reads "kind" first, since it decides which other fields are required. The fields are then read
// in a fixed order, and when several are bad the error names the first one met.
GuideBlock readBlock(const QJsonValue &value, int index)
{
    if (!value.isObject())
        throw Refusal{index, What::WrongType, QStringLiteral("block")};
    const QJsonObject object = value.toObject();
    const QString kind = stringField(object, "kind", index);
    GuideBlock block;
    if (kind == QLatin1String("paragraph")) {
        block.kind = GuideBlock::Kind::Paragraph;
        block.text = stringField(object, "text", index);
    } else if (kind == QLatin1String("callout")) {
        block.kind = GuideBlock::Kind::Callout;
        block.icon = stringField(object, "icon", index);
        const QString tint = stringField(object, "tint", index);
        const auto color = GuideContent::tintNamed(tint);
        if (!color)
            throw Refusal{index, What::UnknownValue, QStringLiteral("tint ") + tint};
        block.tint = *color;
        block.text = stringField(object, "text", index);
    } else if (kind == QLatin1String("step")) {
        block.kind = GuideBlock::Kind::Step;
        const double number = numberField(object, "number", index);
        // Step numbers are whole and run from 1 to 99. They come from the file and are not
        // compared with the steps before, so gaps and repeats are accepted.
        if (number < 1 || number > 99 || number != std::floor(number))
            throw Refusal{index, What::UnknownValue, QStringLiteral("number")};
        block.number = int(number);
        block.title = stringField(object, "title", index);
        block.text = stringField(object, "text", index);
    } else if (kind == QLatin1String("terms")) {
        block.kind = GuideBlock::Kind::Terms;
        block.spacing = spacingField(object, index);
        for (const QJsonValue &row : arrayField(object, "rows", index)) {
            const QJsonObject term = objectItem(row, "rows", index);
            block.terms.append(
                {stringField(term, "term", index), stringField(term, "description", index)});
        }
    } else if (kind == QLatin1String("toolEntry")) {
        readTool(object, index, GuideBlock::Kind::ToolEntry, block);
    } else if (kind == QLatin1String("figure")) {
        block.kind = GuideBlock::Kind::Figure;
        block.figure = stringField(object, "name", index);
        // A new figure must be added to figureNames() before a content file can name it, or the
        // whole section is refused.
        if (!GuideContent::figureNames().contains(block.figure))
            throw Refusal{index, What::UnknownValue, QStringLiteral("figure ") + block.figure};
    } else if (kind == QLatin1String("faq")) {
        readFAQ(object, index, block);
    } else if (kind == QLatin1String("shortcutTable")) {
        // This kind and the credit card take no fields; the kind is all the block says.
        block.kind = GuideBlock::Kind::ShortcutTable;
    } else if (kind == QLatin1String("creditCard")) {
        block.kind = GuideBlock::Kind::CreditCard;
    } else if (kind == QLatin1String("picture")) {
        readPicture(object, index, block);
    } else if (kind == QLatin1String("toolRow")) {
        readTool(object, index, GuideBlock::Kind::ToolRow, block);
    } else if (kind == QLatin1String("syllableExample")) {
        readSyllableExample(object, index, block);
    } else if (kind == QLatin1String("issuesPreview")) {
        readIssueSamples(object, index, block);
    } else if (kind == QLatin1String("menuRow")) {
        // The last test does the reading as well: readListKind fills the block when it knows the
        // kind, and the error below is reached only when it does not.
        readMenuRow(object, index, block);
    } else if (!readListKind(kind, object, index, block)) {
        throw Refusal{index, What::UnknownKind, kind};
    }
    return block;
}

} // namespace

// Puts the parts together for the log, for example "guide.json: block 3: missing field (text)".
// The block number is the zero-based index, so this is the fourth block.
QString GuideContentError::message() const
{
    // Indexed by the numeric value of What, so these texts must stay in the order of that enum and
    // grow with it.
    static const char *const names[] = {"unreadable",    "not JSON",     "nested too deeply",
                                        "wrong type",    "missing field", "unknown kind",
                                        "unknown value"};
    QString text = file + QStringLiteral(": ");
    // Errors about the file as a whole carry -1 and leave the block out.
    if (block >= 0)
        text += QStringLiteral("block %1: ").arg(block);
    text += QString::fromLatin1(names[static_cast<int>(what)]);
    if (!detail.isEmpty())
        text += QStringLiteral(" (") + detail + QLatin1Char(')');
    return text;
}

namespace GuideContent {

QString resourcePath(GuideSection section)
{
    // The leading ":/" makes this a path into Qt's resources, so the content is read from the
    // program itself and not from the disk.
    return QStringLiteral(":/data/help/guide/") + GuideSections::rawValue(section) +
           QStringLiteral(".json");
}

// Adds only the reading of the file to parse, so both kinds of failure come back through the same
// Result.
Result load(GuideSection section)
{
    const QString path = resourcePath(section);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return GuideContentError{path, -1, What::Unreadable, file.errorString()};
    return parse(file.readAll(), path);
}

// Works on bytes alone; the file name is not opened, only copied into the errors.
Result parse(const QByteArray &json, const QString &file)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return GuideContentError{file, -1, What::NotJson, parseError.errorString()};
    // Valid JSON may also have a list at the top, which has no keys to read.
    if (!document.isObject())
        return GuideContentError{file, -1, What::WrongType, QStringLiteral("file")};
    const QJsonObject root = document.object();
    // Checked over the whole tree before any block is read, so that deep nesting is refused even
    // under keys the readers would pass over.
    if (depthOf(root) > kMaxDepth)
        return GuideContentError{file, -1, What::TooDeep, {}};

    GuideSectionContent content;
    // The blocks gathered so far are dropped when a refusal is thrown, because the error is
    // returned in place of the content.
    try {
        int index = 0;
        // "blocks" is required but may be empty. The index goes up with each entry, so an error
        // points at the block's place in the list.
        for (const QJsonValue &value : arrayField(root, "blocks", -1))
            content.blocks.append(readBlock(value, index++));
        const QJsonValue asWritten = root.value(QLatin1String("asWritten"));
        // This list is optional: without the key it stays empty, but a key with anything other
        // than a list of texts refuses the file.
        if (!asWritten.isUndefined()) {
            if (!asWritten.isArray())
                throw Refusal{-1, What::WrongType, QStringLiteral("asWritten")};
            for (const QJsonValue &text : asWritten.toArray()) {
                if (!text.isString())
                    throw Refusal{-1, What::WrongType, QStringLiteral("asWritten")};
                content.asWritten.append(text.toString());
            }
        }
    } catch (const Refusal &refusal) {
        return GuideContentError{file, refusal.block, refusal.what, refusal.detail};
    }
    return content;
}

// For callers that show what there is: a failure is logged and gives content without blocks, which
// the caller cannot tell from an empty section. Use load where the difference matters.
GuideSectionContent loadOrLog(GuideSection section)
{
    Result result = load(section);
    if (auto *error = std::get_if<GuideContentError>(&result)) {
        qWarning("[Guide] ⚠ %s", qUtf8Printable(error->message()));
        return {};
    }
    // The error case has returned above, so the variant holds the content and it can be moved out.
    return std::get<GuideSectionContent>(std::move(result));
}

// The complete set of names a figure block may use; readBlock checks against it, with upper and
// lower case told apart.
QStringList figureNames()
{
    return {QStringLiteral("buttonRoles"),     QStringLiteral("workflow"),
            QStringLiteral("neutrinoFlow"),    QStringLiteral("fileTypes"),
            QStringLiteral("cleanupExamples"), QStringLiteral("f0Sketch"),
            QStringLiteral("toolDemos"),       QStringLiteral("f0BrushDemo")};
}

std::optional<StudioColor> tintNamed(const QString &name)
{
    static const std::pair<const char *, StudioColor> tints[] = {
        {"accent", StudioColor::StudioAccent},   {"purple", StudioColor::SystemPurple},
        {"green", StudioColor::SystemGreen},     {"orange", StudioColor::SystemOrange},
        {"yellow", StudioColor::SystemYellow},   {"blue", StudioColor::SystemBlue},
        {"teal", StudioColor::SystemTeal},       {"gray", StudioColor::SystemGray},
        {"danger", StudioColor::StudioDanger},   {"success", StudioColor::StudioSuccess},
        {"warning", StudioColor::StudioWarning},
    };
    // The match is exact, so "Green" finds nothing. The caller decides what an unknown name means;
    // the readers here refuse the block.
    for (const auto &[tintName, color] : tints)
        if (name == QLatin1String(tintName))
            return color;
    return std::nullopt;
}

} // namespace GuideContent

} // namespace orvel
