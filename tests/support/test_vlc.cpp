#include "support/test_vlc.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QtEndian>

#include <cmath>
#include <unistd.h>

namespace quarrix::test {

QString InstalledVlc() {
    // The fixed path is tried before the search through PATH, so a different vlc found earlier in
    // PATH does not take its place.
    for (const QString& candidate : {QStringLiteral("/usr/bin/vlc")}) {
        if (QFileInfo(candidate).isExecutable())
            return candidate;
    }
    return QStandardPaths::findExecutable(QStringLiteral("vlc"));
}

QString WriteVlcWrapper(const QString& folder, VlcSession session) {
    const QString vlc = InstalledVlc();
    if (vlc.isEmpty())
        return {};
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/vlc");
    QFile script(path);
    if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray text = "#!/bin/sh\n"
                      "unset http_proxy https_proxy HTTP_PROXY HTTPS_PROXY all_proxy ALL_PROXY\n";
    text += "exec ";
    // A child of ours leads no process group, so setsid makes the session without a fork.
    if (session == VlcSession::OwnSession)
        text += "setsid ";
    if (geteuid() == 0)
        text += "setpriv --reuid=nobody --regid=nogroup --clear-groups ";
    text += QFile::encodeName(vlc) + " \"$@\"\n";
    script.write(text);
    script.close();
    script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner |
                          QFile::ReadGroup | QFile::ExeGroup | QFile::ReadOther | QFile::ExeOther);
    return path;
}

void OpenToEveryone(const QString& folder) {
    // Qt's permission flags use one hex digit each for owner, user, group and other, so this is
    // 0x7777 and not an octal mode; each 7 is read, write and execute.
    QFile::setPermissions(folder, QFile::Permissions(0x7777));
    QDir up(folder);
    while (up.cdUp() && !up.isRoot()) {
        const QFile::Permissions now = QFile::permissions(up.path());
        // Folders above get only the execute bit, which allows passing through but not listing.
        // Failures are ignored, as a parent may belong to another user.
        QFile::setPermissions(up.path(), now | QFile::ExeOther | QFile::ExeGroup);
    }
}

// One second gives 22050 samples of 2 bytes, so 44100 data bytes and, with the 44-byte header, a
// file of 44144 bytes. The peak of 8000 stays well inside the 16-bit range.
QByteArray ToneWav(int seconds) {
    constexpr int kRate = 22050;
    const int samples = kRate * seconds;
    QByteArray data(samples * 2, Qt::Uninitialized);
    for (int i = 0; i < samples; ++i) {
        const auto value = static_cast<qint16>(8000 * std::sin(2 * M_PI * 440.0 * i / kRate));
        qToLittleEndian(value, data.data() + 2 * i);
    }
    QByteArray header(44, '\0');
    auto put32 = [&header](int at, quint32 v) { qToLittleEndian(v, header.data() + at); };
    auto put16 = [&header](int at, quint16 v) { qToLittleEndian(v, header.data() + at); };
    header.replace(0, 4, "RIFF");
    // The RIFF size leaves out the first 8 bytes of the file: 44 - 8 = 36 plus the data, or 44136
    // for one second.
    put32(4, quint32(36 + data.size()));
    header.replace(8, 8, "WAVEfmt ");
    put32(16, 16);
    put16(20, 1); // PCM
    put16(22, 1); // mono
    put32(24, kRate);
    // Bytes per second: 22050 samples of 2 bytes make 44100. The next two fields are the bytes per
    // sample frame and the bits per sample, and must agree with it.
    put32(28, kRate * 2);
    put16(32, 2);
    put16(34, 16);
    header.replace(36, 4, "data");
    put32(40, quint32(data.size()));
    return header + data;
}

bool TranscodeWithVlc(const QString& wrapper, const QString& input, const QString& output,
                      const QString& transcode, const QString& mux) {
    QProcess vlc;
    vlc.setProcessChannelMode(QProcess::MergedChannels);
    vlc.start(wrapper, {QStringLiteral("-I"), QStringLiteral("dummy"), QStringLiteral("-A"),
                        QStringLiteral("dummy"), input, QStringLiteral("--sout"),
                        QStringLiteral("#transcode{%1}:std{access=file,mux=%2,dst=\"%3\"}")
                            .arg(transcode, mux, output),
                        QStringLiteral("vlc://quit")});
    if (!vlc.waitForFinished(30000)) {
        vlc.kill();
        // Waits for the killed process to end before the QProcess is destroyed.
        vlc.waitForFinished();
        return false;
    }
    // Success is judged by the output and not by the exit code; a missing file has size 0 and so
    // counts as a failure.
    return QFileInfo(output).size() > 0;
}

QByteArray ToneWithVlc(const QString& folder, int seconds, const QString& codec,
                       const QString& mux) {
    QDir().mkpath(folder);
    OpenToEveryone(folder);
    const QString wrapper = WriteVlcWrapper(folder + QStringLiteral("/bin"));
    if (wrapper.isEmpty())
        return {};
    const QString wav = folder + QStringLiteral("/tone.wav");
    QFile out(wav);
    if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    out.write(ToneWav(seconds));
    out.close();
    // Read and write for everyone, since VLC may open the file as another user.
    out.setPermissions(QFile::Permissions(0x6666));
    // The codec name doubles as the file suffix: "mp3" gives tone.mp3.
    const QString made = folder + QStringLiteral("/tone.") + codec;
    if (!TranscodeWithVlc(wrapper, wav, made,
                          QStringLiteral("acodec=%1,ab=128,channels=2").arg(codec), mux))
        return {};
    QFile result(made);
    return result.open(QIODevice::ReadOnly) ? result.readAll() : QByteArray();
}

} // namespace quarrix::test
