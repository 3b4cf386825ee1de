// Thin wrappers where the window library's own classes stand in the
// debugger's design: the application and the MDI frame.
#pragma once

#include <QMainWindow>

namespace orv::ui {

// The application: InitMainWindow builds the main window.
class JWinApp {
public:
    virtual ~JWinApp() = default;
    virtual void InitMainWindow() {}
};

class JMDIFrame : public QMainWindow {
public:
    using QMainWindow::QMainWindow;
};

}  // namespace orv::ui
