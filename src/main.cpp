#include "app/app_language.h"
#include "app/qt_translations.h"
#include "app/ui/main_window.h"

#include <QApplication>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QApplication::setOrganizationName(QStringLiteral("Orvel"));
    QApplication::setApplicationName(QStringLiteral("Orvel"));
    QApplication::setApplicationVersion(QStringLiteral(ORVEL_VERSION));
    // Qt's own texts follow the interface language chosen before this start.
    orvel::installQtTranslations(orvel::AppLanguage::shared().language());

    orvel::MainWindow window;
    window.show();
    return app.exec();
}
