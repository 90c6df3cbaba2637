#include "ui/status_area.h"

#include "core/run_status.h"
#include "ui/readable_colour.h"
#include "ui/unseen_platform.h"

#include <QApplication>
#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarrix {
namespace {

// Progress fractions in thousandths.
constexpr int kProgressSteps = 1000;

// For buttons registered by name, with a caption and tool tip given here; the debug button is
// bound to the model instead.
QPushButton* button(NamedWidgets& names, const QString& name, const QString& caption,
                    const QString& toolTip) {
    auto* button = new QPushButton(caption);
    button->setToolTip(toolTip);
    names.add(name, button);
    return button;
}

int steps(double fraction) {
    return int(std::clamp(fraction, 0.0, 1.0) * kProgressSteps + 0.5);
}

} // namespace

StatusArea BuildStatusArea(MainWindowModel& model, MainWindowBindings& bindings,
                           NamedWidgets& names) {
    StatusArea area;
    auto* bottom = new QWidget;
    area.bottom = bottom;
    auto* outer = new QHBoxLayout(bottom);
    outer->setContentsMargins(0, 0, 0, 0);

    auto* frBottom = new QWidget;
    names.add(QStringLiteral("frBottom"), frBottom);
    // The buttons, the progress bars and the completion box on one row; the status line and the
    // current file below them.
    auto* grid = new QGridLayout(frBottom);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->setHorizontalSpacing(6);
    grid->setVerticalSpacing(3);

    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(6);
    auto* frDownload = new QWidget;
    names.add(QStringLiteral("frDownload"), frDownload);
    auto* download = new QHBoxLayout(frDownload);
    download->setContentsMargins(0, 0, 0, 0);
    area.cmdAllDownload[0] = button(
        names, QStringLiteral("cmdAllDownload(0)"), QStringLiteral("ダウンロード"),
        QStringLiteral("ファイルリストを作成後、全てのファイルをフォルダにダウンロードします。"));
    area.cmdAllDownload[1] =
        button(names, QStringLiteral("cmdAllDownload(1)"), QStringLiteral("Trawlix"),
               QStringLiteral(
                   "ＵＲＬリスト全てのファイルリストを作成し、指定のフォルダにTrawlixします。"));
    download->addWidget(area.cmdAllDownload[0]);
    download->addWidget(area.cmdAllDownload[1]);
    buttons->addWidget(frDownload);
    area.cmdLog = button(names, QStringLiteral("cmdLog"), QStringLiteral("ログ表示"),
                         QStringLiteral("ログファイルを表示します"));
    buttons->addWidget(area.cmdLog);
    area.cmdCancel = button(names, QStringLiteral("cmdCancel"), QStringLiteral("キャンセル"),
                            QStringLiteral("実行中の処理をキャンセルします"));
    buttons->addWidget(area.cmdCancel);
    area.cmdDebug = new QPushButton;
    bindings.bindPlain(model.cmdDebug, area.cmdDebug);
    buttons->addWidget(area.cmdDebug);
    grid->addLayout(buttons, 0, 0);

    area.frProgress_o = new QWidget;
    names.add(QStringLiteral("frProgress_o"), area.frProgress_o);
    auto* bars = new QVBoxLayout(area.frProgress_o);
    bars->setContentsMargins(0, 0, 5, 0);
    bars->setSpacing(2);
    for (int i = 0; i < 2; ++i) {
        area.frProgress[i] = new QProgressBar;
        area.frProgress[i]->setRange(0, kProgressSteps);
        area.frProgress[i]->setTextVisible(false);
        WhenSeen(area.frProgress[i], [bar = area.frProgress[i]] {
            bar->setMaximumHeight(bar->fontMetrics().height() / 2 + 4);
        });
        names.add(QStringLiteral("frProgress(%1)").arg(i), area.frProgress[i]);
        bars->addWidget(area.frProgress[i]);
    }
    grid->addWidget(area.frProgress_o, 0, 1);
    auto* standby = new QCheckBox;
    bindings.bindCheck(model.ChkStandby, standby);
    grid->addWidget(standby, 0, 2);
    grid->setColumnMinimumWidth(3, 4);

    area.lblStatus = new QLabel;
    names.add(QStringLiteral("lblStatus"), area.lblStatus);
    // The download's short progress shares the status line's row, at the file bar's left end.
    auto* statusRow = new QHBoxLayout;
    statusRow->addWidget(area.lblStatus, 1);
    grid->addLayout(statusRow, 1, 0);
    auto* fileRow = new QHBoxLayout;
    auto* lblProgress = new QLabel;
    names.add(QStringLiteral("lblProgress"), lblProgress);
    fileRow->addWidget(lblProgress);
    area.lblFile = new QLabel;
    names.add(QStringLiteral("lblFile"), area.lblFile);
    fileRow->addWidget(area.lblFile, 1);
    area.lblTransfer = new QLabel;
    area.lblTransfer->setObjectName(QStringLiteral("lblTransfer"));
    area.lblTransfer->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    QFont small = area.lblTransfer->font();
    small.setPointSizeF(small.pointSizeF() * 0.9);
    area.lblTransfer->setFont(small);
    statusRow->addWidget(area.lblTransfer);
    grid->addLayout(fileRow, 1, 1, 1, 2);
    grid->setColumnStretch(1, 1);
    // Long texts must not widen the window.
    area.lblTransfer->setMinimumWidth(1);
    for (QLabel* label : {area.lblFile, area.lblStatus}) {
        label->setMinimumWidth(1);
        label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    }
    outer->addWidget(frBottom, 1);
    // Cancel and the progress display come and go with runs; the rest keeps its place.
    for (QWidget* comes : {static_cast<QWidget*>(area.cmdCancel), area.frProgress_o}) {
        QSizePolicy policy = comes->sizePolicy();
        policy.setRetainSizeWhenHidden(true);
        comes->setSizePolicy(policy);
    }

    area.cmdClose = button(names, QStringLiteral("cmdClose"), QStringLiteral("閉じる"),
                           QStringLiteral("設定を保存して終了"));
    outer->addWidget(area.cmdClose, 0, Qt::AlignBottom);
    outer->addSpacing(10);
    area.mirrorRunStatus();
    return area;
}

bool StatusArea::showsControlsOf(const RunStatus& status) const {
    return cmdCancel->isHidden() == !status.cancelVisible &&
           cmdCancel->testAttribute(Qt::WA_ForceDisabled) == !status.cancelEnabled &&
           cmdCancel->text() == status.cancelCaption &&
           frProgress_o->isHidden() == !status.progressVisible;
}

void StatusArea::mirrorRunStatus() const {
    const RunStatus& status = runStatus();
    lblStatus->setText(status.statusText);
    // The surrounding palette: the label's own holds the colour it was given last.
    const QWidget* surface = lblStatus->parentWidget();
    const QColor colour = ReadableColour(
        status.statusColour, surface ? surface->palette() : QApplication::palette(lblStatus));
    // A new palette spreads to the label's children and relays it out, also when nothing changed.
    if (lblStatus->palette().color(QPalette::WindowText) != colour) {
        QPalette palette = lblStatus->palette();
        palette.setColor(QPalette::WindowText, colour);
        lblStatus->setPalette(palette);
    }
    cmdCancel->setVisible(status.cancelVisible);
    cmdCancel->setEnabled(status.cancelEnabled);
    cmdCancel->setText(status.cancelCaption);
    lblFile->setText(status.lblFile);
    lblFile->setToolTip(status.transferTip);
    lblTransfer->setText(status.transferText);
    lblTransfer->setToolTip(status.transferTip);
    frProgress[0]->setValue(steps(status.fileProgress));
    frProgress[1]->setValue(steps(status.overallProgress));
    frProgress_o->setVisible(status.progressVisible);
}

} // namespace quarrix
