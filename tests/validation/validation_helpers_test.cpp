/*
 * Checks the in-place sorting of issues and notes against std::stable_sort run on a copy of the
 * same data. The random lists come from fixed seeds and use few distinct keys, so they are full of
 * ties, and the sizes run from empty to 1000. Some tests also keep a second list that shares its
 * storage with the sorted one, to prove that sorting one leaves the other alone. The label given
 * to an item when it is made is what tells equal keys apart.
 */
#include "validation/validation_helpers.h"

#include <gtest/gtest.h>

#include <random>
#include <tuple>

using orvel::ValidationHelpers;
using orvel::ValidationIssue;
using Severity = ValidationIssue::Severity;

namespace {

// An issue told apart by its message, with a fix list and a detail so that
// moving it around also moves what it owns.
ValidationIssue helperIssue(Severity severity, int64_t tick, int label)
{
    ValidationIssue made;
    made.id = ValidationIssue::freshID();
    made.severity = severity;
    made.tick = tick;
    made.message = QString::number(label);
    made.detail = QStringLiteral("detail %1").arg(label);
    made.suggestions = {{QStringLiteral("fix %1").arg(label), orvel::SuggestionAction::keepAsIs()}};
    return made;
}

// Errors, then warnings, then infos, each by tick, equal keys in the order given.
QList<ValidationIssue> expectedOrder(QList<ValidationIssue> issues)
{
    std::stable_sort(issues.begin(), issues.end(), [](const ValidationIssue &a, const ValidationIssue &b) {
        // The tuple compares severity first and looks at the tick only when severities are equal.
        // Errors come first because the enum lists them lowest.
        return std::tie(a.severity, a.tick) < std::tie(b.severity, b.tick);
    });
    return issues;
}

TEST(ValidationHelpersTest, SortsIssuesBySeverityThenTickKeepingTheOrderOfEqualOnes)
{
    // The output of mt19937 is fixed by the C++ standard, so seed 7 yields the same lists on every
    // run and a failure can be repeated.
    std::mt19937 random(7);
    // Three severities and five ticks give 15 keys, so at 1000 issues some key is held by at least
    // 67 of them.
    for (int count : {0, 1, 2, 17, 1000}) {
        QList<ValidationIssue> issues;
        for (int i = 0; i < count; ++i) {
            // Few distinct keys, so that many issues tie.
            issues.append(helperIssue(static_cast<Severity>(random() % 3), static_cast<int64_t>(random() % 5) * 480, i));
        }
        // The expected order has to be taken first, since sortIssues overwrites the list it is
        // given.
        const QList<ValidationIssue> expected = expectedOrder(issues);
        ValidationHelpers::sortIssues(issues);
        EXPECT_EQ(issues, expected) << count << " issues";
    }
}

TEST(ValidationHelpersTest, SortingAListSharedWithAnotherLeavesTheOtherAsItWas)
{
    QList<ValidationIssue> issues{helperIssue(Severity::info, 0, 0), helperIssue(Severity::error, 0, 1)};
    // Copying a QList shares its storage until one side writes. A sort that moved elements without
    // detaching first would reorder this copy too.
    const QList<ValidationIssue> kept = issues;
    ValidationHelpers::sortIssues(issues);
    // Both issues lie at tick 0, so severity alone decides and the error, label 1, moves ahead of
    // the info.
    EXPECT_EQ(issues.first().message, QStringLiteral("1"));
    EXPECT_EQ(kept.first().message, QStringLiteral("0"));
}

TEST(ValidationHelpersTest, SortsNotesByTickKeepingTheOrderOfNotesOnOneTick)
{
    std::mt19937 random(11);
    for (int count : {0, 1, 2, 17, 1000}) {
        QList<orvel::NoteEvent> notes;
        for (int i = 0; i < count; ++i) {
            // Few distinct ticks, so that many notes share one.
            notes.append(orvel::NoteEvent(static_cast<int64_t>(random() % 7) * 240, 240, 60, 100,
                                          QString::number(i)));
        }
        QList<orvel::NoteEvent> expected = notes;
        std::stable_sort(expected.begin(), expected.end(),
                         [](const orvel::NoteEvent &a, const orvel::NoteEvent &b) { return a.tick < b.tick; });
        // Taken before the sort so that the storage is shared while sorting runs. It still holds
        // the unsorted order, which the note list further down is filled from.
        const QList<orvel::NoteEvent> shared = notes;
        ValidationHelpers::sortNotesByTick(notes);
        EXPECT_EQ(notes, expected) << count << " notes";
        EXPECT_EQ(shared.size(), count);
        // Calling first() on an empty list is not allowed, and count 0 is one of the cases.
        if (count > 0)
            EXPECT_EQ(shared.first().lyric, QStringLiteral("0")) << "the list shared with it is left as it was";
        // The same unsorted notes go through the sort once more as a NoteList, which must give the
        // same order as the plain list.
        orvel::NoteList held;
        held.append(shared);
        ValidationHelpers::sortNotesByTick(held);
        EXPECT_EQ(held, expected) << count << " notes in a note list";
    }
}

} // namespace
