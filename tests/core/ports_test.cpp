#include "support/scripted_ports.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(MessagePortTest, UnattendedBoxesTakeTheFirstButton) {
    EXPECT_EQ(defaultAnswer(MessageButtons::Ok), MessageAnswer::Ok);
    EXPECT_EQ(defaultAnswer(MessageButtons::OkCancel), MessageAnswer::Ok);
    EXPECT_EQ(defaultAnswer(MessageButtons::OkCancelDefaultCancel), MessageAnswer::Cancel);
    EXPECT_EQ(defaultAnswer(MessageButtons::YesNo), MessageAnswer::Yes);
    EXPECT_EQ(defaultAnswer(MessageButtons::YesNoCancel), MessageAnswer::Yes);
}

TEST(MessagePortTest, ScriptedAnswersComeInOrderThenDefaults) {
    test::ScriptedMessages messages;
    messages.answers = {MessageAnswer::No};
    EXPECT_EQ(messagePort().show("a", "t", MessageButtons::YesNo, MessageIcon::Question),
              MessageAnswer::No);
    EXPECT_EQ(messagePort().show("b", "t", MessageButtons::YesNo, MessageIcon::Question),
              MessageAnswer::Yes);
    ASSERT_EQ(messages.shown.size(), 2);
    EXPECT_EQ(messages.shown[1].text, "b");
}

} // namespace
} // namespace quarrix
