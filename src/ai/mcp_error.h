#pragma once

#include <QList>
#include <QString>

#include <optional>

namespace orvel {

// The error of a failed reply: a code an AI client can act on and a fixed
// Japanese sentence that the bridge passes on with it. A plain record,
// never thrown (McpArgError is what the command layer throws).
struct McpError {
    // The raw value of each code is its name.
    enum class Code {
        badRequest,
        unknownCommand,
        noDocument,
        notAvailable,
        unsavedChanges,
        notFound,
        openFailed,
        ioError,
        limitExceeded,
        synthesisRefused,
    };

    Code code = Code::badRequest;
    QString message;

    friend bool operator==(const McpError &, const McpError &) = default;

    static QString rawValue(Code code);
    // None for any text that is not one of the ten names.
    static std::optional<Code> codeFromRawValue(const QString &raw);
    static const QList<Code> &allCodes();
};

} // namespace orvel
