/*
 * Edits one text control's content in a window without a title bar, of which openOn keeps at most
 * one alive and points it at a new target on each call. Typing flows from the text box into model_
 * through textChanged, and a button click hands its index to model_ before the window closes.
 * Every resize runs layOut, which may itself ask for another size and so run again. Presses on the
 * bare surface stand in for a caption: the left button drags and the right one opens the font
 * menu.
 */
#include "ui/text_viewer_window.h"

#include "ui/topmost.h"

#include <QFontDialog>
#include <QGuiApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QWindow>

namespace quarrix {
namespace {

// A fixed-width gothic face with the Japanese glyphs, as the box has always shown patterns.
QFont patternFont(int pointSize) {
    QFont font;
    font.setFamilies({QStringLiteral("IPAGothic"), QStringLiteral("Noto Sans Mono CJK JP"),
                      QStringLiteral("monospace")});
    // The hint steers Qt to a fixed-width substitute when none of the named families is installed.
    font.setStyleHint(QFont::TypeWriter);
    font.setPointSize(pointSize);
    return font;
}

// The default font chooser. It starts from the application's default font, not the box's, and an
// empty result means the dialog was cancelled.
std::optional<QFont> askFont(QWidget* owner) {
    bool ok = false;
    const QFont font = QFontDialog::getFont(&ok, QFont(), owner, QStringLiteral("フォント"));
    if (!ok)
        return std::nullopt;
    return font;
}

// The pixel height the font dialog gives for a font on the box's screen.
int pixelHeightOf(const QFont& font, double dotsPerInch) {
    // A font sized in points reports a pixelSize of -1, so a positive value means the size was set
    // in pixels and needs no conversion.
    if (font.pixelSize() > 0)
        return font.pixelSize();
    // The dialog offers 8 to 24 points.
    const double points = qBound(8.0, font.pointSizeF(), 24.0);
    // With 12 points at 96 dots per inch this gives 12 * 96 / 72 = 16; 30 points are first held to
    // 24 and give 32.
    return qRound(points * dotsPerInch / 72.0);
}

} // namespace

TextViewerWindow* TextViewerWindow::openOn(TextControl& target, QPoint pointer, int comboHeight) {
    // The window deletes itself on close, which also nulls this QPointer, so the next call builds
    // a new one instead of using a dead pointer.
    static QPointer<TextViewerWindow> inUse;
    if (!inUse) {
        inUse = new TextViewerWindow;
        inUse->setAttribute(Qt::WA_DeleteOnClose);
        inUse->resize(480, 160);
    }
    inUse->setTarget(target);
    QScreen* screen = QGuiApplication::screenAt(pointer);
    // screenAt returns null when the point lies on no screen.
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    inUse->move(TextViewerPosition(pointer, inUse->frameGeometry().size(), comboHeight,
                                   screen->availableGeometry()));
    inUse->show();
    inUse->raise();
    inUse->activateWindow();
    return inUse;
}

// Qt::CustomizeWindowHint drops the default title bar hints, and none are added back.
TextViewerWindow::TextViewerWindow(QWidget* parent)
    : QWidget(parent, Qt::Window | Qt::CustomizeWindowHint), fontChooser_(askFont) {
    txtInput_ = new QPlainTextEdit(this);
    txtInput_->setObjectName(QStringLiteral("txtInput"));
    txtInput_->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    txtInput_->setLineWrapMode(QPlainTextEdit::WidgetWidth);
    txtInput_->setFont(patternFont(model_.txtInputFontSize));
    // Key presses go to the focused box and not to the window, so Enter has to be caught there.
    txtInput_->installEventFilter(this);
    // setTarget's setPlainText fires this too, so model_ then holds the text as the box returns
    // it.
    connect(txtInput_, &QPlainTextEdit::textChanged, this,
            [this] { model_.txtInput = txtInput_->toPlainText(); });

    const QString captions[2] = {QStringLiteral("OK"), QStringLiteral("キャンセル")};
    QSize buttonSize;
    for (int i = 0; i < 2; ++i) {
        cmdClose_[i] = new QPushButton(captions[i], this);
        cmdClose_[i]->setObjectName(QStringLiteral("cmd閉じる(%1)").arg(i));
        cmdClose_[i]->setAutoDefault(false);
        buttonSize = buttonSize.expandedTo(cmdClose_[i]->sizeHint());
        connect(cmdClose_[i], &QPushButton::clicked, this, [this, i] { cmdClose_Click(i); });
    }
    // Both buttons get one size, the larger of each dimension: hints of 60x24 and 95x24 make both
    // 95x24, while two narrow ones are widened to 80.
    for (QPushButton* button : cmdClose_)
        button->setFixedSize(buttonSize.expandedTo(QSize(80, 0)));
    setTabOrder(txtInput_, cmdClose_[0]);
    setTabOrder(cmdClose_[0], cmdClose_[1]);

    // mnuEdit "編集" serves only as the popup of the window's own surface.
    mnuEdit_ = new QMenu(QStringLiteral("編集"), this);
    mnuEdit_->setObjectName(QStringLiteral("mnuEdit"));
    QAction* font = mnuEdit_->addAction(QStringLiteral("フォント"));
    font->setObjectName(QStringLiteral("mnuEditFont"));
    connect(font, &QAction::triggered, this, &TextViewerWindow::mnuEditFont_Click);

    MakeTopmost(this);
    // Needs the fixed button sizes set above. If this call snaps the still hidden window, Qt holds
    // the resize event back until the window is shown, and the children are placed then.
    layOut();
}

void TextViewerWindow::setTarget(TextControl& target) {
    model_.open(target);
    txtInput_->setPlainText(model_.txtInput);
}

bool TextViewerWindow::eventFilter(QObject* watched, QEvent* event) {
    // Returning true swallows the key, so no line break enters the box when the model claims it;
    // other keys take the normal path.
    if (watched == txtInput_ && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        if ((key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter) &&
            TextViewerModel::txtInput_KeyPress(QChar(13)))
            return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TextViewerWindow::mousePressEvent(QMouseEvent* event) {
    // Buttons pass on the clicks they do not take; only the window's own margins count here.
    if (childAt(event->position().toPoint())) {
        QWidget::mousePressEvent(event);
        return;
    }
    if (event->button() == Qt::RightButton) {
        mnuEdit_->popup(event->globalPosition().toPoint());
    } else if (event->button() == Qt::LeftButton) {
        // Measured from the frame's corner because move() places the frame: with the frame at
        // (100,100) and a press at (130,110) the offset is (30,10), and a pointer at (230,160)
        // puts the window at (200,150).
        dragOffset_ = event->globalPosition().toPoint() - frameGeometry().topLeft();
    }
}

void TextViewerWindow::mouseMoveEvent(QMouseEvent* event) {
    if (!(event->buttons() & Qt::LeftButton) || !dragOffset_)
        return;
    // The window manager drags a window without a title bar like one grabbed by its caption; where
    // it cannot, the window follows the pointer itself.
    if (windowHandle() && windowHandle()->startSystemMove()) {
        // Once the window manager has taken over, later move events must not move the window as
        // well.
        dragOffset_.reset();
        return;
    }
    move(event->globalPosition().toPoint() - *dragOffset_);
}

void TextViewerWindow::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    layOut();
}

void TextViewerWindow::layOut() {
    const double dpi = logicalDpiY();
    // The gaps are in twips, 1440 to the inch, so they scale with the screen: 60 twips are 4
    // pixels at 96 dpi.
    const TextViewerLayout layout =
        LayoutTextViewer(size(), cmdClose_[0]->size(), cmdClose_[1]->size(), TwipsToPixels(60, dpi),
                         TwipsToPixels(40, dpi));
    // Children are placed only at a size LayoutTextViewer accepts, so it must accept the size it
    // asked for or the resizing would not settle.
    if (layout.snapTo) {
        resize(*layout.snapTo); // comes back here with the snapped size
        return;
    }
    cmdClose_[0]->setGeometry(layout.ok);
    cmdClose_[1]->setGeometry(layout.cancel);
    txtInput_->setGeometry(layout.text);
}

void TextViewerWindow::mnuEditFont_Click() {
    const std::optional<QFont> chosen = fontChooser_(txtInput_);
    if (!chosen)
        return;
    const double dpi = txtInput_->logicalDpiY();
    model_.mnuEditFont_Chosen(pixelHeightOf(*chosen, dpi), dpi);
    // Only the size is taken from the chosen font, by way of the model; the box keeps its
    // families.
    QFont font = txtInput_->font();
    font.setPointSize(model_.txtInputFontSize);
    txtInput_->setFont(font);
}

void TextViewerWindow::cmdClose_Click(int index) {
    // The model acts first, since close() schedules a window made by openOn for deletion. Index 0
    // is OK, 1 is Cancel.
    model_.cmdClose_Click(index);
    close();
}

} // namespace quarrix
