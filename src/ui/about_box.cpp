/*
 * Builds the dialog once, in its constructor, from the texts that model_ already holds. Clicks on
 * the three link labels go back to the model's handlers, while the system information button hands
 * the stored lookup to StartSysInfo and leaves the dialog open. The widgets and layouts end up
 * owned by the dialog through Qt's parent chain, so nothing is deleted by hand.
 */
#include "ui/about_box.h"

#include "ui/readable_colour.h"
#include "ui/topmost.h"

#include <QApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>
#include <functional>

namespace quarrix {
namespace {

// A label drawn and pointed at like a link; a click runs `action`.
class LinkLabel final : public QLabel {
public:
    LinkLabel(const QString& name, const QString& text, std::function<void()> action,
              QWidget* parent)
        : QLabel(text, parent), action_(std::move(action)) {
        setObjectName(name);
        setCursor(Qt::PointingHandCursor);
        QPalette palette = this->palette();
        palette.setColor(QPalette::WindowText, ReadableColour(StatusBlue, palette));
        setPalette(palette);
    }

protected:
    // The action runs on release, not on press, and only when the pointer is still inside the
    // label. Pressing the link and dragging off before letting go therefore cancels the click.
    void mouseReleaseEvent(QMouseEvent* event) override {
        QLabel::mouseReleaseEvent(event);
        if (rect().contains(event->position().toPoint()))
            action_();
    }

private:
    std::function<void()> action_;
};

QLabel* label(const QString& name, const QString& text, QWidget* parent) {
    auto* result = new QLabel(text, parent);
    result->setObjectName(name);
    return result;
}

} // namespace

AboutBox::AboutBox(UninstallLookup lookup, QWidget* parent)
    : QDialog(parent), lookup_(std::move(lookup)) {
    setWindowTitle(model_.Caption);

    auto* picIcon = label(QStringLiteral("picIcon"), QString(), this);
    // An application without a window icon gets the style's computer icon, so the picture is not
    // left blank.
    const QIcon icon = QApplication::windowIcon().isNull()
                           ? style()->standardIcon(QStyle::SP_ComputerIcon)
                           : QApplication::windowIcon();
    picIcon->setPixmap(icon.pixmap(32, 32));

    auto* lblTitle = label(QStringLiteral("lblTitle"), model_.lblTitle, this);
    QFont titleFont = lblTitle->font();
    // The size is relative to the font the label inherited: 9 points become 13.
    titleFont.setPointSize(titleFont.pointSize() + 4);
    titleFont.setBold(true);
    lblTitle->setFont(titleFont);
    auto* lblDescription = label(QStringLiteral("lblDescription"), model_.lblDescription, this);
    lblDescription->setWordWrap(true);

    // The link labels are children of the dialog, so the captured `this` outlives every click they
    // can receive.
    auto* lblUrl = new LinkLabel(
        QStringLiteral("lblUrl"), model_.lblUrl, [this] { model_.lblUrl_Click(); }, this);
    auto* lblMail = new LinkLabel(
        QStringLiteral("lblMail"), model_.lblMail, [this] { model_.lblMail_Click(); }, this);
    auto* lblRecord = new LinkLabel(
        QStringLiteral("lblRecord"), model_.lblRecord, [this] { model_.lblRecord_Click(); }, this);
    lblRecord->setToolTip(QStringLiteral("Webから変更履歴を表示します。"));

    auto* links = new QGridLayout;
    links->addWidget(label(QStringLiteral("Label2"), QStringLiteral("Url : "), this), 0, 0);
    links->addWidget(lblUrl, 0, 1);
    links->addWidget(label(QStringLiteral("Label1"), QStringLiteral("E-Mail : "), this), 1, 0);
    links->addWidget(lblMail, 1, 1);
    links->addWidget(lblRecord, 2, 1);
    // Spare width goes to the column of links; the captions in column 0 keep their natural width.
    links->setColumnStretch(1, 1);

    auto* cmdOK = new QPushButton(QStringLiteral("OK"), this);
    cmdOK->setObjectName(QStringLiteral("cmdOK"));
    cmdOK->setDefault(true); // Enter; Esc rejects the dialog, which closes it the same way
    connect(cmdOK, &QPushButton::clicked, this, &QDialog::accept);
    auto* cmdSysInfo = new QPushButton(QStringLiteral("ｼｽﾃﾑ情報(&S)..."), this);
    cmdSysInfo->setObjectName(QStringLiteral("cmdSysInfo"));
    // Buttons in a QDialog are auto-default, and a focused one would take Enter from OK. With this
    // off, Enter still means OK while this button has the focus; Space presses it.
    cmdSysInfo->setAutoDefault(false);
    connect(cmdSysInfo, &QPushButton::clicked, this, [this] { StartSysInfo(lookup_); });

    auto* text = new QVBoxLayout;
    text->addWidget(lblTitle);
    text->addWidget(label(QStringLiteral("lblVersion"), model_.lblVersion, this));
    text->addWidget(lblDescription);
    text->addLayout(links);
    auto* top = new QHBoxLayout;
    top->addWidget(picIcon, 0, Qt::AlignTop);
    top->addLayout(text, 1);
    auto* buttons = new QVBoxLayout;
    buttons->addWidget(cmdOK);
    buttons->addWidget(cmdSysInfo);
    buttons->addStretch();
    top->addLayout(buttons);
    auto* layout = new QVBoxLayout(this);
    layout->addLayout(top);
    // The layout holds the dialog at its size hint, so a person cannot resize it and a longer text
    // makes the dialog larger instead of being cut.
    layout->setSizeConstraint(QLayout::SetFixedSize);
    // A word-wrapped label has no natural width of its own. Fixing the width settles where the
    // lines break and thus the height that the fixed-size layout reserves.
    lblDescription->setFixedWidth(300);

    MakeTopmost(this);
}

} // namespace quarrix
