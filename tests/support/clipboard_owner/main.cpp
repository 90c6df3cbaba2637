// Holds a text on the display's clipboard for the tests, as a browser does after Copy: it owns the
// clipboard with its first argument, prints "owned" once it does, and answers the programs that
// paste until its standard input ends or reads "quit".
#include <QClipboard>
#include <QGuiApplication>
#include <QSocketNotifier>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    if (argc != 2) {
        std::fprintf(stderr, "usage: quarrix_clipboard_owner TEXT\n");
        return 2;
    }
    QClipboard* clipboard = QGuiApplication::clipboard();
    clipboard->setText(QString::fromUtf8(argv[1]));

    // The owner is known to the display once the event loop has run.
    QTimer owned;
    owned.setInterval(20);
    QObject::connect(&owned, &QTimer::timeout, [&] {
        if (clipboard->ownsClipboard()) {
            owned.stop();
            std::printf("owned\n");
            std::fflush(stdout);
        }
    });
    owned.start();

    QSocketNotifier input(STDIN_FILENO, QSocketNotifier::Read);
    QByteArray line;
    QObject::connect(&input, &QSocketNotifier::activated, [&] {
        char buffer[256];
        const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
        if (got <= 0) {
            QCoreApplication::quit();
            return;
        }
        line.append(buffer, got);
        if (line.contains("quit"))
            QCoreApplication::quit();
    });
    return app.exec();
}
