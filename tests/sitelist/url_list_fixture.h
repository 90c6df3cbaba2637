#pragma once
// A URL list model with scripted boxes and dialogs, a private program folder and a recorder of
// what the model tells its observers.
#include "core/app_settings.h"
#include "core/program_folder.h"
#include "sitelist/url_list_entry.h"
#include "sitelist/url_list_model.h"
#include "support/qt_printers.h"
#include "support/scoped_env.h"
#include "support/scripted_file_dialogs.h"
#include "support/scripted_ports.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace quarrix::test {

// Records the notifications as short texts, in order.
class RecordingObserver final : public UrlListObserver {
public:
    void rowChanged(int index) override { events.append(QStringLiteral("row %1").arg(index)); }
    void rowsReset() override { events.append(QStringLiteral("rows")); }
    void currentRowChanged(int index) override {
        events.append(QStringLiteral("current %1").arg(index));
    }
    void controlChanged(const Control& control) override {
        events.append(QStringLiteral("control ") + control.name());
    }
    void changedMarkChanged() override { events.append(QStringLiteral("mark")); }
    void urlListPathChanged() override { events.append(QStringLiteral("path")); }
    void closeRequested() override { events.append(QStringLiteral("close")); }
    void fileListClearRequested() override { events.append(QStringLiteral("clear files")); }
    void dateControlsChanged(const Control& control) override {
        events.append(QStringLiteral("date ") + control.name());
    }
    void rowLoaded() override { events.append(QStringLiteral("loaded")); }

    QStringList events;
};

// One row as its fields; the others stay empty.
inline QString rowOf(int number, std::initializer_list<std::pair<RowField, QString>> fields) {
    QStringList f = SplitRow(QString());
    f[FieldNumber] = RowNumberText(number);
    for (const auto& [field, value] : fields)
        f[field] = value;
    return JoinRow(f);
}

// The row with some fields replaced.
inline QString withFields(const QString& row,
                          std::initializer_list<std::pair<RowField, QString>> fields) {
    QStringList f = SplitRow(row);
    for (const auto& [field, value] : fields)
        f[field] = value;
    return JoinRow(f);
}

// The normal form of a new, empty row with the given save folder.
inline QString emptyRow(int number, const QString& savePath = QString()) {
    return rowOf(number, {{FieldSavePath, savePath},
                          {FieldDate, QStringLiteral("   ")},
                          {FieldBefore, QStringLiteral(",")},
                          {FieldOpt, QStringLiteral("0")},
                          {FieldSkip, QStringLiteral("0")},
                          {FieldOverWrite, QStringLiteral("0")},
                          {FieldOnlyUnderRoot, QStringLiteral("0")},
                          {FieldDispModify, QStringLiteral("0")},
                          {FieldDepth, QStringLiteral("0")},
                          {FieldTreeFolder, QStringLiteral("0")},
                          {FieldDispDate, QStringLiteral("0")}});
}

class UrlListFixture : public ::testing::Test {
protected:
    UrlListFixture() {
        // A home of the test's own, with the user's folders named in user-dirs.dirs.
        env.set("HOME", home.path().toUtf8());
        env.set("XDG_CONFIG_HOME", (home.path() + QStringLiteral("/.config")).toUtf8());
        QDir(home.path()).mkpath(QStringLiteral(".config"));
        QDir(home.path()).mkpath(QStringLiteral("文書"));
        QFile dirs(home.path() + QStringLiteral("/.config/user-dirs.dirs"));
        EXPECT_TRUE(dirs.open(QIODevice::WriteOnly));
        dirs.write("XDG_DOCUMENTS_DIR=\"$HOME/文書\"\nXDG_DOWNLOAD_DIR=\"$HOME/ダウンロード\"\n");
        dirs.close();
        SetProgramFolderOverride(folder.path());
        savedSettings = appSettings();
        appSettings().defaultSavePath = QStringLiteral("downloads");
        model.addObserver(&observer);
    }
    ~UrlListFixture() override {
        model.removeObserver(&observer);
        appSettings() = savedSettings;
        SetProgramFolderOverride(QString());
    }

    QString inFolder(const QString& name) const { return folder.filePath(name); }

    // Makes `rows` the model's list the way a file brings them in: no row current, not marked.
    void load(const QStringList& rows) {
        const QString path = inFolder(QStringLiteral("loaded.dat"));
        ASSERT_FALSE(WriteUrlListFile(path, rows));
        ASSERT_EQ(model.ReadUrlListFile(path), UrlListReadStatus::Loaded);
        model.setDirty(false);
        observer.events.clear();
    }
    // Loads rows that each set only a description, "row 1", "row 2", ...
    void loadNumbered(int count) {
        QStringList rows;
        for (int n = 1; n <= count; ++n)
            rows.append(rowOf(n, {{FieldDescription, QStringLiteral("row %1").arg(n)}}));
        load(rows);
    }
    QString field(int row, RowField f) const { return SplitRow(model.rows().value(row))[f]; }

    QString documentsFolder() const { return home.path() + QStringLiteral("/文書"); }
    QString downloadFolder() const { return home.path() + QStringLiteral("/ダウンロード"); }

    QTemporaryDir folder;
    QTemporaryDir home;
    test::ScopedEnv env;
    AppSettings savedSettings;
    ScriptedMessages messages;
    ScriptedFileDialogs dialogs;
    UrlListModel model;
    RecordingObserver observer;
};

} // namespace quarrix::test
