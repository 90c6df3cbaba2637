#pragma once
// Reading and planting file bytes directly, past the code under test.
#include <QByteArray>
#include <QFile>
#include <QString>
#include <gtest/gtest.h>

namespace quarrix::test {

inline QByteArray fileBytes(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return "<unreadable>";
    return file.readAll();
}

inline void plantFile(const QString& path, const QByteArray& bytes) {
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly)) << path.toStdString();
    ASSERT_EQ(file.write(bytes), bytes.size());
}

// Bytes that differ from their neighbours and do not repeat soon, so a part out of place shows.
inline QByteArray patterned(qsizetype size) {
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = static_cast<char>(i * 31 % 253);
    return bytes;
}

} // namespace quarrix::test
