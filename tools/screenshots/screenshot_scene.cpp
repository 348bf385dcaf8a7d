#include "screenshot_scene.h"

#include "app/qt_translations.h"
#include "base/app_language.h"
#include "base/text_scale.h"
#include "base/ui/studio_look.h"
#include "import/zip_import.h"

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

Shot::Shot(QDir out) : m_out(std::move(out))
{
    apply(m_look);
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
    for (const Look &look : looks) {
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
    return saveWidget(window, name);
}

bool Shot::saveWidget(QWidget *widget, const QString &name)
{
    settle(4);
    const QString path = m_out.filePath(name + QLatin1Char('-') + m_look.suffix() + QStringLiteral(".png"));
    const bool written = widget->grab().save(path);
    std::fprintf(stderr, "%s %s\n", written ? "wrote" : "could not write", qPrintable(path));
    m_ok &= written;
    return written;
}

std::optional<QString> Shot::corpusFile(const QString &relative) const
{
    const QString path = QStringLiteral(ORVEL_SHARED_CORPUS) + QLatin1Char('/') + relative;
    if (!QFileInfo(path).isFile())
        return std::nullopt;
    return path;
}

std::optional<MusicDocument> Shot::importCorpus(const QString &relative) const
{
    const std::optional<QString> path = corpusFile(relative);
    if (!path)
        return std::nullopt;
    ScoreImportResult result = ZipImport::importScore(*path);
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
    return true;
}

QList<Scene> &registeredScenes()
{
    static QList<Scene> scenes;
    return scenes;
}

SceneRegistration::SceneRegistration(const char *name, SceneFunction function)
{
    registeredScenes().append(Scene{name, function});
}

} // namespace orvel::screenshots
