#include "platform/desktop_proxy.h"

#include <QCoreApplication>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <memory>

namespace quarrix {
namespace {

constexpr int kAnswerMs = 2000;

const QString kBase = QStringLiteral("org.gnome.system.proxy");

std::unique_ptr<QProcess> ask(const QString& schema, const QString& key) {
    auto gsettings = std::make_unique<QProcess>();
    gsettings->start(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key});
    return gsettings;
}

// The value as gsettings prints it ('text', 8080, ['a', 'b']); "" when it gives none.
QString answerOf(QProcess& gsettings) {
    if (!gsettings.waitForFinished(kAnswerMs)) {
        gsettings.kill();
        gsettings.waitForFinished();
        return {};
    }
    if (gsettings.exitStatus() != QProcess::NormalExit || gsettings.exitCode() != 0)
        return {};
    return QString::fromUtf8(gsettings.readAllStandardOutput()).trimmed();
}

QString setting(const QString& schema, const QString& key) {
    return answerOf(*ask(schema, key));
}

std::unique_ptr<QProcess>& modeAsked() {
    static std::unique_ptr<QProcess> asked;
    return asked;
}

QString unquoted(const QString& value) {
    if (value.size() >= 2 && value.startsWith(u'\'') && value.endsWith(u'\''))
        return value.mid(1, value.size() - 2);
    return value;
}

// A host name or address (a network with "/bits" too): no blanks, quotes or separators.
bool plainHost(const QString& host) {
    static const QRegularExpression plain(QStringLiteral("^[A-Za-z0-9.:\\[\\]_/-]+$"));
    return plain.match(host).hasMatch();
}

} // namespace

void StartReadingDesktopProxy() {
    if (modeAsked())
        return;
    modeAsked() = ask(kBase, QStringLiteral("mode"));
    // A start-up that ends early leaves no question running past the application.
    static const bool forgotten = [] {
        qAddPostRoutine(ForgetDesktopProxy);
        return true;
    }();
    Q_UNUSED(forgotten);
}

void ForgetDesktopProxy() {
    if (const std::unique_ptr<QProcess> asked = std::move(modeAsked())) {
        asked->kill();
        asked->waitForFinished();
    }
}

DesktopProxy ReadDesktopProxy() {
    const QString& base = kBase;
    std::unique_ptr<QProcess> mode = std::move(modeAsked());
    if (!mode)
        mode = ask(base, QStringLiteral("mode"));
    if (unquoted(answerOf(*mode)) != u"manual")
        return {};
    DesktopProxy proxy;
    for (const auto& [kind, scheme] :
         {std::pair{QStringLiteral("http"), QStringLiteral("http")},
          std::pair{QStringLiteral("socks"), QStringLiteral("socks5h")}}) {
        const QString schema = base + u'.' + kind;
        const QString host = unquoted(setting(schema, QStringLiteral("host")));
        bool ok = false;
        const int port = setting(schema, QStringLiteral("port")).toInt(&ok);
        if (!host.isEmpty() && plainHost(host) && !host.contains(u'/') && ok && port > 0 &&
            port < 65536) {
            proxy.address = scheme + QStringLiteral("://") + host + u':' + QString::number(port);
            break;
        }
    }
    if (proxy.address.isEmpty())
        return {};
    QString ignored = setting(base, QStringLiteral("ignore-hosts"));
    ignored.remove(u'[').remove(u']');
    QStringList hosts;
    for (const QString& host : ignored.split(u',', Qt::SkipEmptyParts)) {
        const QString name = unquoted(host.trimmed());
        if (!name.isEmpty() && plainHost(name.startsWith(u'*') ? name.mid(1) : name))
            hosts.append(name.startsWith(u"*.") ? name.mid(1) : name);
    }
    proxy.noProxy = hosts.join(u',');
    return proxy;
}

} // namespace quarrix
