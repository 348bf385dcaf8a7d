/*
 * Turns a chosen path into one whose extension matches the export format. Both the offered name
 * and the final path take their ending from the same switch.
 */
#include "synthesis/export_destination.h"

namespace orvel {

QString ExportDestination::extension(AudioExporter::Format format)
{
    switch (format) {
    case AudioExporter::Format::Wav:
        return QStringLiteral("wav");
    case AudioExporter::Format::M4a:
        return QStringLiteral("m4a");
    case AudioExporter::Format::Aiff:
        return QStringLiteral("aiff");
    case AudioExporter::Format::Flac:
        return QStringLiteral("flac");
    }
    return QStringLiteral("wav");
}

QString ExportDestination::offeredName(const QString &baseName, AudioExporter::Format format)
{
    return baseName + QLatin1Char('.') + extension(format);
}

QString ExportDestination::path(const QString &chosen, AudioExporter::Format format)
{
    const QString ext = extension(format);
    // Without a slash this is -1, so the folder is empty and the name is the whole text. Splitting
    // here keeps a dot in a folder name from counting as an extension.
    const qsizetype slash = chosen.lastIndexOf(QLatin1Char('/'));
    const QString folder = chosen.left(slash + 1);
    QString name = chosen.mid(slash + 1);
    const qsizetype dot = name.lastIndexOf(QLatin1Char('.'));
    // A leading full stop starts a hidden file's name, not an extension.
    if (dot > 0) {
        // Returned unchanged, so "Song.WAV" keeps its capitals.
        if (name.mid(dot + 1).toLower() == ext)
            return chosen;
        name.truncate(dot);
    }
    return folder + name + QLatin1Char('.') + ext;
}

} // namespace orvel
