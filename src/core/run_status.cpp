#include "core/run_status.h"

#include "core/address_password.h"
#include "core/numeric_value.h"
#include "core/run_state.h"

#include <algorithm>
#include <cstdio>

namespace quarrix {
namespace {

// Off by default; SetStatus and EchoLine both obey it.
bool echoStatus = false;

} // namespace

// Built once and returned by reference. The names are the keys of the enabled table, so a view
// must ask with the same spelling, index included.
const QStringList& BusyControlNames() {
    static const QStringList names = {
        QStringLiteral("mnuFile"),
        QStringLiteral("mnuTool"),
        QStringLiteral("frTop"),
        QStringLiteral("frSite"),
        QStringLiteral("cmdOrder(0)"),
        QStringLiteral("cmdOrder(1)"),
        QStringLiteral("txtDescription"),
        QStringLiteral("Opt(0)"),
        QStringLiteral("Opt(1)"),
        QStringLiteral("ChkSkip"),
        QStringLiteral("ChkOnlyInSite"),
        QStringLiteral("ChkOverWrite"),
        QStringLiteral("ChkTreeFolder"),
        QStringLiteral("ChkModify"),
        QStringLiteral("ChkDispModify"),
        QStringLiteral("cmbDate"),
        QStringLiteral("cmbUrl_SubPattern"),
        QStringLiteral("cmbDepth"),
        QStringLiteral("cmbFilePattern"),
        QStringLiteral("cmbBefore(0)"),
        QStringLiteral("cmbBefore(1)"),
        QStringLiteral("txtSavePath"),
        QStringLiteral("txtUrl_Root"),
        QStringLiteral("txtFileFormat"),
        QStringLiteral("cmdSavePath"),
        QStringLiteral("cmdGo_All(0)"),
        QStringLiteral("cmdGo_All(1)"),
        QStringLiteral("cmdAllDownload(0)"),
        QStringLiteral("cmdAllDownload(1)"),
        QStringLiteral("Label5"),
        QStringLiteral("lblSavePath"),
        QStringLiteral("Label1"),
        QStringLiteral("Label2"),
        QStringLiteral("Label3"),
        QStringLiteral("Label9"),
        QStringLiteral("Label10"),
        QStringLiteral("lblDepth"),
        QStringLiteral("lblDateEnable"),
        QStringLiteral("lblArrow(0)"),
        QStringLiteral("lblArrow(1)"),
        QStringLiteral("lblReg"),
        QStringLiteral("lblBefore(0)"),
        QStringLiteral("lblBefore(1)"),
        QStringLiteral("lblRegHelp"),
        QStringLiteral("Label12"),
        QStringLiteral("lblFormat"),
    };
    return names;
}

void RunStatus::setEnabled(const QString& control, bool enabled) {
    enabled_.insert(control, enabled);
}

// Observers run on the caller's thread in the order they were added. One must not add another from
// inside its call, as that would change the vector under this loop.
void RunStatus::notify() const {
    for (const auto& observer : observers_)
        observer();
}

RunStatus& runStatus() {
    static RunStatus status;
    return status;
}

bool StatusEchoed() {
    return echoStatus;
}

void SetStatusEcho(bool echo) {
    echoStatus = echo;
}

void EchoLine(const QString& text) {
    if (echoStatus)
        std::fprintf(stderr, "%s\n", TextWithoutPasswords(text).toLocal8Bit().constData());
}

void SetStatus(const QString& said, StatusColour colour) {
    const QString text = TextWithoutPasswords(said);
    RunStatus& status = runStatus();
    const bool changed = status.statusText != text || !(status.statusColour == colour);
    status.statusText = text;
    status.statusColour = colour;
    if (changed && echoStatus && !text.isEmpty())
        std::fprintf(stderr, "%s\n", text.toLocal8Bit().constData());
    status.notify();
}

void SetBusyState(bool busy) {
    RunStatus& status = runStatus();
    // Locks are not counted: one call with false enables every listed control, however many calls
    // with true came before.
    for (const QString& name : BusyControlNames())
        status.setEnabled(name, !busy);
    status.notify();
}

void ShowCancel(bool shown) {
    RunStatus& status = runStatus();
    status.cancelVisible = shown;
    // Puts back the caption that cmdCancel_Click replaced, so the next run starts with the normal
    // one. The cancel request itself is left as it is.
    if (!shown)
        status.cancelCaption = QStringLiteral("キャンセル");
    status.notify();
}

void cmdCancel_Click() {
    // Only a request: the work goes on until a loop polls the flag, and the caption shows that
    // wait.
    runState().CancelRequested = true;
    runStatus().cancelCaption = QStringLiteral("キャンセル処理中");
    runStatus().notify();
}

// The caption is both kept as text and read as a fraction: "0.25" sets the bar to a quarter,
// "1.02" to 1, and an empty caption to 0.
void lblDone_Change(const QString& caption) {
    RunStatus& status = runStatus();
    status.lblDone = caption;
    // The transfer counts a short last block as a whole one; the frame clips the bar there.
    status.fileProgress = std::clamp(NumericValue(caption), 0.0, 1.0);
    status.notify();
}

} // namespace quarrix
