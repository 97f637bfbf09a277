// Secrets.h: unguessable values (seat secrets, invitation codes, room ids) from the system's
// random source, and uniform draws for game choices.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace drelvan::core {

// Bytes random enough for a secret, as lower-case hex (2 characters a byte).
std::string randomHex(std::size_t bytes);

// A string of the given length, each character drawn uniformly from the alphabet.
std::string randomFrom(std::string_view alphabet, std::size_t length);

// A uniform draw in [0, bound); bound must be at least 1.
std::uint32_t randomBelow(std::uint32_t bound);

// SHA-256 of the text, as lower-case hex: what may be stored or shared in place of a secret.
std::string sha256Hex(std::string_view text);

// Compares two secrets in time independent of where they differ.
bool secretsEqual(std::string_view a, std::string_view b);

}  // namespace drelvan::core
