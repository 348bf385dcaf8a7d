/*
 * Checks the sheet that spreads one text over the notes of the current track. A test fills the
 * track through withLyrics(), opens the sheet on the model, edits its text and reads the labels,
 * the preview or, after a click on assign, the lyrics of the notes. Text is split into units, one
 * per note, and a unit may hold more than one character, so character count and surplus are
 * checked apart.
 */
#include "editor/ui/toolbar/bulk_lyric_input_view.h"

#include "base/ui/studio_button.h"
#include "editor/ui/toolbar/bulk_lyric_preview_strip.h"
#include "editor/editor_fixture.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPlainTextEdit>

namespace orvel::test {
namespace {

class BulkLyricInputViewTest : public EditorFixture {
  protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
    }
    void withLyrics(const QStringList &lyrics)
    {
        QList<NoteEvent> notes;
        for (qsizetype i = 0; i < lyrics.size(); ++i)
            notes.append(note(480 * i, 480, 60, lyrics[i]));
        model().setDocument(song({track(notes)}));
        // Drops any step made by the set-up, so the undo checks see only what the sheet does.
        model().resetUndoHistory();
    }
    QStringList lyrics()
    {
        QStringList out;
        for (const NoteEvent &n : model().currentTrack().notes)
            out.append(n.lyric);
        return out;
    }
};

TEST_F(BulkLyricInputViewTest, StartsFromThePresentLyrics)
{
    withLyrics({QStringLiteral("さ"), QString(), QStringLiteral("ら")});
    BulkLyricInputView sheet(model());
    // The note without a lyric adds nothing to the text but keeps its own preview cell, drawn as a
    // dot.
    EXPECT_EQ(sheet.textEditor()->toPlainText(), QStringLiteral("さら"));
    EXPECT_EQ(sheet.noteCountLabel()->text(), QStringLiteral("1文字ずつ音符に割り当てます（3音符）"));
    EXPECT_EQ(sheet.preview()->lyrics().size(), 3);
    EXPECT_EQ(BulkLyricPreviewStrip::cellText(sheet.preview()->lyrics()[1]), QStringLiteral("・"));

    // A text passed in wins over the lyrics already in the track.
    BulkLyricInputView given(model(), QStringLiteral("あ"));
    EXPECT_EQ(given.textEditor()->toPlainText(), QStringLiteral("あ"));
}

TEST_F(BulkLyricInputViewTest, AssignsUnitsAsOneUndoStep)
{
    withLyrics({QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")});
    BulkLyricInputView sheet(model());
    // The long-vowel mark stays with its kana and white space is neither counted nor assigned: 4
    // characters make 3 units, so the fourth note keeps "d".
    sheet.textEditor()->setPlainText(QStringLiteral("らー\nめ ん"));
    EXPECT_EQ(sheet.characterCountLabel()->text(), QStringLiteral("4 文字"));
    EXPECT_TRUE(sheet.surplusLabel()->isHidden());
    sheet.assignButton()->click();
    EXPECT_EQ(sheet.result(), QDialog::Accepted);
    EXPECT_EQ(lyrics(), (QStringList{QStringLiteral("らー"), QStringLiteral("め"), QStringLiteral("ん"), QStringLiteral("d")}));
    EXPECT_TRUE(model().isDirty());
    model().undo();
    EXPECT_EQ(lyrics(), (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("d")}));
}

TEST_F(BulkLyricInputViewTest, SurplusFollowsUnitsAndWhiteSpaceCannotBeAssigned)
{
    withLyrics({QString(), QString(), QString(), QString()});
    BulkLyricInputView sheet(model());
    EXPECT_TRUE(sheet.textEditor()->toPlainText().isEmpty());
    EXPECT_FALSE(sheet.assignButton()->isEnabled());

    // Four characters, two units: every unit finds a note, no warning.
    sheet.textEditor()->setPlainText(QStringLiteral("きゃきゃ"));
    EXPECT_EQ(sheet.characterCountLabel()->text(), QStringLiteral("4 文字"));
    EXPECT_TRUE(sheet.surplusLabel()->isHidden());

    // Five units for four notes leave one over.
    sheet.textEditor()->setPlainText(QStringLiteral("あいうえお"));
    EXPECT_FALSE(sheet.surplusLabel()->isHidden());
    EXPECT_EQ(sheet.surplusLabel()->text(), QStringLiteral("（1 文字余ります）"));

    sheet.textEditor()->setPlainText(QStringLiteral(" \n\t\u3000"));
    EXPECT_FALSE(sheet.assignButton()->isEnabled());

    // Clear empties the text only: no step, no change.
    sheet.textEditor()->setPlainText(QStringLiteral("か"));
    sheet.clearButton()->click();
    EXPECT_TRUE(sheet.textEditor()->toPlainText().isEmpty());
    EXPECT_TRUE(model().undoStack().isEmpty());
    EXPECT_FALSE(model().isDirty());
}

TEST_F(BulkLyricInputViewTest, ThePreviewPaintsOnlyTheCellsInView)
{
    withLyrics(QStringList(5000, QStringLiteral("ら")));
    BulkLyricInputView sheet(model());
    sheet.show();
    QCoreApplication::processEvents();
    const auto [first, last] = sheet.preview()->visibleCells();
    // At the left end of 5000 cells only some twenty may count as visible; a range over all the
    // notes would fail the upper bound.
    EXPECT_EQ(first, 0);
    EXPECT_LE(last, 25);
    EXPECT_GE(last, 21);
}

} // namespace
} // namespace orvel::test
