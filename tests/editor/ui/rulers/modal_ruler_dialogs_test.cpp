// The time ruler's real questions: the tempo, time-signature and key
// dialogs open on the value in force at the clicked bar, found by tick in a
// song whose lists are stored out of order (as imports leave them), so OK
// on an untouched dialog writes that same value.
#include "editor/ui/rulers/modal_ruler_dialogs.h"

#include "editor/editor_fixture.h"
#include "editor/rulers/ruler_menu.h"

#include <QApplication>
#include <QDialog>
#include <QPushButton>
#include <QTimer>

#include <functional>
#include <optional>

namespace orvel {
namespace {

using Action = RulerMenuItem::Action;

class ModalRulerDialogsTest : public test::EditorFixture
{
protected:
    void SetUp() override
    {
        EditorFixture::SetUp();
        useJapanese();
    }

    // Presses the shown question's OK as soon as it is up.
    void pressOKWhenShown()
    {
        auto *poll = new QTimer;
        poll->setInterval(10);
        QObject::connect(poll, &QTimer::timeout, [this, poll] {
            auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget());
            if (!dialog || !dialog->isVisible())
                return;
            poll->stop();
            poll->deleteLater();
            for (QPushButton *button : dialog->findChildren<QPushButton *>()) {
                if (button->text() == QLatin1String("OK")) {
                    pressed = true;
                    button->click();
                    return;
                }
            }
            dialog->reject();
        });
        poll->start();
    }

    bool pressed = false;
};

TEST_F(ModalRulerDialogsTest, OKOnTheUntouchedQuestionKeepsTheValueInForce)
{
    MusicDocument song = model().document();
    song.tempoMap = {{1920, 90.0}, {0, 120.0}};
    song.timeSignatures = {{1920, 3, 4}, {0, 4, 4}};
    song.keySignatures = {{1920, 2}, {0, 0}};
    model().setDocument(song);
    const int64_t at = 3 * 1920;

    struct Case {
        const char *name;
        Action action;
        std::function<bool()> wrote;
    };
    const Case cases[] = {
        {"tempo", Action::AddTempo,
         [&] {
             for (const TempoEvent &event : model().document().tempoMap)
                 if (event.tick == at)
                     return event.bpm == 90.0;
             return false;
         }},
        {"time signature", Action::AddTimeSignature,
         [&] {
             for (const TimeSignatureEvent &event : model().document().timeSignatures)
                 if (event.tick == at)
                     return event.numerator == 3 && event.denominator == 4;
             return false;
         }},
        {"key signature", Action::AddKeySignature,
         [&] {
             for (const KeySignatureEvent &event : model().document().keySignatures)
                 if (event.tick == at)
                     return event.fifths == 2;
             return false;
         }},
    };
    ModalRulerDialogs dialogs(nullptr);
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        pressed = false;
        const qsizetype steps = model().undoHistoryLabels().size();
        pressOKWhenShown();
        RulerMenuItem::perform(c.action, at, model(), dialogs);
        EXPECT_TRUE(pressed);
        EXPECT_TRUE(c.wrote());
        EXPECT_EQ(model().undoHistoryLabels().size(), steps + 1);
    }
}

} // namespace
} // namespace orvel
