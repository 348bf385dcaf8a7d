#include "ai/mcp_messages.h"

#include "ai/mcp_json.h"

#include <algorithm>
#include <charconv>

namespace orvel {

namespace {

QString number(int64_t value) { return QString::number(value); }

} // namespace

QString McpMessages::unknownCommand(const QString &command)
{
    return QStringLiteral("知らない命令です：") + command;
}

QString McpMessages::unknownArguments(QStringList names)
{
    std::sort(names.begin(), names.end(), McpJSON::KeyOrder());
    return QStringLiteral("知らない引数です：") + names.join(QStringLiteral(", "));
}

QString McpMessages::integerRange(const QString &name, int64_t lower, int64_t upper)
{
    return name + QStringLiteral(" は ") + number(lower) + QStringLiteral("〜") + number(upper) +
           QStringLiteral(" の整数で渡してください");
}

QString McpMessages::decimal(double value)
{
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed);
    QString text = QString::fromLatin1(buffer, written.ptr - buffer);
    if (!text.contains(QLatin1Char('.')))
        text += QStringLiteral(".0");
    return text;
}

QString McpMessages::numberRange(const QString &name, double lower, double upper)
{
    return name + QStringLiteral(" は ") + decimal(lower) + QStringLiteral("〜") + decimal(upper) +
           QStringLiteral(" の数で渡してください");
}

QString McpMessages::truthValue(const QString &name)
{
    return name + QStringLiteral(" は true か false で渡してください");
}

QString McpMessages::perRequestMaximum(const QString &verb, int64_t maximum, Counter counter)
{
    QString unit;
    switch (counter) {
    case Counter::notes:
        unit = QStringLiteral(" 音までです");
        break;
    case Counter::points:
        unit = QStringLiteral(" 点までです");
        break;
    case Counter::boundaries:
        unit = QStringLiteral(" か所までです");
        break;
    }
    return QStringLiteral("1回で") + verb + QStringLiteral("のは ") + number(maximum) + unit;
}

QString McpMessages::editRowShape(int64_t row, const QString &pattern)
{
    return QStringLiteral("edits の ") + number(row) + QStringLiteral(" 番目は ") + pattern +
           QStringLiteral("（index と、替える欄を1つ以上）で渡してください");
}

QString McpMessages::editRowIndexNotInteger(int64_t row)
{
    return QStringLiteral("edits の ") + number(row) + QStringLiteral(" 番目の index は整数で渡してください");
}

QString McpMessages::noteNotFound(int64_t index, int64_t noteCount)
{
    return QStringLiteral("音符 ") + number(index) + QStringLiteral(" はありません（このトラックの音符は ") +
           number(noteCount) + QStringLiteral(" 個）");
}

QString McpMessages::duplicateIndex(int64_t index)
{
    return QStringLiteral("同じ index が2度あります：") + number(index);
}

} // namespace orvel
