#pragma once
// The server's secrets: argon2id password hashes, random tokens and codes, and the digests under
// which tokens and one-time codes are stored (the store never holds one in clear). All libsodium.

#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <string>
#include <string_view>

namespace services {

// The work of one password hash. The defaults are libsodium's "interactive" limits; tests and
// small hosts may lower them (never below libsodium's minimum).
struct PasswordCost {
    std::uint64_t ops = 2;
    std::size_t memoryKiB = 65536;
};

// Initialises libsodium once; false when it cannot be used (the server must not start then).
bool CryptoInit();

// An argon2id hash in libsodium's text form, or the empty text when hashing failed (out of memory).
std::string HashPassword(std::string_view password, const PasswordCost& cost);
// Whether the password matches the hash. An empty or malformed hash gives false at once, so a
// caller that has no hash for an account checks against a dummy one: every answer costs the same.
bool VerifyPassword(std::string_view hash, std::string_view password);

// bytes random bytes as lower-case hexadecimal (2 * bytes characters).
std::string RandomHex(std::size_t bytes);
// A code of the given number of decimal digits, uniformly drawn.
std::string RandomDigits(int digits);
// The digest under which a token or a code is stored: BLAKE2b-256 of the text, hexadecimal.
std::string Digest(std::string_view text);
// Compares two texts in a time that depends only on their lengths.
bool SameText(std::string_view a, std::string_view b);

}  // namespace services

namespace services {

// Caps the password hashes computed at once (each holds its memory cost while it runs): past the
// cap a caller waits in a short queue, and past the queue it is turned away at once.
class HashGate {
  public:
    // atOnce 0: the processors this process may run on.
    HashGate(int atOnce, int queue);
    // Takes a place; false when the queue is full (the caller answers 503).
    bool Enter();
    void Leave();
    int AtOnce() const { return atOnce_; }

    // A place held for one scope.
    class Pass {
      public:
        explicit Pass(HashGate& gate) : gate_(gate), held_(gate.Enter()) {}
        ~Pass() {
            if (held_)
                gate_.Leave();
        }
        Pass(const Pass&) = delete;
        Pass& operator=(const Pass&) = delete;
        explicit operator bool() const { return held_; }

      private:
        HashGate& gate_;
        bool held_;
    };

  private:
    int atOnce_;
    int queue_;
    int running_ = 0;
    int waiting_ = 0;
    std::mutex mutex_;
    std::condition_variable free_;
};

}  // namespace services
