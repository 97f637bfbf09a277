// Tokens.cpp: token generation and hashing.
#include "services/Tokens.h"

#include <openssl/sha.h>
#include <sys/random.h>

#include <stdexcept>

namespace services {

namespace {
std::string hex(const unsigned char* bytes, std::size_t size) {
    static const char digits[] = "0123456789abcdef";
    std::string text;
    text.reserve(2 * size);
    for (std::size_t i = 0; i < size; ++i) {
        // High half first, so 0x3f gives "3f"; lower-case digits are the form wellFormedToken
        // accepts.
        text.push_back(digits[bytes[i] >> 4]);
        text.push_back(digits[bytes[i] & 15]);
    }
    return text;
}
}  // namespace

std::string newToken() {
    unsigned char bytes[kTokenBytes];
    std::size_t filled = 0;
    while (filled < kTokenBytes) {
        // getrandom may deliver fewer bytes than asked, so the loop continues after those already
        // filled.
        ssize_t got = getrandom(bytes + filled, kTokenBytes - filled, 0);
        if (got < 0) throw std::runtime_error("no random bytes from the kernel");
        filled += static_cast<std::size_t>(got);
    }
    return hex(bytes, kTokenBytes);
}

std::string hashToken(const std::string& token) {
    unsigned char digest[SHA256_DIGEST_LENGTH];
    // Hashes the token's hex text, not the bytes it stands for; changing the text form would leave
    // stored hashes without a match.
    SHA256(reinterpret_cast<const unsigned char*>(token.data()), token.size(), digest);
    return hex(digest, sizeof digest);
}

bool wellFormedToken(const std::string& token) {
    if (token.size() != kTokenTextLength) return false;
    for (char c : token) {
        // Upper case is refused, since the same digits in capitals would hash differently.
        if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f'))) return false;
    }
    return true;
}

}  // namespace services
