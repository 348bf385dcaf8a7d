#include "app/ui/main_window.h"

#include <QLabel>

namespace orvel {

MainWindow::MainWindow(QWidget *parent) : QMainWindow(parent)
{
    setWindowTitle(QStringLiteral("Orvel"));
    resize(1440, 900);
    auto *label = new QLabel(QStringLiteral("Orvel"), this);
    label->setAlignment(Qt::AlignCenter);
    setCentralWidget(label);
}

} // namespace orvel
