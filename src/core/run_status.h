#pragma once
// What the main window shows about a running operation: the status line, the Cancel button, the
// busy lock of the editing controls and the progress display. The window mirrors this model.
#include <QHash>
#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

namespace quarrix {

struct StatusColour {
    int red = 0;
    int green = 0;
    int blue = 0;
    friend bool operator==(StatusColour, StatusColour) = default;
};

inline constexpr StatusColour StatusBlack{0, 0, 0};
inline constexpr StatusColour StatusRed{255, 0, 0};
inline constexpr StatusColour StatusBlue{0, 0, 255};

// The controls the busy state locks, by their window names ("cmdOrder(0)" for index 0 of an array).
const QStringList& BusyControlNames();

class RunStatus {
public:
    // lblStatus
    QString statusText;
    StatusColour statusColour = StatusBlack;
    // cmdCancel
    bool cancelVisible = false;
    bool cancelEnabled = true;
    QString cancelCaption = QStringLiteral("キャンセル");
    // The progress display: lblFile, the per-file bar (index 0) and the overall bar (index 1) as
    // fractions of their frames, and the frame frProgress_o that holds them.
    QString lblFile;
    double fileProgress = 0;
    double overallProgress = 0;
    bool progressVisible = false;
    // lblDone: the transfer's fraction text; its change handler moves the per-file bar.
    QString lblDone;
    // While a file downloads: bytes, speed and time left in short beside the file bar, and in
    // full with the file's name as the file label's tip; "" otherwise.
    QString transferText;
    QString transferTip;

    // Enabled states that the busy state owns; a control not in the table has never been locked.
    bool isEnabled(const QString& control) const { return enabled_.value(control, true); }
    void setEnabled(const QString& control, bool enabled);
    const QHash<QString, bool>& enabledStates() const { return enabled_; }

    // Views register here; every change of the model calls them.
    void addObserver(std::function<void()> observer) { observers_.push_back(std::move(observer)); }
    void notify() const;

private:
    QHash<QString, bool> enabled_;
    std::vector<std::function<void()>> observers_;
};

// The process-wide status model.
RunStatus& runStatus();

// When no window shows the status line (an unattended run without a display), status lines are
// also written to stderr as they change.
void SetStatusEcho(bool echo);
bool StatusEchoed();
// Writes one line to stderr when status lines are echoed there, for what only the window shows.
void EchoLine(const QString& text);

void SetStatus(const QString& text, StatusColour colour);
void SetBusyState(bool busy);
// Shows or hides cmdCancel for a run; hidden, it takes back the caption it had before a press.
void ShowCancel(bool shown);
void cmdCancel_Click();
void lblDone_Change(const QString& caption);

} // namespace quarrix
