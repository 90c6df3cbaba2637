#pragma once
// The process-wide HTTP client: one libcurl multi handle that every request runs on, so connections
// and DNS answers are reused from one request to the next.
#include <QString>
#include <vector>

typedef void CURLM;
typedef void CURL;

namespace quarrix {

class HttpSession {
public:
    HttpSession();
    ~HttpSession();
    HttpSession(const HttpSession&) = delete;
    HttpSession& operator=(const HttpSession&) = delete;

    // Every request runs on the session between these two.
    bool add(CURL* easy);
    void remove(CURL* easy);
    // Handles for requests: a few are kept for the next requests, which saves setting one up for
    // every file of a long list, also when several run at once.
    CURL* takeHandle();
    void returnHandle(CURL* easy);

    // Closes the connections kept open for reuse (when no request runs), as when a server is known
    // to be gone.
    void dropIdleConnections();

    // Lets every running transfer progress: waits up to `waitMs` for network activity, then does
    // what is due and hands finished transfers their result.
    void drive(int waitMs);

    // Certificate authorities trusted instead of the system's ("" for the system's own).
    QString trustedCaFile;

private:
    void performAndCollect();

    CURLM* multi_ = nullptr;
    int running_ = 0;
    static constexpr size_t kSpareHandles = 16;
    std::vector<CURL*> spare_;
};

// The shared HTTP request object, created on first use and kept for the life of the process.
HttpSession& sharedHttpSession();

} // namespace quarrix
