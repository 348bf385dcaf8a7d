// Every sample score the readers can open validates without an error of the
// check itself: the issues come back sorted and point at real tracks.
#include "validation/validation_song_fixture.h"

#include "import/zip_import.h"
#include "support/corpus_samples.h"


#include <gtest/gtest.h>

namespace orvel::test {
namespace {

// Deriving from the shared fixture clears the voice range paths before the run, so the result does
// not depend on a voice folder set up on the machine.
class ValidationCorpusTest : public ValidationFixture {};

TEST_F(ValidationCorpusTest, EveryReadableSampleValidates)
{
    const QString root = QStringLiteral(ORVEL_SHARED_CORPUS);
    // A missing corpus folder skips the test instead of failing it. Once the folder exists, the
    // counts at the end are exact, so an incomplete copy of the corpus fails.
    if (!QDir(root).exists())
        GTEST_SKIP() << "no sample corpus";
    int validated = 0;
    QStringList refused;
    for (const QString &path : test::corpusSampleFiles(root)) {
        const ScoreImportResult result = ZipImport::importScore(path);
        // A refused file has to leave the loop here, because the document is dereferenced right
        // after. The path is stored relative to the root so that it matches the list below
        // wherever the corpus lies.
        if (!result.ok()) {
            refused.append(QDir(root).relativeFilePath(path));
            continue;
        }
        const MusicDocument &document = *result.document;
        const auto issues = ValidationIssue::validate(document, 0, false);
        // Starting at 1 pairs each issue with the one before it, so a list of none or one passes
        // without a comparison. The comparison needs the Severity enum to run from gravest to
        // mildest.
        for (qsizetype i = 1; i < issues.size(); ++i) {
            const auto &a = issues[i - 1];
            const auto &b = issues[i];
            ASSERT_TRUE(a.severity < b.severity || (a.severity == b.severity && a.tick <= b.tick)) << path.toStdString();
        }
        for (const auto &issue : issues) {
            EXPECT_FALSE(issue.message.isEmpty()) << path.toStdString();
            // With no tracks at all the limit is still 1, so an issue that keeps index 0 passes
            // even without the whole-song mark.
            EXPECT_TRUE(issue.wholeSong || issue.trackIndex < qMax<qsizetype>(document.tracks.size(), 1))
                << path.toStdString();
        }
        ++validated;
    }
    RecordProperty("validated", validated);
    // The comparison below is exact, order included. The default sort is case-sensitive and puts
    // capitals first, which is why dwm_Stately stands before dwm_gouryella; a new entry has to
    // follow that order.
    refused.sort();
    // The samples the readers refuse, each with its reader's message (no notes,
    // not readable, a format not taken). Any other file refused is an import
    // that stopped working.
    const QStringList expectedRefused = {
        QStringLiteral("ccs/sasara_dist.ccs"),
        QStringLiteral("ccs/sasara_test_ai8_track_Talk.ccst"),
        QStringLiteral("ccs/sasarautil_project.ccs"),
        QStringLiteral("ccs/uf3_template.ccs"),
        QStringLiteral("midi/cadnt_two-tracks.vsq"),
        QStringLiteral("midi/dwm_Stately_format2.mid"),
        QStringLiteral("midi/dwm_gouryella_division24576.mid"),
        QStringLiteral("midi/dwm_xavier_rudd_zero_tracks.mid"),
        QStringLiteral("midi/jazz_test-2-tracks-type-2.mid"),
        QStringLiteral("midi/jazz_test-empty-file.mid"),
        QStringLiteral("midi/jazz_test-empty.mid"),
        QStringLiteral("midi/jazz_test-not-a-midi-file.mid"),
        QStringLiteral("midi/midly_SysExTest.mid"),
        QStringLiteral("midi/ufts_generated_vsq.vsq"),
        QStringLiteral("musicxml/lily_45a-SimpleRepeat.xml"),
        QStringLiteral("musicxml/lily_45d-Repeats-MultipleEndings.xml"),
        QStringLiteral("musicxml/lily_45e-Repeats-Combination.xml"),
        QStringLiteral("mxl/osmd_OSMD_function_test_metronome_marks.mxl"),
        QStringLiteral("mxl/osmd_test_mxl_with_utf-16_xml.mxl"),
        QStringLiteral("svp/schef_psalam_1.s5p"),
        QStringLiteral("svp/uf3_template.s5p"),
        QStringLiteral("tssln/uf3_template.tssln.json"),
        QStringLiteral("ust/openutau__dummy.ust"),
        QStringLiteral("vpr/vocparser_Automation.vpr"),
        QStringLiteral("vpr/vocparser_Blank.vpr"),
        QStringLiteral("vpr/vocparser_Wave.vpr"),
    };
    // This fails in both directions: when a sample is newly refused, and when a listed one becomes
    // readable.
    EXPECT_EQ(refused, expectedRefused);
    // With the 26 refused samples this makes 193 files. Adding a sample to the corpus means
    // raising this number or extending the list above.
    EXPECT_EQ(validated, 167);
}

} // namespace
} // namespace orvel::test
