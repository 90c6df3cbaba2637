// A commit asked ahead names the file on the file worker, with the outcome commit() would give,
// and a failure in the chain leaves the commits after it to their callers.
#include "files/folder_descriptor.h"
#include "net/file_error_number.h"
#include "net/partial_file.h"
#include "net/resume_state.h"
#include "support/file_bytes.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cerrno>
#include <memory>

namespace quarrix {
namespace {

class CommitAheadTest : public ::testing::Test {
protected:
    ~CommitAheadTest() override { PartialFile::setWriteFailureHook(nullptr); }
    QString target(const QString& name) const { return dir.filePath(name); }
    QStringList folderNames() const {
        return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    }
    QTemporaryDir dir;
    std::shared_ptr<CommitChain> chain = std::make_shared<CommitChain>();
};

struct AheadCase {
    const char* name;
    bool throughFolder; // made through the folder's descriptor, else by path
    bool kept;          // written under the kept part's name
    const char* there;  // a file already under the name; nullptr none
    NameTaken taken;
    int outcome;
    QByteArray left; // under the name afterwards
};

TEST_F(CommitAheadTest, NamesTheFileOnTheWorkerWithTheOutcomeOfACommit) {
    const AheadCase cases[] = {
        {"new", true, false, nullptr, NameTaken::Keep, 0, "body"},
        {"new by path", false, false, nullptr, NameTaken::Keep, 0, "body"},
        {"replacing", true, false, "old", NameTaken::Replace, 0, "body"},
        {"keeping", true, false, "old", NameTaken::Keep, kNameTaken, "old"},
        {"a kept part", true, true, nullptr, NameTaken::Keep, 0, "body"},
        {"a kept part kept out", true, true, "old", NameTaken::Keep, kNameTaken, "old"},
        {"a kept part replacing", false, true, "old", NameTaken::Replace, 0, "body"},
    };
    const auto folder = FolderDescriptor::Open(dir.path());
    ASSERT_TRUE(folder);
    for (const AheadCase& c : cases) {
        SCOPED_TRACE(c.name);
        for (const QString& name : folderNames())
            QFile::remove(target(name));
        if (c.there)
            test::plantFile(target("f.mp3"), c.there);
        const QString part = KeptPartPath(target("f.mp3"));
        PartialFile file;
        if (c.throughFolder)
            file.makeIn(folder);
        if (c.kept) {
            ASSERT_TRUE(WriteResumeState(part, {"http://127.0.0.1/f.mp3", "\"v\"", {}, 4},
                                         c.throughFolder ? folder.get() : nullptr));
            ASSERT_EQ(file.openKept(target("f.mp3"), part, 0), 0);
        } else {
            ASSERT_EQ(file.open(target("f.mp3")), 0);
        }
        ASSERT_EQ(file.write("body", 4), 0);
        file.commitSoon(c.taken, chain);
        file.settle();
        EXPECT_FALSE(file.commitPending());
        // Done before the caller asks: the name is there already.
        EXPECT_EQ(test::fileBytes(target("f.mp3")), c.left);
        EXPECT_EQ(file.commit(c.taken), c.outcome);
        // Nothing else stays: no temporary name, no kept part or its state.
        EXPECT_EQ(folderNames(), QStringList{"f.mp3"});
        EXPECT_FALSE(chain->broken);
    }
}

// A failed commit breaks the chain: the next file is not named on the worker, and its own
// commit then names it.
TEST_F(CommitAheadTest, AFailureLeavesTheLaterCommitsToTheirCallers) {
    PartialFile failing;
    PartialFile later;
    ASSERT_EQ(failing.open(target("a.mp3")), 0);
    PartialFile::setWriteFailureHook([] { return ENOSPC; });
    ASSERT_EQ(failing.write("a", 1), 0);
    failing.settle();
    PartialFile::setWriteFailureHook(nullptr);
    ASSERT_EQ(later.open(target("b.mp3")), 0);
    ASSERT_EQ(later.write("b", 1), 0);
    failing.commitSoon(NameTaken::Replace, chain);
    later.commitSoon(NameTaken::Replace, chain);
    later.settle();
    EXPECT_TRUE(chain->broken);
    EXPECT_FALSE(later.commitPending());
    EXPECT_EQ(folderNames(), QStringList());
    EXPECT_EQ(failing.commit(), FileErrorNumber(ENOSPC));
    EXPECT_EQ(later.commit(), 0);
    EXPECT_EQ(folderNames(), QStringList{"b.mp3"});
}

// A file dropped with its commit still to run ends either named whole or not at all, and the
// drop waits for it.
TEST_F(CommitAheadTest, ADropAfterACommitAskedAheadWaitsForIt) {
    {
        PartialFile file;
        ASSERT_EQ(file.open(target("f.mp3")), 0);
        ASSERT_EQ(file.write("body", 4), 0);
        file.commitSoon(NameTaken::Replace, chain);
    }
    EXPECT_EQ(folderNames(), QStringList{"f.mp3"});
    EXPECT_EQ(test::fileBytes(target("f.mp3")), "body");
}

} // namespace
} // namespace quarrix
