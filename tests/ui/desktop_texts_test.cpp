// Qt's own texts read Japanese like the program's, and the program's boxes keep their access keys.
#include "ui/message_box_port.h"
#include "ui/qt_translations.h"

#include <QAbstractButton>
#include <QApplication>
#include <QFileDialog>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <gtest/gtest.h>

#include <memory>

namespace quarrix {
namespace {

// Puts Qt's translations on the application for one test at a time. The pointer may be null after
// SetUp, which the first test reports as a missing package, so TearDown checks it before removing
// the translator.
class DesktopTextsTest : public ::testing::Test {
protected:
    void SetUp() override { translator.reset(InstallQtTranslations(*qApp)); }
    void TearDown() override {
        if (translator)
            QCoreApplication::removeTranslator(translator.get());
    }

    std::unique_ptr<QTranslator> translator;
};

QStringList actionTexts(const QList<QAction*>& actions) {
    QStringList texts;
    for (const QAction* action : actions) {
        // A menu text can carry its shortcut after a tab: "コピー(&C)", a tab and "Ctrl+C" is cut to
        // "コピー(&C)".
        if (!action->isSeparator())
            texts << action->text().section(QLatin1Char('\t'), 0, 0);
    }
    return texts;
}

TEST_F(DesktopTextsTest, QtsOwnMenusAndDialogsAreJapanese) {
    ASSERT_NE(translator, nullptr) << "qt6-translations-l10n is not installed";
    QLineEdit edit;
    std::unique_ptr<QMenu> menu(edit.createStandardContextMenu());
    const QStringList items = actionTexts(menu->actions());
    EXPECT_TRUE(items.contains("コピー(&C)")) << items.join(" | ").toStdString();
    EXPECT_TRUE(items.contains("貼り付け(&P)")) << items.join(" | ").toStdString();

    QFileDialog dialog;
    // A native dialog would bring the platform's texts and have no Qt push buttons to read.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    QStringList buttons;
    for (const QPushButton* button : dialog.findChildren<QPushButton*>())
        buttons << button->text();
    EXPECT_TRUE(buttons.contains("保存(&S)")) << buttons.join(" | ").toStdString();
    EXPECT_TRUE(buttons.contains("キャンセル")) << buttons.join(" | ").toStdString();
}

// The box's buttons as shown, then the key pressed on the box.
struct SeenBox {
    QStringList buttons;
    MessageAnswer answer = MessageAnswer::Ok;
};

// port.show() blocks until the box is answered, so all work on the box is queued on a zero timer
// beforehand and runs inside the box's own event loop. The lambda may write to seen by reference
// because show() returns before seen goes out of scope.
SeenBox showAndPress(MessageButtons buttons, int key) {
    SeenBox seen;
    QTimer::singleShot(0, [&seen, key] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box)
            return;
        for (const QAbstractButton* button : box->buttons())
            seen.buttons << button->text();
        // Button order varies with the platform's style; sorting makes the expected lists the same
        // everywhere.
        seen.buttons.sort();
        // Access keys are shortcuts of the active window.
        box->activateWindow();
        if (!QTest::qWaitForWindowActive(box))
            ADD_FAILURE() << "the box never became the active window";
        QTest::keyClick(box->windowHandle(), Qt::Key(key), Qt::AltModifier);
        // A button answers its key with an animated click; a key that none answers leaves the box
        // open.
        const bool answered = QTest::qWaitFor([box] { return !box->isVisible(); }, 1000);
        // Escape ends a box that the key left open; otherwise show() would not return. The answer
        // recorded is then the one Escape gives.
        if (!answered)
            QTest::keyClick(box, Qt::Key_Escape);
    });
    MessageBoxPort port;
    seen.answer = port.show("text", "title", buttons, MessageIcon::Question);
    return seen;
}

TEST_F(DesktopTextsTest, TheProgramsBoxesAnswerTheirAccessKeys) {
    // The expected order is by character code, where hiragana comes before katakana: いいえ, はい,
    // キャンセル.
    const SeenBox yesNoCancel = showAndPress(MessageButtons::YesNoCancel, Qt::Key_N);
    EXPECT_EQ(yesNoCancel.buttons, QStringList({"いいえ(&N)", "はい(&Y)", "キャンセル"}));
    EXPECT_EQ(yesNoCancel.answer, MessageAnswer::No);

    const SeenBox yesNo = showAndPress(MessageButtons::YesNo, Qt::Key_Y);
    EXPECT_EQ(yesNo.answer, MessageAnswer::Yes);

    // No button here has Y as its key, so the box stays open for the full second, Escape closes it
    // and the answer is Cancel.
    const SeenBox okCancel = showAndPress(MessageButtons::OkCancel, Qt::Key_Y);
    EXPECT_EQ(okCancel.buttons, QStringList({"OK", "キャンセル"}));
    EXPECT_EQ(okCancel.answer, MessageAnswer::Cancel);
}

} // namespace
} // namespace quarrix
