/*
 * Checks how a message box is answered when nobody can respond: it returns its default button, and
 * the message goes to standard error.
 */
#include "core/message_port.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

// Where the set names a default, as in YesNoDefaultNo, that button wins over the first one.
TEST(MessagePortTest, UnattendedBoxesTakeTheFirstButton) {
    EXPECT_EQ(defaultAnswer(MessageButtons::Ok), MessageAnswer::Ok);
    EXPECT_EQ(defaultAnswer(MessageButtons::OkCancel), MessageAnswer::Ok);
    EXPECT_EQ(defaultAnswer(MessageButtons::OkCancelDefaultCancel), MessageAnswer::Cancel);
    EXPECT_EQ(defaultAnswer(MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(defaultAnswer(MessageButtons::YesNoDefaultNo), MessageAnswer::No);
    EXPECT_EQ(defaultAnswer(MessageButtons::YesNoCancel), MessageAnswer::Yes);
}

TEST(MessagePortTest, WithNobodyToAnswerABoxGoesToStandardErrorLineByLine) {
    // A raw CR would overwrite the start of the line in a terminal or a cron mail.
    testing::internal::CaptureStderr();
    const MessageAnswer answer =
        messagePort().show("一行目\r\n\r\n二行目\r三行目", "エラー発生",
                           MessageButtons::OkCancelDefaultCancel, MessageIcon::Critical);
    const std::string written = testing::internal::GetCapturedStderr();
    EXPECT_EQ(answer, MessageAnswer::Cancel);
    // CRLF and a lone CR each become one LF, so the doubled CRLF leaves a single blank line. The
    // button names follow the text.
    EXPECT_EQ(written, "[エラー発生] 一行目\n\n二行目\n三行目 (OK/Cancel)\n");
}

} // namespace
} // namespace quarrix
