// Pages, JSON and CSV compressed for the way to the browser: gzip through
// zlib at a low level, which takes a few milliseconds for the largest page
// and still saves most of its bytes.
//
//   if (AcceptsGzip(request.acceptEncoding)) body = Gzipped(body);
#pragma once

#include <string>
#include <string_view>

namespace velmora {

// Whether an Accept-Encoding value takes gzip (not refused with q=0).
bool AcceptsGzip(std::string_view acceptEncoding);

// `bytes` as a gzip stream.
std::string Gzipped(std::string_view bytes);

}  // namespace velmora
