#include "screenshot_scene.h"

#include "app/qt_translations.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_look.h"
#include "base/ui/text_fit.h"
#include "base/ui/text_fit_check.h"
#include "import/zip_import.h"

#include <QAbstractAnimation>
#include <QApplication>
#include <QElapsedTimer>
#include <QCoreApplication>
#include <QFileInfo>

#include <cstdio>

namespace orvel::screenshots {

QString Look::suffix() const
{
    QString text = (dark ? QStringLiteral("dark-") : QStringLiteral("light-")) + language;
    if (textSize == 1)
        text += QStringLiteral("-large");
    else if (textSize == 2)
        text += QStringLiteral("-xl");
    return text;
}

Shot::Shot(QDir out, Purpose purpose, QString scene)
    : m_out(std::move(out)), m_purpose(purpose), m_scene(std::move(scene))
{
    apply(m_look);
}

QList<Look> Shot::textFitLooks()
{
    QList<Look> looks;
    for (const char *language : {"ja", "en", "zh", "ko"})
        for (int size : {0, 2})
            looks.append(Look{true, QString::fromLatin1(language), size});
    // Where a text falls is the same in both themes; its colour is not, so
    // one of the Japanese looks is drawn light.
    looks.first().dark = false;
    return looks;
}

void Shot::apply(const Look &look)
{
    m_look = look;
    StudioLook::setAppearance(look.dark ? Appearance::Dark : Appearance::Light);
    AppLanguage::Lang lang = AppLanguage::Lang::Ja;
    if (look.language == QStringLiteral("en"))
        lang = AppLanguage::Lang::En;
    else if (look.language == QStringLiteral("zh"))
        lang = AppLanguage::Lang::Zh;
    else if (look.language == QStringLiteral("ko"))
        lang = AppLanguage::Lang::Ko;
    AppLanguage::shared().setLanguage(lang);
    // Qt's own texts (file dialogs, standard buttons) as after a restart.
    installQtTranslations(lang);
    const TextScale::Size sizes[] = {TextScale::Size::Standard, TextScale::Size::Large,
                                     TextScale::Size::XLarge};
    TextScale::shared().setSize(sizes[qBound(0, look.textSize, 2)]);
    // What was shortened in the last look is not this look's business.
    TextFit::clearRecord();
    settle(2);
}

void Shot::eachLook(const std::function<void()> &body)
{
    eachLook({Look{true, QStringLiteral("ja")}, Look{false, QStringLiteral("ja")},
              Look{true, QStringLiteral("en")}, Look{false, QStringLiteral("en")}},
             body);
}

void Shot::eachLook(const QList<Look> &looks, const std::function<void()> &body)
{
    for (const Look &look : checksTextFit() ? textFitLooks() : looks) {
        apply(look);
        body();
    }
    apply(Look{});
}

void Shot::settle(int rounds)
{
    for (int i = 0; i < rounds; ++i)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
}

bool Shot::save(QWidget *window, const QString &name)
{
    window->show();
    window->raise();
    // Let the window system map and paint the window before grabbing it.
    settle(20);
    // With no window manager, a loaded X server can report a window's first
    // size (100×30) after the window has fixed its own, and Qt takes the
    // report: a window of fixed size is given that size again.
    for (int tries = 0; tries < 20 && window->minimumSize() == window->maximumSize() &&
                        window->size() != window->minimumSize();
         ++tries) {
        window->resize(window->minimumSize());
        settle(2);
    }
    return saveWidget(window, name);
}

namespace {

// Whether a motion that ends (a panel easing open, a banner sliding in) is
// still running in one of the application's windows.
bool shotWindowsMoving()
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!window->isVisible())
            continue;
        for (const QAbstractAnimation *motion : window->findChildren<QAbstractAnimation *>())
            if (motion->state() == QAbstractAnimation::Running && motion->loopCount() > 0 &&
                motion->totalDuration() > 0)
                return true;
    }
    return false;
}

} // namespace

void Shot::settleMotions()
{
    // A text caught halfway through a motion is in no frame of its own; a
    // loaded machine may take longer than the motion is meant to.
    QElapsedTimer waited;
    waited.start();
    while (shotWindowsMoving() && waited.elapsed() < 3000)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
    settle(2);
}

bool Shot::saveWidget(QWidget *widget, const QString &name)
{
    settle(4);
    if (checksTextFit()) {
        settleMotions();
        checkTextFit(widget);
        // Popovers, tool tips and sheets beside it are windows of their own.
        for (QWidget *window : QApplication::topLevelWidgets())
            if (window->isVisible() && window != widget->window())
                checkTextFit(window);
        // The pictures of every look the check walks, when asked for.
        const QString pictures = qEnvironmentVariable("ORVEL_TEXT_FIT_PICTURES");
        if (!pictures.isEmpty() && QDir().mkpath(pictures))
            widget->grab().save(QDir(pictures).filePath(name + QLatin1Char('-') + m_look.suffix() +
                                                        QStringLiteral(".png")));
        return true;
    }
    const QString path = m_out.filePath(name + QLatin1Char('-') + m_look.suffix() + QStringLiteral(".png"));
    const bool written = widget->grab().save(path);
    std::fprintf(stderr, "%s %s\n", written ? "wrote" : "could not write", qPrintable(path));
    m_ok &= written;
    return written;
}

QPixmap Shot::grab(QWidget *widget)
{
    if (checksTextFit()) {
        settleMotions();
        checkTextFit(widget);
        // Nothing is drawn; what the scene puts together stays blank.
        QPixmap blank(widget->size());
        blank.fill(Qt::transparent);
        return blank;
    }
    return widget->grab();
}

void Shot::checkTextFit(QWidget *widget)
{
    for (const TextCut &cut : TextFitCheck::inspect(widget)) {
        const QString line =
            QStringLiteral("%1 [%2] %3").arg(m_scene, m_look.suffix(), cut.describe());
        if (m_cuts.contains(line))
            continue;
        m_cuts.append(line);
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
    // A text's colour is the same in every language and at every size: the
    // Japanese looks, one in each theme, show it.
    if (m_look.language != QStringLiteral("ja"))
        return;
    const QString theme = m_look.dark ? QStringLiteral("dark") : QStringLiteral("light");
    for (const TextColorSlip &slip : TextFitCheck::inspectColors(widget)) {
        const QString line = QStringLiteral("%1 [%2] %3").arg(m_scene, theme, slip.describe());
        if (m_colorSlips.contains(line))
            continue;
        m_colorSlips.append(line);
        std::printf("%s\n", qPrintable(line));
        std::fflush(stdout);
    }
}

QString Shot::fixturePath(const QString &relative)
{
    return QStringLiteral(ORVEL_TEST_FIXTURES "/") + relative;
}

std::optional<MusicDocument> Shot::importFixture(const QString &relative) const
{
    ScoreImportResult result = ZipImport::importScore(fixturePath(relative));
    return result.document;
}

QString Shot::scratchPath(const QString &name) const
{
    const QString folder = qEnvironmentVariable("ORVEL_SCREENSHOT_SCRATCH", m_out.filePath(QStringLiteral(".scratch")));
    QDir().mkpath(folder);
    return QDir(folder).filePath(name);
}

bool Shot::skip(const QString &why)
{
    std::fprintf(stderr, "skipped: %s\n", qPrintable(why));
    m_skipped = why;
    return true;
}

QList<Scene> &registeredScenes()
{
    static QList<Scene> scenes;
    return scenes;
}

SceneRegistration::SceneRegistration(const char *name, SceneFunction function, const char *file)
{
    registeredScenes().append(
        Scene{name, function, QFileInfo(QString::fromLocal8Bit(file)).completeBaseName()});
}

} // namespace orvel::screenshots
