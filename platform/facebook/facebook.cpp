/*
 * Signs the player in to Facebook through the system browser and sends Graph requests with the
 * token that comes back. Init has to supply usable settings first. LogInWithReadPermissions then
 * opens a local listener and sends the browser to the dialog with the listener's address and
 * state. OnBeginFrame drives the rest without blocking: it polls the listener, ends the sign-in
 * through FinishLogin, and hands finished Graph requests to their callbacks. The settings, token,
 * listener and pending requests live in the one Facebook object that Get takes from the current
 * engine.
 */
#include "platform/facebook/facebook.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <chrono>
#include <map>
#include <random>

#include "platform/device/device.h"
#include "platform/engine/log.h"
#include "platform/http/http_client.h"

namespace platform::facebook {

namespace {

// Counted from Listener::Open; OnBeginFrame ends the sign-in with an error once it has passed.
constexpr auto kLoginPatience = std::chrono::minutes(5);
// A connection that reaches this size is handled with what has arrived. Poll reads at most 2048
// bytes from a connection per call, so reaching it takes at least 8 calls.
constexpr std::size_t kMaxRequestBytes = 16 * 1024;

// 32 hex digits of 4 bits each make a 128-bit value, which ties the browser's answer to one
// sign-in.
std::string RandomState() {
    std::random_device source;
    static constexpr const char* kHex = "0123456789abcdef";
    std::string state;
    for (int i = 0; i < 32; ++i)
        state += kHex[source() % 16];
    return state;
}

int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Decodes a query component: "a%20b+c" becomes "a b c". A '%' without two hex digits after it is
// copied as it stands.
std::string Unescape(const std::string& text) {
    std::string out;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] == '+') {
            out += ' ';
        } else if (text[i] == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 &&
                   HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else {
            out += text[i];
        }
    }
    return out;
}

// Splits before unescaping, so an escaped '&' or '=' stays inside its value. Only the first '=' of
// a pair separates, a name without one gets an empty value, and the last duplicate wins:
// "a=1&b&a=2" gives a = "2" and b = "".
std::map<std::string, std::string> ParseQuery(const std::string& query) {
    std::map<std::string, std::string> values;
    std::size_t start = 0;
    while (start <= query.size()) {
        std::size_t end = query.find('&', start);
        if (end == std::string::npos)
            end = query.size();
        const std::string pair = query.substr(start, end - start);
        const std::size_t eq = pair.find('=');
        if (!pair.empty())
            values[Unescape(pair.substr(0, eq))] =
                eq == std::string::npos ? "" : Unescape(pair.substr(eq + 1));
        start = end + 1;
    }
    return values;
}

void SendPage(int socket, const std::string& html) {
    const std::string answer =
        "HTTP/1.1 200 OK\r\nContent-Type: text/html; charset=utf-8\r\nCache-Control: no-store\r\n"
        "Connection: close\r\nContent-Length: " +
        std::to_string(html.size()) + "\r\n\r\n" + html;
    // MSG_NOSIGNAL matters when the browser has already hung up: the write would otherwise raise
    // SIGPIPE, which by default ends the process. The result is ignored because Poll closes the
    // connection next either way.
    [[maybe_unused]] const ssize_t sent = ::send(socket, answer.data(), answer.size(), MSG_NOSIGNAL);
}

// The page the browser lands on: the token is in the address's fragment, which only the page
// itself can read; it hands it back to the listener in a query.
constexpr const char* kLandingPage =
    "<!doctype html><html><body><p>Caminhos: signing in...</p><script>"
    "var f = window.location.hash.substring(1);"
    "var q = window.location.search.substring(1);"
    "window.location.replace('/token?' + (f || q));"
    "</script></body></html>";
constexpr const char* kDonePage =
    "<!doctype html><html><body><p>Caminhos: you can close this window and go back to the game.</p>"
    "</body></html>";

}  // namespace

// A one-time HTTP listener on 127.0.0.1 for the browser's answer.
struct Facebook::Listener {
    // Stays -1 until Open succeeds in creating it, which tells the destructor whether there is
    // anything to close.
    int socket = -1;
    int port = 0;
    std::string state;
    std::chrono::steady_clock::time_point since;
    struct Connection {
        int socket;
        std::string request;
    };
    // Each entry owns an open socket. Poll closes a socket and erases its entry together, so the
    // destructor doesn't close it a second time.
    std::vector<Connection> connections;

    ~Listener() {
        for (const Connection& c : connections)
            ::close(c.socket);
        if (socket >= 0)
            ::close(socket);
    }

    bool Open() {
        // Non-blocking so that accept4 in Poll returns at once when nobody is waiting;
        // close-on-exec so that a program started from the game doesn't inherit the socket. If a
        // later step fails, the destructor still closes it.
        socket = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        if (socket < 0)
            return false;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        // Port 0 lets the system pick a free port; getsockname below reads back which one, and
        // RedirectUrl needs it.
        address.sin_port = 0;
        if (::bind(socket, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
            ::listen(socket, 4) != 0)
            return false;
        socklen_t length = sizeof address;
        ::getsockname(socket, reinterpret_cast<sockaddr*>(&address), &length);
        port = ntohs(address.sin_port);
        state = RandomState();
        since = std::chrono::steady_clock::now();
        return true;
    }

    // Reads what has come; returns true with `query` set when the browser handed back an answer.
    bool Poll(std::map<std::string, std::string>& query) {
        while (true) {
            // Takes all waiting connections, as the browser uses separate ones for the landing
            // page and for the token query.
            const int client = ::accept4(socket, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (client < 0)
                break;
            connections.push_back({client, {}});
        }
        bool answered = false;
        for (auto it = connections.begin(); it != connections.end();) {
            char buffer[2048];
            const ssize_t got = ::recv(it->socket, buffer, sizeof buffer, 0);
            if (got > 0)
                it->request.append(buffer, static_cast<std::size_t>(got));
            const bool closed = got == 0;
            const bool complete = it->request.find("\r\n\r\n") != std::string::npos;
            // Keeps waiting for the blank line that ends the headers, unless the peer has closed
            // or the size limit is reached.
            if (!complete && !closed && it->request.size() < kMaxRequestBytes) {
                ++it;
                continue;
            }
            // "GET /path?query HTTP/1.1"
            const std::string line = it->request.substr(0, it->request.find("\r\n"));
            // The target lies between the first and last space: "GET /token?state=ab HTTP/1.1"
            // gives "/token?state=ab", and substr(7) below leaves "state=ab". A line with fewer
            // than two spaces gives an empty target and so the landing page.
            const std::size_t space = line.find(' ');
            const std::size_t end = line.rfind(' ');
            const std::string target =
                space != std::string::npos && end > space ? line.substr(space + 1, end - space - 1) : "";
            if (target.starts_with("/token?")) {
                std::map<std::string, std::string> values = ParseQuery(target.substr(7));
                // A missing state reads as empty and can't match. A mismatch only answers that
                // connection; the listener goes on waiting for the right one.
                if (values["state"] == state) {
                    SendPage(it->socket, kDonePage);
                    query = std::move(values);
                    answered = true;
                } else {
                    SendPage(it->socket,
                             "<!doctype html><p>This sign-in is not the one the game asked for.</p>");
                }
            } else {
                SendPage(it->socket, kLandingPage);
            }
            ::close(it->socket);
            it = connections.erase(it);
        }
        return answered;
    }
};

Facebook& Facebook::Get() {
    return Engine::Current().Subsystem<Facebook>();
}

// Defined here because destroying the listener needs the complete Listener type.
Facebook::~Facebook() = default;

bool Facebook::IsConfigured() {
    return !Get().settings_.appId.empty();
}

bool Facebook::IsInitialized() {
    return Get().initialized_;
}

// Calls `onInitComplete` before returning, even when the settings are unusable, so callers have to
// ask IsInitialized for the outcome.
void Facebook::Init(const FacebookSettings& settings, const std::function<void()>& onInitComplete) {
    Facebook& self = Get();
    self.settings_ = settings;
    // API appends its query directly, so the slash has to be there: "me?fields=id" must follow a
    // '/'.
    if (!self.settings_.graphUrl.empty() && self.settings_.graphUrl.back() != '/')
        self.settings_.graphUrl += '/';
    self.initialized_ = !settings.appId.empty() &&
                        HttpClient::AddressProblem(self.settings_.graphUrl).empty() &&
                        HttpClient::AddressProblem(settings.dialogUrl).empty();
    if (!self.initialized_)
        Log::Info("Facebook is not configured: its sign-in is not available");
    if (onInitComplete)
        onInitComplete();
}

void Facebook::ActivateApp() {
    // No app events are sent: activation only marks the start of a Facebook sign-in in the log.
    Log::Info("Facebook: app activated");
}

// Drops an unfinished sign-in without calling its callback.
void Facebook::Reset() {
    Facebook& self = Get();
    self.initialized_ = false;
    self.accessToken_.clear();
    self.listener_.reset();
    self.loginCallback_ = nullptr;
    self.settings_ = {};
}

std::string Facebook::RedirectUrl() const {
    return listener_ ? "http://127.0.0.1:" + std::to_string(listener_->port) + "/" : "";
}

void Facebook::LogInWithReadPermissions(const std::vector<std::string>& permissions,
                                        std::function<void(const LoginResult&)> callback) {
    Facebook& self = Get();
    if (!self.initialized_) {
        callback({"Facebook is not configured", false, {}});
        return;
    }
    // Ends the earlier sign-in first, so its callback hears of the failure instead of being
    // silently overwritten.
    if (self.loginCallback_)
        self.FinishLogin({"a newer sign-in took its place", false, {}});
    self.listener_ = std::make_unique<Listener>();
    // Has to come before the address is built, because the port and state exist only once the
    // listener is open.
    if (!self.listener_->Open()) {
        self.listener_.reset();
        callback({"the sign-in listener could not be opened", false, {}});
        return;
    }
    self.loginCallback_ = std::move(callback);
    std::string scope;
    for (const std::string& permission : permissions)
        scope += (scope.empty() ? "" : ",") + permission;
    // The state is plain hex and needs no escaping. response_type=token makes the answer arrive in
    // the fragment, which the landing page passes on.
    const std::string url =
        self.settings_.dialogUrl + "?client_id=" + HttpClient::Escape(self.settings_.appId) +
        "&redirect_uri=" + HttpClient::Escape(self.RedirectUrl()) + "&state=" + self.listener_->state +
        "&response_type=token&scope=" + HttpClient::Escape(scope);
    if (!device::OpenInBrowser(url))
        self.FinishLogin({"the browser could not be opened", false, {}});
}

// Single exit for a sign-in that has started. A failed or cancelled one leaves an earlier token in
// place.
void Facebook::FinishLogin(const LoginResult& result) {
    listener_.reset();
    // Moved out and cleared before the call, so a callback that starts another sign-in doesn't
    // have its new state wiped. The token is also stored first, so IsLoggedIn already holds inside
    // a successful callback.
    auto callback = std::move(loginCallback_);
    loginCallback_ = nullptr;
    if (result.error.empty() && !result.cancelled)
        accessToken_ = result.accessToken;
    if (callback)
        callback(result);
}

bool Facebook::IsLoggedIn() {
    return !Get().accessToken_.empty();
}

std::string Facebook::AccessToken() {
    return Get().accessToken_;
}

// Without a token the callback runs before this returns; otherwise it runs from a later
// OnBeginFrame. `query` is a path relative to the Graph address.
void Facebook::API(const std::string& query, std::function<void(const GraphResult&)> callback) {
    Facebook& self = Get();
    if (!self.initialized_ || self.accessToken_.empty()) {
        callback({"not signed in to Facebook", {}});
        return;
    }
    HttpRequest request;
    request.url = self.settings_.graphUrl + query;
    request.headers.emplace_back("Authorization", "Bearer " + self.accessToken_);
    self.pending_.push_back({HttpClient::Get().Send(request), std::move(callback)});
}

// Fetches no new token: it makes a small request with the kept one and, if that succeeds, hands
// the kept token back.
void Facebook::RefreshCurrentAccessToken(std::function<void(const LoginResult&)> callback) {
    API("me?fields=id", [callback = std::move(callback)](const GraphResult& result) {
        if (!result.error.empty()) {
            callback({result.error, false, {}});
            return;
        }
        callback({{}, false, Facebook::AccessToken()});
    });
}

// Forgets the token locally and tells Facebook nothing; requests already sent carry their own
// copy.
void Facebook::LogOut() {
    Get().accessToken_.clear();
}

void Facebook::OnBeginFrame() {
    if (listener_) {
        std::map<std::string, std::string> query;
        // A token wins over any error fields. A refusal by the user counts as cancelled, with no
        // error text, and anything else as a failure.
        if (listener_->Poll(query)) {
            if (!query["access_token"].empty())
                FinishLogin({{}, false, query["access_token"]});
            else if (query["error_reason"] == "user_denied" || query["error"] == "access_denied")
                FinishLogin({{}, true, {}});
            else
                FinishLogin({"Facebook refused the sign-in", false, {}});
        } else if (std::chrono::steady_clock::now() - listener_->since > kLoginPatience) {
            FinishLogin({"the sign-in took too long", false, {}});
        }
    }
    if (pending_.empty())
        return;
    // Finished entries are moved out before any callback runs, because a callback may call API,
    // which appends to pending_ and would invalidate the iterators.
    std::vector<PendingGraph> done;
    auto& pending = pending_;
    for (auto it = pending.begin(); it != pending.end();) {
        if (it->operation->Done()) {
            done.push_back(std::move(*it));
            it = pending.erase(it);
        } else {
            ++it;
        }
    }
    for (PendingGraph& entry : done) {
        GraphResult result;
        if (entry.operation->IsError())
            result.error = entry.operation->ErrorText();
        else
            result.rawResult = entry.operation->Body();
        entry.callback(result);
    }
}

}  // namespace platform::facebook
