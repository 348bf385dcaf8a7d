#include "import/midi/midi_notice_kind.h"

#include "import/midi/midi_import_notice_kinds.h"

#include <gtest/gtest.h>

namespace orvel {
namespace {

// Notices given the same kind share one copy of it, so a kind given again
// from the same place must still be told apart from a changed one.
TEST(MIDINoticeKindTest, EachNoticeHoldsTheKindAsItWasWhenGiven)
{
    const ImportNoticeKind &melisma = MIDIImportNoticeKinds::midiMelisma();
    const ImportNoticeKind &tinyGaps = ImportNoticeKind::midiTinyGapsClosed();
    ImportNoticeKind local = melisma;

    QList<MIDINoticeKind> given;
    given.append(melisma);
    given.append(melisma);
    given.append(tinyGaps);
    given.append(melisma);
    given.append(local); // equal to the first, from another place
    local.message = QStringLiteral("変えた文"); // the same place, changed in place
    given.append(local);
    local.key = QStringLiteral("changedKey");
    given.append(local);
    MIDINoticeKind assigned;
    assigned = tinyGaps;
    given.append(assigned);

    const QList<ImportNoticeKind> expected = {melisma, melisma, tinyGaps, melisma, melisma,
                                              [&] {
                                                  ImportNoticeKind k = melisma;
                                                  k.message = QStringLiteral("変えた文");
                                                  return k;
                                              }(),
                                              local, tinyGaps};
    ASSERT_EQ(given.size(), expected.size());
    for (qsizetype i = 0; i < given.size(); ++i) {
        EXPECT_EQ(given[i].value(), expected[i]) << "notice " << i;
        EXPECT_EQ(given[i].key, expected[i].key) << "notice " << i;
    }
}

TEST(MIDINoticeKindTest, AnUnsetKindIsTheEmptyKind)
{
    const MIDINoticeKind unset;
    EXPECT_EQ(unset.value(), ImportNoticeKind());
    EXPECT_TRUE(unset.key.isEmpty());
}

} // namespace
} // namespace orvel
