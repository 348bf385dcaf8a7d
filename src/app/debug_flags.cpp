/*
 * Matches command-line arguments against two fixed flag lists, each built on first use and then
 * shared. An argument must equal a flag whole and in the same case, so "--shot=x" matches nothing.
 * isDebugInvocation() skips the first argument, while isAutomationRun() and refusedFlag() search
 * the entire list. refusalMessage() turns a flag, such as the one refusedFlag() returns, into the
 * text to print.
 */
#include "app/debug_flags.h"

#include <algorithm>

namespace orvel::DebugFlags {

const QStringList &debugOnlyFlags()
{
    static const QStringList flags = {
        QStringLiteral("--selftest"),       QStringLiteral("--shot"),
        QStringLiteral("--shot-help"),      QStringLiteral("--parse"),
        QStringLiteral("--parse-all"),      QStringLiteral("--export-musicxml"),
        QStringLiteral("--wire"),           QStringLiteral("--pair"),
        QStringLiteral("--video"),          QStringLiteral("--f0vib"),
        QStringLiteral("--stress-ruler"),   QStringLiteral("--dump-json"),
        QStringLiteral("--issues-json"),    QStringLiteral("--cleanup"),
        QStringLiteral("--fix-each"),       QStringLiteral("--tools-all"),
        QStringLiteral("--synthlog-marks"), QStringLiteral("--notice-demo"),
        QStringLiteral("--free-cut"),
    };
    return flags;
}

const QStringList &automationFlags()
{
    // Nothing derives this list from debugOnlyFlags(), so a flag added here has to be added there
    // too.
    static const QStringList flags = {
        QStringLiteral("--shot"),
        QStringLiteral("--selftest"),
        QStringLiteral("--parse"),
        QStringLiteral("--parse-all"),
        QStringLiteral("--export-musicxml"),
        QStringLiteral("--wire"),
        QStringLiteral("--pair"),
        QStringLiteral("--video"),
        QStringLiteral("--f0vib"),
        QStringLiteral("--stress-ruler"),
    };
    return flags;
}

bool isDebugInvocation(const QStringList &arguments)
{
    // Also keeps begin() + 1 below within the list when there are no arguments at all.
    if (arguments.size() < 2)
        return false;
    return std::any_of(arguments.begin() + 1, arguments.end(),
                       [](const QString &a) { return debugOnlyFlags().contains(a); });
}

bool isAutomationRun(const QStringList &arguments)
{
    for (const QString &flag : automationFlags()) {
        if (arguments.contains(flag))
            return true;
    }
    return false;
}

std::optional<QString> refusedFlag(const QStringList &arguments)
{
    // Byte order of UTF-8 equals code-point order; these flags are ASCII.
    static const QStringList sorted = [] {
        // Sorts a copy, so debugOnlyFlags() keeps its declared order.
        QStringList s = debugOnlyFlags();
        std::sort(s.begin(), s.end(),
                  [](const QString &a, const QString &b) { return a.toUtf8() < b.toUtf8(); });
        return s;
    }();
    // The outer loop runs over the sorted flags, so the order of the arguments does not matter:
    // "--wire --cleanup" gives "--cleanup".
    for (const QString &flag : sorted) {
        if (arguments.contains(flag))
            return flag;
    }
    return std::nullopt;
}

QByteArray refusalMessage(const QString &flag)
{
    // The flag goes in twice, as the subject of the first sentence and at the end of the command
    // line to copy.
    const QString text =
        flag +
        QStringLiteral(
            " は DEBUG ビルド専用です。この実行ファイルは Release のため実行できません。\n"
            "DEBUG ビルドを使ってください（build_release.sh が同じソースから組む物）:\n"
            "  build/dd-selftest/Build/Products/Debug/Orvel.app/Contents/MacOS/Orvel ") +
        flag +
        QStringLiteral("\n（手で組んだ時は build/dd/…。⇒ どちらも起動の1行目の版と番号で、⇒ "
                       "組み直した後の物か確かめてください）\n");
    return text.toUtf8();
}

} // namespace orvel::DebugFlags
