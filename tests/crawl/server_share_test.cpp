// Two parties asking one server for places: never more than its share, and in turns when both
// wait, so one that always asks first does not starve the other.
#include "core/transfer_parallelism.h"
#include "crawl/server_share.h"

#include <gtest/gtest.h>

#include <string>

namespace quarrix {
namespace {

class ServerShareTest : public ::testing::Test {
protected:
    ServerShareTest() {
        SetParallelTransfers(kDefaultParallelTransfers);
        share.setCount(ServerShare::Pages,
                       [this](const QByteArray& at) { return at == server ? pages : 0; });
        share.setCount(ServerShare::Headers,
                       [this](const QByteArray& at) { return at == server ? headers : 0; });
    }
    ~ServerShareTest() override { SetParallelTransfers(kDefaultParallelTransfers); }

    // Asks as the party would; what it takes is under way until a test ends it.
    bool ask(ServerShare::Party party) {
        if (!share.mayTake(server, party))
            return false;
        share.took(server, party);
        ++(party == ServerShare::Pages ? pages : headers);
        return true;
    }

    ServerShare share;
    const QByteArray server = "127.0.0.1:80";
    int pages = 0;
    int headers = 0;
};

TEST_F(ServerShareTest, BothWaitingTheyTakeTheFreedPlacesInTurns) {
    const int most = ParallelTransfersPerHost();
    for (int n = 0; n < most; ++n)
        ASSERT_TRUE(ask(ServerShare::Pages));
    EXPECT_FALSE(ask(ServerShare::Pages));
    EXPECT_FALSE(ask(ServerShare::Headers));
    std::string takers;
    for (int n = 0; n < 8; ++n) {
        // One request ends; the pages always ask first.
        --(pages > 0 ? pages : headers);
        for (const ServerShare::Party party : {ServerShare::Pages, ServerShare::Headers}) {
            if (ask(party))
                takers += party == ServerShare::Pages ? 'P' : 'H';
        }
        EXPECT_LE(pages + headers, most);
    }
    EXPECT_EQ(takers, "HPHPHPHP");
}

TEST_F(ServerShareTest, APartyAloneTakesEveryPlaceAndNoMore) {
    const int most = ParallelTransfersPerHost();
    ASSERT_TRUE(ask(ServerShare::Headers));
    for (int n = 1; n < most; ++n)
        ASSERT_TRUE(ask(ServerShare::Pages));
    EXPECT_FALSE(ask(ServerShare::Headers));
    // The headers give up waiting: the pages are not kept back for them.
    share.stopWaiting(ServerShare::Headers);
    --headers;
    EXPECT_TRUE(ask(ServerShare::Pages));
    EXPECT_EQ(pages, most);
    EXPECT_FALSE(ask(ServerShare::Pages));
    // Another server's places are its own.
    EXPECT_TRUE(share.mayTake("other:80", ServerShare::Headers));
}

} // namespace
} // namespace quarrix
