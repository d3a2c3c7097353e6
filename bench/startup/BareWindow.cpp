// The reference for the start-up benchmark: a one-window Qt program that
// shows its window and ends once the event loop has run (on the offscreen
// platform, as the program does when it has nothing more to do).
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QTimer>

int main(int argc, char** argv)
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.resize(480, 640);
    window.setCentralWidget(new QLabel(QStringLiteral("Start")));
    window.show();
    QTimer::singleShot(0, &app, &QApplication::quit);
    return app.exec();
}
