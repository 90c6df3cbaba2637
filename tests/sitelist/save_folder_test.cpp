#include "url_list_fixture.h"

#include "core/desktop_port.h"
#include "files/drive_table.h"
#include "sitelist/relative_path.h"
#include "sitelist/save_folder.h"

#include <QDir>

namespace quarrix {
namespace {

class SaveFolderTest : public test::UrlListFixture {
protected:
    // Uses EXPECT because the ASSERT macros return from the function, which a constructor does not
    // allow.
    SaveFolderTest() {
        EXPECT_TRUE(QDir(folder.path()).mkpath("program/music/jazz"));
        EXPECT_TRUE(QDir(folder.path()).mkpath("beside/deep"));
        program = inFolder("program");
    }
    QString program;
};

// Covers both directions: folders below the program folder lose its prefix, and neighbours are
// reached through "..". A trailing slash, surrounding blanks and quotes are dropped. Server paths,
// paths with a drive-like name and paths that are already relative come back unchanged.
TEST_F(SaveFolderTest, FoldersBecomeRelativeToTheProgramFolderWherePossible) {
    const QString top = folder.path();
    const struct {
        QString folder;
        QString expected;
    } cases[] = {
        {program + "/music/jazz", "music/jazz"},
        {program + "/music/jazz/", "music/jazz"},
        {top + "/beside", "../beside"},
        {top + "/beside/deep", "../beside/deep"},
        {program, ""},
        {program + "/", ""},
        {"  \"" + program + "/music\"  ", "music"},
        {top + "/Program/music", "../Program/music"}, // parts compare with letter case
        {"//server/share", "//server/share"},
        {"MUSIC:/x", "MUSIC:/x"},
        {"relative/x", "relative/x"},
        {"", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.folder.toStdString());
        EXPECT_EQ(RelativePath(c.folder, program), c.expected);
    }
}

// Mount points stand for drives: the program's folder on "/", a stick mounted below the test
// folder.
class TwoFilesystems final : public MountTable {
public:
    // Installs itself as the mount table for as long as it lives. The drive table is cleared after
    // each switch, here and in the destructor, so drives listed under the earlier mounts do not
    // linger.
    explicit TwoFilesystems(QString stick) : stick_(std::move(stick)) {
        setMountTable(this);
        ClearDriveTable();
    }
    ~TwoFilesystems() override {
        setMountTable(nullptr);
        ClearDriveTable();
    }
    QList<DriveEntry> drives() const override {
        return {DriveEntry{QStringLiteral("/"), {}, {}, {}}, DriveEntry{stick_, {}, {}, {}}};
    }
    std::optional<qint64> freeSpace(const QString&) const override { return std::nullopt; }

private:
    QString stick_;
};

// The stick's path also begins with "/", so the longer mount point has to win; otherwise
// stick/music would become ../stick/music. The mount point itself counts as part of the stick,
// while beside shares "/" with the program and stays relative.
TEST_F(SaveFolderTest, AFolderOnAnotherFilesystemKeepsItsFullPath) {
    TwoFilesystems mounts(inFolder("stick"));
    EXPECT_EQ(RelativePath(inFolder("stick/music"), program), inFolder("stick/music"));
    EXPECT_EQ(RelativePath(inFolder("stick"), program), inFolder("stick"));
    EXPECT_EQ(RelativePath(inFolder("beside"), program), QStringLiteral("../beside"));
}

TEST_F(SaveFolderTest, ChoosingAFolderStartsAtTheTypedOneAndStoresItRelative) {
    SetProgramFolderOverride(program);
    // A row is needed first, because the end of the test checks that the choice reaches the row as
    // well as the text box.
    model.addRowBelow();
    model.controls.txtSavePath.setText("music");
    dialogs.folders = {program + "/music/jazz"};
    ChooseSaveFolder(model.controls.txtSavePath);
    ASSERT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(dialogs.shown[0].kind, QStringLiteral("folder"));
    EXPECT_EQ(dialogs.shown[0].title, QStringLiteral("保存フォルダの指定"));
    // The chooser needs an absolute start, so the typed "music" is resolved against the program
    // folder. cleanPath removes a trailing slash before comparing.
    EXPECT_EQ(QDir::cleanPath(dialogs.shown[0].start), program + "/music");
    EXPECT_EQ(model.controls.txtSavePath.text(), QStringLiteral("music/jazz"));
    EXPECT_EQ(field(0, FieldSavePath), QStringLiteral("music/jazz"));
}

TEST_F(SaveFolderTest, CancellingTheChooserKeepsTheFolder) {
    SetProgramFolderOverride(program);
    model.addRowBelow();
    // Clears the mark after adding the row, so the final check sees changes made by the chooser
    // alone.
    model.setDirty(false);
    ChooseSaveFolder(model.controls.txtSavePath);
    EXPECT_EQ(dialogs.shown.size(), 1);
    EXPECT_EQ(model.controls.txtSavePath.text(), QStringLiteral("downloads"));
    EXPECT_FALSE(model.isDirty());
}

// A share loses its trailing slash but "MUSIC:/" keeps it, as the slash is part of a root. The
// chooser's start path, in contrast, ends in a slash.
TEST_F(SaveFolderTest, ChosenFoldersOutsideKeepTheirPathAndRootsTheirSeparator) {
    SetProgramFolderOverride(program);
    EXPECT_EQ(SaveFolderText("//server/share/"), QStringLiteral("//server/share"));
    EXPECT_EQ(SaveFolderText("MUSIC:/"), QStringLiteral("MUSIC:/"));
    EXPECT_EQ(SaveFolderText(program), QString());
    EXPECT_EQ(QDir::cleanPath(SaveFolderChooserStart(QString())), program);
    EXPECT_EQ(SaveFolderChooserStart("/abs/x"), QStringLiteral("/abs/x/"));
}

// Takes the desktop's place while it lives and records the folders it is asked to open. Requests
// to open an address or start a program are refused and not recorded, so opening the folder that
// way would fail the test.
class RecordingDesktop final : public DesktopPort {
public:
    RecordingDesktop() { setDesktopPort(this); }
    ~RecordingDesktop() override { setDesktopPort(nullptr); }
    bool openUrl(const QString&) override { return false; }
    bool openFolder(const QString& folder) override {
        opened.append(folder);
        return true;
    }
    qint64 startProgram(const QString&, const QStringList&) override { return 0; }
    QStringList opened;
};

TEST_F(SaveFolderTest, OpeningTheSaveFolderShowsItsAbsolutePath) {
    SetProgramFolderOverride(program);
    RecordingDesktop desktop;
    TextControl box(QStringLiteral("txtSavePath"));
    box.setText("music/jazz");
    EXPECT_TRUE(OpenSaveFolder(box));
    // Empty text is a valid save folder and opens the program folder.
    box.setText("");
    EXPECT_TRUE(OpenSaveFolder(box));
    ASSERT_EQ(desktop.opened.size(), 2);
    EXPECT_EQ(QDir::cleanPath(desktop.opened[0]), program + "/music/jazz");
    EXPECT_EQ(QDir::cleanPath(desktop.opened[1]), program);
}

// Without a default save path a new row saves into the user's download folder, not the hidden
// program folder; a default keeps its meaning, relative to the program folder.
TEST_F(SaveFolderTest, ANewRowSavesInTheUsersDownloadFolderWithoutADefault) {
    SetProgramFolderOverride(program);
    // Must be cleared before the row is added, since the default is applied when the row is made.
    appSettings().defaultSavePath.clear();
    model.addRowBelow();
    EXPECT_EQ(field(0, FieldSavePath), downloadFolder() + "/Quarrix");
    EXPECT_EQ(model.controls.txtSavePath.text(), downloadFolder() + "/Quarrix");

    appSettings().defaultSavePath = "saves";
    model.addRowBelow();
    EXPECT_EQ(field(1, FieldSavePath), "saves");
    // A relative default is resolved against the program folder for the chooser, with a slash at
    // the end.
    EXPECT_EQ(SaveFolderChooserStart("saves"), program + "/saves/");

    // No user-dirs.dirs: the download folder is ~/Downloads.
    QFile::remove(home.path() + "/.config/user-dirs.dirs");
    EXPECT_EQ(UserDownloadFolder(), home.path() + "/Downloads/Quarrix");
}

} // namespace
} // namespace quarrix
