/*
 * Runs HTTP requests on libcurl's multi interface without blocking the caller. Send checks the
 * address, sets up an easy handle with its Transfer and returns an operation shared with the
 * caller. Poll drives the transfers, during which OnHeader and OnBody fill the Transfer. When
 * libcurl reports one as finished, Finish moves the outcome into the operation and frees the
 * handle, so a request makes progress only while Poll keeps being called.
 */
#include "platform/http/http_client.h"

#include <curl/curl.h>

#include <algorithm>
#include <cctype>

#include "platform/engine/log.h"
#include "platform/http/http_address.h"

namespace platform {

// Owned by transfers_ through a unique_ptr, so its address stays fixed while libcurl holds raw
// pointers to it, even when the vector grows.
struct HttpClient::Transfer {
    CURL* easy = nullptr;
    curl_slist* headers = nullptr;
    HttpOperationPtr operation;
    std::string statusLine;
    std::string body;
    std::size_t maxBody = 0;
    bool tooLarge = false;
};

namespace {

using http_address::IsLoopbackHost;
using http_address::Lower;

// libcurl's global set-up must come before its other calls; the static makes it run once per
// process, however many clients are constructed.
void InitCurlOnce() {
    static const bool done = [] {
        curl_global_init(CURL_GLOBAL_DEFAULT);
        return true;
    }();
    (void)done;
}

std::size_t OnBody(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpClient::Transfer*>(user);
    const std::size_t bytes = size * count;
    // Checked before appending, so body never exceeds maxBody: with 1048576 allowed and 1048000
    // held, a chunk of 576 still fits and one of 577 is refused.
    if (transfer->body.size() + bytes > transfer->maxBody) {
        // Returning 0 for a non-empty chunk makes libcurl end with a general write error; this
        // flag lets FailureText name the real cause.
        transfer->tooLarge = true;
        return 0;  // stops the transfer
    }
    transfer->body.append(data, bytes);
    return bytes;
}

std::size_t OnHeader(char* data, std::size_t size, std::size_t count, void* user) {
    auto* transfer = static_cast<HttpClient::Transfer*>(user);
    const std::size_t bytes = size * count;
    std::string line(data, bytes);
    if (line.starts_with("HTTP/")) {
        while (!line.empty() && (line.back() == '\r' || line.back() == '\n' || line.back() == ' '))
            line.pop_back();
        transfer->statusLine = line;  // the last one wins (after a 100 Continue)
    }
    return bytes;
}

// The failure of a transfer that got no answer, in plain words (no address, port or number, so
// that no listener mistakes a part of it for a status code).
std::string FailureText(CURLcode code, bool tooLarge) {
    // Tested before the code, because a stop by OnBody arrives as a write error;
    // CURLE_FILESIZE_EXCEEDED is libcurl's own stop when the announced length is already over the
    // limit.
    if (tooLarge || code == CURLE_FILESIZE_EXCEEDED)
        return "refused: the answer is too large";
    switch (code) {
        case CURLE_OPERATION_TIMEDOUT:
            return "no answer: the server took too long";
        case CURLE_COULDNT_CONNECT:
            return "no answer: the server cannot be reached";
        case CURLE_COULDNT_RESOLVE_HOST:
        case CURLE_COULDNT_RESOLVE_PROXY:
            return "no answer: the server's name is not known";
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CERTPROBLEM:
            return "refused: the server's certificate is not trusted";
        case CURLE_SSL_CONNECT_ERROR:
            return "refused: the secure connection failed";
        case CURLE_GOT_NOTHING:
        case CURLE_RECV_ERROR:
        case CURLE_SEND_ERROR:
            return "no answer: the connection was closed";
        case CURLE_TOO_MANY_REDIRECTS:
        case CURLE_UNSUPPORTED_PROTOCOL:
            return "refused: the server sent the request elsewhere";
        default:
            return "no answer: the request failed";
    }
}

// The scheme and host of an address, through libcurl's own parser; false when it is not one.
bool SchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    CURLU* parsed = curl_url();
    bool ok = curl_url_set(parsed, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK;
    char* part = nullptr;
    if (ok && curl_url_get(parsed, CURLUPART_SCHEME, &part, 0) == CURLUE_OK) {
        scheme = Lower(part);
        curl_free(part);
    } else {
        ok = false;
    }
    if (ok && curl_url_get(parsed, CURLUPART_HOST, &part, 0) == CURLUE_OK) {
        host = Lower(part);
        curl_free(part);
    } else {
        ok = false;
    }
    curl_url_cleanup(parsed);
    return ok;
}

}  // namespace

HttpClient::HttpClient() {
    InitCurlOnce();
    multi_ = curl_multi_init();
}

HttpClient::~HttpClient() {
    for (auto& transfer : transfers_) {
        // Each easy handle leaves the multi handle before it is freed, its header list goes after
        // it, and the multi handle goes last, the order libcurl asks for.
        curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer->easy);
        curl_easy_cleanup(transfer->easy);
        curl_slist_free_all(transfer->headers);
    }
    transfers_.clear();
    curl_multi_cleanup(static_cast<CURLM*>(multi_));
}

HttpClient& HttpClient::Get() {
    return Engine::Current().Subsystem<HttpClient>();
}

std::string HttpClient::Escape(const std::string& text) {
    char* escaped = curl_easy_escape(nullptr, text.data(), static_cast<int>(text.size()));
    std::string out = escaped ? escaped : "";
    curl_free(escaped);
    return out;
}

bool HttpClient::IsLoopbackUrl(const std::string& url) {
    std::string scheme, host;
    return SchemeAndHost(url, scheme, host) && IsLoopbackHost(host);
}

std::string HttpClient::AddressProblem(const std::string& url) {
    std::string scheme, host;
    const bool parsed = SchemeAndHost(url, scheme, host);
    return http_address::Problem(parsed, scheme, host);
}

HttpOperationPtr HttpClient::Send(const HttpRequest& request) {
    auto operation = std::make_shared<HttpOperation>();
    const std::string problem = AddressProblem(request.url);
    // A refused address gets an operation that is already done and never enters transfers_, so a
    // caller waiting on Done() needs no special case.
    if (!problem.empty()) {
        operation->failure_ = "refused: " + problem;
        operation->done_ = true;
        return operation;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->operation = operation;
    transfer->maxBody = settings_.maxBodyBytes;
    CURL* easy = curl_easy_init();
    transfer->easy = easy;
    curl_easy_setopt(easy, CURLOPT_URL, request.url.c_str());
    curl_easy_setopt(easy, CURLOPT_PROTOCOLS_STR, "https,http");
    curl_easy_setopt(easy, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(easy, CURLOPT_HTTP_VERSION, static_cast<long>(CURL_HTTP_VERSION_1_1));
    curl_easy_setopt(easy, CURLOPT_CONNECTTIMEOUT_MS, settings_.connectTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_TIMEOUT_MS, settings_.totalTimeoutMs);
    curl_easy_setopt(easy, CURLOPT_MAXFILESIZE_LARGE, static_cast<curl_off_t>(settings_.maxBodyBytes));
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(easy, CURLOPT_SSL_VERIFYHOST, 2L);
    const std::string& caFile = request.caFile.empty() ? settings_.caFile : request.caFile;
    if (!caFile.empty())
        curl_easy_setopt(easy, CURLOPT_CAINFO, caFile.c_str());
    // Without this a 3xx answer is handed back as it came, and IsError() is false for it; with it,
    // at most five hops are followed, each to https.
    if (request.followRedirects) {
        curl_easy_setopt(easy, CURLOPT_FOLLOWLOCATION, 1L);
        curl_easy_setopt(easy, CURLOPT_MAXREDIRS, 5L);
        curl_easy_setopt(easy, CURLOPT_REDIR_PROTOCOLS_STR, "https");
    }
    curl_easy_setopt(easy, CURLOPT_WRITEFUNCTION, OnBody);
    curl_easy_setopt(easy, CURLOPT_WRITEDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_HEADERFUNCTION, OnHeader);
    curl_easy_setopt(easy, CURLOPT_HEADERDATA, transfer.get());
    curl_easy_setopt(easy, CURLOPT_PRIVATE, transfer.get());
    // No "Expect: 100-continue" wait on larger bodies.
    transfer->headers = curl_slist_append(transfer->headers, "Expect:");
    for (const auto& [name, value] : request.headers)
        transfer->headers = curl_slist_append(transfer->headers, (name + ": " + value).c_str());
    // libcurl keeps only the pointer to this list, so the Transfer holds it until the easy handle
    // is gone.
    curl_easy_setopt(easy, CURLOPT_HTTPHEADER, transfer->headers);
    if (request.body) {
        // The size has to be set before CURLOPT_COPYPOSTFIELDS, or libcurl would measure the text
        // with strlen and cut it at a zero byte. The copy lets the caller's request go away once
        // Send returns.
        curl_easy_setopt(easy, CURLOPT_POSTFIELDSIZE_LARGE, static_cast<curl_off_t>(request.body->size()));
        curl_easy_setopt(easy, CURLOPT_COPYPOSTFIELDS, request.body->c_str());
    } else {
        curl_easy_setopt(easy, CURLOPT_HTTPGET, 1L);
    }
    curl_multi_add_handle(static_cast<CURLM*>(multi_), easy);
    transfers_.push_back(std::move(transfer));
    return operation;
}

void HttpClient::Poll() {
    if (transfers_.empty())
        return;
    CURLM* multi = static_cast<CURLM*>(multi_);
    int running = 0;
    curl_multi_perform(multi, &running);
    int queued = 0;
    while (CURLMsg* message = curl_multi_info_read(multi, &queued)) {
        if (message->msg != CURLMSG_DONE)
            continue;
        Transfer* transfer = nullptr;
        curl_easy_getinfo(message->easy_handle, CURLINFO_PRIVATE, &transfer);
        // The message is no longer valid once Finish removes the handle, so its result is passed
        // by value and nothing reads the message afterwards.
        if (transfer)
            Finish(*transfer, message->data.result);
    }
}

void HttpClient::Finish(Transfer& transfer, int curlCode) {
    HttpOperation& operation = *transfer.operation;
    const CURLcode code = static_cast<CURLcode>(curlCode);
    // CURLE_OK means only that an answer came: a 404 takes this branch as well and counts as an
    // error through its status. On failure status_ stays 0, which IsError() also tests.
    if (code == CURLE_OK) {
        long status = 0;
        curl_easy_getinfo(transfer.easy, CURLINFO_RESPONSE_CODE, &status);
        operation.status_ = static_cast<int>(status);
        operation.statusLine_ =
            transfer.statusLine.empty() ? "HTTP/1.1 " + std::to_string(status) : transfer.statusLine;
        operation.body_ = std::move(transfer.body);
    } else {
        operation.failure_ = FailureText(code, transfer.tooLarge);
    }
    operation.done_ = true;
    curl_multi_remove_handle(static_cast<CURLM*>(multi_), transfer.easy);
    curl_easy_cleanup(transfer.easy);
    curl_slist_free_all(transfer.headers);
    // Destroys the Transfer that the parameter refers to, so nothing may touch it after this. The
    // operation lives on through the caller's pointer.
    transfers_.erase(std::find_if(transfers_.begin(), transfers_.end(),
                                  [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; }));
}

}  // namespace platform
