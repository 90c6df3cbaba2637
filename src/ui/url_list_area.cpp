#include "ui/url_list_area.h"

#include "ui/unseen_platform.h"
#include "ui/url_list_view.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace quarrix {
namespace {

// The URL list keeps this height whatever the window's; only the file list grows.
constexpr int kUrlListRows = 7;

} // namespace

UrlListArea BuildUrlListArea(MainWindowModel& model, MainWindowBindings& bindings,
                             NamedWidgets& names) {
    UrlListArea area;
    auto* top = new QWidget;
    area.top = top;
    auto* column = new QVBoxLayout(top);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(2);

    auto* caption = new QHBoxLayout;
    auto* label7 = new QLabel(QStringLiteral("　URL リスト"));
    names.add(QStringLiteral("Label7"), label7);
    caption->addWidget(label7);
    caption->addStretch(1);
    auto* frTime = new QWidget;
    names.add(QStringLiteral("frTime"), frTime);
    auto* clock = new QHBoxLayout(frTime);
    clock->setContentsMargins(0, 0, 15, 0);
    auto* lblTimeLbl = new QLabel;
    bindings.bindPlain(model.clock.lblTimeLbl, lblTimeLbl);
    auto* lblTime = new QLabel;
    bindings.bindPlain(model.clock.lblTime, lblTime);
    clock->addWidget(lblTimeLbl);
    clock->addWidget(lblTime);
    caption->addWidget(frTime);
    column->addLayout(caption);

    auto* frTop = new QWidget;
    names.add(QStringLiteral("frTop"), frTop);
    auto* row = new QHBoxLayout(frTop);
    row->setContentsMargins(0, 0, 10, 0);
    area.lstTargetUrl = new UrlListView(model.urlList);
    names.add(QStringLiteral("lstTargetUrl"), area.lstTargetUrl);
    WhenSeen(area.lstTargetUrl, [view = area.lstTargetUrl] {
        const int rowHeight = view->fontMetrics().height() + 4;
        view->setFixedHeight(kUrlListRows * rowHeight + 6);
    });
    row->addWidget(area.lstTargetUrl, 1);
    auto* buttons = new QVBoxLayout;
    const QString captions[2] = {QStringLiteral("↑"), QStringLiteral("↓")};
    const QString tips[2] = {QStringLiteral("選択行を上に移動"),
                             QStringLiteral("選択行を下に移動")};
    for (int i = 0; i < 2; ++i) {
        area.cmdOrder[i] = new QPushButton(captions[i]);
        area.cmdOrder[i]->setToolTip(tips[i]);
        WhenSeen(area.cmdOrder[i], [button = area.cmdOrder[i]] {
            button->setFixedWidth(button->fontMetrics().height() * 2);
        });
        names.add(QStringLiteral("cmdOrder(%1)").arg(i), area.cmdOrder[i]);
        buttons->addWidget(area.cmdOrder[i]);
    }
    buttons->addStretch(1);
    row->addLayout(buttons);
    column->addWidget(frTop);
    return area;
}

} // namespace quarrix
