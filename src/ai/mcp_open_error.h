#pragma once

#include <QString>

namespace orvel {

// Why a host's `open` did not open the file: the editor is not there yet,
// it did not end up with the file, the file was refused when it was read
// (the importer's own description), or the user called the read off.
// document.open answers it as "開けませんでした：" followed by the
// description.
struct McpOpenError {
    enum class Kind { noEditor, notOpened, refused, calledOff };

    Kind kind = Kind::refused;
    QString description;

    // `description` says where the editors stand.
    static McpOpenError noEditor(QString description);
    static McpOpenError notOpened();
    static McpOpenError refused(QString description);
    static McpOpenError calledOff();
};

} // namespace orvel
