// The HTTP client of the web edition: the browser's fetch. A request is started at once; the
// browser answers it on its own time, and Poll (once a frame) hands each finished answer to its
// operation, as the desktop client does with libcurl. The browser checks the certificates with
// its own store (a request's CA file has no meaning there) and applies its own cross-origin rules:
// the services answer for the game's origin.

#include <emscripten.h>

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstdlib>

#include "platform/engine/log.h"
#include "platform/http/http_address.h"
#include "platform/http/http_client.h"

// The requests in flight live in Module.caminhosHttp, by number, until Poll takes their answer.
// clang-format off
EM_JS(void, caminhos_http_start, (int id, const char* url, const char* method, const char* body, int bodyLength,
                                  const char* headers, int followRedirects, int timeoutMs, int maxBytes), {
    const requests = Module.caminhosHttp || (Module.caminhosHttp = new Map());
    const entry = { done: false, status: 0, statusText: "", body: null, failure: "" };
    requests.set(id, entry);
    const controller = new AbortController();
    let timedOut = false;
    const timer = setTimeout(() => { timedOut = true; controller.abort(); }, timeoutMs);
    const init = { method: UTF8ToString(method), headers: JSON.parse(UTF8ToString(headers)),
                   redirect: followRedirects ? "follow" : "manual", signal: controller.signal,
                   credentials: "omit", cache: "no-store" };
    if (body) init.body = HEAPU8.slice(body, body + bodyLength);
    fetch(UTF8ToString(url), init).then(async (response) => {
        if (response.type === "opaqueredirect" || (followRedirects && response.redirected &&
                                                   !response.url.startsWith("https:"))) {
            entry.failure = "refused: the server sent the request elsewhere";
            return;
        }
        const bytes = new Uint8Array(await response.arrayBuffer());
        if (bytes.length > maxBytes) {
            entry.failure = "refused: the answer is too large";
            return;
        }
        entry.status = response.status;
        entry.statusText = response.statusText;
        entry.body = bytes;
    }).catch(() => {
        entry.failure = timedOut ? "no answer: the server took too long" : "no answer: the server cannot be reached";
    }).finally(() => {
        clearTimeout(timer);
        entry.done = true;
    });
});

// 1 when the request has its answer (or its failure), 0 while it waits.
EM_JS(int, caminhos_http_done, (int id), {
    const entry = Module.caminhosHttp && Module.caminhosHttp.get(id);
    return entry && entry.done ? 1 : 0;
});

EM_JS(int, caminhos_http_status, (int id), { return Module.caminhosHttp.get(id).status; });

// A text of the finished request (0: the status text, 1: the failure) or its body (2), copied into
// memory the caller frees; its length in *length.
EM_JS(char*, caminhos_http_take, (int id, int which, int* length), {
    const entry = Module.caminhosHttp.get(id);
    const bytes = which === 2 ? (entry.body || new Uint8Array(0))
                              : new TextEncoder().encode(which === 0 ? entry.statusText : entry.failure);
    const copy = _malloc(bytes.length + 1);
    HEAPU8.set(bytes, copy);
    HEAPU8[copy + bytes.length] = 0;
    HEAP32[length >> 2] = bytes.length;
    return copy;
});

EM_JS(void, caminhos_http_forget, (int id), { Module.caminhosHttp && Module.caminhosHttp.delete(id); });

// The scheme (without its colon) and host of an address, in lower case, through the browser's own
// parser: "https\nexample.org"; empty when it is not an address.
EM_JS(char*, caminhos_http_parse, (const char* url), {
    let text = "";
    try {
        const parsed = new URL(UTF8ToString(url));
        text = parsed.protocol.slice(0, -1).toLowerCase() + "\n" + parsed.hostname.toLowerCase();
    } catch (error) {
        text = "";
    }
    const size = lengthBytesUTF8(text) + 1;
    const copy = _malloc(size);
    stringToUTF8(text, copy, size);
    return copy;
});
// clang-format on

namespace platform {

struct HttpClient::Transfer {
    int id = 0;
    HttpOperationPtr operation;
};

namespace {

int nextRequestId = 1;

// Takes memory malloc'ed by the page's code.
std::string Taken(char* text, int length) {
    std::string out(text, static_cast<std::size_t>(length));
    std::free(text);
    return out;
}

bool SchemeAndHost(const std::string& url, std::string& scheme, std::string& host) {
    char* parsed = caminhos_http_parse(url.c_str());
    const std::string text = parsed;
    std::free(parsed);
    const auto newline = text.find('\n');
    if (newline == std::string::npos || newline == 0)
        return false;
    scheme = text.substr(0, newline);
    host = text.substr(newline + 1);
    return !host.empty();
}

// A header list as the JSON object fetch takes, each text escaped.
std::string HeadersJson(const HttpHeaders& headers) {
    auto quoted = [](const std::string& text) {
        std::string out = "\"";
        for (unsigned char c : text) {
            if (c == '"' || c == '\\') {
                out += '\\';
                out += static_cast<char>(c);
            } else if (c < 0x20) {
                char escaped[8];
                std::snprintf(escaped, sizeof escaped, "\\u%04x", c);
                out += escaped;
            } else {
                out += static_cast<char>(c);
            }
        }
        return out + "\"";
    };
    std::string json = "{";
    for (const auto& [name, value] : headers) {
        if (json.size() > 1)
            json += ",";
        json += quoted(name) + ":" + quoted(value);
    }
    return json + "}";
}

}  // namespace

HttpClient::HttpClient() {
    (void)multi_;  // libcurl's, on the desktop
}

HttpClient::~HttpClient() {
    for (auto& transfer : transfers_)
        caminhos_http_forget(transfer->id);
    transfers_.clear();
}

HttpClient& HttpClient::Get() {
    return Engine::Current().Subsystem<HttpClient>();
}

std::string HttpClient::Escape(const std::string& text) {
    // Every byte but the unreserved ones, as libcurl escapes them on the desktop.
    static const char* kHex = "0123456789ABCDEF";
    std::string out;
    for (unsigned char c : text) {
        if (std::isalnum(c) || c == '-' || c == '.' || c == '_' || c == '~') {
            out += static_cast<char>(c);
        } else {
            out += '%';
            out += kHex[c >> 4];
            out += kHex[c & 15];
        }
    }
    return out;
}

bool HttpClient::IsLoopbackUrl(const std::string& url) {
    std::string scheme, host;
    return SchemeAndHost(url, scheme, host) && http_address::IsLoopbackHost(host);
}

std::string HttpClient::AddressProblem(const std::string& url) {
    std::string scheme, host;
    const bool parsed = SchemeAndHost(url, scheme, host);
    return http_address::Problem(parsed, scheme, host);
}

HttpOperationPtr HttpClient::Send(const HttpRequest& request) {
    auto operation = std::make_shared<HttpOperation>();
    const std::string problem = AddressProblem(request.url);
    if (!problem.empty()) {
        operation->failure_ = "refused: " + problem;
        operation->done_ = true;
        return operation;
    }
    auto transfer = std::make_unique<Transfer>();
    transfer->id = nextRequestId++;
    transfer->operation = operation;
    const std::string headers = HeadersJson(request.headers);
    caminhos_http_start(transfer->id, request.url.c_str(), request.body ? "POST" : "GET",
                        request.body ? request.body->data() : nullptr,
                        request.body ? static_cast<int>(request.body->size()) : 0, headers.c_str(),
                        request.followRedirects ? 1 : 0, static_cast<int>(settings_.totalTimeoutMs),
                        static_cast<int>(settings_.maxBodyBytes));
    transfers_.push_back(std::move(transfer));
    return operation;
}

void HttpClient::Poll() {
    for (std::size_t i = 0; i < transfers_.size();) {
        if (caminhos_http_done(transfers_[i]->id)) {
            Finish(*transfers_[i], 0);
        } else {
            ++i;
        }
    }
}

void HttpClient::Finish(Transfer& transfer, int /*unused*/) {
    HttpOperation& operation = *transfer.operation;
    int length = 0;
    const int status = caminhos_http_status(transfer.id);
    if (status > 0) {
        operation.status_ = status;
        const std::string text = Taken(caminhos_http_take(transfer.id, 0, &length), length);
        operation.statusLine_ = "HTTP/1.1 " + std::to_string(status) + (text.empty() ? "" : " " + text);
        operation.body_ = Taken(caminhos_http_take(transfer.id, 2, &length), length);
    } else {
        operation.failure_ = Taken(caminhos_http_take(transfer.id, 1, &length), length);
    }
    operation.done_ = true;
    caminhos_http_forget(transfer.id);
    transfers_.erase(std::find_if(transfers_.begin(), transfers_.end(),
                                  [&](const std::unique_ptr<Transfer>& t) { return t.get() == &transfer; }));
}

}  // namespace platform
