#include "net/resume_state.h"

#include "files/folder_descriptor.h"

#include <QCryptographicHash>
#include <QFile>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace quarrix {
namespace {

// Enough of the name to recognise the file, short enough for any name length limit.
constexpr qsizetype kNameStemChars = 48;
constexpr qsizetype kLongestStateBytes = 16 * 1024;

// Where the calls below name a file: relative to the folder's descriptor, or the whole path.
struct Place {
    int folder;
    QByteArray name;
};

Place placeOf(const QString& path, const FolderDescriptor* in) {
    const QByteArray encoded = QFile::encodeName(path);
    if (!in)
        return {AT_FDCWD, encoded};
    return {in->fd(), encoded.mid(encoded.lastIndexOf('/') + 1)};
}

bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t written = ::write(fd, data, size_t(left));
        if (written < 0 && errno == EINTR)
            continue;
        if (written <= 0)
            return false;
        data += written;
        left -= written;
    }
    return true;
}

} // namespace

// Cut by text as QFileInfo cuts it, without its file system entry built for every file.
QString KeptPartPath(const QString& targetPath) {
    const qsizetype slash = targetPath.lastIndexOf(u'/');
    const QStringView name = QStringView(targetPath).mid(slash + 1);
    const QStringView folder = targetPath.isEmpty() ? QStringView()
                               : slash < 0          ? QStringView(u".")
                               : slash == 0         ? QStringView(u"/")
                                                    : QStringView(targetPath).left(slash);
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    QString part;
    part.reserve(folder.size() + kNameStemChars + 24);
    part.append(folder).append(u"/.").append(name.left(kNameStemChars)).append(u'.');
    part.append(QLatin1StringView(hash)).append(u".part");
    return part;
}

QString ResumeStatePath(const QString& partPath) {
    return partPath + QStringLiteral(".resume");
}

QByteArray ResumeStateText(const ResumeState& state) {
    return "url = " + state.url.toUtf8() + "\netag = " + state.etag +
           "\nlast-modified = " + state.lastModified +
           "\nlength = " + QByteArray::number(state.length) + '\n';
}

std::optional<ResumeState> ResumeStateFromText(const QByteArray& text) {
    if (text.size() > kLongestStateBytes)
        return std::nullopt;
    ResumeState state;
    bool hasUrl = false;
    bool hasLength = false;
    for (const QByteArray& line : text.split('\n')) {
        const qsizetype equals = line.indexOf(" = ");
        if (equals < 0)
            continue;
        const QByteArray key = line.left(equals);
        const QByteArray value = line.mid(equals + 3);
        if (key == "url") {
            state.url = QString::fromUtf8(value);
            hasUrl = true;
        } else if (key == "etag") {
            state.etag = value;
        } else if (key == "last-modified") {
            state.lastModified = value;
        } else if (key == "length") {
            bool ok = false;
            state.length = value.toLongLong(&ok);
            hasLength = ok && state.length > 0;
        }
    }
    // A header line cannot hold a line break or a control character; one that does is no state.
    const auto clean = [](const QByteArray& value) {
        return std::none_of(value.begin(), value.end(),
                            [](char c) { return static_cast<unsigned char>(c) < 0x20; });
    };
    if (!hasUrl || state.url.isEmpty() || !hasLength || state.validator().isEmpty() ||
        !clean(state.etag) || !clean(state.lastModified))
        return std::nullopt;
    return state;
}

std::optional<ContentRange> ParseContentRange(const QByteArray& value) {
    const QByteArray text = value.trimmed();
    if (!text.startsWith("bytes "))
        return std::nullopt;
    const QByteArray range = text.mid(6).trimmed();
    const qsizetype dash = range.indexOf('-');
    const qsizetype slash = range.indexOf('/');
    if (dash <= 0 || slash <= dash + 1)
        return std::nullopt;
    // Digits only, and few enough for any file: no sign, no blank, no overflow.
    const auto number = [](const QByteArray& digits) -> std::optional<qint64> {
        if (digits.isEmpty() || digits.size() > 18 ||
            !std::all_of(digits.begin(), digits.end(), [](char c) { return c >= '0' && c <= '9'; }))
            return std::nullopt;
        return digits.toLongLong();
    };
    const std::optional<qint64> first = number(range.left(dash));
    const std::optional<qint64> last = number(range.mid(dash + 1, slash - dash - 1));
    const std::optional<qint64> total = number(range.mid(slash + 1));
    if (!first || !last || !total || *first > *last || *last >= *total)
        return std::nullopt;
    return ContentRange{*first, *last, *total};
}

std::optional<ResumeState> ReadResumeState(const QString& partPath, const FolderDescriptor* in) {
    const Place state = placeOf(ResumeStatePath(partPath), in);
    // Most files have none: the folder's listing answers without a look of its own.
    if (in && !in->mayHold(state.name))
        return std::nullopt;
    const int fd =
        ::openat(state.folder, state.name.constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return std::nullopt;
    QByteArray text(kLongestStateBytes + 1, Qt::Uninitialized);
    qsizetype got = 0;
    while (got < text.size()) {
        const ssize_t read = ::read(fd, text.data() + got, size_t(text.size() - got));
        if (read < 0 && errno == EINTR)
            continue;
        if (read <= 0)
            break;
        got += read;
    }
    ::close(fd);
    text.truncate(got);
    return ResumeStateFromText(text);
}

qint64 KeptPartBytes(const QString& partPath, const FolderDescriptor* in) {
    const Place part = placeOf(partPath, in);
    struct stat status {};
    if (::fstatat(part.folder, part.name.constData(), &status, AT_SYMLINK_NOFOLLOW) != 0 ||
        !S_ISREG(status.st_mode))
        return -1;
    return status.st_size;
}

// Renamed into place whole, but not synced: every transfer that could be resumed writes one, and
// two syncs a file made small files several times slower. A state lost to a power cut only means
// the part is fetched again; the validators keep a wrong one from being appended to.
bool WriteResumeState(const QString& partPath, const ResumeState& state,
                      const FolderDescriptor* in) {
    const Place path = placeOf(ResumeStatePath(partPath), in);
    const QByteArray fresh = path.name + ".new";
    // Whatever a link planted under the name points to is not written through it.
    const int fd = ::openat(path.folder, fresh.constData(),
                            O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0666);
    if (fd < 0)
        return false;
    const bool written = writeAll(fd, ResumeStateText(state));
    if (::close(fd) != 0 || !written ||
        ::renameat(path.folder, fresh.constData(), path.folder, path.name.constData()) != 0) {
        ::unlinkat(path.folder, fresh.constData(), 0);
        return false;
    }
    if (in)
        in->noteMade(path.name);
    return true;
}

void ForgetKeptPart(const QString& partPath, const FolderDescriptor* in) {
    const Place state = placeOf(ResumeStatePath(partPath), in);
    ::unlinkat(state.folder, (state.name + ".new").constData(), 0);
    ::unlinkat(state.folder, state.name.constData(), 0);
    if (in)
        in->noteGone(state.name);
    const Place part = placeOf(partPath, in);
    ::unlinkat(part.folder, part.name.constData(), 0);
    if (in)
        in->noteGone(part.name);
}

} // namespace quarrix
