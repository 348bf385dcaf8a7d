/*
 * Checks how an export destination is derived from a chosen path and a format, and which file name
 * is offered for each format. The path table shows the rule at its edges: only what follows the
 * last dot of the last path component counts as an extension, a leading dot does not start one,
 * and an extension that already fits keeps its spelling.
 */
#include "synthesis/export_destination.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

using Format = AudioExporter::Format;

TEST(ExportDestinationTest, TheFormatDecidesTheExtension)
{
    // "/out/a.b.c" loses only ".c" before ".flac" is added, and a lone trailing dot is replaced,
    // not doubled.
    const struct {
        const char *chosen;
        Format format;
        const char *destination;
    } cases[] = {
        {"/out/mix.MP3", Format::Flac, "/out/mix.flac"},
        {"/out/mix.WAV", Format::Wav, "/out/mix.WAV"}, // already the format's, in any case
        {"/out/my.take", Format::Wav, "/out/my.wav"},
        {"/out/song", Format::Aiff, "/out/song.aiff"},
        {"/out/output.wav", Format::M4a, "/out/output.m4a"},
        {"/out/a.b.c", Format::Flac, "/out/a.b.flac"},
        {"/out.d/take", Format::Wav, "/out.d/take.wav"}, // a dotted folder is not an extension
        {"/out/.hidden", Format::Wav, "/out/.hidden.wav"},
        {"/out/trailing.", Format::Wav, "/out/trailing.wav"},
    };
    for (const auto &c : cases) {
        EXPECT_EQ(ExportDestination::path(QString::fromUtf8(c.chosen), c.format),
                  QString::fromUtf8(c.destination))
            << c.chosen;
    }
}

TEST(ExportDestinationTest, OfferedNamesFollowTheFormatTable)
{
    QStringList names;
    for (const Format format : AudioExporter::allCases())
        names.append(ExportDestination::offeredName(QStringLiteral("output"), format));
    EXPECT_EQ(names, (QStringList{QStringLiteral("output.wav"), QStringLiteral("output.m4a"),
                                  QStringLiteral("output.aiff"), QStringLiteral("output.flac")}));
}

} // namespace
} // namespace orvel
