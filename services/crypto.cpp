/*
 * Wraps libsodium for password hashes, random texts, digests and comparison, and limits how many
 * hashes run together. CryptoInit has to succeed before the rest is used. HashGate counts running
 * and waiting callers under one mutex; each successful Enter needs one Leave, which its Pass sees
 * to by scope.
 */
#include "services/crypto.h"

#include <sched.h>
#include <sodium.h>

#include <algorithm>
#include <thread>
#include <vector>

namespace services {

bool CryptoInit() {
    return sodium_init() >= 0;
}

std::string HashPassword(std::string_view password, const PasswordCost& cost) {
    char out[crypto_pwhash_STRBYTES];
    const unsigned long long ops = std::max<unsigned long long>(cost.ops, crypto_pwhash_OPSLIMIT_MIN);
    // The cost is configured in KiB while libsodium takes bytes, so 65536 becomes 67108864. Values
    // under libsodium's minimum are raised to it, since it would refuse them.
    const std::size_t memory = std::max<std::size_t>(cost.memoryKiB * 1024, crypto_pwhash_MEMLIMIT_MIN);
    if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, memory,
                              crypto_pwhash_ALG_ARGON2ID13) != 0)
        return {};
    return out;
}

bool VerifyPassword(std::string_view hash, std::string_view password) {
    if (hash.empty() || hash.size() >= crypto_pwhash_STRBYTES)
        return false;
    // libsodium reads the hash as a C string, and a string_view need not end in a NUL.
    std::string terminated(hash);
    return crypto_pwhash_str_verify(terminated.c_str(), password.data(), password.size()) == 0;
}

std::string RandomHex(std::size_t bytes) {
    std::vector<unsigned char> raw(bytes);
    randombytes_buf(raw.data(), raw.size());
    // sodium_bin2hex also writes a closing NUL: 16 bytes need 33 characters, and pop_back then
    // leaves 32.
    std::string hex(bytes * 2 + 1, '\0');
    sodium_bin2hex(hex.data(), hex.size(), raw.data(), raw.size());
    hex.pop_back();
    sodium_memzero(raw.data(), raw.size());
    return hex;
}

std::string RandomDigits(int digits) {
    std::string code;
    for (int i = 0; i < digits; ++i)
        code += static_cast<char>('0' + randombytes_uniform(10));
    return code;
}

std::string Digest(std::string_view text) {
    unsigned char digest[32];
    crypto_generichash(digest, sizeof digest, reinterpret_cast<const unsigned char*>(text.data()),
                       text.size(), nullptr, 0);
    char hex[sizeof digest * 2 + 1];
    sodium_bin2hex(hex, sizeof hex, digest, sizeof digest);
    return hex;
}

bool SameText(std::string_view a, std::string_view b) {
    if (a.size() != b.size())
        return false;
    if (a.empty())
        return true;
    return sodium_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace services

namespace services {

namespace {

// The processors this process may run on (fewer than the machine's under taskset or a container's
// limit).
int UsableProcessors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0 && CPU_COUNT(&set) > 0)
        return CPU_COUNT(&set);
    return std::max(1, static_cast<int>(std::thread::hardware_concurrency()));
}

}  // namespace

HashGate::HashGate(int atOnce, int queue)
    : atOnce_(atOnce > 0 ? atOnce : UsableProcessors()), queue_(std::max(0, queue)) {}

bool HashGate::Enter() {
    std::unique_lock<std::mutex> lock(mutex_);
    if (running_ < atOnce_) {
        ++running_;
        return true;
    }
    if (waiting_ >= queue_)
        return false;
    ++waiting_;
    // The wait gives up the mutex, and the condition is tested again on waking because a newly
    // arrived caller may have taken the freed place first.
    free_.wait(lock, [this] { return running_ < atOnce_; });
    --waiting_;
    ++running_;
    return true;
}

void HashGate::Leave() {
    {
        std::lock_guard<std::mutex> lock(mutex_);
        --running_;
    }
    // Notified after the lock is dropped, so the woken caller does not run straight into a held
    // mutex.
    free_.notify_one();
}

}  // namespace services
