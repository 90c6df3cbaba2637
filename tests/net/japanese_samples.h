#pragma once
// Japanese page text for the decoding tests, and its bytes in the encodings pages come in.
#include <QByteArray>
#include <QString>
#include <QStringEncoder>

namespace quarrix::test {

inline QString japaneseParagraph() {
    return QStringLiteral(
        "今日の放送は午後八時から始まります。番組の録音ファイルはこちらからダウンロードできます。"
        "過去の放送分は一覧のページをご覧ください。～お便りもお待ちしています～。"
        "ご意見ご感想は番組のホームページまでお寄せください。来週もどうぞお楽しみに。");
}

inline QByteArray encoded(const QString& text, const char* encoding) {
    QStringEncoder encoder(encoding);
    return encoder.encode(text);
}

} // namespace quarrix::test
