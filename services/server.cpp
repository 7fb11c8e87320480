/*
 * Serves HTTP/1.1 over TLS with worker threads that share one epoll set. Accept registers a
 * socket; from then on an event hands the connection to one worker, whose Serve takes it through
 * handshake, head and body, calls the api and writes the answer, then arms the socket again or
 * drains and closes it. One-shot events make that worker the sole owner, so its buffers need no
 * lock; the registry, deadlines and expired flags are shared with the sweeper under registryMutex.
 * Bind must succeed before Run, Run blocks, and Stop may come from another thread.
 */
#include "services/server.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <openssl/err.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/epoll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstring>
#include <mutex>
#include <thread>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include "platform/engine/log.h"
#include "services/cross_origin.h"
#include "services/rate_limit.h"

namespace services {
namespace {

using Clock = std::chrono::steady_clock;

// Covers the request line, the fields and the closing empty line; a longer head gets a 431.
constexpr std::size_t kMaxHeadBytes = 16 * 1024;
constexpr int kMaxRequestsPerConnection = 1000;
constexpr int kWriteTimeoutMs = 5000;
// How long a connection closed after an early answer (a refusal before its body was read) still
// takes in and drops what the client sends, so the answer is not lost to a reset.
constexpr int kDrainMs = 1000;
constexpr std::size_t kDrainBytes = 256 * 1024;

// Deadlines use the steady clock, so setting the machine's time neither closes connections early
// nor keeps them open.
std::int64_t NowMs() {
    return std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now().time_since_epoch()).count();
}

// A status without a case of its own takes the text of its class: 418 gives "Bad Request" and 502
// "Internal Server Error".
const char* Reason(int status) {
    switch (status) {
        case 200:
            return "OK";
        case 201:
            return "Created";
        case 204:
            return "No Content";
        case 400:
            return "Bad Request";
        case 401:
            return "Unauthorized";
        case 403:
            return "Forbidden";
        case 404:
            return "Not Found";
        case 405:
            return "Method Not Allowed";
        case 406:
            return "Not Acceptable";
        case 408:
            return "Request Timeout";
        case 409:
            return "Conflict";
        case 411:
            return "Length Required";
        case 413:
            return "Payload Too Large";
        case 429:
            return "Too Many Requests";
        case 431:
            return "Request Header Fields Too Large";
        case 440:
            return "Login Time-out";
        case 500:
            return "Internal Server Error";
        case 503:
            return "Service Unavailable";
        case 505:
            return "HTTP Version Not Supported";
        default:
            return status < 400 ? "OK" : status < 500 ? "Bad Request" : "Internal Server Error";
    }
}

// -1 marks a character that is no hex digit, which lets Decode tell a real escape from a lone '%'.
int HexValue(char c) {
    if (c >= '0' && c <= '9')
        return c - '0';
    if (c >= 'a' && c <= 'f')
        return c - 'a' + 10;
    if (c >= 'A' && c <= 'F')
        return c - 'A' + 10;
    return -1;
}

// Turns %XX into its byte, and '+' into a space where the caller asks for it (the query's parts,
// not the path). "%2B" gives 2 * 16 + 11 = 43, a '+'. A '%' without two hex digits after it is
// kept, so "100%" stays "100%". The result may hold control characters.
std::string Decode(std::string_view text, bool plusIsSpace) {
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '%' && i + 2 < text.size() && HexValue(text[i + 1]) >= 0 && HexValue(text[i + 2]) >= 0) {
            out += static_cast<char>(HexValue(text[i + 1]) * 16 + HexValue(text[i + 2]));
            i += 2;
        } else if (c == '+' && plusIsSpace) {
            out += ' ';
        } else {
            out += c;
        }
    }
    return out;
}

bool IsTokenChar(char c) {
    return std::isalnum(static_cast<unsigned char>(c)) || std::strchr("!#$%&'*+-.^_`|~", c) != nullptr;
}

std::string Lower(std::string_view text) {
    std::string out(text);
    for (char& c : out)
        c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    return out;
}

// Only space and tab are taken off; a CR or LF has to survive, so that ParseHead can refuse it.
std::string_view Trim(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t'))
        text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t'))
        text.remove_suffix(1);
    return text;
}

// One request head, as far as the server needs it.
struct Head {
    std::string method, target, path;
    std::vector<std::pair<std::string, std::string>> query;
    std::string authorization, contentType;
    std::string origin, preflightMethod;  // a browser's Origin and Access-Control-Request-Method
    std::size_t contentLength = 0;
    bool keepAlive = true;
    bool expectContinue = false;  // the client waits for "100 Continue" before its body
};

// Reads a head (without its final empty line). 0 when it is good; otherwise the status to
// refuse it with (the connection is closed after such an answer).
int ParseHead(std::string_view text, Head& head) {
    // A head that is a request line alone has no CRLF left, since the caller cuts the text before
    // the empty line; substr then takes it all.
    const std::size_t lineEnd = text.find("\r\n");
    const std::string_view line = text.substr(0, lineEnd);
    const std::size_t sp1 = line.find(' ');
    const std::size_t sp2 = sp1 == std::string_view::npos ? sp1 : line.find(' ', sp1 + 1);
    // The line must hold exactly two spaces, or it is unclear where the target ends.
    if (sp2 == std::string_view::npos || line.find(' ', sp2 + 1) != std::string_view::npos)
        return 400;
    head.method = std::string(line.substr(0, sp1));
    head.target = std::string(line.substr(sp1 + 1, sp2 - sp1 - 1));
    const std::string_view version = line.substr(sp2 + 1);
    if (head.method.empty() || !std::all_of(head.method.begin(), head.method.end(), IsTokenChar))
        return 400;
    // "HTTP/2.0" is a version, though not one served here, and gets a 505; a last word that is no
    // HTTP version at all makes the line unreadable, a 400.
    if (version != "HTTP/1.1" && version != "HTTP/1.0")
        return version.starts_with("HTTP/") ? 505 : 400;
    if (head.target.empty() || head.target.front() != '/')
        return 400;
    for (char c : head.target)
        if (static_cast<unsigned char>(c) <= 0x20 || c == 0x7f)
            return 400;
    // 1.1 keeps the connection open unless told otherwise and 1.0 closes it; a Connection field
    // read below can override either.
    head.keepAlive = version == "HTTP/1.1";

    bool haveLength = false;
    bool transferEncoding = false;
    std::size_t pos = lineEnd == std::string_view::npos ? text.size() : lineEnd + 2;
    while (pos < text.size()) {
        std::size_t end = text.find("\r\n", pos);
        if (end == std::string_view::npos)
            end = text.size();
        const std::string_view field = text.substr(pos, end - pos);
        // After the last field, end is text.size(), so pos lies past the text and the loop stops.
        pos = end + 2;
        // A folded line, a name with white space before its colon, a bare CR or LF, a NUL: each
        // is read differently by different servers, so none is read at all.
        if (field.empty() || field.front() == ' ' || field.front() == '\t')
            return 400;
        const std::size_t colon = field.find(':');
        if (colon == 0 || colon == std::string_view::npos)
            return 400;
        const std::string_view name = field.substr(0, colon);
        if (!std::all_of(name.begin(), name.end(), IsTokenChar))
            return 400;
        const std::string_view value = Trim(field.substr(colon + 1));
        for (char c : value)
            if (c == '\r' || c == '\n' || c == '\0')
                return 400;
        const std::string key = Lower(name);
        if (key == "content-length") {
            // At most 18 digits: the largest such number fits 64 bits, so stoull below cannot
            // throw. The empty value needs its own test because all_of is true for an empty range.
            if (value.empty() || value.size() > 18 ||
                !std::all_of(value.begin(), value.end(), [](char c) { return c >= '0' && c <= '9'; }))
                return 400;
            const std::size_t length = std::stoull(std::string(value));
            // Two lengths that differ: the body's end is not known, and a proxy in front may
            // take the other one.
            if (haveLength && length != head.contentLength)
                return 400;
            haveLength = true;
            head.contentLength = length;
        } else if (key == "transfer-encoding") {
            transferEncoding = true;
        } else if (key == "authorization") {
            head.authorization = std::string(value);
        } else if (key == "content-type") {
            head.contentType = std::string(value);
        } else if (key == "origin") {
            head.origin = std::string(value);
        } else if (key == "access-control-request-method") {
            head.preflightMethod = std::string(value);
        } else if (key == "expect") {
            head.expectContinue = Lower(value) == "100-continue";
        } else if (key == "connection") {
            const std::string v = Lower(value);
            // A field that names both is read as "close".
            if (v.find("close") != std::string::npos)
                head.keepAlive = false;
            else if (v.find("keep-alive") != std::string::npos)
                head.keepAlive = true;
        }
    }
    // Chunked bodies are not read. Without a length the client is asked for one (411); with both
    // fields, two servers could disagree on where the body ends, so the request is refused with
    // 400.
    if (transferEncoding)
        return haveLength ? 400 : 411;

    const std::size_t question = head.target.find('?');
    // Split first and decode after, so an escaped "%3F" or "%26" stays part of a name or value and
    // does not act as a separator. The query "a=1&b&c=x%26y" gives a with "1", b with an empty
    // value and c with "x&y"; the empty pair in "a=1&&b=2" is skipped.
    head.path = Decode(std::string_view(head.target).substr(0, question), false);
    if (question != std::string::npos) {
        std::string_view query = std::string_view(head.target).substr(question + 1);
        while (!query.empty()) {
            const std::size_t amp = query.find('&');
            const std::string_view pair = query.substr(0, amp);
            if (!pair.empty()) {
                const std::size_t eq = pair.find('=');
                head.query.emplace_back(
                    Decode(pair.substr(0, eq), true),
                    eq == std::string_view::npos ? std::string() : Decode(pair.substr(eq + 1), true));
            }
            if (amp == std::string_view::npos)
                break;
            query.remove_prefix(amp + 1);
        }
    }
    return 0;
}

}  // namespace

// Makes a client's text fit for one log line: bytes outside printable ASCII become \x and two hex
// digits, so a line feed is written \x0a and starts no new line. The backslash is escaped too, or
// a typed "\x0a" would look the same. The length is tested before each byte, so with a limit of 16
// an escape begun at 15 ends at 19, and "..." follows if text remains.
std::string LogSafe(std::string_view text, std::size_t maxBytes) {
    static const char* const kHex = "0123456789abcdef";
    std::string out;
    for (const char ch : text) {
        if (out.size() >= maxBytes) {
            out += "...";
            break;
        }
        const auto c = static_cast<unsigned char>(ch);
        if (c < 0x20 || c >= 0x7f || c == '\\') {
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 15];
        } else {
            out += static_cast<char>(c);
        }
    }
    return out;
}

struct ServicesServer::Impl {
    // Goes from Handshake to Head, then between Head and Body once for each request on the
    // connection. Draining is entered from either of these two and left only by closing.
    enum class Stage { Handshake, Head, Body, Draining };

    struct Connection {
        int fd = -1;
        SSL* ssl = nullptr;
        std::string address;
        Stage stage = Stage::Handshake;
        // Decrypted bytes not yet served. The current head begins at index 0, and further requests
        // may already follow its body.
        std::string in;
        Head head;
        // Length of the head with its closing empty line, so the body starts at this index of in.
        std::size_t headBytes = 0;
        int served = 0;
        std::size_t drained = 0;
        // When the connection is closed unless it moves on; written by its owner, read by the
        // sweeper under the registry's lock.
        std::int64_t deadline = 0;
        // Set once by the sweeper; the owner sees it at the next event and closes the connection.
        bool expired = false;
    };

    // A failure leaves context null and the reason in problem, which Valid and Problem report. The
    // configuration and the api are held by reference and must outlive the server.
    Impl(const ServerConfig& c, ServiceApi& a) : config(c), api(a), limiter(c.rateBurst, c.ratePerSecond) {
        context = SSL_CTX_new(TLS_server_method());
        if (!context) {
            problem = "TLS cannot be set up";
            return;
        }
        SSL_CTX_set_min_proto_version(context, TLS1_2_VERSION);
        // TLS 1.2 with forward secrecy and an AEAD only; TLS 1.3's suites are all of that kind.
        SSL_CTX_set_cipher_list(context,
                                "ECDHE-ECDSA-AES128-GCM-SHA256:ECDHE-RSA-AES128-GCM-SHA256:"
                                "ECDHE-ECDSA-AES256-GCM-SHA384:ECDHE-RSA-AES256-GCM-SHA384:"
                                "ECDHE-ECDSA-CHACHA20-POLY1305:ECDHE-RSA-CHACHA20-POLY1305");
        SSL_CTX_set_options(
            context, SSL_OP_NO_COMPRESSION | SSL_OP_NO_RENEGOTIATION | SSL_OP_CIPHER_SERVER_PREFERENCE);
        // Idle connections give their read and write buffers back, which saves memory when many
        // are kept open.
        SSL_CTX_set_mode(context, SSL_MODE_RELEASE_BUFFERS);
        // The last call checks that the key belongs to the certificate, so a mixed-up pair is
        // found here and not at the first handshake.
        if (SSL_CTX_use_certificate_chain_file(context, config.certificateFile.c_str()) != 1 ||
            SSL_CTX_use_PrivateKey_file(context, config.keyFile.c_str(), SSL_FILETYPE_PEM) != 1 ||
            SSL_CTX_check_private_key(context) != 1) {
            problem = "the certificate " + config.certificateFile + " or the key " + config.keyFile +
                      " cannot be loaded";
            SSL_CTX_free(context);
            context = nullptr;
            ERR_clear_error();
        }
    }

    ~Impl() {
        if (listener >= 0)
            ::close(listener);
        if (context)
            SSL_CTX_free(context);
    }

    // --- binding ------------------------------------------------------------------------------

    int Bind() {
        addrinfo hints{};
        hints.ai_family = AF_UNSPEC;
        hints.ai_socktype = SOCK_STREAM;
        hints.ai_flags = AI_PASSIVE | AI_NUMERICSERV;
        addrinfo* found = nullptr;
        const std::string port = std::to_string(config.port);
        if (getaddrinfo(config.listenAddress.c_str(), port.c_str(), &hints, &found) != 0 || !found) {
            problem = "the listen address " + config.listenAddress + " is not an address of this machine";
            return -1;
        }
        // Non-blocking, because Accept calls accept4 until nothing is queued and must not hang on
        // the last call.
        const int fd = ::socket(found->ai_family, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
        // SO_REUSEADDR only lets a restarted server take its port back from connections that are
        // closing; it never lets two servers share one (that would be SO_REUSEPORT, not set).
        const int yes = 1;
        if (fd >= 0)
            ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
        if (fd < 0 || ::bind(fd, found->ai_addr, found->ai_addrlen) != 0 || ::listen(fd, 1024) != 0) {
            // Saved before the message is built and the socket closed, either of which may change
            // errno.
            const int error = errno;
            problem = error == EADDRINUSE ? "port " + port + " of " + config.listenAddress +
                                                " is in use by another program (another caminhos-services?)"
                                          : "cannot listen on " + config.listenAddress + " port " + port +
                                                ": " + std::strerror(error);
            if (fd >= 0)
                ::close(fd);
            freeaddrinfo(found);
            return -1;
        }
        freeaddrinfo(found);
        // Asks the system for the port: with port 0 configured it picks a free one, and the caller
        // gets that number instead of 0.
        sockaddr_storage bound{};
        socklen_t length = sizeof bound;
        ::getsockname(fd, reinterpret_cast<sockaddr*>(&bound), &length);
        listener = fd;
        return bound.ss_family == AF_INET6 ? ntohs(reinterpret_cast<sockaddr_in6*>(&bound)->sin6_port)
                                           : ntohs(reinterpret_cast<sockaddr_in*>(&bound)->sin_port);
    }

    // --- the loop -----------------------------------------------------------------------------

    bool Run() {
        if (listener < 0 || !context)
            return false;
        // A client that leaves while its answer is written makes the write fail, not the process end.
        std::signal(SIGPIPE, SIG_IGN);
        epoll = ::epoll_create1(EPOLL_CLOEXEC);
        wake = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
        epoll_event event{};
        // One-shot, so a single worker accepts at a time and Accept arms the listener again when
        // it is done. The addresses of listener and wake serve as tags that no Connection pointer
        // can equal.
        event.events = EPOLLIN | EPOLLONESHOT;
        event.data.ptr = &listener;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, listener, &event);
        event.events = EPOLLIN;  // level-triggered: wakes every thread on the stop
        event.data.ptr = &wake;
        ::epoll_ctl(epoll, EPOLL_CTL_ADD, wake, &event);
        {
            // A Stop that came earlier is found here, and no thread is started. Cleanup takes
            // registryMutex while stateMutex is held, so code that holds registryMutex must not
            // take stateMutex.
            std::lock_guard<std::mutex> lock(stateMutex);
            if (stopAsked) {
                Cleanup();
                return true;
            }
            running = true;
        }
        std::vector<std::thread> workers;
        for (int i = 0; i < std::max(1, config.threads); ++i)
            workers.emplace_back([this] { Work(); });
        std::thread sweeper([this] { Sweep(); });
        // Cleanup frees the connections without asking who owns them, so it has to wait until the
        // workers and the sweeper are gone.
        for (std::thread& t : workers)
            t.join();
        sweeper.join();
        Cleanup();
        std::lock_guard<std::mutex> lock(stateMutex);
        running = false;
        return true;
    }

    // Only asks and returns at once; Run ends when its threads have noticed. The atomic is for the
    // workers, which test it without a lock, the plain flag for Run and the sweeper. The count
    // written to wake is not read back, so wake stays readable and rouses one worker after
    // another.
    void Stop() {
        std::lock_guard<std::mutex> lock(stateMutex);
        stopAsked = true;
        stopping.store(true);
        if (wake >= 0) {
            const std::uint64_t one = 1;
            [[maybe_unused]] const auto written = ::write(wake, &one, sizeof one);
        }
        sweepWake.notify_all();
    }

    void Cleanup() {
        std::vector<Connection*> left;
        {
            std::lock_guard<std::mutex> lock(registryMutex);
            left.assign(connections.begin(), connections.end());
            connections.clear();
            perAddress.clear();
        }
        for (Connection* c : left)
            Free(c);
        if (epoll >= 0)
            ::close(epoll);
        epoll = -1;
        // wake stays open: a late Stop() may still write to it; it closes with the server.
    }

    void Work() {
        // One event at a time: a thread busy with a long request (a password hash) holds no other
        // connection's event.
        epoll_event events[1];
        // A worker in the middle of a request finishes it before it looks at this flag again.
        while (!stopping.load()) {
            const int n = ::epoll_wait(epoll, events, 1, -1);
            for (int i = 0; i < n && !stopping.load(); ++i) {
                void* tag = events[i].data.ptr;
                if (tag == &wake)
                    continue;
                if (tag == &listener) {
                    Accept();
                    continue;
                }
                Serve(static_cast<Connection*>(tag));
            }
        }
    }

    // Closes what passed its deadline. Only the socket is shut down here: the event that follows
    // reaches the connection's owner, which frees it.
    void Sweep() {
        std::unique_lock<std::mutex> stateLock(stateMutex);
        while (!stopAsked) {
            // Looks about every 100 ms, so a deadline is kept only roughly. stateMutex is let go
            // during the round itself, so that Stop does not wait for it and the two mutexes are
            // not held together.
            sweepWake.wait_for(stateLock, std::chrono::milliseconds(100));
            stateLock.unlock();
            const std::int64_t now = NowMs();
            {
                // Close takes a connection out of the registry under this lock before freeing it,
                // so the pointers met here are live and their descriptors not yet reused.
                std::lock_guard<std::mutex> lock(registryMutex);
                for (Connection* c : connections)
                    if (!c->expired && c->deadline <= now) {
                        c->expired = true;
                        ::shutdown(c->fd, SHUT_RDWR);
                    }
            }
            stateLock.lock();
        }
    }

    void Accept() {
        // Takes at most 64 connections for one event, then this worker goes back to other events;
        // what is still queued raises a new event once the listener is armed.
        for (int i = 0; i < 64; ++i) {
            sockaddr_storage peer{};
            socklen_t length = sizeof peer;
            const int fd = ::accept4(listener, reinterpret_cast<sockaddr*>(&peer), &length,
                                     SOCK_NONBLOCK | SOCK_CLOEXEC);
            if (fd < 0)
                break;
            char text[INET6_ADDRSTRLEN] = "";
            if (peer.ss_family == AF_INET6)
                ::inet_ntop(AF_INET6, &reinterpret_cast<sockaddr_in6*>(&peer)->sin6_addr, text, sizeof text);
            else
                ::inet_ntop(AF_INET, &reinterpret_cast<sockaddr_in*>(&peer)->sin_addr, text, sizeof text);
            auto* c = new Connection;
            c->fd = fd;
            c->address = text;
            // This one deadline covers the whole handshake; Serve sets a new one only when that is
            // complete.
            c->deadline = NowMs() + config.headTimeoutMs;
            bool admitted = false;
            {
                std::lock_guard<std::mutex> lock(registryMutex);
                // The lookup creates a count of 0 for a new address. If the connection is then
                // refused the entry is erased, or the map would grow with each refused address.
                int& count = perAddress[c->address];
                if (count < config.maxConnectionsPerAddress &&
                    static_cast<int>(connections.size()) < config.maxConnections) {
                    ++count;
                    connections.insert(c);
                    admitted = true;
                } else if (count == 0) {
                    perAddress.erase(c->address);
                }
            }
            if (!admitted) {
                // The exchange lets only the first refusal be logged, so a rush of connections
                // does not fill the log.
                if (!refusedLogged.exchange(true))
                    platform::Log::Warning("services: connections from " + c->address +
                                           " refused: too many open at once");
                ::close(fd);
                delete c;
                continue;
            }
            // Answers go out at once instead of waiting until earlier segments are acknowledged.
            const int yes = 1;
            ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &yes, sizeof yes);
            c->ssl = SSL_new(context);
            SSL_set_fd(c->ssl, fd);
            SSL_set_accept_state(c->ssl);
            // Once the socket is added another worker may serve the connection, or even free it,
            // so c is not touched after that.
            epoll_event event{};
            event.events = EPOLLIN | EPOLLONESHOT | EPOLLRDHUP;
            event.data.ptr = c;
            ::epoll_ctl(epoll, EPOLL_CTL_ADD, fd, &event);
        }
        epoll_event event{};
        event.events = EPOLLIN | EPOLLONESHOT;
        event.data.ptr = &listener;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, listener, &event);
    }

    // Gives the connection up: as soon as it is armed another worker may own it or have freed it.
    // This must be the owner's last act on c, which is why callers return right after it.
    void Arm(Connection* c, std::uint32_t what) {
        epoll_event event{};
        event.events = what | EPOLLONESHOT | EPOLLRDHUP;
        event.data.ptr = c;
        ::epoll_ctl(epoll, EPOLL_CTL_MOD, c->fd, &event);
    }

    void SetDeadline(Connection* c, std::int64_t deadline) {
        std::lock_guard<std::mutex> lock(registryMutex);
        c->deadline = deadline;
    }

    bool Expired(Connection* c) {
        std::lock_guard<std::mutex> lock(registryMutex);
        return c->expired;
    }

    // Leaves the registry before the memory goes, so the sweeper cannot meet a freed connection.
    // An address's count is dropped together with its last connection.
    void Close(Connection* c) {
        {
            std::lock_guard<std::mutex> lock(registryMutex);
            connections.erase(c);
            auto it = perAddress.find(c->address);
            if (it != perAddress.end() && --it->second <= 0)
                perAddress.erase(it);
        }
        ::epoll_ctl(epoll, EPOLL_CTL_DEL, c->fd, nullptr);
        Free(c);
    }

    static void Free(Connection* c) {
        if (c->ssl)
            SSL_free(c->ssl);
        ::close(c->fd);
        delete c;
    }

    // Moves the connection on as far as its data allows, then waits for more (or closes it).
    void Serve(Connection* c) {
        if (Expired(c))
            return Close(c);
        if (c->stage == Stage::Draining)
            return Drain(c);
        if (c->stage == Stage::Handshake) {
            // SSL_get_error also looks at the thread's error queue, and a worker serves many
            // connections in turn. An old entry left there could make a mere wait for data look
            // like a failure, so the queue is emptied before the TLS call.
            ERR_clear_error();
            const int r = SSL_do_handshake(c->ssl);
            if (r != 1) {
                const int error = SSL_get_error(c->ssl, r);
                if (error == SSL_ERROR_WANT_READ)
                    return Arm(c, EPOLLIN);
                if (error == SSL_ERROR_WANT_WRITE)
                    return Arm(c, EPOLLOUT);
                ERR_clear_error();
                return Close(c);
            }
            c->stage = Stage::Head;
            SetDeadline(c, NowMs() + config.headTimeoutMs);
        }
        // Everything TLS has decrypted is taken in before the socket is waited on again, so the
        // socket's readiness says all; past what one request may hold, what is here is served
        // first.
        for (;;) {
            bool peerClosed = false;
            bool full = false;
            char buffer[16 * 1024];
            for (;;) {
                ERR_clear_error();
                const int r = SSL_read(c->ssl, buffer, sizeof buffer);
                if (r > 0) {
                    c->in.append(buffer, static_cast<std::size_t>(r));
                    // With a body limit of 65536, reading pauses above 16384 + 65536 + 1 = 81921
                    // bytes. By then the buffer holds a whole request or one to refuse, so its
                    // growth is bounded and Advance can make room.
                    if (c->in.size() > kMaxHeadBytes + config.maxBodyBytes + 1) {
                        full = true;
                        break;
                    }
                    continue;
                }
                const int error = SSL_get_error(c->ssl, r);
                // Anything but a wait ends the reading for good, a regular TLS close included.
                // Requests already complete in the buffer are still answered below before the
                // connection is closed.
                if (error != SSL_ERROR_WANT_READ && error != SSL_ERROR_WANT_WRITE)
                    peerClosed = true;
                ERR_clear_error();
                break;
            }
            const std::size_t before = c->in.size();
            while (!c->in.empty()) {
                const bool more = Advance(c);
                if (c->stage == Stage::Draining)
                    return Drain(c);
                if (!more)
                    break;
            }
            if (peerClosed || c->served >= kMaxRequestsPerConnection)
                return Close(c);
            if (!full)
                break;
            if (c->in.size() == before)
                return Close(c);  // cannot happen: a full buffer holds a whole request
        }
        Arm(c, EPOLLIN);
    }

    // One step on the data in c->in; true when a whole request was served and more may follow.
    bool Advance(Connection* c) {
        if (c->stage == Stage::Head) {
            const std::size_t end = c->in.find("\r\n\r\n");
            if (end == std::string::npos) {
                // Bytes that trickle in do not move the deadline, so a head sent slowly is cut off
                // when its time is up.
                if (c->in.size() > kMaxHeadBytes) {
                    // Clears what an earlier request on this connection left, since Refuse takes
                    // the origin, method and path from head.
                    c->head = Head{};
                    Refuse(c, 431, "the request head is too large", "");
                }
                return false;
            }
            if (end + 4 > kMaxHeadBytes)
                return Refuse(c, 431, "the request head is too large", ""), false;
            c->head = Head{};
            const int status = ParseHead(std::string_view(c->in).substr(0, end), c->head);
            c->headBytes = end + 4;
            if (status != 0)
                return Refuse(c, status,
                              status == 411 ? "send the body with a Content-Length"
                                            : "the request cannot be read",
                              ""),
                       false;
            // Everything refused before the body is read closes the connection: the body would
            // otherwise be read as the next request.
            if (!limiter.Allow(c->address))
                return Refuse(c, 429, "too many requests from this address",
                              std::to_string(limiter.RetryAfter(c->address))),
                       false;
            // Judged by the announced length, before the body is waited for.
            if (c->head.contentLength > config.maxBodyBytes)
                return Refuse(c, 413, "the body is too large", ""), false;
            // OPTIONS passes only as a preflight; without an Origin or a requested method it gets
            // the 405 too.
            if (c->head.method != "GET" && c->head.method != "POST" &&
                !IsPreflight(c->head.method, c->head.origin, c->head.preflightMethod))
                return Refuse(c, 405, "only GET and POST are served", ""), false;
            c->stage = Stage::Body;
            SetDeadline(c, NowMs() + config.headTimeoutMs);
            // The interim answer is sent only while part of the body is missing. A client that
            // asked for it may otherwise hold the body back until the deadline.
            if (c->head.expectContinue && c->in.size() < c->headBytes + c->head.contentLength &&
                !WriteAll(c, "HTTP/1.1 100 Continue\r\n\r\n"))
                return StartDrain(c), false;
        }
        if (c->stage == Stage::Body) {
            if (c->in.size() < c->headBytes + c->head.contentLength)
                return false;
            ServeRequest(c);
            if (c->stage == Stage::Draining)
                return false;
            // Removes just this request; bytes of a next one, sent without waiting for the answer,
            // stay and are read as its head. What is left also picks the deadline: the idle time
            // for an empty buffer, the head time once a request has begun.
            c->in.erase(0, c->headBytes + c->head.contentLength);
            c->stage = Stage::Head;
            ++c->served;
            SetDeadline(c, NowMs() + (c->in.empty() ? config.idleTimeoutMs : config.headTimeoutMs));
            return c->served < kMaxRequestsPerConnection;
        }
        return false;
    }

    void ServeRequest(Connection* c) {
        const auto start = Clock::now();
        SetDeadline(c, INT64_MAX);  // a request being answered is not timed out
        ApiRequest request;
        request.method = c->head.method;
        request.path = c->head.path;
        request.query = c->head.query;
        request.authorization = c->head.authorization;
        request.contentType = c->head.contentType;
        request.origin = c->head.origin;
        request.preflightMethod = c->head.preflightMethod;
        request.body = c->in.substr(c->headBytes, c->head.contentLength);
        const ApiResponse answer = api.Handle(request);
        // The thousandth request finds served at 999, and 999 + 1 < 1000 is false, so its answer
        // says "close" and the client knows to open a new connection.
        const bool keepAlive = c->head.keepAlive && c->served + 1 < kMaxRequestsPerConnection;
        const bool sent = Send(c, answer, keepAlive);
        const auto ms = std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - start).count();
        // The path has been percent-decoded and may hold line breaks, so it goes through LogSafe.
        // The query is left out of this line.
        platform::Log::Write(answer.status >= 500 ? platform::LogLevel::Warning : platform::LogLevel::Info,
                             "services: " + LogSafe(request.method, 16) + " " + LogSafe(request.path) + " " +
                                 std::to_string(answer.status) + " " + std::to_string(ms) + " ms from " +
                                 c->address);
        // A failed write may have left half an answer behind, so the connection cannot carry
        // another.
        if (!sent || !keepAlive)
            StartDrain(c);
    }

    // An answer given before the body was read; the connection is closed after it.
    void Refuse(Connection* c, int status, const char* message, const std::string& retryAfter) {
        ApiResponse answer = ErrorAnswer(status, message);
        if (!retryAfter.empty())
            answer.headers.emplace_back("Retry-After", retryAfter);
        // A page of an allowed origin reads the refusal too (a 429 says when to come back).
        AddCrossOriginHeaders(config.allowedOrigins, c->head.origin, answer);
        // The result is not looked at, because the connection ends either way.
        Send(c, answer, false);
        platform::Log::Write(status == 429 ? platform::LogLevel::Warning : platform::LogLevel::Info,
                             "services: " + LogSafe(c->head.method.empty() ? "-" : c->head.method, 16) + " " +
                                 LogSafe(c->head.path.empty() ? c->head.target : c->head.path) + " " +
                                 std::to_string(status) + " from " + c->address);
        StartDrain(c);
    }

    bool Send(Connection* c, const ApiResponse& answer, bool keepAlive) {
        // On a connection that stays open, Content-Length is what tells the client where this
        // answer ends and the next begins.
        std::string out = "HTTP/1.1 " + std::to_string(answer.status) + " " + Reason(answer.status) + "\r\n";
        out += "Content-Type: " + answer.contentType + "\r\n";
        out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
        for (const auto& [name, value] : answer.headers)
            out += name + ": " + value + "\r\n";
        out += keepAlive ? "Connection: keep-alive\r\n\r\n" : "Connection: close\r\n\r\n";
        out += answer.body;
        return WriteAll(c, out);
    }

    // Writes the bytes whole within the write deadline.
    bool WriteAll(Connection* c, const std::string& out) {
        const std::int64_t deadline = NowMs() + kWriteTimeoutMs;
        std::size_t done = 0;
        while (done < out.size()) {
            ERR_clear_error();
            // OpenSSL wants a write that had to wait repeated with the same data; out and done do
            // not change until it succeeds.
            const int r = SSL_write(c->ssl, out.data() + done, static_cast<int>(out.size() - done));
            if (r > 0) {
                done += static_cast<std::size_t>(r);
                continue;
            }
            const int error = SSL_get_error(c->ssl, r);
            const std::int64_t left = deadline - NowMs();
            if ((error != SSL_ERROR_WANT_WRITE && error != SSL_ERROR_WANT_READ) || left <= 0) {
                ERR_clear_error();
                return false;
            }
            // TLS may have to read before it can write, so the awaited direction follows the
            // error. A wait lasts no longer than a second, and the loop then tests the deadline
            // again. Meanwhile this worker serves nobody else.
            pollfd p{c->fd, static_cast<short>(error == SSL_ERROR_WANT_WRITE ? POLLOUT : POLLIN), 0};
            ::poll(&p, 1, static_cast<int>(std::min<std::int64_t>(left, 1000)));
        }
        return true;
    }

    // Ends TLS and the sending side, then takes in and drops what the client still sends for a
    // moment, so the answer reaches it before the socket closes.
    void StartDrain(Connection* c) {
        ERR_clear_error();
        SSL_shutdown(c->ssl);
        ERR_clear_error();
        ::shutdown(c->fd, SHUT_WR);
        c->stage = Stage::Draining;
        c->in.clear();
        // Lets the sweeper end a drain in which the client neither sends nor closes.
        SetDeadline(c, NowMs() + kDrainMs);
    }

    void Drain(Connection* c) {
        char buffer[16 * 1024];
        for (;;) {
            // Reads the raw socket, past TLS: the bytes are thrown away, so there is no need to
            // decrypt them. A result of 0 means the client has closed its side too, and the
            // connection can go.
            const ssize_t r = ::recv(c->fd, buffer, sizeof buffer, 0);
            if (r > 0) {
                c->drained += static_cast<std::size_t>(r);
                // A client that keeps sending is cut off here even before its drain time is over.
                if (c->drained > kDrainBytes)
                    return Close(c);
                continue;
            }
            if (r < 0 && (errno == EAGAIN || errno == EWOULDBLOCK))
                return Arm(c, EPOLLIN);
            return Close(c);
        }
    }

    const ServerConfig& config;
    ServiceApi& api;
    RateLimiter limiter;
    SSL_CTX* context = nullptr;
    std::string problem;
    int listener = -1;
    int epoll = -1;
    int wake = -1;

    // Guards stopAsked and running, and is the mutex sweepWake waits with.
    std::mutex stateMutex;
    std::condition_variable sweepWake;
    bool stopAsked = false;
    bool running = false;
    std::atomic<bool> stopping{false};
    std::atomic<bool> refusedLogged{false};

    // Guards the two containers below and each registered connection's deadline and expired flag.
    std::mutex registryMutex;
    std::unordered_set<Connection*> connections;
    // Open connections by client address, draining ones included; an address without any has no
    // entry.
    std::unordered_map<std::string, int> perAddress;
};

ServicesServer::ServicesServer(const ServerConfig& config, ServiceApi& api)
    : impl_(std::make_unique<Impl>(config, api)) {}

// Run must have returned by now, since its threads work on impl_.
ServicesServer::~ServicesServer() {
    if (impl_->wake >= 0)
        ::close(impl_->wake);
}

// Tells only whether TLS could be set up; the port is not taken until Bind.
bool ServicesServer::Valid() const {
    return impl_->context != nullptr;
}

int ServicesServer::Bind() {
    return impl_->Bind();
}

bool ServicesServer::Run() {
    return impl_->Run();
}

// Turns true just before the workers start and false after the remaining connections are freed.
bool ServicesServer::Running() const {
    std::lock_guard<std::mutex> lock(impl_->stateMutex);
    return impl_->running;
}

void ServicesServer::Stop() {
    impl_->Stop();
}

const std::string& ServicesServer::Problem() const {
    return impl_->problem;
}

}  // namespace services
