/*
 * Keeps a single search window over the file list and connects its text box and two buttons to
 * model_. Typed text, Enter and button clicks go to the model; the model's notice comes back
 * through mirror(), which sets whether the buttons are enabled. The search itself is left to the
 * model.
 */
#include "ui/find_dialog.h"

#include "ui/screen_fit.h"
#include "ui/topmost.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QTimer>

namespace quarrix {

FindDialog* FindDialog::open(FileListBox& list) {
    // Closing deletes the window, and the QPointer then becomes null by itself, so the next call
    // builds a new one. While a window is open, `list` is ignored and the window keeps the list it
    // was built with.
    static QPointer<FindDialog> openDialog;
    if (!openDialog) {
        openDialog = new FindDialog(list);
        openDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    FitIntoScreen(openDialog);
    openDialog->show();
    openDialog->raise();
    openDialog->activateWindow();
    return openDialog;
}

FindDialog::FindDialog(FileListBox& list, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(list) {
    setWindowTitle(QStringLiteral("検索"));

    auto* label = new QLabel(QStringLiteral("検索する文字列"), this);
    label->setObjectName(QStringLiteral("lblStrSearch"));
    txtStrSearch_ = new QLineEdit(this);
    txtStrSearch_->setObjectName(QStringLiteral("txtStrSearch"));
    label->setBuddy(txtStrSearch_);

    const QString captions[2] = {QStringLiteral("次を検索"), QStringLiteral("全て検索")};
    const QString toolTips[2] = {QStringLiteral("次の行から検索：最初に見つかった項目"),
                                 QStringLiteral("先頭から検索：見つかった全ての項目")};
    for (int i = 0; i < 2; ++i) {
        cmdSearch_[i] = new QPushButton(captions[i], this);
        cmdSearch_[i]->setObjectName(QStringLiteral("cmdSearch(%1)").arg(i));
        cmdSearch_[i]->setToolTip(toolTips[i]);
        // Enter belongs to the text box; no button may take it as the default.
        cmdSearch_[i]->setAutoDefault(false);
        // `i` is captured by value, since the loop variable is gone by the time of a click. It is
        // also the model's index: 0 finds the next match, 1 finds all.
        connect(cmdSearch_[i], &QPushButton::clicked, this,
                [this, i] { model_.cmdSearch_Click(i); });
    }

    auto* layout = new QGridLayout(this);
    layout->addWidget(label, 0, 0);
    layout->addWidget(txtStrSearch_, 0, 1);
    layout->addWidget(cmdSearch_[0], 0, 2);
    layout->addWidget(cmdSearch_[1], 1, 2);
    layout->setColumnMinimumWidth(1, 220);

    txtStrSearch_->installEventFilter(this);
    connect(txtStrSearch_, &QLineEdit::textChanged, this,
            [this](const QString& text) { model_.txtStrSearch_Change(text); });
    model_.addObserver([this] { mirror(); });
    // The observer reports later changes only, so the buttons take their first state here.
    mirror();

    // The size hint comes from the layout, so this has to follow the filling of it.
    setFixedSize(sizeHint());
    MakeTopmost(this);
    // Timer_Start: the focus goes to the text box once the window has appeared.
    QTimer::singleShot(10, this, [this] { txtStrSearch_->setFocus(); });
}

// Both the main Enter key and the one on the keypad reach the model as character 13. When the
// model takes it, returning true keeps the key from the text box; otherwise the box handles it as
// usual.
bool FindDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == txtStrSearch_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            model_.txtStrSearch_KeyPress(QChar(13)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void FindDialog::mirror() {
    for (int i = 0; i < 2; ++i)
        cmdSearch_[i]->setEnabled(model_.cmdSearchEnabled[i]);
}

} // namespace quarrix
