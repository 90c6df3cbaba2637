/*
 * Builds the settings window in code and ties each input to a control of its model. The
 * constructor makes the widgets group by group and binds them while the model is still unloaded;
 * then it starts observing the model, loads it and mirrors every control once. From then on a
 * change the model reports reaches its widget through bindings_. The values are taken over by the
 * click on the close button, which calls the model before the window closes. open() keeps a single
 * instance for the whole process.
 */
#include "ui/setting_dialog.h"

#include "platform/desktop_entries.h"
#include "ui/screen_fit.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace quarrix {

// The static QPointer turns null by itself when the closed dialog is deleted, and the next call
// then builds a new one. While a dialog exists, `settings` and `lookup` of a further call are
// ignored: the open one keeps those it was made with. An empty `lookup` is replaced by
// FindUninstallString.
SettingDialog* SettingDialog::open(AppSettings& settings, UninstallLookup lookup) {
    static QPointer<SettingDialog> openDialog;
    if (!openDialog) {
        openDialog = new SettingDialog(settings, lookup ? std::move(lookup) : FindUninstallString);
        openDialog->setAttribute(Qt::WA_DeleteOnClose);
    }
    // Runs for a dialog that is already open too; that one is visible, so it starts from its
    // present place and moves only if its frame leaves the screen's area.
    FitIntoScreen(openDialog);
    openDialog->show();
    openDialog->raise();
    openDialog->activateWindow();
    return openDialog;
}

// The order inside matters: all widgets, the rows of the second page included, are bound before
// the model is observed and loaded at the end.
SettingDialog::SettingDialog(AppSettings& settings, UninstallLookup lookup, QWidget* parent)
    : QWidget(parent, Qt::Window), model_(settings, std::move(lookup)) {
    setWindowTitle(QStringLiteral("設定"));
    // A reference to the member, not to a local: the slots below capture `m` by reference and run
    // long after the constructor has returned.
    SettingDialogModel& m = model_;
    ControlBindings& b = bindings_;
    // This helper and the next two create a widget and bind it in one step, so a control cannot be
    // laid out unbound. They set no text themselves; that is left to the binding.
    const auto group = [&](Frame& frame) {
        auto* box = new QGroupBox(this);
        b.bindWidget(frame, box);
        return box;
    };
    const auto check = [&](CheckControl& control, QWidget* parent) {
        auto* box = new QCheckBox(parent);
        b.bindCheck(control, box);
        return box;
    };
    const auto label = [&](Label& control, QWidget* parent) {
        auto* text = new QLabel(parent);
        b.bindWidget(control, text);
        return text;
    };

    // "その他"
    QGroupBox* other = group(m.frOther);
    auto* frAddDateFormat = new QWidget(other);
    b.bindWidget(m.frAddDateFormat, frAddDateFormat);
    auto* txtAddDateFormat = new QLineEdit(frAddDateFormat);
    b.bindText(m.txtAddDateFormat, txtAddDateFormat,
               [&m](QChar key) { return m.txtAddDateFormat_KeyPress(key); });
    auto* formatRow = new QHBoxLayout(frAddDateFormat);
    // The left margin of 20 sets the row in below the check box it belongs to; the GMT difference
    // row does the same.
    formatRow->setContentsMargins(20, 0, 0, 0);
    formatRow->addWidget(label(m.lblAddDateFormat, frAddDateFormat));
    formatRow->addWidget(txtAddDateFormat, 1);
    auto* otherLayout = new QVBoxLayout(other);
    otherLayout->addWidget(check(m.chkAddDate, other));
    otherLayout->addWidget(frAddDateFormat);
    otherLayout->addWidget(check(m.ChkAutoClose, other));

    // "保存"
    QGroupBox* save = group(m.frSave);
    auto* txtDefaultSavePath = new QLineEdit(save);
    b.bindText(m.txtDefaultSavePath, txtDefaultSavePath);
    auto* cmdSaveFolderPath = new QPushButton(save);
    cmdSaveFolderPath->setAutoDefault(false);
    b.bindWidget(m.cmdSaveFolderPath, cmdSaveFolderPath);
    connect(cmdSaveFolderPath, &QPushButton::clicked, this, [&m] { m.cmdSaveFolderPath_Click(); });
    auto* saveLayout = new QGridLayout(save);
    saveLayout->addWidget(label(m.lblDefaultSavePath, save), 0, 0);
    saveLayout->addWidget(txtDefaultSavePath, 0, 1);
    saveLayout->addWidget(cmdSaveFolderPath, 0, 2);
    saveLayout->addWidget(check(m.chkOpenFolder, save), 1, 0, 1, 3);
    // Only the path's column stretches, so a wider dialog gives its extra room to the path and not
    // to the label or the button.
    saveLayout->setColumnStretch(1, 1);

    // "GMT"
    QGroupBox* gmt = group(m.frGmt);
    auto* frGmtDiff = new QWidget(gmt);
    b.bindWidget(m.frGmtDiff, frGmtDiff);
    auto* cmbGmtDiff = new QComboBox(frGmtDiff);
    b.bindMouseOnlyCombo(m.cmbGmtDiff, cmbGmtDiff);
    // Three characters wide, as the items are.
    cmbGmtDiff->setMinimumContentsLength(3);
    // With this policy the width follows the minimum length just set, not the longest item.
    cmbGmtDiff->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* diffRow = new QHBoxLayout(frGmtDiff);
    diffRow->setContentsMargins(20, 0, 0, 0);
    diffRow->addWidget(label(m.lblGmtDiff, frGmtDiff));
    diffRow->addWidget(cmbGmtDiff);
    diffRow->addStretch();
    auto* gmtLayout = new QVBoxLayout(gmt);
    gmtLayout->addWidget(check(m.ChkGMTDate, gmt));
    gmtLayout->addWidget(frGmtDiff);

    // "ストリーミングツール"
    QGroupBox* streaming = group(m.frStreaming);
    auto* streamingLayout = new QVBoxLayout(streaming);
    // The radio buttons exclude each other because they share the parent `streaming`; Qt groups
    // them by parent. Giving one another parent would let two be checked at once.
    for (CheckControl& option : m.OptStreaming) {
        auto* button = new QRadioButton(streaming);
        b.bindCheck(option, button);
        streamingLayout->addWidget(button);
    }
    streamingLayout->addWidget(check(m.ChkVLCShow, streaming));

    // "VLCの設定"
    QGroupBox* vlc = group(m.frVlc);
    auto* vlcLayout = new QVBoxLayout(vlc);
    vlcLayout->addWidget(check(m.ChkWmaToMp3, vlc));

    auto* cmdClose = new QPushButton(this);
    b.bindWidget(m.cmdClose, cmdClose);
    // The model has to take the values over before close(), which starts the deletion of the
    // dialog. The window's close box reaches close() without this slot, so nothing is taken over
    // there.
    connect(cmdClose, &QPushButton::clicked, this, [this] {
        model_.cmdClose_Click();
        close();
    });

    auto* tabs = new QTabWidget(this);
    tabs->setObjectName(QStringLiteral("tabPages"));
    auto* basic = new QWidget(tabs);
    auto* basicLayout = new QVBoxLayout(basic);
    // The groups were made as children of the dialog, before the page existed; here they move to
    // the page. The order of this list is their order from top to bottom.
    for (QWidget* frame :
         {static_cast<QWidget*>(other), static_cast<QWidget*>(save), static_cast<QWidget*>(gmt),
          static_cast<QWidget*>(streaming), static_cast<QWidget*>(vlc)}) {
        frame->setParent(basic);
        basicLayout->addWidget(frame);
    }
    basicLayout->addStretch();
    tabs->addTab(basic, QStringLiteral("基本"));
    // The page is built before Form_Load, so the model must have its rows from construction on: a
    // row added later would get no widget.
    tabs->addTab(programSettingsPage(), m.programSettings.caption());

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(tabs);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(cmdClose);
    layout->addLayout(buttons);
    setMinimumWidth(420);

    // Observing starts before Form_Load so that the changes it reports are mirrored as they
    // happen. mirrorAll then brings over every bound control, also those whose state was set
    // before there was an observer.
    model_.addObserver([this](const Control& control) { bindings_.mirror(control); });
    model_.Form_Load();
    bindings_.mirrorAll();
}

// One row a setting, as the table has them; a long list scrolls.
QWidget* SettingDialog::programSettingsPage() {
    // Made without a parent, since addTab takes the page over.
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("pageProgramSettings"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* page = new QWidget(scroll);
    auto* grid = new QGridLayout(page);
    auto* note = new QLabel(
        QStringLiteral("%1 の設定です。閉じると保存され、次の実行から使われます。コマンドラインの"
                       "指定はその実行だけに効きます。")
            .arg(kProgramSettingsName),
        page);
    note->setWordWrap(true);
    grid->addWidget(note, 0, 0, 1, 2);
    // Row 0 holds the note, so the settings start at row 1.
    int line = 1;
    // A switch carries its own caption and spans both columns; any other setting takes a label in
    // column 0 and an edit box in column 1.
    for (const auto& row : model_.programSettings.rows()) {
        if (row->isSwitch()) {
            auto* box = new QCheckBox(page);
            bindings_.bindCheck(row->check, box);
            grid->addWidget(box, line, 0, 1, 2);
        } else {
            auto* caption = new QLabel(page);
            bindings_.bindWidget(row->caption, caption);
            auto* edit = new QLineEdit(page);
            bindings_.bindText(row->value, edit);
            grid->addWidget(caption, line, 0);
            grid->addWidget(edit, line, 1);
        }
        ++line;
    }
    grid->setColumnStretch(1, 1);
    // `line` is now the first row after the settings, and that empty row takes the spare height.
    // With three settings they fill rows 1 to 3 and row 4 stretches, which keeps them together at
    // the top.
    grid->setRowStretch(line, 1);
    scroll->setWidget(page);
    return scroll;
}

} // namespace quarrix
