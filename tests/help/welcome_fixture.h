#pragma once
// An application state over temporary folders, a home folder of the test's
// own with NEUTRINO trees built in it, and the welcome screen's services
// answered by the test.
#include "app/app_state_fixture.h"
#include "app/picture_decode_pool.h"
#include "help/welcome_model.h"

#include <QDir>
#include <QFile>
#include <QTest>
#include <QUrl>

namespace orvel::testing {

class WelcomeFixture : public AppStateFixture {
  public:
    struct Tree {
        bool neutrino = true;
        bool musicXMLtoLabel = true;
        QStringList voices;
        // When set, bin/neutrino is a program that creates this file when run.
        QString runMarker;
    };

    static Tree voices(const QStringList &names)
    {
        Tree t;
        t.voices = names;
        return t;
    }
    static Tree noLabel()
    {
        Tree t;
        t.musicXMLtoLabel = false;
        return t;
    }
    static Tree noNeutrino()
    {
        Tree t;
        t.neutrino = false;
        return t;
    }
    // bin/neutrino creates `marker` when it runs.
    static Tree starting(const QString &marker, const QStringList &names)
    {
        Tree t = voices(names);
        t.runMarker = marker;
        return t;
    }

    QString home() const { return scratch(QStringLiteral("home")); }

    // A NEUTRINO folder at `where`; its programs are not executable, so a
    // permission repair would show.
    QString tree(const QString &where, const Tree &t)
    {
        QDir().mkpath(where + QStringLiteral("/bin"));
        if (t.neutrino) {
            const QString program = where + QStringLiteral("/bin/neutrino");
            writeFile(program, t.runMarker.isEmpty()
                                   ? QByteArray("#!/bin/sh\n")
                                   : "#!/bin/sh\ntouch '" + t.runMarker.toUtf8() + "'\n");
            if (!t.runMarker.isEmpty())
                QFile::setPermissions(program, QFile::permissions(program) | QFile::ExeOwner |
                                                   QFile::ExeUser);
        }
        if (t.musicXMLtoLabel)
            writeFile(where + QStringLiteral("/bin/musicXMLtoLabel"), "#!/bin/sh\n");
        for (const QString &voice : t.voices)
            QDir().mkpath(where + QStringLiteral("/model/") + voice);
        return where;
    }
    QString inHome(const QString &relative) const { return home() + QLatin1Char('/') + relative; }

  protected:

    WelcomeModel::Services services()
    {
        WelcomeModel::Services s;
        s.home = home();
        s.chooseFolder = [this]() -> std::optional<QString> {
            ++panelsShown;
            return panelAnswer;
        };
        s.openURL = [this](const QUrl &url) { opened.append(url); };
        return s;
    }

    std::unique_ptr<WelcomeModel> makeModel()
    {
        QDir().mkpath(home());
        auto model = std::make_unique<WelcomeModel>(state ? *state : makeState(), services());
        QObject::connect(model.get(), &WelcomeModel::finished, [this] { ++finishedCount; });
        return model;
    }

    static void awaitDetection(const WelcomeModel &model)
    {
        (void)QTest::qWaitFor([&] { return !model.isDetecting(); }, 30'000);
        ASSERT_FALSE(model.isDetecting());
    }

    // Lets background work (voice scans, repairs, the voices' pictures)
    // deliver its results.
    static void settle()
    {
        QThreadPool::globalInstance()->waitForDone(30'000);
        PictureDecodePool::shared().waitForDone(30'000);
        QTest::qWait(20);
        QCoreApplication::processEvents();
    }

    QString configPath() const { return support() + QStringLiteral("/config.json"); }

    std::optional<QString> panelAnswer;
    int panelsShown = 0;
    QList<QUrl> opened;
    int finishedCount = 0;
};

} // namespace orvel::testing
