// The web-service sheets with real content: an update with release notes,
// the crash consent over a report as the crash handler writes it, a long
// operator notice, and a filled-in feedback form.
#include "screenshot_scene.h"
#include "web/orvel_reporting.h"
#include "web/ui/crash_consent_view.h"
#include "web/ui/feedback_view.h"
#include "web/ui/notice_view.h"
#include "web/ui/update_notice_view.h"
#include "web/web_context.h"

#include <QDialog>
#include <QDir>
#include <QFile>
#include <QPlainTextEdit>
#include <QSettings>
#include <QVBoxLayout>

using namespace orvel;
using orvel::screenshots::Shot;

namespace {

// The answer follows the look being drawn, so this has to be asked inside eachLook. Any language
// other than Japanese gets the English sample text.
bool japanese(Shot &shot)
{
    return shot.look().language == QStringLiteral("ja");
}

std::shared_ptr<WebContext> context(Shot &shot)
{
    WebEnvironment env;
    // The settings and the crash folder are under the scratch path, so the scenes neither read nor
    // change those of an installed copy. The INI format with an explicit path keeps QSettings away
    // from the user's own store.
    env.defaults = std::make_shared<QSettings>(shot.scratchPath(QStringLiteral("web.conf")),
                                               QSettings::IniFormat);
    env.now = [] { return QDateTime::currentDateTimeUtc(); };
    env.timeZone = QTimeZone::systemTimeZone();
    env.crashFolder = shot.scratchPath(QStringLiteral("CrashReports"));
    env.homeFolder = QDir::homePath();
    env.serviceRoot = QUrl(QStringLiteral("https://corvane.example/"));
    // The system, locale, version and build are fixed texts rather than read from the machine, so
    // what the sheets show of them is the same wherever the pictures are made. The system and
    // version agree with those in the report below.
    env.osText = QStringLiteral("Ubuntu 24.04 LTS");
    env.localeName = QStringLiteral("ja_JP");
    env.version = QStringLiteral("0.1.0");
    env.build = 1;
    return std::make_shared<WebContext>(env);
}

// A report as the crash handler writes it, the same at every run: a real
// crash's addresses, times and process number change from one run to the
// next, and with them where the report box wraps its lines. The longest line
// is a backtrace frame of a long symbol with a full 64-bit address, which the
// box must wrap rather than cut.
void writeReport(const QString &folder)
{
    QDir().mkpath(folder);
    // The name is fixed and WriteOnly empties an existing file, so a second run replaces the
    // report instead of adding another. If it cannot be opened nothing is written, and
    // web_crash_consent then skips unless it finds a pending report.
    QFile report(folder + QStringLiteral("/Orvel-2026-03-01-120000-48213.ips"));
    if (!report.open(QIODevice::WriteOnly))
        return;
    report.write("\"app\" : \"Orvel\"\n"
                 "\"version\" : \"0.1.0\"\n"
                 "\"build\" : \"1\"\n"
                 "\"os\" : \"Ubuntu 24.04 LTS\"\n"
                 "\"signal\" : \"SIGSEGV\"\n"
                 "\"time\" : \"2026-03-01 12:00:00 UTC\"\n"
                 "\"parentProc\" : \"systemd\"\n"
                 "Backtrace:\n"
                 "/usr/bin/orvel(+0x4a2b1c)[0x55d0c0e4ab1c]\n"
                 "/lib/x86_64-linux-gnu/libc.so.6(+0x3c050)[0x7f8e2a43c050]\n"
                 "/lib/x86_64-linux-gnu/libc.so.6(gsignal+0x12)[0x7f8e2a43c012]\n"
                 "/usr/bin/orvel(_ZN5orvel18PianoRollViewModel18performDocumentEditERK7QStringRKSt8functionIFvRNS_"
                 "13MusicDocumentEEE+0x1f4)[0xffffffffff6001f4]\n"
                 "/lib/x86_64-linux-gnu/libQt6Core.so.6(_ZN7QObject5eventEP6QEvent+0x1a2)[0x7f8e2b1d41a2]\n"
                 "/lib/x86_64-linux-gnu/libQt6Widgets.so.6(_ZN19QApplicationPrivate13notify_helperEP7QObjectP6QEvent"
                 "+0x8c)[0x7f8e2c0e8e8c]\n"
                 "/lib/x86_64-linux-gnu/libQt6Core.so.6(_ZN16QCoreApplication4execEv+0x96)[0x7f8e2b19a396]\n"
                 "/usr/bin/orvel(main+0x2c1)[0x55d0c0c41a01]\n"
                 "/lib/x86_64-linux-gnu/libc.so.6(__libc_start_main+0x85)[0x7f8e2a427e45]\n"
                 "/usr/bin/orvel(_start+0x21)[0x55d0c0c3f021]\n");
}

void saveSheet(Shot &shot, QWidget *content, const QString &name)
{
    // The layout hands the content over to the dialog, and the dialog deletes it on return. So the
    // content must be made with new for each call, and the caller must not touch it afterwards;
    // this is why the scenes build their view inside eachLook.
    QDialog dialog;
    auto *layout = new QVBoxLayout(&dialog);
    // Without this the style's default margins would put a border around the sheet.
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(content);
    shot.save(&dialog, name);
}

} // namespace

ORVEL_SCREENSHOT_SCENE(web_update)
{
    auto ctx = context(shot);
    OrvelReporting reporting(ctx);
    OrvelUpdateInfo info;
    info.version = QStringLiteral("0.2.0");
    // The build is one above the 1 that context() reports, and the version is 0.2.0 against 0.1.0,
    // so the sheet shows a real step up.
    info.build = 2;
    info.url = QStringLiteral("https://corvane.example/en/corvane/orvel.html");
    // Both languages are filled in once, before the looks; the scene makes no choice between them
    // and hands the view the whole record.
    info.notesJa = QStringLiteral(
        "・ピアノロールで複数の音符をまとめて移動できるようになりました\n・MusicXML の読み込みを速くしました\n"
        "・NEUTRINO の合成が途中で止まる不具合を直しました\n・設定画面の文字が欠ける不具合を直しました\n"
        "・英語・中国語・韓国語の表示を見直しました\n・そのほか細かな改善");
    info.notesEn = QStringLiteral(
        "- Move several notes at once in the piano roll\n- Faster MusicXML import\n"
        "- Fixed synthesis stopping halfway\n- Fixed clipped texts in the settings\n"
        "- Reviewed the English, Chinese and Korean texts\n- Other small improvements");
    shot.eachLook([&] { saveSheet(shot, new UpdateNoticeView(reporting, info, {}), QStringLiteral("web-update")); });
    return true;
}

ORVEL_SCREENSHOT_SCENE(web_crash_consent)
{
    auto ctx = context(shot);
    // The report must be there before the scan, and in the folder the context names, since
    // hasPendingCrashes is asked right after the scan.
    writeReport(ctx->env.crashFolder);
    OrvelReporting reporting(ctx);
    reporting.scanCrashReports(5);
    if (!reporting.hasPendingCrashes())
        return shot.skip(QStringLiteral("the report was not found"));
    shot.eachLook([&] {
        auto *view = new CrashConsentView(reporting, {});
        // The report text is opened before the picture is taken, so that the long backtrace lines
        // and their wrapping can be seen.
        view->setShowBody(true);
        saveSheet(shot, view, QStringLiteral("web-crash-consent"));
    });
    return true;
}

ORVEL_SCREENSHOT_SCENE(web_notice)
{
    shot.eachLook([&] {
        // The notice is filled inside the loop because its title and body follow the language of
        // the look.
        OrvelNotice notice;
        notice.id = 12;
        notice.day = OrvelNotice::Day{2025, 6, 10};
        notice.url = QUrl(QStringLiteral("https://corvane.example/news/12"));
        if (japanese(shot)) {
            notice.title = QStringLiteral("メンテナンスのお知らせ（6月14日 2:00〜5:00）");
            // The block ends with an empty line, so its four copies stand apart as paragraphs and
            // make the notice long. trimmed() then takes off the line breaks after the last copy,
            // which would otherwise leave a gap at the end.
            notice.body = QStringLiteral(
                "6月14日の午前2時から5時まで、サーバーのメンテナンスを行います。この間、更新の確認と"
                "ご意見の送信ができません。\n\n編集と合成はいつもどおりお使いいただけます。\n\n")
                              .repeated(4)
                              .trimmed();
        } else {
            notice.title = QStringLiteral("Scheduled maintenance on June 14, 2:00–5:00");
            notice.body = QStringLiteral(
                "The web service will be down for maintenance on June 14 from 2:00 to 5:00. Update "
                "checks and feedback will not work during that time.\n\nEditing and synthesis work "
                "as usual.\n\n")
                              .repeated(4)
                              .trimmed();
        }
        saveSheet(shot, new NoticeView(notice, 2, {}), QStringLiteral("web-notice"));
    });
    return true;
}

ORVEL_SCREENSHOT_SCENE(web_feedback)
{
    auto ctx = context(shot);
    OrvelReporting reporting(ctx);
    shot.eachLook([&] {
        auto *form = new FeedbackView(reporting, {});
        // The kind is given in Japanese in every look, while the message below follows the
        // language. Translating it here would pass the form a different value.
        form->setKind(QStringLiteral("不具合"));
        // The editor belongs to the form, so it is filled before saveSheet, which deletes the form
        // along with its dialog.
        form->editor()->setPlainText(
            japanese(shot) ? QStringLiteral("歌詞を一括入力したあと、元に戻すと最後の小節の歌詞だけが残ります。\n"
                                            "手順: 4小節の曲を作り、歌詞を一括入力し、Ctrl+Z を押す。")
                           : QStringLiteral("After entering lyrics in bulk, undo leaves the lyrics of the last bar.\n"
                                            "Steps: make a 4-bar song, enter lyrics in bulk, press Ctrl+Z."));
        saveSheet(shot, form, QStringLiteral("web-feedback"));
    });
    return true;
}
