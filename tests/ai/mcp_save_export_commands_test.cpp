/*
 * Checks how saving and exporting choose a file name, refuse a bad path and write without
 * replacing what is there. Tests send a command with a path inside a temporary folder, or without
 * one so that the name comes from the title and the folder from the host, then compare the path in
 * the reply with the files on disk. The file helper is also called directly where a failing write
 * or a bare title is needed. Files written by one test stay in its folder, so a repeated name
 * within a test gets a number.
 */
#include "mcp_command_fixture.h"

#include "ai/mcp_output_file.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

using namespace orvel;

namespace {

using Code = McpError::Code;

class McpSaveExportTest : public test::McpCommandTest {
  protected:
    QString folder() { return m_folder.path(); }
    // The folder and name go into the JSON as they stand, so neither may hold a quote, a backslash
    // or a raw control character.
    QByteArray pathArg(const QString &name) { return R"({"path":")" + (folder() + QLatin1Char('/') + name).toUtf8() + R"("})"; }
    QString written(const McpJSON &reply) { return field(reply, "path").asString() ? *field(reply, "path").asString() : QString(); }
    // Hidden entries are listed too, so a leftover temporary file whose name starts with a dot
    // cannot go unseen.
    QStringList files() { return QDir(folder()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name); }

    QTemporaryDir m_folder;
};

TEST_F(McpSaveExportTest, PathsAndExtensions)
{
    open(test::smallSong());
    const QString f = folder();
    // A missing extension is added, a matching one is kept as typed whatever its case, and a
    // different one is refused rather than replaced. A trailing dot counts as no extension, so
    // "d." becomes d.rkproj, while a leading dot belongs to the name, so ".e" becomes .e.rkproj.
    // Each name that succeeds is used once, which keeps numbers out of the results.
    const struct {
        const char *command;
        QByteArray args;
        QString path; // empty: refused with `refusal`
        QString refusal;
    } cases[] = {
        {"document.save", pathArg(QStringLiteral("a")), f + QStringLiteral("/a.rkproj"), {}},
        {"document.save", pathArg(QStringLiteral("b.RKPROJ")), f + QStringLiteral("/b.RKPROJ"), {}},
        {"document.save", pathArg(QStringLiteral("a.json")), {}, QStringLiteral("保存できるのは .rkproj だけです")},
        {"document.save", pathArg(QStringLiteral("d.")), f + QStringLiteral("/d.rkproj"), {}},
        {"document.save", pathArg(QStringLiteral(".e")), f + QStringLiteral("/.e.rkproj"), {}},
        {"document.save", R"({"path":"a.rkproj"})", {}, QStringLiteral("path は、/ で始まるファイルの道で渡してください")},
        {"document.save", R"({"path":"/tmp/"})", {}, QStringLiteral("path は、/ で始まるファイルの道で渡してください")},
        {"document.save", R"({"path":1})", {}, QStringLiteral("path は、/ で始まるファイルの道で渡してください")},
        {"export.midi", pathArg(QStringLiteral("c.midi")), {}, QStringLiteral("MIDI で書き出せるのは .mid だけです")},
        {"export.musicxml", pathArg(QStringLiteral("c.xml")), {}, QStringLiteral("MusicXML で書き出せるのは .musicxml だけです")},
        {"export.midi", pathArg(QStringLiteral("c")), f + QStringLiteral("/c.mid"), {}},
        {"export.musicxml", pathArg(QStringLiteral("c")), f + QStringLiteral("/c.musicxml"), {}},
    };
    for (const auto &c : cases) {
        const McpResponse reply = call(QString::fromUtf8(c.command), c.args);
        if (c.path.isEmpty()) {
            EXPECT_EQ(reply, failure(Code::badRequest, c.refusal)) << c.args.toStdString();
        } else {
            ASSERT_TRUE(reply.ok) << c.args.toStdString() << reply.error->message.toStdString();
            EXPECT_EQ(written(*reply.result), c.path);
            EXPECT_TRUE(QFileInfo(c.path).isFile());
        }
    }
    // The parent folder has to exist already. The path itself is well formed, so the refusal is
    // notFound and names the folder, unlike the badRequest rows above.
    const QString missing = f + QStringLiteral("/nowhere");
    EXPECT_EQ(call(QStringLiteral("document.save"), R"({"path":")" + missing.toUtf8() + R"(/a"})"),
              failure(Code::notFound, QStringLiteral("保存先のフォルダがありません：") + missing));
    EXPECT_FALSE(model().isDirty());
}

// A NUL would cut the name the file system sees ("keys\u0000.mid" wrote
// "keys"), a line break makes a name nobody means, a line or paragraph
// separator in the file's name shows it on two lines, and a direction control
// there makes a listing show "evil<RLO>gpj.rkproj" as "eviljorkr.jpg":
// refused before anything is written, by every command that writes. A folder
// already on the disk is not judged by its separators or direction controls.
TEST_F(McpSaveExportTest, PathsWithControlCharactersAreRefusedBeforeAnythingIsWritten)
{
    open(test::smallSong());
    const QByteArray prefix = folder().toUtf8() + '/';
    // The raw strings leave each backslash sequence for the JSON parser to decode, so the command
    // has to judge the decoded path. Rows without an extension are refused in the same way as
    // those with one.
    const struct {
        const char *command;
        QByteArray name; // as escaped in the request's JSON
    } cases[] = {
        {"export.midi", R"(authorized_keys\u0000.mid)"},
        {"export.musicxml", R"(score\u0000.musicxml)"},
        {"document.save", R"(song\u0000.rkproj)"},
        {"document.save", R"(two\nlines.rkproj)"},
        {"export.midi", R"(tab\there)"},
        {"export.musicxml", R"(delete\u007F.musicxml)"},
        {"document.save", R"(next\u0085line)"},
        {"document.save", R"(evil\u202Egpj.rkproj)"},
        {"document.save", R"(a\u2067b\u2069.rkproj)"},
        {"export.musicxml", R"(evil\u202Elmx.musicxml)"},
        {"export.midi", R"(a\u2066b\u2069.mid)"},
        {"document.save", R"(line1\u2028line2.rkproj)"},
        {"export.midi", R"(one\u2029paragraph.mid)"},
        {"export.musicxml", R"(\u2028score.musicxml)"},
    };
    for (const auto &c : cases) {
        const QByteArray args = R"({"path":")" + prefix + c.name + R"("})";
        EXPECT_EQ(call(QString::fromUtf8(c.command), args),
                  failure(Code::badRequest, QStringLiteral("path に制御文字（NUL・改行など）は使えません")))
            << args.toStdString();
    }
    EXPECT_TRUE(files().isEmpty()) << files().join(QLatin1Char(' ')).toStdString();

    // Here the special characters sit in the parent folder, which exists, and the last part of the
    // path is plain. They are sent as UTF-8 and not as escapes.
    const QString isolated = folder() + QString::fromUtf16(u"/in\u2068side\u2069");
    ASSERT_TRUE(QDir().mkdir(isolated));
    const McpResponse saved = call(QStringLiteral("document.save"),
                                   R"({"path":")" + isolated.toUtf8() + R"(/plain.rkproj"})");
    ASSERT_TRUE(saved.ok) << saved.error->message.toStdString();
    EXPECT_EQ(written(*saved.result), isolated + QStringLiteral("/plain.rkproj"));
    EXPECT_TRUE(QFileInfo(isolated + QStringLiteral("/plain.rkproj")).isFile());

    const QString twoLines = folder() + QString::fromUtf16(u"/two\u2028lines");
    ASSERT_TRUE(QDir().mkdir(twoLines));
    const McpResponse inside = call(QStringLiteral("document.save"),
                                    R"({"path":")" + twoLines.toUtf8() + R"(/plain.rkproj"})");
    ASSERT_TRUE(inside.ok) << inside.error->message.toStdString();
    EXPECT_EQ(written(*inside.result), twoLines + QStringLiteral("/plain.rkproj"));
}

TEST_F(McpSaveExportTest, NeverReplacesAFileAndNumbersTheNext)
{
    open(test::smallSong());
    const QString first = written(result(QStringLiteral("document.save"), pathArg(QStringLiteral("song"))));
    // The bytes are kept before a note is removed, so the second save differs in content and could
    // not pass for the first if it had replaced it.
    const QByteArray firstBytes = [&] { QFile file(first); file.open(QIODevice::ReadOnly); return file.readAll(); }();
    ASSERT_TRUE(call(QStringLiteral("notes.remove"), R"({"track":0,"indices":[0]})").ok);
    // "song" and "song.rkproj" lead to the same file name, so this one clashes, and the number
    // goes in front of the extension.
    const McpJSON second = result(QStringLiteral("document.save"), pathArg(QStringLiteral("song.rkproj")));
    EXPECT_EQ(written(second), folder() + QStringLiteral("/song 2.rkproj"));
    EXPECT_EQ(field(second, "renamed"), McpJSON(true));
    QFile file(first);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), firstBytes) << "the first file is untouched";
    EXPECT_FALSE(model().isDirty()) << "the save reached the editor";

    // MusicXML joins the number with an underscore, x_2, where the save and MIDI commands use a
    // space, m 2.
    EXPECT_TRUE(call(QStringLiteral("export.musicxml"), pathArg(QStringLiteral("x.musicxml"))).ok);
    EXPECT_EQ(written(result(QStringLiteral("export.musicxml"), pathArg(QStringLiteral("x.musicxml")))),
              folder() + QStringLiteral("/x_2.musicxml"));
    EXPECT_TRUE(call(QStringLiteral("export.midi"), pathArg(QStringLiteral("m"))).ok);
    EXPECT_EQ(written(result(QStringLiteral("export.midi"), pathArg(QStringLiteral("m")))), folder() + QStringLiteral("/m 2.mid"));

    // A link at the wanted name is never followed: the file goes beside it.
    const QString target = folder() + QStringLiteral("/target.txt");
    // The link dangles, because target.txt does not exist. An existence check that follows links
    // would take the name for free, and a write through the link would create the target.
    ASSERT_TRUE(QFile::link(target, folder() + QStringLiteral("/linked.rkproj")));
    EXPECT_EQ(written(result(QStringLiteral("document.save"), pathArg(QStringLiteral("linked")))),
              folder() + QStringLiteral("/linked 2.rkproj"));
    EXPECT_FALSE(QFileInfo::exists(target));
}

TEST_F(McpSaveExportTest, AWriteThatFailsHalfWayLeavesNoFileUnderAnyName)
{
    const QString wanted = folder() + QStringLiteral("/half.rkproj");
    QFile existing(wanted);
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("old");
    existing.close();
    // The callback returning false makes the write fail. The wanted name is taken as well, so
    // three kinds of damage have to be ruled out: a temporary file left over, a partial half
    // 2.rkproj and a changed half.rkproj.
    const McpOutputFile::Written failed =
        McpOutputFile::writeWithoutOverwriting(QByteArray(100000, 'x'), wanted, QLatin1Char(' '), [] { return false; });
    EXPECT_TRUE(failed.path.isEmpty());
    EXPECT_FALSE(failed.error.isEmpty());
    EXPECT_EQ(files(), QStringList{QStringLiteral("half.rkproj")}) << "no temporary file, no numbered file";
    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("old"));

    // The same name without the failing callback succeeds and gets number 2, so the failed attempt
    // did not use that number up.
    const McpOutputFile::Written done = McpOutputFile::writeWithoutOverwriting("new", wanted, QLatin1Char(' '));
    EXPECT_EQ(done.path, folder() + QStringLiteral("/half 2.rkproj"));
    EXPECT_EQ(files(), (QStringList{QStringLiteral("half 2.rkproj"), QStringLiteral("half.rkproj")}));
}

TEST_F(McpSaveExportTest, DefaultNamesAndFolders)
{
    // Slash, colon and an inner tab become underscores, and outer blanks are trimmed. A title with
    // nothing left falls back to Orvel, a leading dot gets Orvel in front so the file is not
    // hidden, and 120 characters are cut to 100.
    const struct {
        QString title;
        QString base;
    } names[] = {
        {QStringLiteral("a/b:c"), QStringLiteral("a_b_c")},
        {QStringLiteral("   "), QStringLiteral("Orvel")},
        {QStringLiteral(".demo"), QStringLiteral("Orvel.demo")},
        {QStringLiteral(" 春\tの歌 "), QStringLiteral("春_の歌")},
        {QString(120, QChar(u'あ')), QString(100, QChar(u'あ'))},
    };
    for (const auto &n : names)
        EXPECT_EQ(McpOutputFile::fileBaseName(n.title), n.base) << n.title.toStdString();

    // A song opened from a file goes beside it; a new one to the default folder.
    MusicDocument song = test::smallSong();
    song.title = QStringLiteral("my song");
    open(song);
    QDir(folder()).mkdir(QStringLiteral("other"));
    const QString imported = folder() + QStringLiteral("/other/score.mid");
    // The temporary QFile creates an empty file and closes it at the end of the statement. The
    // export takes only the folder from this path; its name comes from the title, not from
    // "score".
    QFile(imported).open(QIODevice::WriteOnly);
    model().setFilePath(imported);
    EXPECT_EQ(written(result(QStringLiteral("export.midi"))), folder() + QStringLiteral("/other/my song.mid"));

    // With no document path the folder comes from defaultSaveFolder. MusicXML also turns the space
    // in the title into an underscore, so the same title gives "my song" for a save and "my_song"
    // for this export.
    McpHost fresh = host();
    fresh.documentPath = [] { return std::optional<QString>(); };
    fresh.defaultSaveFolder = [this] { return std::optional<QString>(folder()); };
    EXPECT_EQ(written(*call(fresh, QStringLiteral("document.save")).result), folder() + QStringLiteral("/my song.rkproj"));
    EXPECT_EQ(written(*call(fresh, QStringLiteral("export.musicxml")).result), folder() + QStringLiteral("/my_song.musicxml"));

    // Neither source gives a folder, so the command asks for a path instead of picking a place.
    McpHost nowhere = host();
    nowhere.documentPath = [] { return std::optional<QString>(); };
    nowhere.defaultSaveFolder = [] { return std::optional<QString>(); };
    EXPECT_EQ(call(nowhere, QStringLiteral("document.save")),
              failure(Code::badRequest, QStringLiteral("path を渡してください（今の曲にファイルがありません）")));
}

// A title longer than a file name takes (90 kana, 270 bytes): each command
// without a path writes under the title cut between characters, a second
// time under a numbered name; the same names the editor's panels propose.
TEST_F(McpSaveExportTest, LongTitlesMakeNamesTheFileSystemTakes)
{
    MusicDocument song = test::smallSong();
    song.title = QString(90, QChar(u'あ'));
    open(song);
    McpHost fresh = host();
    fresh.documentPath = [] { return std::optional<QString>(); };
    fresh.defaultSaveFolder = [this] { return std::optional<QString>(folder()); };
    // The kana kept are those that fit in 250 bytes together with the extension, at 3 bytes each:
    // (250 - 7) / 3 = 81 for .rkproj, (250 - 4) / 3 = 82 for .mid and (250 - 9) / 3 = 80, rounded
    // down, for .musicxml. At 90 characters the title is under the limit of 100, so it is the
    // bytes that decide.
    const struct {
        const char *command;
        const char *extension;
        const char *clash;
        qsizetype kana; // kept of the title
    } cases[] = {{"document.save", ".rkproj", " 2", 81},
                 {"export.midi", ".mid", " 2", 82},
                 {"export.musicxml", ".musicxml", "_2", 80}};
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        const QString extension = QString::fromUtf8(c.extension);
        const McpResponse first = call(fresh, QString::fromUtf8(c.command));
        ASSERT_TRUE(first.ok) << first.error->message.toStdString();
        const QString name = QFileInfo(written(*first.result)).fileName();
        EXPECT_TRUE(QFileInfo(written(*first.result)).isFile());
        EXPECT_EQ(name, song.title.left(c.kana) + extension);
        EXPECT_LE(name.toUtf8().size(), 250) << "room for a number";

        const McpResponse second = call(fresh, QString::fromUtf8(c.command));
        ASSERT_TRUE(second.ok) << second.error->message.toStdString();
        // The number is added without cutting the title again: 243 bytes of kana, 2 for the number
        // and 7 for .rkproj make 252.
        EXPECT_EQ(written(*second.result),
                  folder() + QLatin1Char('/') + name.chopped(extension.size()) + QString::fromUtf8(c.clash) + extension);
        EXPECT_TRUE(QFileInfo(written(*second.result)).isFile());
    }
}

// A title whose first character alone is longer than a name takes ("a" and
// 150 combining accents, 301 bytes) is cut to nothing, and one of dots keeps
// its dot at the front after the cut: without a path each command still
// writes a visible file with a name, never ".rkproj" or a hidden one.
TEST_F(McpSaveExportTest, ATitleCutToNothingStillNamesTheFile)
{
    const QString overlong = QLatin1Char('a') + QString(150, QChar(0x0301));
    McpHost fresh = host();
    fresh.documentPath = [] { return std::optional<QString>(); };
    fresh.defaultSaveFolder = [this] { return std::optional<QString>(folder()); };
    // Combining accents belong to the character before them, so a cut between characters drops the
    // "a" with all of them. The dot in the last row is a character of its own and survives, with
    // Orvel in front and the extension behind, hence two dots. The rows share one folder, and
    // their names differ so that none is numbered.
    const struct {
        QString title;
        const char *command;
        QString name;
    } cases[] = {
        {overlong, "document.save", QStringLiteral("Orvel.rkproj")},
        {overlong, "export.midi", QStringLiteral("Orvel.mid")},
        {overlong, "export.musicxml", QStringLiteral("Orvel.musicxml")},
        {QLatin1Char('.') + overlong, "document.save", QStringLiteral("Orvel..rkproj")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.command);
        MusicDocument song = test::smallSong();
        song.title = c.title;
        open(song);
        const McpResponse reply = call(fresh, QString::fromUtf8(c.command));
        ASSERT_TRUE(reply.ok) << reply.error->message.toStdString();
        EXPECT_EQ(written(*reply.result), folder() + QLatin1Char('/') + c.name);
        EXPECT_TRUE(QFileInfo(written(*reply.result)).isFile());
    }
    EXPECT_EQ(files().filter(QRegularExpression(QStringLiteral("^\\."))), QStringList())
        << "no hidden file";
}

TEST_F(McpSaveExportTest, MusicXMLWritesTheSungTrackAndSaysWhy)
{
    // The first track keeps its own notes in every case; the second gets a single note only when
    // asked, so mute state and content can be varied apart.
    const auto song = [](bool leadMuted, bool secondMuted, bool secondHasNotes) {
        MusicDocument made = test::smallSong();
        made.tracks[0].isMuted = leadMuted;
        made.tracks[1].isMuted = secondMuted;
        if (secondHasNotes)
            made.tracks[1].notes = {NoteEvent(0, 480, 60, 100, QStringLiteral("あ"))};
        return made;
    };
    // The note appears when there is a choice to explain: with an empty second track nothing sung
    // is left out, so there is none. With both tracks muted the first is still written, and the
    // note gives the muting as the reason.
    const struct {
        const char *what;
        MusicDocument song;
        McpJSON track;
        McpJSON note;
    } cases[] = {
        {"one audible track with notes", song(false, true, true), McpJSON(0),
         McpJSON(QStringLiteral("歌わせるトラック「Lead」だけを書き出しました（NEUTRINO は複数のパートを続けて歌うため）"))},
        {"the only track with notes", song(false, true, false), McpJSON(0), McpJSON()},
        {"every track with notes muted", song(true, true, true), McpJSON(0),
         McpJSON(QStringLiteral("全部のトラックが消音のため、トラック「Lead」だけを書き出しました"))},
    };
    for (const auto &c : cases) {
        open(c.song);
        const McpJSON reply = result(QStringLiteral("export.musicxml"), pathArg(QStringLiteral("s")));
        EXPECT_EQ(field(reply, "track"), c.track) << c.what;
        EXPECT_EQ(field(reply, "note"), c.note) << c.what;
        // A missing key and a null value look the same through field(), so has() is needed to show
        // that the note is absent.
        EXPECT_EQ(has(reply, "note"), !c.note.isNull()) << c.what;
        EXPECT_EQ(field(reply, "tracksWritten"), McpJSON(1)) << c.what;
        // Each round asks for the same name, so later files are numbered; the size is read at the
        // path in the reply, not at the one asked for.
        EXPECT_EQ(field(reply, "bytes").asInt(), QFileInfo(written(reply)).size()) << c.what;
    }
    // A default document already holds one track, so the append makes two. With no notes anywhere
    // there is no track to single out: both are written, and track and trackName are null.
    MusicDocument silent;
    silent.tracks.append(MusicTrack{});
    open(silent);
    const McpJSON whole = result(QStringLiteral("export.musicxml"), pathArg(QStringLiteral("s")));
    EXPECT_TRUE(field(whole, "track").isNull());
    EXPECT_TRUE(field(whole, "trackName").isNull());
    EXPECT_EQ(field(whole, "tracksWritten"), McpJSON(2));
    EXPECT_FALSE(has(whole, "note"));
    EXPECT_FALSE(model().isDirty()) << "an export changes nothing";
    EXPECT_EQ(field(result(QStringLiteral("export.midi"), pathArg(QStringLiteral("s"))), "tracksWritten"), McpJSON(2));
}

} // namespace
