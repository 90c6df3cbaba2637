#include "net/http_session.h"

#include "net/http_request.h"
#include "net/request_address.h"
#include "net/request_policy.h"

#include <curl/curl.h>

#include <QTime>
#include <algorithm>
#include <random>

#include <pwd.h>
#include <unistd.h>

namespace quarrix {
namespace {

// The transfer thread's longest sleep while transfers run (the speed cap's hours are checked that
// often); commands wake it at once, so with none running it sleeps until one comes.
constexpr int kBusyWaitMs = 1000;
constexpr int kIdleWaitMs = 3600 * 1000;

void lockShare(CURL*, curl_lock_data, curl_lock_access, void* mutex) {
    static_cast<std::mutex*>(mutex)->lock();
}

void unlockShare(CURL*, curl_lock_data, void* mutex) {
    static_cast<std::mutex*>(mutex)->unlock();
}

// The wait, give or take half, so that requests do not come in a telltale beat.
std::chrono::milliseconds jittered(int waitMs) {
    static std::mt19937 random{std::random_device{}()};
    std::uniform_int_distribution<int> spread(waitMs / 2, waitMs + waitMs / 2);
    return std::chrono::milliseconds(spread(random));
}

int minuteOfDay() {
    const QTime now = QTime::currentTime();
    return now.hour() * 60 + now.minute();
}

HttpRequest* requestOf(CURL* easy) {
    HttpRequest* request = nullptr;
    curl_easy_getinfo(easy, CURLINFO_PRIVATE, &request);
    return request;
}

// Where libcurl looks for the file: $HOME's, else the user's home folder's.
QByteArray homeNetrc() {
    QByteArray home = qgetenv("HOME");
    if (home.isEmpty()) {
        if (const passwd* user = getpwuid(getuid()))
            home = user->pw_dir;
    }
    if (home.isEmpty())
        return {};
    QByteArray file = home + "/.netrc";
    return access(file.constData(), F_OK) == 0 ? file : QByteArray();
}

} // namespace

HttpSession::HttpSession() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
    share_ = curl_share_init();
    curl_share_setopt(share_, CURLSHOPT_LOCKFUNC, &lockShare);
    curl_share_setopt(share_, CURLSHOPT_UNLOCKFUNC, &unlockShare);
    curl_share_setopt(share_, CURLSHOPT_USERDATA, &shareMutex_);
    curl_share_setopt(share_, CURLSHOPT_SHARE, CURL_LOCK_DATA_COOKIE);
    thread_ = std::thread([this] { run(); });
}

HttpSession::~HttpSession() {
    {
        const std::lock_guard guard(mutex_);
        stopping_ = true;
        curl_multi_wakeup(multi_);
    }
    thread_.join();
    for (const Command& command : commands_) {
        if (command.kind == Command::Recycle) {
            wipe(command.easy);
            curl_easy_cleanup(command.easy);
            curl_slist_free_all(command.remains.headerList);
        }
    }
    for (const Spare& spare : spare_)
        curl_easy_cleanup(spare.easy);
    curl_multi_cleanup(multi_);
    curl_share_cleanup(share_);
    curl_global_cleanup();
}

void HttpSession::post(std::optional<Command> command, bool wait) {
    std::unique_lock guard(mutex_);
    if (!command || (command->kind != Command::Remove && command->kind != Command::Resume)) {
        posted_ += added_.size();
        commands_.insert(commands_.end(), std::make_move_iterator(added_.begin()),
                         std::make_move_iterator(added_.end()));
        added_.clear();
    }
    if (command) {
        commands_.push_back(std::move(*command));
        ++posted_;
    }
    const quint64 number = posted_;
    wakeLocked();
    if (wait)
        carriedOut_.wait(guard, [&] { return done_ >= number; });
}

void HttpSession::wakeLocked() {
    if (!asleep_ || wokenUp_)
        return;
    wokenUp_ = true;
    // Under the lock: the thread may make the multi handle anew.
    curl_multi_wakeup(multi_);
}

void HttpSession::prepare(CURL* easy, const HandleSettings& settings) {
    curl_easy_setopt(easy, CURLOPT_SHARE, share_);
    // The cookie engine on, over the shared store; "" reads no file.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, "");
    HttpRequest::setUpHandle(easy);
    // libcurl copies option strings.
    curl_easy_setopt(easy, CURLOPT_USERAGENT, settings.userAgent.constData());
    if (!settings.caFile.isEmpty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, settings.caFile.constData());
    if (settings.proxy)
        curl_easy_setopt(easy, CURLOPT_PROXY, settings.proxy->constData());
    if (!settings.noProxy.isEmpty())
        curl_easy_setopt(easy, CURLOPT_NOPROXY, settings.noProxy.constData());
    // Sign-in: the address's own user and password (the handle allows Basic and Digest), else
    // ~/.netrc's for the host when it has one.
    if (!settings.netrcFile.isEmpty()) {
        curl_easy_setopt(easy, CURLOPT_NETRC, static_cast<long>(CURL_NETRC_OPTIONAL));
        curl_easy_setopt(easy, CURLOPT_NETRC_FILE, settings.netrcFile.constData());
    }
}

void HttpSession::refreshSettings() {
    const RequestPolicy& policy = requestPolicy();
    auto next = std::make_shared<HandleSettings>();
    next->generation = settings_ ? settings_->generation + 1 : 1;
    next->caFileSource = trustedCaFile;
    next->userAgent = UserAgentText();
    next->caFile = trustedCaFile.toLocal8Bit();
    // The environment is read once per policy, not for every request.
    if (!policy.proxy.isEmpty())
        next->proxy = ProxyFor(policy.proxy, {});
    else
        next->httpProxy = ProxyFor({}, QStringLiteral("http:"));
    next->noProxy = policy.noProxy.toUtf8();
    // Looked for once per policy, so libcurl does not look for it on every request.
    next->netrcFile = policy.netrc ? homeNetrc() : QByteArray();
    const std::lock_guard guard(mutex_);
    settings_ = std::move(next);
    settingsStale_ = false;
}

CURL* HttpSession::takeHandle() {
    if (settingsStale_ || trustedCaFile != settings_->caFileSource)
        refreshSettings();
    CURL* stale = nullptr;
    {
        const std::lock_guard guard(mutex_);
        if (!spare_.empty()) {
            const Spare spare = spare_.back();
            spare_.pop_back();
            if (spare.generation == settings_->generation)
                return spare.easy;
            stale = spare.easy;
        }
    }
    // Wiped with settings that changed since.
    if (stale) {
        wipe(stale);
        prepare(stale, *settings_);
        return stale;
    }
    CURL* easy = curl_easy_init();
    prepare(easy, *settings_);
    return easy;
}

void HttpSession::returnHandle(CURL* easy, RequestRemains remains) {
    // No wake-up: the thread wipes it when it next looks, and a request made before that takes a
    // new handle.
    const std::lock_guard guard(mutex_);
    commands_.emplace_back(Command::Recycle, easy).remains = std::move(remains);
    ++posted_;
}

void HttpSession::loadCookies(const QString& cookieFile) {
    CURL* loader = curl_easy_init();
    curl_easy_setopt(loader, CURLOPT_SHARE, share_);
    curl_easy_setopt(loader, CURLOPT_COOKIELIST, "ALL");
    if (!cookieFile.isEmpty()) {
        const QByteArray file = cookieFile.toLocal8Bit();
        curl_easy_setopt(loader, CURLOPT_COOKIEFILE, file.constData());
        curl_easy_setopt(loader, CURLOPT_COOKIELIST, "RELOAD");
    }
    // Without a jar file the store is never written back.
    curl_easy_cleanup(loader);
}

void HttpSession::policyChanged() {
    settingsStale_ = true;
    const RequestPolicy& policy = requestPolicy();
    Command command(Command::NewPace);
    command.pace = {policy.rateLimitBytes, policy.rateHours};
    post(std::move(command), false);
}

qint64 HttpSession::transferCap() {
    post(Command(Command::Barrier), true);
    const qint64 cap = sharedCap_;
    return cap < 0 ? 0 : cap;
}

void HttpSession::add(HttpRequest* request, CURL* easy, const QString& url, long lowSpeedFloor) {
    curl_easy_setopt(easy, CURLOPT_PRIVATE, request);
    Command command(Command::Add, easy);
    command.serverWaitMs = requestPolicy().serverWaitMs;
    if (command.serverWaitMs > 0)
        command.server = ServerOf(url);
    command.lowSpeedFloor = lowSpeedFloor;
    ++requests_;
    added_.push_back(std::move(command));
}

void HttpSession::remove(HttpRequest* request, CURL* easy) {
    const auto notSent = std::find_if(added_.begin(), added_.end(),
                                      [easy](const Command& entry) { return entry.easy == easy; });
    if (notSent != added_.end()) {
        added_.erase(notSent);
        --requests_;
        return;
    }
    bool ended = false;
    {
        // The transfer thread let go of an ended transfer before it said so.
        const std::lock_guard guard(mutex_);
        ended = request->arrived_.done;
        if (ended) {
            std::erase(changed_, request);
            request->arrived_.listed = false;
        }
    }
    if (!ended) {
        post(Command(Command::Remove, easy), true);
        const std::lock_guard guard(mutex_);
        std::erase(changed_, request);
        request->arrived_.listed = false;
    }
    std::replace(collecting_.begin(), collecting_.end(), request,
                 static_cast<HttpRequest*>(nullptr));
    --requests_;
}

void HttpSession::resume(CURL* easy) {
    post(Command(Command::Resume, easy), false);
}

void HttpSession::dropIdleConnections() {
    if (requests_ > 0)
        return;
    post(Command(Command::DropIdle), true);
}

void HttpSession::changed(HttpRequest* request) {
    if (request->arrived_.listed)
        return;
    request->arrived_.listed = true;
    changed_.push_back(request);
}

void HttpSession::drive(int waitMs) {
    // A hand-over already under way (a sink that drives) gets nothing twice.
    if (!collecting_.empty())
        return;
    if (!added_.empty())
        post(std::nullopt, false);
    {
        std::unique_lock guard(mutex_);
        if (changed_.empty() && waitMs > 0)
            handedOver_.wait_for(guard, std::chrono::milliseconds(waitMs),
                                 [this] { return !changed_.empty(); });
        collecting_.swap(changed_);
        for (HttpRequest* request : collecting_)
            request->takeOver();
    }
    // Removing a request (a sink that refused) takes it out of the list.
    for (size_t i = 0; i < collecting_.size(); ++i) {
        if (HttpRequest* request = collecting_[i])
            request->handOver();
    }
    collecting_.clear();
}

// The transfer thread.

void HttpSession::run() {
    // Handed back and forth, so neither thread allocates the list anew for every batch.
    std::vector<Command> commands;
    for (;;) {
        quint64 upTo = 0;
        {
            const std::lock_guard guard(mutex_);
            if (stopping_)
                return;
            commands.swap(commands_);
            upTo = posted_;
        }
        for (const Command& command : commands)
            carryOut(command);
        if (!commands.empty()) {
            {
                const std::lock_guard guard(mutex_);
                done_ = upTo;
            }
            carriedOut_.notify_all();
        }
        // Here, with the requests' remains in them.
        commands.clear();
        startDue();
        if (pace_.rateLimitBytes > 0)
            shareRate();
        int waitMs = running_.empty() ? kIdleWaitMs : kBusyWaitMs;
        const int dueMs = msUntilNextDue();
        if (dueMs >= 0)
            waitMs = std::min(waitMs, dueMs);
        const int heldMs = releaseHeld();
        if (heldMs >= 0)
            waitMs = std::min(waitMs, heldMs);
        // When something is due already (a request just added, a timer run out) waiting is no use.
        long due = -1;
        curl_multi_timeout(multi_, &due);
        if (due != 0 && fallAsleep()) {
            curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
            const std::lock_guard guard(mutex_);
            asleep_ = false;
            wokenUp_ = false;
        }
        performAndCollect();
        bool news = false;
        {
            const std::lock_guard guard(mutex_);
            news = !changed_.empty();
        }
        if (news)
            handedOver_.notify_one();
    }
}

bool HttpSession::fallAsleep() {
    const std::lock_guard guard(mutex_);
    if (!commands_.empty() || stopping_)
        return false;
    asleep_ = true;
    return true;
}

void HttpSession::carryOut(const Command& command) {
    switch (command.kind) {
    case Command::Add:
        addNow(command);
        break;
    case Command::Remove:
        removeNow(command.easy);
        break;
    case Command::Resume:
        resumeNow(command.easy);
        break;
    case Command::NewPace:
        pace_ = command.pace;
        hoursChecked_ = {};
        sharedCap_ = -1;
        budget_ = 0;
        refilled_ = Clock::now();
        shareRate();
        break;
    case Command::DropIdle: {
        // Under the lock: the window's thread wakes this handle.
        const std::lock_guard guard(mutex_);
        curl_multi_cleanup(multi_);
        multi_ = curl_multi_init();
        break;
    }
    case Command::Barrier:
        break;
    case Command::Recycle:
        recycleNow(command.easy, command.remains.headerList);
        break;
    }
}

void HttpSession::addNow(const Command& command) {
    if (command.serverWaitMs > 0) {
        const Clock::time_point now = Clock::now();
        const auto next = nextStart_.try_emplace(command.server, now).first;
        const Clock::time_point due = std::max(now, next->second);
        next->second = due + jittered(command.serverWaitMs);
        if (due > now) {
            waiting_.push_back({command.easy, command.lowSpeedFloor, due});
            return;
        }
    }
    if (!start(command.easy, command.lowSpeedFloor))
        end(command.easy, CURLE_FAILED_INIT);
}

bool HttpSession::start(CURL* easy, long lowSpeedFloor) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK)
        return false;
    running_.push_back({easy, lowSpeedFloor});
    sharedCap_ = -1;
    shareRate();
    return true;
}

void HttpSession::removeNow(CURL* easy) {
    const auto waiting = std::find_if(waiting_.begin(), waiting_.end(),
                                      [easy](const Waiting& entry) { return entry.easy == easy; });
    if (waiting != waiting_.end()) {
        waiting_.erase(waiting);
        return;
    }
    std::erase(held_, requestOf(easy));
    const auto running = std::find_if(running_.begin(), running_.end(),
                                      [easy](const Running& entry) { return entry.easy == easy; });
    if (running == running_.end())
        return; // it never started
    curl_multi_remove_handle(multi_, easy);
    running_.erase(running);
    sharedCap_ = -1;
    shareRate();
}

void HttpSession::resumeNow(CURL* easy) {
    // One that ended may be gone already, its handle wiped or in other hands.
    const bool runs = std::any_of(running_.begin(), running_.end(),
                                  [easy](const Running& entry) { return entry.easy == easy; });
    if (!runs)
        return;
    if (HttpRequest* request = requestOf(easy))
        request->resumeIfRoom();
}

void HttpSession::wipe(CURL* easy) {
    // The request that owned the buffer is gone.
    curl_easy_setopt(easy, CURLOPT_ERRORBUFFER, nullptr);
    // libcurl keeps the list of cookie files past the transfer and a reset: dropped here.
    curl_easy_setopt(easy, CURLOPT_COOKIEFILE, nullptr);
    // Also what the transfer left behind (sign-in state, retry counts) goes.
    curl_easy_reset(easy);
}

void HttpSession::recycleNow(CURL* easy, curl_slist* headerList) {
    std::shared_ptr<const HandleSettings> settings;
    {
        const std::lock_guard guard(mutex_);
        if (spare_.size() < kSpareHandles)
            settings = settings_;
    }
    wipe(easy);
    curl_slist_free_all(headerList);
    if (!settings) {
        curl_easy_cleanup(easy);
        return;
    }
    prepare(easy, *settings);
    const std::lock_guard guard(mutex_);
    spare_.push_back({easy, settings->generation});
}

void HttpSession::end(CURL* easy, int curlResult) {
    if (HttpRequest* request = requestOf(easy))
        request->ended(curlResult);
}

void HttpSession::startDue() {
    const Clock::time_point now = Clock::now();
    // In the order they came, so each server's requests keep theirs.
    for (auto it = waiting_.begin(); it != waiting_.end();) {
        if (it->due > now) {
            ++it;
            continue;
        }
        const Waiting entry = *it;
        it = waiting_.erase(it);
        // The request still counts until its owner removes it.
        if (!start(entry.easy, entry.lowSpeedFloor))
            end(entry.easy, CURLE_FAILED_INIT);
    }
}

int HttpSession::msUntilNextDue() const {
    if (waiting_.empty())
        return -1;
    Clock::time_point first = waiting_.front().due;
    for (const Waiting& entry : waiting_)
        first = std::min(first, entry.due);
    const auto ms =
        std::chrono::duration_cast<std::chrono::milliseconds>(first - Clock::now()).count();
    return static_cast<int>(std::max<long long>(0, ms));
}

qint64 HttpSession::capNow() {
    if (pace_.rateLimitBytes > 0 && !pace_.rateHours.wholeDay()) {
        const Clock::time_point now = Clock::now();
        if (now - hoursChecked_ >= std::chrono::seconds(1)) {
            hoursChecked_ = now;
            capHolds_ = pace_.rateHours.holds(minuteOfDay());
        }
    } else {
        capHolds_ = true;
    }
    return capHolds_ ? pace_.rateLimitBytes : 0;
}

// Every transfer draws on one bucket that fills at the cap's rate (libcurl's own cap is one
// transfer's, and lets loopback bursts through), so together they stay under it.
void HttpSession::refill() {
    const qint64 cap = capNow();
    const Clock::time_point now = Clock::now();
    const auto elapsed =
        std::chrono::duration_cast<std::chrono::microseconds>(now - refilled_).count();
    refilled_ = now;
    // A quarter second's worth at most, so a pause is not followed by a burst.
    budget_ = std::min(budget_ + cap * elapsed / 1000000, cap / 4);
}

bool HttpSession::takeBytes(HttpRequest* request, qint64 bytes) {
    if (capNow() <= 0)
        return true;
    refill();
    if (budget_ < 0) {
        if (std::find(held_.begin(), held_.end(), request) == held_.end())
            held_.push_back(request);
        return false;
    }
    budget_ -= bytes;
    return true;
}

int HttpSession::releaseHeld() {
    if (held_.empty())
        return -1;
    const qint64 cap = capNow();
    refill();
    if (cap > 0 && budget_ < 0)
        return static_cast<int>(std::max<qint64>(1, -budget_ * 1000 / cap));
    // A released request may take the budget and be held again at once.
    std::vector<HttpRequest*> released;
    released.swap(held_);
    for (HttpRequest* request : released)
        request->releaseRate();
    return held_.empty() ? -1 : 1;
}

// The share of the cap each running transfer gets keeps its stall limit below what it may take.
void HttpSession::shareRate() {
    const qint64 total = capNow();
    qint64 cap = 0;
    if (total > 0 && !running_.empty())
        cap = std::max<qint64>(1, total / static_cast<qint64>(running_.size()));
    if (cap == sharedCap_)
        return;
    sharedCap_ = cap;
    for (const Running& entry : running_) {
        // A transfer held back on purpose is not a stalled server.
        if (entry.lowSpeedFloor > 0)
            curl_easy_setopt(
                entry.easy, CURLOPT_LOW_SPEED_LIMIT,
                cap > 0 ? std::clamp<long>(static_cast<long>(cap / 4), 1, entry.lowSpeedFloor)
                        : entry.lowSpeedFloor);
    }
}

void HttpSession::performAndCollect() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg == CURLMSG_DONE)
            transferDone(msg->easy_handle, msg->data.result);
    }
}

// Out of the multi and every list before its owner hears of the end: from then on the owner may
// drop it without asking.
void HttpSession::transferDone(CURL* easy, int curlResult) {
    std::erase(held_, requestOf(easy));
    const auto running = std::find_if(running_.begin(), running_.end(),
                                      [easy](const Running& entry) { return entry.easy == easy; });
    if (running != running_.end())
        running_.erase(running);
    curl_multi_remove_handle(multi_, easy);
    sharedCap_ = -1;
    shareRate();
    end(easy, curlResult);
}

HttpSession& sharedHttpSession() {
    static HttpSession session;
    return session;
}

} // namespace quarrix
