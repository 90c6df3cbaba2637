// A stand-in for the capture tool GetASFStream, which has no Linux build: a window of class
// GetASFstreamWindow with six labels and four buttons. It reads StreamGet.ini from its working
// folder; its fourth button, 開始, asks in a dialog titled 確認 whether to start, and on はい it
// downloads ASFURL01 into SavePath, showing the percentage in its sixth label. Closing asks in a
// dialog titled 注意. It appends what happened to StreamGet.log in its working folder, a line each:
// "settings <SavePath> <ASFURL01>", "pressed 開始", "confirmed", "saved <file>", "asked 注意",
// "closed". With STREAMGET_WINDOWS_BELOW=1 in its environment its windows open below the others on
// the display (with no window manager), as after the person clicked another program's window.
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QMainWindow>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QPushButton>
#include <QStringDecoder>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>
#include <QWindow>

#include <functional>

namespace {

// Shows a top-level window, below the others when asked to.
void showWindow(QWidget* window) {
    if (qEnvironmentVariable("STREAMGET_WINDOWS_BELOW") == QLatin1String("1")) {
        window->winId();
        window->windowHandle()->lower();
    }
    window->show();
}

void record(const QString& line) {
    QFile file(QDir::current().filePath(QStringLiteral("StreamGet.log")));
    if (file.open(QIODevice::Append))
        file.write((line + QLatin1Char('\n')).toUtf8());
}

struct Settings {
    QString savePath;
    QString address;
};

Settings readSettings() {
    QFile file(QDir::current().filePath(QStringLiteral("StreamGet.ini")));
    Settings settings;
    if (!file.open(QIODevice::ReadOnly))
        return settings;
    QStringDecoder decoder("Shift_JIS");
    const QString text =
        decoder.isValid() ? decoder.decode(file.readAll()) : QString::fromLatin1(file.readAll());
    for (const QString& line : text.split(QStringLiteral("\r\n"))) {
        if (line.startsWith(QLatin1String("SavePath=")))
            settings.savePath = line.mid(9);
        else if (line.startsWith(QLatin1String("ASFURL01=")))
            settings.address = line.mid(9);
    }
    return settings;
}

// A modal dialog with はい(&Y) and いいえ(&N); `yes` runs on はい.
void ask(QWidget* owner, const QString& title, const QString& question,
         const std::function<void()>& yes) {
    auto* dialog = new QDialog(owner);
    dialog->setAttribute(Qt::WA_DeleteOnClose);
    dialog->setWindowTitle(title);
    auto* column = new QVBoxLayout(dialog);
    column->addWidget(new QLabel(question, dialog));
    auto* row = new QHBoxLayout;
    auto* yesButton = new QPushButton(QStringLiteral("はい(&Y)"), dialog);
    auto* noButton = new QPushButton(QStringLiteral("いいえ(&N)"), dialog);
    QObject::connect(yesButton, &QPushButton::clicked, dialog, [dialog, yes] {
        dialog->accept();
        yes();
    });
    QObject::connect(noButton, &QPushButton::clicked, dialog, &QDialog::reject);
    row->addWidget(yesButton);
    row->addWidget(noButton);
    column->addLayout(row);
    dialog->resize(260, 120);
    dialog->setModal(true);
    showWindow(dialog);
}

class StreamGetWindow : public QMainWindow {
public:
    StreamGetWindow() {
        setWindowTitle(QStringLiteral("GetASFStream"));
        auto* central = new QWidget(this);
        auto* column = new QVBoxLayout(central);
        const QStringList labels{QStringLiteral("URL"),  QStringLiteral("保存先"),
                                 QStringLiteral("状態"), QStringLiteral("速度"),
                                 QStringLiteral("進捗"), QStringLiteral("0")};
        for (const QString& text : labels) {
            auto* label = new QLabel(text, central);
            column->addWidget(label);
            labels_.append(label);
        }
        auto* row = new QHBoxLayout;
        for (const QString& caption : {QStringLiteral("設定"), QStringLiteral("予約"),
                                       QStringLiteral("停止"), QStringLiteral("開始")}) {
            auto* button = new QPushButton(caption, central);
            row->addWidget(button);
            if (caption == QStringLiteral("開始"))
                connect(button, &QPushButton::clicked, this, &StreamGetWindow::startPressed);
        }
        column->addLayout(row);
        setCentralWidget(central);
        resize(480, 320);
        settings_ = readSettings();
        record(QStringLiteral("settings ") + settings_.savePath + u' ' + settings_.address);
    }

protected:
    void closeEvent(QCloseEvent* event) override {
        if (leaving_) {
            record(QStringLiteral("closed"));
            event->accept();
            return;
        }
        event->ignore();
        record(QStringLiteral("asked 注意"));
        ask(this, QStringLiteral("注意"), QStringLiteral("終了しますか？"), [this] {
            leaving_ = true;
            QTimer::singleShot(0, this, &QWidget::close);
        });
    }

private:
    void startPressed() {
        record(QStringLiteral("pressed 開始"));
        ask(this, QStringLiteral("確認"), QStringLiteral("録音を開始しますか？"), [this] {
            record(QStringLiteral("confirmed"));
            download();
        });
    }

    void download() {
        const QUrl url(settings_.address);
        const QString target = settings_.savePath + url.fileName();
        QNetworkReply* reply = network_.get(QNetworkRequest(url));
        connect(reply, &QNetworkReply::downloadProgress, this, [this](qint64 got, qint64 total) {
            if (total > 0)
                labels_[5]->setText(QString::number(100.0 * double(got) / double(total), 'f', 1));
        });
        connect(reply, &QNetworkReply::finished, this, [this, reply, target] {
            reply->deleteLater();
            if (reply->error() != QNetworkReply::NoError)
                return;
            QFile out(target);
            if (out.open(QIODevice::WriteOnly | QIODevice::Truncate)) {
                out.write(reply->readAll());
                record(QStringLiteral("saved ") + target);
            }
            labels_[5]->setText(QStringLiteral("100"));
        });
    }

    Settings settings_;
    QList<QLabel*> labels_;
    QNetworkAccessManager network_;
    bool leaving_ = false;
};

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    // The window class the capture recognises the tool by.
    QApplication::setApplicationName(QStringLiteral("GetASFstreamWindow"));
    StreamGetWindow window;
    showWindow(&window);
    return QApplication::exec();
}
