#include "capture/capture_port.h"
#include "capture/stream_address.h"

#include "support/readable_values.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace quarrix {
namespace {

TEST(StreamAddressTest, TheFirstQuotedMmsReferenceOfThePage) {
    test::TestSite site;
    site.page("/radio.asx",
              "<ASX><Entry><Ref HREF=\"http://h/x.wma\"/><REF href = \"MMS://media.example/"
              "live/show.wma\" /><ref href=\"mms://second/x.wma\"/></Entry></ASX>",
              {.contentType = "video/x-ms-asf"});
    site.page("/none.asx", "<ref href=\"http://media.example/show.wma\">mms://in/text.wma");
    EXPECT_EQ(ResolveStreamAddress(site.url("/radio.asx")), "MMS://media.example/live/show.wma");
    EXPECT_EQ(ResolveStreamAddress(site.url("/none.asx")), "");
    EXPECT_EQ(ResolveStreamAddress(site.url("/missing.asx")), "");
    EXPECT_EQ(StreamAddressIn(""), "");
    EXPECT_EQ(StreamAddressIn(QStringLiteral("<ref href=\"mms://h/a\tb&amp;c") + QChar(0) +
                              QStringLiteral(".wma\">")),
              "mms://h/ab&c.wma");
}

TEST(CapturePortTest, WithoutACaptureToolEveryCaptureFindsNoTool) {
    EXPECT_EQ(CaptureStream("mms://h/x.wma", "/nowhere/x.wma"), CaptureToolMissing);
}

} // namespace
} // namespace quarrix
