#pragma once
// The process-wide HTTP client: one libcurl multi handle that every request runs on, so connections
// and DNS answers are reused from one request to the next, and one cookie store they all share.
#include <QByteArray>
#include <QString>
#include <chrono>
#include <map>
#include <optional>
#include <vector>

typedef void CURLM;
typedef void CURL;
typedef void CURLSH;

namespace quarrix {

class HttpRequest;

class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Every request runs on the session between these two. The server of `url` ("host:port") is
    // what the politeness wait counts by; `lowSpeedFloor` the slowest rate the request allows (0:
    // none), kept below its share of the speed cap.
    bool add(CURL* easy, const QString& url, long lowSpeedFloor);
    void remove(CURL* easy);
    // Handles for requests: a few are kept for the next requests, which saves setting one up for
    // every file of a long list, also when several run at once. A handle taken shares the
    // session's cookies.
    CURL* takeHandle();
    void returnHandle(CURL* easy);

    // The cookies requests start with: those of a Netscape cookies.txt ("" none), read once; the
    // file is never written. Cookies servers set are kept on top until the next load.
    void loadCookies(const QString& cookieFile);
    // The run's policy changed: the speed cap is shared out afresh.
    void policyChanged();
    // The speed each running transfer may take now, bytes a second; 0 none.
    qint64 transferCap() const { return sharedCap_ < 0 ? 0 : sharedCap_; }
    // Bytes that arrived for a request, counted against the run's speed cap: false when the cap
    // has none to give now; the request is then let in again by drive() once it has.
    bool takeBytes(HttpRequest* request, qint64 bytes);

    // Closes the connections kept open for reuse (when no request runs), as when a server is known
    // to be gone.
    void dropIdleConnections();

    // Lets every running transfer progress: waits up to `waitMs` for network activity, then does
    // what is due and hands finished transfers their result.
    void drive(int waitMs);

    // The ~/.netrc requests sign in with, decided once per policy: "" when sign-in from it is off
    // or there is none, so libcurl does not look for it on every request.
    const QByteArray& netrcFile();

    // Certificate authorities trusted instead of the system's ("" for the system's own).
    QString trustedCaFile;

private:
    using Clock = std::chrono::steady_clock;
    struct Running {
        CURL* easy;
        long lowSpeedFloor;
    };
    struct Waiting {
        CURL* easy;
        long lowSpeedFloor;
        Clock::time_point due;
    };

    void performAndCollect();
    bool start(CURL* easy, long lowSpeedFloor);
    void startDue();
    int msUntilNextDue() const;
    void shareRate();
    void prepare(CURL* easy);
    qint64 capNow(); // bytes a second the run may take now; 0 no cap
    void refill();
    int releaseHeld(); // ms until held requests can go on; -1 none held

    CURLM* multi_ = nullptr;
    CURLSH* share_ = nullptr;
    int requests_ = 0; // added and not removed, waiting ones too
    static constexpr size_t kSpareHandles = 16;
    std::vector<CURL*> spare_;
    std::vector<Running> running_;
    std::vector<Waiting> waiting_;
    std::map<QByteArray, Clock::time_point> nextStart_;
    qint64 sharedCap_ = -1; // the speed each running transfer was last given
    Clock::time_point hoursChecked_;
    bool capHolds_ = true;
    // A token bucket over all transfers: bytes that may come in now, below 0 after a burst.
    qint64 budget_ = 0;
    Clock::time_point refilled_ = Clock::now();
    std::vector<HttpRequest*> held_;
    std::optional<QByteArray> netrcFile_;
};

// The shared HTTP request object, created on first use and kept for the life of the process.
HttpSession& sharedHttpSession();

} // namespace quarrix
