#pragma once
// The process-wide HTTP client: one libcurl multi handle that every request runs on, so connections
// and DNS answers are reused from one request to the next, and one cookie store they all share.
// The multi handle runs on a transfer thread of its own, so the network's work never waits for the
// window's thread, nor the window for it; what the transfers bring is handed over in drive().
#include "core/rate_text.h"

#include <QByteArray>
#include <QHash>
#include <QString>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

typedef void CURLM;
typedef void CURL;
typedef void CURLSH;
struct curl_slist;

namespace quarrix {

class HttpRequest;

// What an ended request leaves behind, freed on the transfer thread with its handle: most of it
// was made there, and freeing it cost the window's thread more than the transfer's hand-over.
struct RequestRemains {
    QHash<QByteArray, QByteArray> headers;
    QHash<QByteArray, QByteArray> arrivedHeaders;
    QByteArray buffers[3];
    curl_slist* headerList = nullptr; // freed once the handle no longer points to it
};

// What every request's handle has whatever its address, from the run's policy and the trusted
// certificates: set when a handle is made or wiped, so a request sets only its own options.
struct HandleSettings {
    quint64 generation = 0;
    QString caFileSource; // trustedCaFile as it was when these were made
    QByteArray userAgent;
    QByteArray caFile;
    std::optional<QByteArray> proxy; // a proxy that does not depend on the address
    // Where the policy names none: the environment's for http: addresses that libcurl does not
    // read itself, set by each such request.
    std::optional<QByteArray> httpProxy;
    QByteArray noProxy;
    QByteArray netrcFile;
};

class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Every request runs on the session between these two. The server of `url` ("host:port") is
    // what the politeness wait counts by; `lowSpeedFloor` the slowest rate the request allows (0:
    // none), kept below its share of the speed cap. Once remove() returns, the transfer thread
    // does not touch the request again; one whose transfer ended is dropped without asking it.
    void add(HttpRequest* request, CURL* easy, const QString& url, long lowSpeedFloor);
    void remove(HttpRequest* request, CURL* easy);
    // The request's reader took bytes: a transfer paused for it may go on.
    void resume(CURL* easy);
    // Handles for requests: a few are kept for the next requests, which saves setting one up for
    // every file of a long list, also when several run at once. A handle taken shares the
    // session's cookies and has the current HandleSettings; one handed back is wiped on the
    // transfer thread before it is kept.
    CURL* takeHandle();
    // What the handles taken now have; valid until the next takeHandle.
    const HandleSettings& handleSettings() const { return *settings_; }
    void returnHandle(CURL* easy, RequestRemains remains = {});

    // The cookies requests start with: those of a Netscape cookies.txt ("" none), read once; the
    // file is never written. Cookies servers set are kept on top until the next load.
    void loadCookies(const QString& cookieFile);
    // The run's policy changed: the speed cap is shared out afresh.
    void policyChanged();
    // The speed each running transfer may take now, bytes a second; 0 none. Waits until the
    // transfer thread has taken in every request added or removed before.
    qint64 transferCap();

    // Closes the connections kept open for reuse (when no request runs), as when a server is known
    // to be gone.
    void dropIdleConnections();

    // Waits up to `waitMs` for the transfers to bring something, then hands each request what came
    // for it, its end included.
    void drive(int waitMs);

    // Certificate authorities trusted instead of the system's ("" for the system's own).
    QString trustedCaFile;

    // For the requests' callbacks, which run on the transfer thread. `lock()` guards what they
    // fill in; `changed` lists the request for the next hand-over.
    std::unique_lock<std::mutex> lock() { return std::unique_lock(mutex_); }
    void changed(HttpRequest* request);
    // Bytes that arrived for a request, counted against the run's speed cap: false when the cap
    // has none to give now; the request is then let in again once it has.
    bool takeBytes(HttpRequest* request, qint64 bytes);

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
    // What the transfer thread reads of the policy, copied when it changes.
    struct Pace {
        qint64 rateLimitBytes = 0;
        DayWindow rateHours;
    };
    struct Command {
        enum Kind { Add, Remove, Resume, NewPace, DropIdle, Barrier, Recycle };
        explicit Command(Kind what, CURL* handle = nullptr) : kind(what), easy(handle) {}
        Kind kind;
        CURL* easy;
        QByteArray server; // Add: "" when no wait holds
        int serverWaitMs = 0;
        long lowSpeedFloor = 0;
        Pace pace;
        RequestRemains remains; // Recycle
    };

    // Hands the command to the transfer thread; `wait`: returns once it was carried out. Requests
    // added since the last drive go first, except before a command for one request.
    void post(std::optional<Command> command, bool wait);
    // Under the lock: a thread that is not asleep looks at the commands before it sleeps.
    void wakeLocked();

    // The transfer thread's side: everything below runs there only.
    void run();
    void carryOut(const Command& command);
    void addNow(const Command& command);
    void removeNow(CURL* easy);
    void resumeNow(CURL* easy);
    void recycleNow(CURL* easy, curl_slist* headerList);
    bool fallAsleep(); // false: commands came meanwhile
    void performAndCollect();
    void transferDone(CURL* easy, int curlResult); // out of the multi, then end()
    void end(CURL* easy, int curlResult);
    bool start(CURL* easy, long lowSpeedFloor);
    void startDue();
    int msUntilNextDue() const;
    void shareRate();
    qint64 capNow(); // bytes a second the run may take now; 0 no cap
    void refill();
    int releaseHeld(); // ms until held requests can go on; -1 none held

    static void wipe(CURL* easy);
    void prepare(CURL* easy, const HandleSettings& settings);
    // On the window's thread, when the policy or the trusted certificates changed.
    void refreshSettings();

    std::mutex mutex_;
    // Guards the shared cookie store across the threads that set up and run handles.
    std::mutex shareMutex_;
    std::condition_variable carriedOut_;
    std::condition_variable handedOver_;
    std::vector<Command> commands_;
    quint64 posted_ = 0;
    quint64 done_ = 0;
    bool stopping_ = false;
    std::vector<HttpRequest*> changed_;
    std::vector<HttpRequest*> collecting_; // the window's thread hands these over now
    bool asleep_ = false;                  // the transfer thread waits in the multi handle's poll
    bool wokenUp_ = false;                 // and was sent a wake-up since
    static constexpr size_t kSpareHandles = 16;
    struct Spare {
        CURL* easy;
        quint64 generation; // of the settings it was given
    };
    std::vector<Spare> spare_; // wiped and ready for the next request
    // Written on the window's thread under the lock; the transfer thread copies it under the lock.
    std::shared_ptr<const HandleSettings> settings_;
    std::thread thread_;

    // The window's thread's side.
    CURLSH* share_ = nullptr;
    int requests_ = 0; // added and not removed, waiting ones too
    // Added since the last drive: a request goes out once the session is driven, so one made and
    // dropped before that (a run cancelled meanwhile) never reaches its server.
    std::vector<Command> added_;
    bool settingsStale_ = true;

    // The transfer thread's side.
    CURLM* multi_ = nullptr;
    std::vector<Running> running_;
    std::vector<Waiting> waiting_;
    std::map<QByteArray, Clock::time_point> nextStart_;
    Pace pace_;
    std::atomic<qint64> sharedCap_ = -1; // the speed each running transfer was last given
    Clock::time_point hoursChecked_;
    bool capHolds_ = true;
    // A token bucket over all transfers: bytes that may come in now, below 0 after a burst.
    qint64 budget_ = 0;
    Clock::time_point refilled_ = Clock::now();
    std::vector<HttpRequest*> held_;
};

// The shared HTTP request object, created on first use and kept for the life of the process.
HttpSession& sharedHttpSession();

} // namespace quarrix
