// The SHA-256 of a file as its lower-case hex text, the checksum an entrant
// compares with `sha256sum` of what they sent.
//
//   Sha256Hex("abc");  // "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad"
#pragma once

#include <string>
#include <string_view>

namespace velmora {

std::string Sha256Hex(std::string_view bytes);

}  // namespace velmora
