/*
 * Draws random strings and numbers from the kernel, and hashes and compares secrets. randomHex and
 * randomBelow take their bytes from fillRandom, and randomFrom picks its characters through
 * randomBelow. A failing source therefore reaches callers of all three as an exception, not as a
 * predictable value.
 */
#include "core/Secrets.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <array>
#include <cstddef>
#include <stdexcept>

namespace drelvan::core {

namespace {

void fillRandom(unsigned char* out, std::size_t length) {
    std::size_t filled = 0;
    // getrandom may deliver fewer bytes than asked, so the loop continues from where it stopped.
    while (filled < length) {
        const ssize_t n = ::getrandom(out + filled, length - filled, 0);
        if (n < 0) {
            throw std::runtime_error("the system random source failed");
        }
        filled += static_cast<std::size_t>(n);
    }
}

}  // namespace

std::string randomHex(std::size_t bytes) {
    static constexpr char kDigits[] = "0123456789abcdef";
    std::string raw(bytes, '\0');
    fillRandom(reinterpret_cast<unsigned char*>(raw.data()), bytes);
    std::string hex;
    hex.reserve(bytes * 2);
    for (const char c : raw) {
        const auto byte = static_cast<unsigned char>(c);
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0x0f];
    }
    return hex;
}

std::uint32_t randomBelow(std::uint32_t bound) {
    // Rejection sampling keeps the draw uniform for any bound.
    const std::uint32_t limit = UINT32_MAX - UINT32_MAX % bound;
    for (;;) {
        std::uint32_t value = 0;
        fillRandom(reinterpret_cast<unsigned char*>(&value), sizeof value);
        // For bound 10 the limit is 4294967290, a multiple of 10; the six values from there up are
        // redrawn, as they would favour the remainders 0 to 5.
        if (value < limit) {
            return value % bound;
        }
    }
}

// The alphabet must not be empty, since its size is the bound that randomBelow divides by.
std::string randomFrom(std::string_view alphabet, std::size_t length) {
    std::string out;
    out.reserve(length);
    for (std::size_t i = 0; i < length; ++i) {
        out += alphabet[randomBelow(static_cast<std::uint32_t>(alphabet.size()))];
    }
    return out;
}

std::string sha256Hex(std::string_view text) {
    static constexpr char kDigits[] = "0123456789abcdef";
    unsigned char digest[SHA256_DIGEST_LENGTH];
    SHA256(reinterpret_cast<const unsigned char*>(text.data()), text.size(), digest);
    std::string hex;
    for (const unsigned char byte : digest) {
        hex += kDigits[byte >> 4];
        hex += kDigits[byte & 0xf];
    }
    return hex;
}

bool secretsEqual(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) {
        return false;
    }
    unsigned char difference = 0;
    for (std::size_t i = 0; i < a.size(); ++i) {
        // Differences are gathered without leaving the loop, so the time depends on the length and
        // not on the first mismatch.
        difference |= static_cast<unsigned char>(a[i] ^ b[i]);
    }
    return difference == 0;
}

}  // namespace drelvan::core
