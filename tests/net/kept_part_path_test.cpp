// The kept part lies beside its target under a hidden name that its target's name decides.
#include "net/resume_state.h"

#include <QCryptographicHash>
#include <QFileInfo>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

// The name as QFileInfo cuts the path: folder and name exactly as it gives them.
QString keptPartAsQFileInfoCuts(const QString& target) {
    const QFileInfo info(target);
    const QString name = info.fileName();
    const QByteArray hash =
        QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha256).toHex().left(12);
    return info.path() + QStringLiteral("/.") + name.left(48) + u'.' + QString::fromLatin1(hash) +
           QStringLiteral(".part");
}

TEST(KeptPartPathTest, LiesBesideItsTargetWhateverThePathLooksLike) {
    const QString longName = QString(60, u'あ') + QStringLiteral(".mp3");
    for (const QString& target :
         {QStringLiteral("/save/sub/file.mp3"), QStringLiteral("file.mp3"), QStringLiteral("/top"),
          QStringLiteral("/save//double.mp3"), QStringLiteral("/save/folder/"),
          QStringLiteral("rel/a b.mp3"), QStringLiteral("/save/") + longName, QString()}) {
        SCOPED_TRACE(target.toStdString());
        EXPECT_EQ(KeptPartPath(target), keptPartAsQFileInfoCuts(target));
    }
    EXPECT_EQ(KeptPartPath(QStringLiteral("/save/x.mp3")).left(9), QStringLiteral("/save/.x."));
}

} // namespace
} // namespace quarrix
