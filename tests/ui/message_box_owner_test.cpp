// A message opened from a window kept on top (the about box) opens over it, not beneath.
#include "ui/about_box.h"
#include "ui/message_box_port.h"

#include <QApplication>
#include <QMainWindow>
#include <QMessageBox>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

namespace quarrix {
namespace {

struct SeenBox {
    QWidget* parent = nullptr;
    bool onTop = false;
};

// Shows a box through the port while `over` runs modally; what the box was, once it is closed.
SeenBox boxShownFrom(QDialog& over, MessageBoxPort& port) {
    SeenBox seen;
    QTimer::singleShot(0, &over, [&] {
        QTimer::singleShot(0, [&] {
            if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
                seen.parent = box->parentWidget();
                seen.onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
                box->accept();
            }
        });
        port.show("現時点ではｼｽﾃﾑ情報を使用できません", "", MessageButtons::Ok, MessageIcon::None);
        over.accept();
    });
    over.exec();
    return seen;
}

TEST(MessageBoxOwnerTest, AMessageFromTheAboutBoxOpensOverIt) {
    QMainWindow main;
    main.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&main));
    MessageBoxPort port(&main);
    AboutBox about([](const QString&) { return QString(); }, &main);
    const SeenBox seen = boxShownFrom(about, port);
    EXPECT_EQ(seen.parent, &about);
    EXPECT_TRUE(seen.onTop);
}

TEST(MessageBoxOwnerTest, WithoutADialogTheOwnerHoldsTheBox) {
    QMainWindow main;
    MessageBoxPort port(&main);
    QWidget* parent = nullptr;
    bool onTop = true;
    QTimer::singleShot(0, [&] {
        if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
            parent = box->parentWidget();
            onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
            box->accept();
        }
    });
    port.show("text", "title", MessageButtons::Ok, MessageIcon::None);
    EXPECT_EQ(parent, &main);
    EXPECT_FALSE(onTop);
}

} // namespace
} // namespace quarrix
