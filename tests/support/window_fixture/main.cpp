// A small program whose windows the window-automation tests find, read, press and close. It
// appends what happened to it to the file named by --record, a line each: "ready", "shown 確認",
// "pressed <button>", "closed".
//   --confirm       opens a modal dialog titled 確認 with はい(&Y) and いいえ(&N) once it is up
//   --ignore-close  refuses the close request and SIGTERM alike
//   --minimized     starts minimised
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMainWindow>
#include <QPushButton>
#include <QStatusBar>
#include <QTimer>
#include <QVBoxLayout>

#include <csignal>

namespace {

// Set in main() before any window exists, because the button and edit handlers write through
// record() without a path of their own.
QString recordPath;

void record(const QString& line) {
    // The file is opened and closed for each line, so another process can read an event as soon as
    // it is recorded. If it cannot be opened, the line is dropped.
    QFile file(recordPath);
    if (file.open(QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

// The name is separate from the caption so that the record stays free of the shortcut mark:
// "開始(&S)" is recorded as "pressed 開始".
QPushButton* recordingButton(const QString& caption, const QString& name, QWidget* parent) {
    auto* button = new QPushButton(caption, parent);
    QObject::connect(button, &QPushButton::clicked, [name] { record("pressed " + name); });
    return button;
}

class FixtureWindow : public QMainWindow {
public:
    explicit FixtureWindow(bool ignoreClose) : ignoreClose_(ignoreClose) {
        setWindowTitle(QStringLiteral("窓試験"));
        auto* central = new QWidget(this);
        auto* column = new QVBoxLayout(central);
        for (int i = 0; i < 6; ++i)
            column->addWidget(new QLabel(QStringLiteral("ラベル%1").arg(i), central));
        auto* row = new QHBoxLayout;
        row->addWidget(
            recordingButton(QStringLiteral("開始(&S)"), QStringLiteral("開始"), central));
        row->addWidget(recordingButton(QStringLiteral("停止"), QStringLiteral("停止"), central));
        column->addLayout(row);
        auto* edit = new QLineEdit(QStringLiteral("初期値"), central);
        // Connected after the edit has its initial text, so only later changes are recorded. Each
        // change gives a line of its own, so typing three characters one by one records three
        // lines.
        QObject::connect(edit, &QLineEdit::textChanged,
                         [](const QString& text) { record("edited " + text); });
        column->addWidget(edit);
        setCentralWidget(central);
        statusBar()->showMessage(QStringLiteral("待機中"));
        resize(420, 360);
    }

protected:
    // Ignoring the event keeps the window open and the program running. An accepted close of the
    // last visible window ends the event loop, as Qt does by default.
    void closeEvent(QCloseEvent* event) override {
        if (ignoreClose_) {
            record(QStringLiteral("refused close"));
            event->ignore();
            return;
        }
        record(QStringLiteral("closed"));
        QMainWindow::closeEvent(event);
    }

private:
    bool ignoreClose_;
};

void openConfirmDialog(QWidget* owner) {
    auto* dialog = new QDialog(owner);
    dialog->setWindowTitle(QStringLiteral("確認"));
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(QStringLiteral("上書きしますか？"), dialog));
    auto* row = new QHBoxLayout;
    // recordingButton() connects its handler first and Qt calls handlers in the order of
    // connection, so the press is on record before accept() or reject() closes the dialog.
    QPushButton* yes = recordingButton(QStringLiteral("はい(&Y)"), QStringLiteral("はい"), dialog);
    QPushButton* no =
        recordingButton(QStringLiteral("いいえ(&N)"), QStringLiteral("いいえ"), dialog);
    QObject::connect(yes, &QPushButton::clicked, dialog, &QDialog::accept);
    QObject::connect(no, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(yes);
    row->addWidget(no);
    column->addLayout(row);
    dialog->resize(260, 120);
    // Must be set before show() to take effect. Unlike exec(), show() returns at once, so the line
    // below is recorded while the dialog still waits for its answer.
    dialog->setModal(true);
    dialog->show();
    record(QStringLiteral("shown 確認"));
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QApplication::setApplicationName(QStringLiteral("QuarrixWindowFixture"));
    const QStringList arguments = QApplication::arguments();
    recordPath = arguments.value(arguments.indexOf(QStringLiteral("--record")) + 1);
    const bool ignoreClose = arguments.contains(QStringLiteral("--ignore-close"));
    // Done before the window appears, so a test that can see the window can rely on SIGTERM being
    // ignored. SIGKILL cannot be ignored and still ends the program.
    if (ignoreClose)
        std::signal(SIGTERM, SIG_IGN);

    FixtureWindow window(ignoreClose);
    if (arguments.contains(QStringLiteral("--minimized")))
        window.showMinimized();
    else
        window.show();
    // The timer fires only once the event loop runs, so "ready" tells a test that the program
    // handles events, and it comes before "shown 確認". The captured references stay valid because
    // main() does not leave exec() until the loop ends.
    QTimer::singleShot(0, &window, [&] {
        record(QStringLiteral("ready"));
        if (arguments.contains(QStringLiteral("--confirm")))
            openConfirmDialog(&window);
    });
    return QApplication::exec();
}
