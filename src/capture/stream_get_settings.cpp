/*
 * Prepares the files a GetASFStream run finds in the program's folder. PrepareStreamGet removes
 * the old settings, encodes the text from StreamGetSettingsText, writes it, and then clears the
 * notes under inf. A failed write is shown to the user and returned as false, but the notes are
 * cleared all the same.
 */
#include "capture/stream_get_settings.h"

#include "core/atomic_file.h"
#include "core/message_port.h"
#include "core/path_rules.h"
#include "core/program_folder.h"
#include "core/text_file.h"
#include "core/yield_port.h"
#include "files/file_operations.h"

#include <QDir>
#include <QFile>

namespace quarrix {
namespace {

// The tool only shows this; nothing here reads it.
const QString kTimeServiceScript = QStringLiteral("http://time.example.jp/cgi-bin/JST.pl");

// With the 10 ms pause, 500 rounds wait about 5 seconds in all before giving up.
constexpr int kDeletionRounds = 500;
constexpr int kDeletionPauseMs = 10;

// The separator is added only where it is missing, so the root folder does not end in two.
QString saveFolderOf(const QString& saveFile) {
    QString folder = ParentOf(saveFile);
    if (!folder.endsWith(PathSeparator()))
        folder += PathSeparator();
    return folder;
}

void deleteEarlierNotes() {
    const QDir notes(ProgramFolder() + QStringLiteral("/inf"));
    const QStringList pattern{QStringLiteral("*.ini")};
    for (int round = 0; round < kDeletionRounds; ++round) {
        // Each round lists the folder anew instead of trusting the removals, so a file that could
        // not be deleted, or has since appeared, is tried again. A missing folder lists as empty
        // and ends the work at once. Files left after the last round stay, without a message.
        const QStringList left = notes.entryList(pattern, QDir::Files | QDir::Hidden);
        if (left.isEmpty())
            return;
        for (const QString& name : left)
            QFile::remove(notes.filePath(name));
        yieldPort().yield(kDeletionPauseMs);
    }
}

} // namespace

QString StreamGetSettingsText(const QString& saveFile, const QString& streamAddress) {
    // Only the folder of the save file goes in, not its name: /rec/show.asf gives SavePath=/rec/.
    const QStringList lines{
        QStringLiteral("[Option]"),
        QStringLiteral("SavePath=") + saveFolderOf(saveFile),
        QStringLiteral("GASVersion=Ver 2.1.0.8c"),
        QStringLiteral("TimeSetURL02=") + kTimeServiceScript,
        QStringLiteral("LASTPLAY="),
        QStringLiteral("ReserveMode = 0"),
        QStringLiteral("ReserveEditMode = 0"),
        QStringLiteral("ProtocolDispMode = 1"),
        QStringLiteral("ProtocolDetailMode = 0"),
        QStringLiteral("ManualInputMode = 0"),
        QStringLiteral("DelayPlayMode=0"),
        QStringLiteral("[ASF]"),
        QStringLiteral("ASFURL01=") + streamAddress,
        QStringLiteral("ASFPLAY="),
        QStringLiteral("[Position]"),
        QStringLiteral("MAIN=66,66,578,469"),
    };
    return lines.join(QStringLiteral("\r\n"));
}

bool PrepareStreamGet(const QString& saveFile, const QString& streamAddress) {
    const QString path = ProgramFolder() + PathSeparator() + kStreamGetSettingsName;
    // An earlier capture's settings would send the tool to that stream and folder.
    QFile::remove(path);
    // The tool reads code page 932 only: a folder or address that page cannot hold is refused
    // rather than written in a form the tool would misread.
    const std::optional<QByteArray> bytes =
        EncodeCodePage932(StreamGetSettingsText(saveFile, streamAddress));
    // The bytes are read only when the encoding succeeded; a failed encoding and a failed write
    // lead to the same message.
    const bool written = bytes && WriteFileAtomically(path, *bytes);
    if (!written)
        messagePort().show(QStringLiteral("75 パス/ファイル アクセス エラーです。\r\n\r\n"
                                          "ファイル名 = ") +
                               path,
                           QStringLiteral("エラー発生"), MessageButtons::Ok, MessageIcon::Critical);
    deleteEarlierNotes();
    return written;
}

} // namespace quarrix
