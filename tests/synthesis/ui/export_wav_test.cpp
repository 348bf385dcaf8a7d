/*
 * Drives the export dialog and exportWAV without a person at the screen. The fixture writes a
 * short sine take and an empty target folder, and prompts() supplies the two callbacks exportWAV
 * needs: one that fills in the dialog, one that records alerts. Some tests build ExportSaveDialog
 * directly to check its name, folder and overwrite question; the others run exportWAV and look at
 * the files left in the target folder. Modal questions are answered by a zero timer that must be
 * queued before accept(), since accept() blocks while the question is open.
 */
#include "synthesis/ui/export_wav.h"

#include "base/app_language.h"
#include "base/file_panel_folder.h"
#include "base/ui/file_panel_dialog.h"
#include "synthesis/ui/export_save_dialog.h"
#include "synthesis_ui_support.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace orvel {
namespace {

using Format = AudioExporter::Format;

class ExportWAVTest : public ::testing::Test {
  protected:
    void SetUp() override
    {
        // The expected titles and messages are Japanese literals, so the language is fixed before
        // any dialog is built.
        AppLanguage::shared().setLanguage(AppLanguage::Lang::Ja);
        take = dir.filePath(QStringLiteral("output.wav"));
        ASSERT_TRUE(testing::writeSineWAV(take, 0.2, 0.5));
        // The target folder is kept apart from the folder holding the take, so listing it shows
        // nothing but what an export wrote.
        out = dir.filePath(QStringLiteral("out"));
        QDir().mkpath(out);
    }

    // A file that cannot be opened reads as empty bytes, the same as an empty file, so callers
    // compare with content known to be non-empty.
    static QByteArray bytes(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Answers the dialog as a user would: a folder, a format, a typed name.
    ExportWAVPrompts prompts(std::optional<Format> format, const QString &typed,
                             bool postProcessing = true)
    {
        ExportWAVPrompts p;
        // Captures the arguments by copy, so the callback stays valid after prompts() returns. The
        // typed name is set last because setFormat() rewrites the name field and would wipe it
        // out.
        p.choose = [=, this](ExportSaveDialog &dialog) {
            dialog.setDirectory(out);
            // Without a format the dialog stays on its initial one, WAV.
            if (format)
                dialog.setFormat(*format);
            dialog.postCheck()->setChecked(postProcessing);
            dialog.nameField()->setText(typed);
            return true;
        };
        p.alert = [this](const QString &message, const QString &detail) {
            alerts.append({message, detail});
        };
        return p;
    }

    QTemporaryDir dir;
    QString take;
    QString out;
    // The message and detail of each alert, in the order they were raised.
    QList<std::pair<QString, QString>> alerts;
};

TEST_F(ExportWAVTest, TheNameFollowsTheChosenFormat)
{
    ExportSaveDialog dialog(QStringLiteral("output"));
    EXPECT_EQ(dialog.testOption(QFileDialog::DontUseNativeDialog), true);
    EXPECT_EQ(dialog.format(), Format::Wav);
    EXPECT_TRUE(dialog.postCheck()->isChecked());
    ASSERT_NE(dialog.nameField(), nullptr);
    EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("output.wav"));
    QStringList titles;
    for (int i = 0; i < dialog.formatPopup()->count(); ++i)
        titles.append(dialog.formatPopup()->itemText(i));
    EXPECT_EQ(titles, (QStringList{QStringLiteral("WAV"), QStringLiteral("M4A (AAC)"),
                                   QStringLiteral("AIFF"), QStringLiteral("FLAC")}));

    // setCurrentIndex() does not emit activated(), which Qt sends only for a user's choice, so the
    // signal is emitted by hand to act out the click.
    dialog.formatPopup()->setCurrentIndex(1);
    Q_EMIT dialog.formatPopup()->activated(1);
    EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("output.m4a"));
    // A typed name gives way to the base name with the new extension.
    dialog.nameField()->setText(QStringLiteral("mine.m4a"));
    // The new name is built from the constructor's "output" and not from the typed "mine", hence
    // output.flac.
    dialog.setFormat(Format::Flac);
    EXPECT_EQ(dialog.nameField()->text(), QStringLiteral("output.flac"));
}

TEST_F(ExportWAVTest, ThePanelOpensBesideTheSongWithItsMessageInside)
{
    const QString songs = dir.filePath(QStringLiteral("songs"));
    ASSERT_TRUE(QDir().mkpath(songs));
    // The optional is shared between the test and the callback, so the reset further down is what
    // the next dialog sees, without registering a new callback.
    auto song = std::make_shared<std::optional<QString>>(songs + QStringLiteral("/夜の歌.rkproj"));
    FilePanelFolder::shared().setSongFile([song] { return *song; });
    {
        ExportSaveDialog dialog(QStringLiteral("output"));
        // Only the folder exists; the project file itself is never created, so its path alone
        // decides where the panel opens.
        EXPECT_EQ(dialog.directory().absolutePath(), songs);
        QLabel *message = filePanelMessage(dialog);
        ASSERT_NE(message, nullptr);
        EXPECT_EQ(message->text(), QStringLiteral("別名で保存（形式・音量処理を選択できます）"));
        EXPECT_TRUE(message->wordWrap());
        EXPECT_NE(dialog.windowTitle(), message->text());
    }

    // A song never saved: the folder the last take went to.
    song->reset();
    // This export goes to the target folder, which becomes the remembered one. The extension comes
    // from the untouched WAV format: "first" is written as first.wav.
    exportWAV(take, prompts(std::nullopt, QStringLiteral("first")));
    ASSERT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("first.wav"))));
    ExportSaveDialog next(QStringLiteral("output"));
    EXPECT_EQ(next.directory().absolutePath(), out);
    // The folder helper is shared beyond this test, so the song callback is taken out again;
    // otherwise later dialogs would still ask it.
    FilePanelFolder::shared().setSongFile({});
}

TEST_F(ExportWAVTest, TheOverwriteQuestionNamesTheCorrectedFile)
{
    // The corrected name must already exist on disk, or accepting the dialog would ask nothing.
    const QString existing = QDir(out).filePath(QStringLiteral("mix.flac"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old take");
    }
    ExportSaveDialog dialog(QStringLiteral("output"));
    dialog.setDirectory(out);
    dialog.setFormat(Format::Flac);
    // The typed extension disagrees with the chosen format: mix.MP3 under FLAC has to become
    // mix.flac before the overwrite check is made.
    dialog.nameField()->setText(QStringLiteral("mix.MP3"));

    QString asked;
    // Queued before accept(), which runs a nested event loop while the question is open; the timer
    // fires inside that loop and finds the box as the active modal widget.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box)
            return;
        asked = box->text();
        box->button(QMessageBox::Yes) ? box->button(QMessageBox::Yes)->click() : box->accept();
    });
    dialog.accept();
    EXPECT_TRUE(asked.contains(QStringLiteral("mix.flac"))) << asked.toStdString();
    EXPECT_FALSE(asked.contains(QStringLiteral("MP3")));
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    EXPECT_EQ(dialog.selectedFiles(), QStringList{existing});
}

// The dialog opens on the take's own name, and with that file already in the
// folder the file list selects it. Choosing another format renames the take;
// the overwrite question then names the file that will be written, and asks
// nothing while that file does not exist.
TEST_F(ExportWAVTest, AfterAFormatChangeTheQuestionNamesTheFileToBeWritten)
{
    // The old take of the first case, and the file the second case will collide with after its
    // format change. There is no mix.flac, so the first case has nothing to overwrite.
    for (const QString &name : {QStringLiteral("mix.wav"), QStringLiteral("keep.flac")}) {
        QFile file(QDir(out).filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old take");
    }
    auto song = std::make_shared<std::optional<QString>>(out + QStringLiteral("/song.rkproj"));
    FilePanelFolder::shared().setSongFile([song] { return *song; });
    // Must be called before accept(). With no question on screen the timer returns early and
    // leaves the text empty, which is how the silent case is recognised.
    const auto answerQuestion = [](QString *asked) {
        QTimer::singleShot(0, [asked] {
            auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
            if (!box)
                return;
            *asked = box->text();
            box->button(QMessageBox::Yes)->click();
        });
    };
    struct Case {
        const char *name;
        QString take;
        QString written;
        bool asks;
    };
    const Case cases[] = {
        {"no file of the new name", QStringLiteral("mix"), QStringLiteral("mix.flac"), false},
        {"a file of the new name", QStringLiteral("keep"), QStringLiteral("keep.flac"), true},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        // Made just before its dialog opens, so that the file list finds keep.wav and selects it
        // as it does mix.wav in the first case.
        if (c.take == QStringLiteral("keep")) {
            QFile file(QDir(out).filePath(QStringLiteral("keep.wav")));
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        ExportSaveDialog dialog(c.take);
        ASSERT_EQ(dialog.directory().absolutePath(), out);
        ASSERT_EQ(dialog.selectedFiles(),
                  QStringList{QDir(out).filePath(c.take + QStringLiteral(".wav"))});
        // Index 3 is FLAC in the popup's order WAV, M4A, AIFF, FLAC.
        dialog.formatPopup()->setCurrentIndex(3);
        Q_EMIT dialog.formatPopup()->activated(3);
        ASSERT_EQ(dialog.nameField()->text(), c.written);

        QString asked;
        answerQuestion(&asked);
        dialog.accept();
        // When no question appeared the timer is still queued. It has to run now, while the string
        // it points to is alive and before the next case opens its own dialog.
        QCoreApplication::processEvents();
        EXPECT_EQ(dialog.result(), QDialog::Accepted);
        const QString written = QDir(out).filePath(c.written);
        EXPECT_EQ(dialog.selectedFiles(), QStringList{written});
        EXPECT_EQ(dialog.destination(), written);
        if (c.asks) {
            EXPECT_TRUE(asked.contains(c.written)) << asked.toStdString();
            EXPECT_FALSE(asked.contains(QStringLiteral(".wav"))) << asked.toStdString();
        } else {
            EXPECT_TRUE(asked.isEmpty()) << asked.toStdString();
        }
    }
    // Takes the song callback out of the shared helper again, so later tests do not open in this
    // folder.
    FilePanelFolder::shared().setSongFile({});
}

TEST_F(ExportWAVTest, TheTakeIsWrittenUnderTheFormatsExtension)
{
    exportWAV(take, prompts(Format::Flac, QStringLiteral("mix.MP3")));
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("mix.flac"))));
    EXPECT_FALSE(QFileInfo::exists(QDir(out).filePath(QStringLiteral("mix.MP3"))));

    // Without normalising and fading a WAV is the take's own bytes.
    exportWAV(take, prompts(std::nullopt, QStringLiteral("copy"), false));
    // Byte equality covers the header too, so a plain WAV export may not re-encode the samples or
    // rewrite the file's structure.
    EXPECT_EQ(bytes(QDir(out).filePath(QStringLiteral("copy.wav"))), bytes(take));
}

TEST_F(ExportWAVTest, AFailedExportIsShownAndKeepsTheFileThatWasThere)
{
    const QString existing = QDir(out).filePath(QStringLiteral("keep.wav"));
    {
        QFile file(existing);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("old take");
    }
    // The source take was never written, so the export fails while its destination, keep.wav,
    // already holds data.
    exportWAV(dir.filePath(QStringLiteral("gone.wav")), prompts(std::nullopt, QStringLiteral("keep.wav")));
    ASSERT_EQ(alerts.size(), 1);
    EXPECT_EQ(alerts[0].first, QStringLiteral("書き出し失敗"));
    EXPECT_FALSE(alerts[0].second.isEmpty());
    EXPECT_EQ(bytes(existing), QByteArray("old take"));
}

TEST_F(ExportWAVTest, ACancelWritesAndShowsNothing)
{
    ExportWAVPrompts p = prompts(Format::Aiff, QStringLiteral("song"));
    // Only the choice is replaced, by one that returns false for a cancel; the alert callback
    // stays in place and would record any message.
    p.choose = [](ExportSaveDialog &dialog) {
        dialog.nameField()->setText(QStringLiteral("song"));
        return false;
    };
    exportWAV(take, p);
    EXPECT_TRUE(alerts.isEmpty());
    EXPECT_TRUE(QDir(out).entryList(QDir::Files).isEmpty());
}

} // namespace
} // namespace orvel
