// NEUTRINO's settings as the program keeps them in config.json: read as the
// application state reads the file (one JSON object, each of the fourteen
// keys on its own), then written and read again to the same settings.
#include "fuzz_target.h"

#include "synthesis/neutrino_config.h"

#include <QJsonDocument>

ORVEL_FUZZ_TARGET(neutrino_config)
{
    using orvel::NEUTRINOConfig;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(
        QByteArray(reinterpret_cast<const char *>(data), qsizetype(size)), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject()) {
        ORVEL_FUZZ_OUTCOME("not a settings object");
        return;
    }
    const NEUTRINOConfig config = NEUTRINOConfig::fromJson(document.object());
    ORVEL_FUZZ_OUTCOME("config: folder " + config.neutrinoDirectory.toStdString() + ", voice " +
                       config.selectedCharacterName.toStdString() + ", " +
                       std::to_string(config.numThreads) + " threads, transpose " +
                       std::to_string(config.transposeKey) + (config.useGpu ? ", GPU" : ""));
    const QByteArray written = QJsonDocument(config.toJson()).toJson(QJsonDocument::Compact);
    const QJsonDocument reread = QJsonDocument::fromJson(written);
    ORVEL_FUZZ_CHECK(reread.isObject());
    ORVEL_FUZZ_CHECK(NEUTRINOConfig::fromJson(reread.object()) == config);
}
