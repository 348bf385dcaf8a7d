/*
 * Converts error codes to their wire names and back. The names are spelled only in the rawValue
 * switch; the reverse lookup tries each entry of allCodes against it. A new code therefore belongs
 * in both the list and the switch, or its name will not be recognised.
 */
#include "ai/mcp_error.h"

namespace orvel {

const QList<McpError::Code> &McpError::allCodes()
{
    static const QList<Code> codes{
        Code::badRequest,   Code::unknownCommand, Code::noDocument, Code::notAvailable,
        Code::unsavedChanges, Code::notFound,     Code::openFailed, Code::ioError,
        Code::limitExceeded, Code::synthesisRefused,
    };
    return codes;
}

QString McpError::rawValue(Code code)
{
    switch (code) {
    case Code::badRequest:
        return QStringLiteral("badRequest");
    case Code::unknownCommand:
        return QStringLiteral("unknownCommand");
    case Code::noDocument:
        return QStringLiteral("noDocument");
    case Code::notAvailable:
        return QStringLiteral("notAvailable");
    case Code::unsavedChanges:
        return QStringLiteral("unsavedChanges");
    case Code::notFound:
        return QStringLiteral("notFound");
    case Code::openFailed:
        return QStringLiteral("openFailed");
    case Code::ioError:
        return QStringLiteral("ioError");
    case Code::limitExceeded:
        return QStringLiteral("limitExceeded");
    case Code::synthesisRefused:
        return QStringLiteral("synthesisRefused");
    }
    // Reached only by a value outside the enumerators. Leaving out a default case lets compilers
    // warn when a code is not handled.
    return {};
}

std::optional<McpError::Code> McpError::codeFromRawValue(const QString &raw)
{
    for (const Code code : allCodes()) {
        // The comparison is case-sensitive: "notfound" matches nothing.
        if (rawValue(code) == raw)
            return code;
    }
    return std::nullopt;
}

} // namespace orvel
