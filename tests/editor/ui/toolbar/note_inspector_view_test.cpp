#include "editor/ui/toolbar/note_inspector_view.h"
#include "editor/ui/canvas/piano_roll_canvas_view.h"
#include "editor/ui/side_view_fixture.h"

#include "base/text_scale.h"
#include "base/ui/studio_button.h"
#include "base/ui/studio_label.h"
#include "base/ui/studio_look.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPointer>
#include <QSlider>
#include <QStyle>
#include <QStyleOptionSlider>
#include <QTest>

#include <algorithm>
#include <functional>
#include <memory>

using namespace orvel;

namespace orvel::test {
namespace {

class NoteInspectorViewTest : public SideViewFixture
{
protected:
    void SetUp() override
    {
        SideViewFixture::SetUp();
        useJapanese();
        NoteEvent a = note(960, 480, 61, QStringLiteral("ら"));
        NoteEvent b = note(1440, 480, 67, QStringLiteral("り"));
        NoteEvent c = note(1920, 480, 60, QStringLiteral("る"));
        NoteEvent d = note(2400, 480, 64, QStringLiteral("れ"));
        a.velocity = 90;
        b.velocity = 100;
        ids = {a.id, b.id, c.id, d.id};
        elsewhere = note(0, 480, 50);
        model().setDocument(song({track({a, b, c, d}), track({elsewhere})}));

        window.resize(700, 600);
        auto *row = new QHBoxLayout(&window);
        canvas = new PianoRollCanvasView(&window);
        canvas->setFocusPolicy(Qt::StrongFocus);
        row->addWidget(canvas, 1);
        inspector = new NoteInspectorView(model(), &window);
        inspector->setFixedWidth(280);
        row->addWidget(inspector);
        window.show();
        settle();
    }

    void select(QSet<QUuid> selection)
    {
        model().setSelectedNoteIDs(std::move(selection));
        settleInspector();
    }

    // The form's return from the empty page waits for the window to rest.
    void settleInspector()
    {
        settle();
        ASSERT_TRUE(QTest::qWaitFor([&] { return !inspector->refreshPending(); }, 5000));
        settle();
    }

    // Kana typed as the input method hands it over: a key event with text.
    static void typeText(QWidget &widget, const QString &text)
    {
        QKeyEvent down(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, text);
        QApplication::sendEvent(&widget, &down);
    }

    QList<int64_t> velocities()
    {
        QList<int64_t> values;
        for (const NoteEvent &n : model().document().tracks[0].notes)
            values.append(n.velocity);
        return values;
    }

    QList<QUuid> ids;
    NoteEvent elsewhere;
    QWidget window;
    PianoRollCanvasView *canvas = nullptr;
    NoteInspectorView *inspector = nullptr;
};

TEST_F(NoteInspectorViewTest, ShowsTheSelectionOfTheCurrentTrack)
{
    EXPECT_TRUE(inspector->showsPlaceholder());
    select({elsewhere.id}); // selected only in another track
    EXPECT_TRUE(inspector->showsPlaceholder());
    EXPECT_EQ(inspector->countLabel()->text(), QStringLiteral("0 選択中"));

    select({ids[0]});
    EXPECT_FALSE(inspector->showsPlaceholder());
    using Row = std::pair<QString, QString>;
    EXPECT_EQ(inspector->informationRows(),
              (QList<Row>{{QStringLiteral("音名"), QStringLiteral("C#4")},
                          {QStringLiteral("MIDI"), QStringLiteral("61")},
                          {QStringLiteral("位置 tick"), QStringLiteral("960")},
                          {QStringLiteral("長さ tick"), QStringLiteral("480")}}));
    EXPECT_EQ(inspector->lyricField()->text(), QStringLiteral("ら"));
    EXPECT_EQ(inspector->velocitySlider()->value(), 90);

    select({ids[1], ids[2], ids[3]});
    EXPECT_EQ(inspector->countLabel()->text(), QStringLiteral("3 選択中"));
    EXPECT_EQ(inspector->informationRows(),
              (QList<Row>{{QStringLiteral("音域 (MIDI)"), QStringLiteral("60 \u301C 67")},
                          {QStringLiteral("音符数"), QStringLiteral("3")}}));
    EXPECT_EQ(inspector->lyricField()->text(), QStringLiteral("り")); // the first in the track
    EXPECT_EQ(inspector->velocitySlider()->value(), 100);
}

TEST_F(NoteInspectorViewTest, SliderDragIsOneStepAndKeysApplyAtOnce)
{
    select({ids[0], ids[1]});
    QSlider *slider = inspector->velocitySlider();
    QStyleOptionSlider option;
    option.initFrom(slider);
    option.orientation = slider->orientation();
    option.minimum = slider->minimum();
    option.maximum = slider->maximum();
    option.sliderPosition = slider->sliderPosition();
    option.sliderValue = slider->value();
    const QPoint handle =
        slider->style()->subControlRect(QStyle::CC_Slider, &option, QStyle::SC_SliderHandle, slider).center();
    press(*slider, handle);
    for (int dx = 5; dx <= 60; dx += 5)
        move(*slider, handle - QPoint(dx, 0));
    EXPECT_TRUE(model().undoHistoryLabels().isEmpty()); // nothing until the release
    release(*slider, handle - QPoint(60, 0));
    const int64_t dragged = slider->value();
    EXPECT_LT(dragged, 90);
    EXPECT_EQ(velocities(), (QList<int64_t>{dragged, dragged, 100, 100}));
    EXPECT_EQ(model().undoHistoryLabels(), QStringList{QStringLiteral("編集")});

    slider->setFocus();
    QTest::keyClick(slider, Qt::Key_Right);
    EXPECT_EQ(velocities(), (QList<int64_t>{dragged + 1, dragged + 1, 100, 100}));
    EXPECT_EQ(model().undoHistoryLabels().size(), 2);
}

TEST_F(NoteInspectorViewTest, ReturnCommitsTheLyricAndHandsTheKeysToTheCanvas)
{
    select({ids[0], ids[1]});
    QLineEdit *field = inspector->lyricField();
    field->setFocus();
    field->selectAll();
    typeText(*field, QStringLiteral("ら"));
    QTest::keyClick(field, Qt::Key_Return);
    // "ら" differs from the second note's lyric: one step for both.
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);
    EXPECT_EQ(model().document().tracks[0].notes[1].lyric, QStringLiteral("ら"));
    EXPECT_TRUE(canvas->hasFocus());

    field->setFocus();
    QTest::keyClick(field, Qt::Key_Enter); // unchanged: nothing recorded
    EXPECT_EQ(model().undoHistoryLabels().size(), 1);

    // A typed lyric not yet committed is dropped when the selection changes.
    typeText(*field, QStringLiteral("x"));
    select({ids[2]});
    EXPECT_EQ(field->text(), QStringLiteral("る"));
}

// A lyric changed elsewhere (the lyric popover, undo) shows in the field
// while the user is not typing in it, so Return never writes an older lyric
// over a newer one; a lyric being typed stays until Return or a new selection.
TEST_F(NoteInspectorViewTest, TheLyricFieldFollowsItsNoteUntilTheUserTypes)
{
    select({ids[0]});
    QLineEdit *field = inspector->lyricField();
    const auto lyric = [this] { return model().document().tracks[0].notes[0].lyric; };
    const auto changeElsewhere = [this](const QString &text) {
        NoteEvent changed = model().document().tracks[0].notes[0];
        changed.lyric = text;
        model().pushUndo(QStringLiteral("編集"));
        model().updateNote(changed, 0);
    };

    changeElsewhere(QStringLiteral("か"));
    EXPECT_EQ(field->text(), QStringLiteral("か"));
    field->setFocus();
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(lyric(), QStringLiteral("か"));
    EXPECT_EQ(model().undoHistoryLabels().size(), 1) << "the same lyric again is no edit";
    model().undo();
    EXPECT_EQ(field->text(), QStringLiteral("ら"));

    // Typed, not yet committed: a change elsewhere leaves the typing alone,
    // and Return writes what was typed.
    field->setFocus();
    field->selectAll();
    typeText(*field, QStringLiteral("き"));
    changeElsewhere(QStringLiteral("く"));
    EXPECT_EQ(field->text(), QStringLiteral("き"));
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(lyric(), QStringLiteral("き"));
    // Committed, the field follows its note again.
    model().undo();
    EXPECT_EQ(field->text(), QStringLiteral("く"));
}

TEST_F(NoteInspectorViewTest, ButtonsEditTheSelection)
{
    select({ids[0], ids[1]});
    const std::tuple<const char *, int, std::function<bool()>> cases[] = {
        {"1/16", 1, [&] { return model().document().tracks[0].notes[0].duration == 120; }},
        {"オクターブ↑", 1, [&] { return model().document().tracks[0].notes[1].pitch == 79; }},
        {"半音↓", 1, [&] { return model().document().tracks[0].notes[0].pitch == 60; }},
        {"次へ繋ぐ", 1, [&] { return model().document().tracks[0].notes[1].slurToNext; }},
        {"削除", 1, [&] { return model().document().tracks[0].notes.size() == 2; }},
    };
    for (const auto &[key, steps, check] : cases) {
        StudioButton *button = inspector->button(QString::fromUtf8(key));
        ASSERT_TRUE(button) << key;
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_TRUE(check()) << key;
        EXPECT_EQ(model().undoHistoryLabels().size(), steps) << key;
        model().undo();
    }
    select({ids[2]});
    EXPECT_FALSE(inspector->showsPlaceholder());
    QTest::mouseClick(inspector->button(QStringLiteral("削除")), Qt::LeftButton);
    settle();
    EXPECT_TRUE(inspector->showsPlaceholder());
}

// An edit of the selected note, as every move of a drag makes, gives the
// rows their new texts in the labels they have, and the panel looks just as
// a panel made for the edited note does, in both looks and at every size.
TEST_F(NoteInspectorViewTest, AnEditRefreshesTheRowsInPlaceAndLooksAsANewPanelWould)
{
    const Appearance before = StudioLook::appearance();
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        for (const TextScale::Size size : {TextScale::Size::Standard, TextScale::Size::Large, TextScale::Size::XLarge}) {
            SCOPED_TRACE(testing::Message() << "look " << int(look) << ", text size " << int(size));
            StudioLook::setAppearance(look);
            TextScale::shared().setSize(size);
            select({ids[0]});
            const QList<StudioLabel *> labels = inspector->findChildren<StudioLabel *>();
            QList<QPointer<StudioLabel>> kept(labels.cbegin(), labels.cend());
            NoteEvent moved = *std::find_if(model().document().tracks[0].notes.cbegin(),
                                            model().document().tracks[0].notes.cend(),
                                            [&](const NoteEvent &n) { return n.id == ids[0]; });
            moved.tick += 10;
            moved.pitch += 1;
            model().updateNote(moved, 0);
            settle();
            EXPECT_EQ(inspector->informationRows().at(1).second, QString::number(moved.pitch));
            EXPECT_EQ(inspector->informationRows().at(2).second, QString::number(moved.tick));
            EXPECT_TRUE(std::all_of(kept.cbegin(), kept.cend(), [](const QPointer<StudioLabel> &l) { return !l.isNull(); }));
            const QImage refreshed = inspector->grab().toImage();
            // Rows of another number in between: the single note's rows are made anew.
            select({ids[1], ids[2]});
            select({ids[0]});
            EXPECT_EQ(refreshed, inspector->grab().toImage());
        }
    }
    StudioLook::setAppearance(before);
    TextScale::shared().setSize(TextScale::Size::Standard);
}

// A selection that brings the form back from the empty page (the redo of a
// paste) leaves the form to a turn after the window has drawn the edit; the
// form that comes then looks as one refreshed at once, in both looks and at
// every size, and a selection changed again before it comes is the one shown.
TEST_F(NoteInspectorViewTest, TheFormComesBackOnceTheWindowRestsAndLooksAsOneShownAtOnce)
{
    const Appearance before = StudioLook::appearance();
    for (const Appearance look : {Appearance::Dark, Appearance::Light}) {
        for (const TextScale::Size size : {TextScale::Size::Standard, TextScale::Size::XLarge}) {
            SCOPED_TRACE(testing::Message() << "look " << int(look) << ", text size " << int(size));
            StudioLook::setAppearance(look);
            TextScale::shared().setSize(size);
            select({});
            ASSERT_TRUE(inspector->showsPlaceholder());
            model().setSelectedNoteIDs({ids[0]});
            settle();
            EXPECT_TRUE(inspector->showsPlaceholder());
            EXPECT_EQ(inspector->countLabel()->text(), QStringLiteral("1 選択中"));
            settleInspector();
            EXPECT_FALSE(inspector->showsPlaceholder());
            const QImage returned = inspector->grab().toImage();

            select({});
            model().setSelectedNoteIDs({ids[0]});
            inspector->refreshNow();
            EXPECT_FALSE(inspector->showsPlaceholder());
            settleInspector();
            EXPECT_EQ(returned, inspector->grab().toImage());
        }
    }
    StudioLook::setAppearance(before);
    TextScale::shared().setSize(TextScale::Size::Standard);

    // Cleared before the form came back: the empty page stays, nothing waits.
    select({});
    model().setSelectedNoteIDs({ids[0]});
    settle();
    model().setSelectedNoteIDs({});
    settleInspector();
    EXPECT_TRUE(inspector->showsPlaceholder());
    EXPECT_EQ(inspector->countLabel()->text(), QStringLiteral("0 選択中"));

    // Another selection before it came: the form shows that one.
    model().setSelectedNoteIDs({ids[0]});
    settle();
    model().setSelectedNoteIDs({ids[1], ids[2], ids[3]});
    settleInspector();
    using Row = std::pair<QString, QString>;
    EXPECT_EQ(inspector->informationRows(),
              (QList<Row>{{QStringLiteral("音域 (MIDI)"), QStringLiteral("60 \u301C 67")},
                          {QStringLiteral("音符数"), QStringLiteral("3")}}));
    EXPECT_EQ(inspector->lyricField()->text(), QStringLiteral("り"));
}

TEST_F(NoteInspectorViewTest, SizesFollowTheTextSize)
{
    const std::tuple<TextScale::Size, int, int> cases[] = {
        {TextScale::Size::Standard, 14, 12}, {TextScale::Size::Large, 16, 14}, {TextScale::Size::XLarge, 18, 16}};
    for (const auto &[size, title, button] : cases) {
        TextScale::shared().setSize(size);
        EXPECT_EQ(inspector->titleLabel()->font().pixelSize(), title);
        EXPECT_EQ(StudioButton::labelFont(StudioButton::Kind::Standard).pixelSize(), button);
    }
    TextScale::shared().setSize(TextScale::Size::Standard);
}

} // namespace
} // namespace orvel::test
