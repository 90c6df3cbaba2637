/*
 * Hands out the installed dialogs, which it does not own, or a fallback that cancels each request,
 * and works out the extension a filter adds to a chosen path.
 */
#include "core/file_dialog_port.h"

namespace quarrix {
namespace {

// Nobody to choose: a run without a window treats every dialog as cancelled.
class NoDialogs final : public FileDialogPort {
public:
    std::optional<ChosenFile> openFile(const QString&, const QString&, const QList<FileFilter>&,
                                       int) override {
        return std::nullopt;
    }
    std::optional<ChosenFile> saveFile(const QString&, const QString&, const QList<FileFilter>&,
                                       int) override {
        return std::nullopt;
    }
    std::optional<QString> chooseFolder(const QString&, const QString&) override {
        return std::nullopt;
    }
};

FileDialogPort* installed = nullptr;

} // namespace

FileDialogPort& fileDialogPort() {
    static NoDialogs fallback;
    return installed ? *installed : fallback;
}

void setFileDialogPort(FileDialogPort* port) {
    // Null brings the cancelling fallback back.
    installed = port;
}

QString FilterExtension(const FileFilter& filter) {
    const QString& pattern = filter.pattern;
    // A pattern must start with "*." and have something after it; one ending in "*", such as "*.*"
    // or "*.da*", names no single extension.
    if (!pattern.startsWith(QLatin1String("*.")) || pattern.size() < 3 || pattern.endsWith(u'*'))
        return QString();
    return pattern.mid(1);
}

QString WithFilterExtension(const QString& path, const FileFilter& filter) {
    const QString extension = FilterExtension(filter);
    // With "*.dat", "a.DAT" becomes "a.DAT.dat".
    if (extension.isEmpty() || path.endsWith(extension, Qt::CaseSensitive))
        return path;
    return path + extension;
}

} // namespace quarrix
