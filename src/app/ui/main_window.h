#pragma once

#include <QMainWindow>

namespace orvel {

// The application's main window. Until the editor lands it shows an empty
// state that says what is there and what is not.
class MainWindow : public QMainWindow {
    Q_OBJECT
public:
    explicit MainWindow(QWidget *parent = nullptr);
};

} // namespace orvel
