/*
 * Owns the libcurl multi handle and a small stock of easy handles. Requests take a handle, add it,
 * and are moved along by drive(), which passes each ended transfer's result to the HttpRequest
 * stored in the handle's private pointer.
 */
#include "net/http_session.h"

#include "net/http_request.h"

#include <curl/curl.h>

namespace quarrix {

HttpSession::HttpSession() {
    curl_global_init(CURL_GLOBAL_DEFAULT);
    multi_ = curl_multi_init();
}

HttpSession::~HttpSession() {
    for (CURL* easy : spare_)
        curl_easy_cleanup(easy);
    curl_multi_cleanup(multi_);
    curl_global_cleanup();
}

CURL* HttpSession::takeHandle() {
    if (spare_.empty())
        return curl_easy_init();
    CURL* easy = spare_.back();
    spare_.pop_back();
    return easy;
}

void HttpSession::returnHandle(CURL* easy) {
    if (spare_.size() >= kSpareHandles) {
        curl_easy_cleanup(easy);
        return;
    }
    // Clears the last request's options, with their pointers into that object, before the handle
    // waits for reuse.
    curl_easy_reset(easy);
    spare_.push_back(easy);
}

bool HttpSession::add(CURL* easy) {
    if (curl_multi_add_handle(multi_, easy) != CURLM_OK)
        return false;
    ++running_;
    return true;
}

void HttpSession::remove(CURL* easy) {
    curl_multi_remove_handle(multi_, easy);
    --running_;
}

// running_ counts handles added and not yet removed, so a finished request that still exists also
// prevents this.
void HttpSession::dropIdleConnections() {
    if (running_ > 0)
        return;
    curl_multi_cleanup(multi_);
    multi_ = curl_multi_init();
}

void HttpSession::drive(int waitMs) {
    // When something is due already (a request just added, a timer run out) waiting is no use.
    long due = -1;
    curl_multi_timeout(multi_, &due);
    if (due != 0)
        curl_multi_poll(multi_, nullptr, 0, waitMs, nullptr);
    performAndCollect();
}

void HttpSession::performAndCollect() {
    int running = 0;
    curl_multi_perform(multi_, &running);
    int queued = 0;
    while (CURLMsg* msg = curl_multi_info_read(multi_, &queued)) {
        if (msg->msg != CURLMSG_DONE)
            continue;
        HttpRequest* request = nullptr;
        curl_easy_getinfo(msg->easy_handle, CURLINFO_PRIVATE, &request);
        // finish() may remove and re-add this handle to retry, which invalidates msg, so msg must
        // not be read after the call.
        if (request)
            request->finish(msg->data.result);
    }
}

HttpSession& sharedHttpSession() {
    static HttpSession session;
    return session;
}

} // namespace quarrix
