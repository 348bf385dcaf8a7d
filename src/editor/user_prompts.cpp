/*
 * Builds the name filters of the open and save panels as texts in the form Qt's file dialogs read.
 * One table of extensions feeds both the song filter and the long song-and-score list, while the
 * MusicXML and MIDI lists are written out on their own. Names that need translating pass through
 * the shared AppLanguage at each call, so a list follows the language set at that moment. The
 * order of a list matters, since its first filter is the one a panel starts with.
 */
#include "editor/user_prompts.h"

#include "base/app_language.h"

namespace orvel {
namespace {

struct FileType {
    const char *name; // a product or format name; looked up when it is Japanese
    const char *patterns;
    bool lookUp = false;
};

// The readers' extensions in the order the open panels list them.
constexpr FileType kSongAndScoreTypes[] = {
    {"Orvel の曲", "*.rkproj", true},
    {"XML", "*.xml"},
    {"MusicXML", "*.musicxml"},
    {"Standard MIDI File", "*.mid"},
    {"Standard MIDI File", "*.midi"},
    {"カラオケ MIDI", "*.kar", true},
    {"Standard MIDI File", "*.smf"},
    {"UTAU", "*.ust"},
    {"Synthesizer V", "*.svp"},
    {"VOCALOID4", "*.vsqx"},
    {"VOCALOID5", "*.vpr"},
    {"Piapro Studio", "*.ppsf"},
    {"VoiSona / CeVIO AI", "*.tssln"},
    {"CeVIO", "*.ccs"},
    {"CeVIO", "*.ccst"},
    {"OpenUtau", "*.ustx"},
};

QString filter(const QString &name, const QString &patterns)
{
    // Qt's dialogs take the patterns from between the parentheses, with spaces separating several.
    return name + QStringLiteral(" (") + patterns + QLatin1Char(')');
}

QString filter(const FileType &type)
{
    // The table holds UTF-8 bytes, some of them Japanese, so reading them as Latin-1 would garble
    // the names.
    const QString name = QString::fromUtf8(type.name);
    return filter(type.lookUp ? AppLanguage::shared().localized(name) : name,
                  QString::fromUtf8(type.patterns));
}

QString everyFile()
{
    return filter(AppLanguage::shared().localized(QStringLiteral("すべてのファイル")),
                  QStringLiteral("*"));
}

} // namespace

QStringList UserPrompts::songAndScoreFilters()
{
    QStringList patterns;
    QStringList filters;
    for (const FileType &type : kSongAndScoreTypes) {
        patterns.append(QString::fromUtf8(type.patterns));
        filters.append(filter(type));
    }
    // Every readable file at once first, as a panel that allows them all shows them.
    filters.prepend(filter(AppLanguage::shared().localized(QStringLiteral("曲と楽譜")),
                           patterns.join(QLatin1Char(' '))));
    filters.append(everyFile());
    return filters;
}

QStringList UserPrompts::songFilters()
{
    // Relies on the song type standing first in the table; a row put before it would change what
    // this filter accepts.
    return {filter(kSongAndScoreTypes[0])};
}

QStringList UserPrompts::musicXMLReadFilters()
{
    // The first filter joins the three extensions that the rows after it offer singly.
    return {filter(QStringLiteral("MusicXML"), QStringLiteral("*.musicxml *.xml *.mxl")),
            filter(QStringLiteral("XML"), QStringLiteral("*.xml")),
            filter(QStringLiteral("MusicXML"), QStringLiteral("*.musicxml")),
            filter(AppLanguage::shared().localized(QStringLiteral("圧縮 MusicXML")),
                   QStringLiteral("*.mxl"))};
}

QStringList UserPrompts::musicXMLWriteFilters()
{
    return {filter(QStringLiteral("MusicXML"), QStringLiteral("*.musicxml"))};
}

QStringList UserPrompts::midiFilters()
{
    return {filter(QStringLiteral("Standard MIDI File"), QStringLiteral("*.mid")), everyFile()};
}

} // namespace orvel
