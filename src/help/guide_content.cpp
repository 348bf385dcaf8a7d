#include "help/guide_content.h"

#include <QFile>
#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace orvel {

namespace {

using What = GuideContentError::What;

struct Refusal {
    int block;
    What what;
    QString detail;
};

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
        const QJsonObject object = value.toObject();
        for (auto it = object.begin(); it != object.end(); ++it)
            deepest = std::max(deepest, depthOf(it.value()));
        return deepest + 1;
    }
    return 0;
}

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

// The sample rows of the issues window's picture.
void readIssueSamples(const QJsonObject &object, int index, GuideBlock &block)
{
    block.kind = GuideBlock::Kind::IssuesPreview;
    for (const QJsonValue &value : arrayField(object, "rows", index)) {
        if (!value.isObject())
            throw Refusal{index, What::WrongType, QStringLiteral("rows")};
        const QJsonObject row = value.toObject();
        GuideBlock::IssueSample sample;
        sample.icon = stringField(row, "icon", index);
        const QString tint = stringField(row, "tint", index);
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
        if (number < 1 || number > 99 || number != std::floor(number))
            throw Refusal{index, What::UnknownValue, QStringLiteral("number")};
        block.number = int(number);
        block.title = stringField(object, "title", index);
        block.text = stringField(object, "text", index);
    } else if (kind == QLatin1String("terms")) {
        block.kind = GuideBlock::Kind::Terms;
        const double spacing = numberField(object, "spacing", index);
        if (spacing < 0 || spacing > 100)
            throw Refusal{index, What::UnknownValue, QStringLiteral("spacing")};
        block.spacing = spacing;
        for (const QJsonValue &row : arrayField(object, "rows", index)) {
            if (!row.isObject())
                throw Refusal{index, What::WrongType, QStringLiteral("rows")};
            const QJsonObject term = row.toObject();
            block.terms.append(
                {stringField(term, "term", index), stringField(term, "description", index)});
        }
    } else if (kind == QLatin1String("toolEntry")) {
        block.kind = GuideBlock::Kind::ToolEntry;
        block.icon = stringField(object, "icon", index);
        block.title = stringField(object, "name", index);
        block.key = stringField(object, "key", index);
        block.text = stringField(object, "detail", index);
    } else if (kind == QLatin1String("figure")) {
        block.kind = GuideBlock::Kind::Figure;
        block.figure = stringField(object, "name", index);
        if (!GuideContent::figureNames().contains(block.figure))
            throw Refusal{index, What::UnknownValue, QStringLiteral("figure ") + block.figure};
    } else if (kind == QLatin1String("issuesPreview")) {
        readIssueSamples(object, index, block);
    } else if (kind == QLatin1String("menuRow")) {
        readMenuRow(object, index, block);
    } else {
        throw Refusal{index, What::UnknownKind, kind};
    }
    return block;
}

} // namespace

QString GuideContentError::message() const
{
    static const char *const names[] = {"unreadable",    "not JSON",     "nested too deeply",
                                        "wrong type",    "missing field", "unknown kind",
                                        "unknown value"};
    QString text = file + QStringLiteral(": ");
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
    return QStringLiteral(":/data/help/guide/") + GuideSections::rawValue(section) +
           QStringLiteral(".json");
}

Result load(GuideSection section)
{
    const QString path = resourcePath(section);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return GuideContentError{path, -1, What::Unreadable, file.errorString()};
    return parse(file.readAll(), path);
}

Result parse(const QByteArray &json, const QString &file)
{
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(json, &parseError);
    if (parseError.error != QJsonParseError::NoError)
        return GuideContentError{file, -1, What::NotJson, parseError.errorString()};
    if (!document.isObject())
        return GuideContentError{file, -1, What::WrongType, QStringLiteral("file")};
    const QJsonObject root = document.object();
    if (depthOf(root) > kMaxDepth)
        return GuideContentError{file, -1, What::TooDeep, {}};

    GuideSectionContent content;
    try {
        int index = 0;
        for (const QJsonValue &value : arrayField(root, "blocks", -1))
            content.blocks.append(readBlock(value, index++));
        const QJsonValue asWritten = root.value(QLatin1String("asWritten"));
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

GuideSectionContent loadOrLog(GuideSection section)
{
    Result result = load(section);
    if (auto *error = std::get_if<GuideContentError>(&result)) {
        qWarning("[Guide] ⚠ %s", qUtf8Printable(error->message()));
        return {};
    }
    return std::get<GuideSectionContent>(std::move(result));
}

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
    for (const auto &[tintName, color] : tints)
        if (name == QLatin1String(tintName))
            return color;
    return std::nullopt;
}

} // namespace GuideContent

} // namespace orvel
