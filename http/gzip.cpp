/*
 * Scans an Accept-Encoding list for a usable gzip entry, and deflates a whole body in memory with
 * a single zlib call. Neither function keeps state between calls, so handler threads can run both
 * at once.
 */
#include "http/gzip.h"

#include <zlib.h>

#include <cstdlib>
#include <stdexcept>

#include "contest/ascii.h"

namespace velmora {
namespace {

// zlib's fastest levels differ little in size on HTML; level 1 is several
// times faster than the default at about a tenth more bytes.
constexpr int kLevel = 1;
constexpr int kGzipWindow = 15 + 16;  // 16: a gzip header and trailer instead of zlib's

}  // namespace

bool AcceptsGzip(std::string_view acceptEncoding) {
  while (!acceptEncoding.empty()) {
    const std::size_t comma = acceptEncoding.find(',');
    std::string_view item = acceptEncoding.substr(0, comma);
    // The last item has no comma: npos + 1 would wrap to 0 and scan the same text forever.
    acceptEncoding = comma == std::string_view::npos ? "" : acceptEncoding.substr(comma + 1);
    double weight = 1.0;
    if (const std::size_t semicolon = item.find(';'); semicolon != std::string_view::npos) {
      const std::string_view parameter = Trimmed(item.substr(semicolon + 1), kSpaceAndTab);
      // strtod needs a terminated string, hence the copy; text it can't read gives 0, which counts
      // as a refusal.
      if (parameter.starts_with("q=")) weight = std::strtod(std::string(parameter.substr(2)).c_str(), nullptr);
      item = item.substr(0, semicolon);
    }
    const std::string coding = AsciiLower(Trimmed(item, kSpaceAndTab));
    // A refused item doesn't end the scan: "gzip;q=0, x-gzip" is still true. "*" alone is not.
    if ((coding == "gzip" || coding == "x-gzip") && weight > 0.0) return true;
  }
  return false;
}

std::string Gzipped(std::string_view bytes) {
  z_stream stream{};
  if (deflateInit2(&stream, kLevel, Z_DEFLATED, kGzipWindow, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("zlib could not start a gzip stream");
  }
  // Room for the worst case, so that one Z_FINISH call can complete the stream.
  std::string out(deflateBound(&stream, static_cast<uLong>(bytes.size())), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(bytes.data()));
  stream.avail_in = static_cast<uInt>(bytes.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Thrown only after deflateEnd has released zlib's state.
  if (result != Z_STREAM_END) throw std::runtime_error("zlib could not compress an answer");
  return out;
}

}  // namespace velmora
