/*
 * Checks the entries a menu model derives from the app state, and the label it gives while a run
 * is or isn't under way. The fixture pins the shared language to Japanese and flattens the entries
 * into marked strings, so one list comparison covers order, enabled state, reasons and dividers at
 * once. The main test drives a single state through a chain of situations, each building on the
 * song opened before it, so its steps can't be reordered freely.
 */
#include "app/mixdown/mixdown_menu_model.h"

#include "base/app_language.h"
#include "app/editor_controller_fixture.h"

namespace orvel {
namespace {

using Entry = MixdownMenuModel::Entry;
using testing::songOf;
using testing::sungTrack;

class MixdownMenuModelTest : public testing::EditorControllerFixture {
  protected:
    void SetUp() override
    {
        // The language is process-wide, so the earlier value is kept before the switch and put
        // back in TearDown. Without that, tests run later in the same process would inherit
        // Japanese.
        m_language = AppLanguage::shared().language();
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        makeState();
        useStandIn();
    }
    void TearDown() override { AppLanguage::shared().setLanguage(m_language); }

    // The menu as lines: "+title" enabled, "-title" disabled, the reason
    // lines as they read, "---" for a divider.
    QStringList lines() const
    {
        QStringList out;
        for (const Entry &entry : MixdownMenuModel::entries(*state)) {
            switch (entry.type) {
            case Entry::Type::divider:
                out.append(QStringLiteral("---"));
                break;
            case Entry::Type::reason:
                out.append(entry.title);
                break;
            // Types other than divider and reason land here, so a newly added type would be listed
            // as an ordinary entry with a plus or minus sign.
            default:
                out.append((entry.enabled ? QStringLiteral("+") : QStringLiteral("-")) + entry.title);
            }
        }
        return out;
    }

    static QStringList allDisabled(const QString &reason)
    {
        // Reason lines start with an ideographic space (U+3000), which is part of the title and so
        // must match exactly. The same line is expected under each of the five disabled entries,
        // while the last entry stays enabled.
        const QString line = QString(QChar(0x3000)) + reason;
        return {QStringLiteral("-すべてのトラックをミックスダウン"), line,
                QStringLiteral("-選択中のトラックだけをミックスダウン"), line, QStringLiteral("---"),
                QStringLiteral("-選択区間のすべてのトラックをミックスダウン"), line,
                QStringLiteral("-選択区間の選択中のトラックだけをミックスダウン"), line, QStringLiteral("---"),
                QStringLiteral("-MusicXML ファイルを読み込んでミックスダウン…"), line, QStringLiteral("---"),
                QStringLiteral("+合成の記録を表示…")};
    }

  private:
    AppLanguage::Lang m_language = AppLanguage::Lang::System;
};

TEST_F(MixdownMenuModelTest, EntriesReasonsAndDividersInEachState)
{
    // Home shown.
    EXPECT_EQ(lines(), allDisabled(QStringLiteral("ホームを閉じて曲を開いてください")));

    // Both tracks start from the same helper, then this one is moved 4000 ticks later. A note that
    // began at tick 0 now begins at 4000, well past the range ending at 1920 used below.
    MusicTrack later = sungTrack(QStringLiteral("B"), QStringLiteral("TestVoiceA"));
    for (NoteEvent &note : later.notes)
        note.tick += 4000;
    openSong(songOf(QStringLiteral("s"), {sungTrack(QStringLiteral("A"), QStringLiteral("TestVoiceA")), later}));
    const QString noRange = QString(QChar(0x3000)) + QStringLiteral("区間が選ばれていません（物差しを Shift+ドラッグ）");
    EXPECT_EQ(lines(), (QStringList{QStringLiteral("+すべてのトラックをミックスダウン"),
                                    QStringLiteral("+選択中のトラックだけをミックスダウン"), QStringLiteral("---"),
                                    QStringLiteral("-選択区間のすべてのトラックをミックスダウン"), noRange,
                                    QStringLiteral("-選択区間の選択中のトラックだけをミックスダウン"), noRange,
                                    QStringLiteral("---"),
                                    QStringLiteral("+MusicXML ファイルを読み込んでミックスダウン…"),
                                    QStringLiteral("---"), QStringLiteral("+合成の記録を表示…")}));

    // A range whose notes are all in another track than the current one.
    PianoRollViewModel &vm = state->pianoRollVM();
    // The loop range doubles as the menu's range: 0 to 1920 with the loop enabled. Making track
    // index 1 current leaves it without notes there, so the entry for all tracks is enabled and
    // the one for the selected track is not.
    vm.setLoopStartTick(0);
    vm.setLoopEndTick(1920);
    vm.setLoopEnabled(true);
    vm.setCurrentTrackIndex(1);
    const QStringList ranged = lines();
    EXPECT_EQ(ranged, (QStringList{QStringLiteral("+すべてのトラックをミックスダウン"),
                                   QStringLiteral("+選択中のトラックだけをミックスダウン"), QStringLiteral("---"),
                                   QStringLiteral("+選択区間のすべてのトラックをミックスダウン"),
                                   QStringLiteral("-選択区間の選択中のトラックだけをミックスダウン"),
                                   QString(QChar(0x3000)) + QStringLiteral("区間の中に選択中のトラックの音符がありません"),
                                   QStringLiteral("---"),
                                   QStringLiteral("+MusicXML ファイルを読み込んでミックスダウン…"),
                                   QStringLiteral("---"), QStringLiteral("+合成の記録を表示…")}));

    // The song and range are still in place, so the synthesis flag alone turns the entries off. It
    // is cleared again before the next step, so that the reason seen there can only come from the
    // empty directory.
    state->setIsSynthesizing(true);
    EXPECT_EQ(lines(), allDisabled(QStringLiteral("合成中です")));
    state->setIsSynthesizing(false);

    state->editConfig([](NEUTRINOConfig &c) { c.neutrinoDirectory.clear(); });
    EXPECT_EQ(lines(), allDisabled(QStringLiteral("NEUTRINO フォルダが設定されていません")));
}

TEST_F(MixdownMenuModelTest, LabelFollowsTheRun)
{
    EXPECT_EQ(MixdownMenuModel::label(false),
              (MixdownMenuModel::Label{QStringLiteral("waveform.badge.mic"), QStringLiteral("ミックスダウン")}));
    EXPECT_EQ(MixdownMenuModel::label(true), (MixdownMenuModel::Label{
                                                 QStringLiteral("waveform.path.ecg.rectangle.fill"),
                                                 QStringLiteral("合成中...")}));
}

} // namespace
} // namespace orvel
