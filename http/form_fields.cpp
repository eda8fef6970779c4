/*
 * Turns the raw text of a request (query, Cookie header, form body) into decoded names and values.
 * FormFields::Parse chooses by media type: a multipart body goes to MultipartParts, which hands
 * each part's header lines to ReadPartHeader and through it to HeaderParameters, while a
 * urlencoded body takes the same path as a query, QueryParameters and PercentDecoded. The scanners
 * move an offset or shrink a view over the input, but the fields are stored as copies, so a parsed
 * form does not depend on the body staying alive.
 */
#include "http/form_fields.h"

#include "contest/ascii.h"

namespace velmora {
namespace {

constexpr std::string_view kLineEnd = "\r\n";
// A part's own header lines: a name, a file name and a type fit many times over.
constexpr std::size_t kLongestPartHeader = 8 * 1024;

// -1 marks a character that is no hex digit; PercentDecoded tests both digits for it before it
// combines them.
int HexValue(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// The parameters after a header value's first ';' ("form-data; name=\"log\"; filename=\"a.adi\""),
// names in lower case, quoted values unquoted.
std::vector<std::pair<std::string, std::string>> HeaderParameters(std::string_view value) {
  std::vector<std::pair<std::string, std::string>> parameters;
  std::size_t at = value.find(';');
  while (at != std::string_view::npos && at < value.size()) {
    ++at;  // past the ';'
    const std::size_t equals = value.find('=', at);
    // Text after the last ';' that has no '=' is dropped, and the parameters read so far are kept.
    if (equals == std::string_view::npos) break;
    std::string name = AsciiLower(Trimmed(value.substr(at, equals - at), kSpaceAndTab));
    std::size_t next = equals + 1;
    while (next < value.size() && (value[next] == ' ' || value[next] == '\t')) ++next;
    std::string text;
    if (next < value.size() && value[next] == '"') {
      // A backslash passes the next character through, so a\"b reads as a"b. Without a closing
      // quote the text runs to the end of the value, which also ends the outer loop.
      for (++next; next < value.size() && value[next] != '"'; ++next) {
        if (value[next] == '\\' && next + 1 < value.size()) ++next;
        text += value[next];
      }
      // The search starts at the closing quote, so a ';' inside the quotes belongs to the value:
      // "a;b.adi" stays whole.
      at = value.find(';', next);
    } else {
      const std::size_t end = value.find(';', next);
      text = Trimmed(value.substr(next, end == std::string_view::npos ? std::string_view::npos : end - next),
                     kSpaceAndTab);
      at = end;
    }
    parameters.emplace_back(std::move(name), std::move(text));
  }
  return parameters;
}

std::string ParameterOf(std::string_view headerValue, std::string_view name) {
  // The keys come in lower case, so `name` must be given that way; the first match wins.
  for (const auto& [key, value] : HeaderParameters(headerValue)) {
    if (key == name) return value;
  }
  return "";
}

// A multipart part's header lines: its field's name and file name. False
// when they name no field.
bool ReadPartHeader(std::string_view lines, FormPart* part) {
  bool named = false;
  while (!lines.empty()) {
    const std::size_t end = lines.find(kLineEnd);
    const std::string_view line = lines.substr(0, end);
    lines = end == std::string_view::npos ? "" : lines.substr(end + kLineEnd.size());
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos) return false;
    // A part's other headers, its Content-Type for one, are skipped.
    if (!EqualsIgnoringCase(Trimmed(line.substr(0, colon), kSpaceAndTab), "Content-Disposition")) continue;
    const std::string_view value = line.substr(colon + 1);
    if (!EqualsIgnoringCase(Trimmed(value.substr(0, value.find(';')), kSpaceAndTab), "form-data")) return false;
    for (const auto& [key, text] : HeaderParameters(value)) {
      if (key == "name") {
        part->name = text;
        named = true;
      } else if (key == "filename") {
        part->fileName = text;
      }
    }
  }
  return named;
}

// RFC 7578's body: parts between "--boundary" lines, the last one
// "--boundary--"; the preamble before the first and the epilogue after the
// last are no part of the form.
std::optional<std::vector<FormPart>> MultipartParts(std::string_view body, std::string_view boundary) {
  const std::string delimiter = "--" + std::string(boundary);
  // The line end before a delimiter belongs to the delimiter. Content "abc\r\n" followed by
  // "\r\n--b" therefore keeps its own line end and loses only the second.
  const std::string nextDelimiter = std::string(kLineEnd) + delimiter;
  std::size_t at = 0;
  // Only a delimiter at the very start of the body may lack a line end before it; otherwise
  // everything up to the first full one is preamble.
  if (!body.starts_with(delimiter)) {
    at = body.find(nextDelimiter);
    if (at == std::string_view::npos) return std::nullopt;
    at += kLineEnd.size();
  }
  at += delimiter.size();
  std::vector<FormPart> parts;
  for (;;) {
    // Each round starts with `at` just past a delimiter. "--" here closes the form, even before
    // any part, which gives an empty list.
    if (body.substr(at, 2) == "--") return parts;
    while (at < body.size() && (body[at] == ' ' || body[at] == '\t')) ++at;
    // This also refuses a line that merely begins with the boundary, such as "--abc" when the
    // boundary is "ab".
    if (body.substr(at, kLineEnd.size()) != kLineEnd) return std::nullopt;
    at += kLineEnd.size();
    // The part's header lines end in an empty line; a part may have none.
    std::size_t contentStart = 0;
    FormPart part;
    if (body.substr(at, kLineEnd.size()) == kLineEnd) {
      contentStart = at + kLineEnd.size();
    } else {
      const std::size_t headerEnd = body.find("\r\n\r\n", at);
      if (headerEnd == std::string_view::npos || headerEnd - at > kLongestPartHeader) return std::nullopt;
      if (!ReadPartHeader(body.substr(at, headerEnd - at), &part)) return std::nullopt;
      contentStart = headerEnd + 4;
    }
    // Catches a part without header lines as well as one with name="".
    if (part.name.empty()) return std::nullopt;
    const std::size_t contentEnd = body.find(nextDelimiter, contentStart);
    // A body cut off before its next delimiter fails as a whole; no shortened part is returned.
    if (contentEnd == std::string_view::npos) return std::nullopt;
    part.content = body.substr(contentStart, contentEnd - contentStart);
    parts.push_back(std::move(part));
    if (parts.size() > kMostFormParts) return std::nullopt;
    at = contentEnd + nextDelimiter.size();
  }
}

}  // namespace

std::string PercentDecoded(std::string_view text, bool plusIsSpace) {
  std::string decoded;
  decoded.reserve(text.size());
  for (std::size_t at = 0; at < text.size(); ++at) {
    const char c = text[at];
    // "%2B" gives 2 * 16 + 11 = 43, a '+' that stays one even where plusIsSpace is set. Decoded
    // characters are not read again, so "%2541" becomes "%41".
    if (c == '%' && at + 2 < text.size() && HexValue(text[at + 1]) >= 0 && HexValue(text[at + 2]) >= 0) {
      decoded += static_cast<char>(HexValue(text[at + 1]) * 16 + HexValue(text[at + 2]));
      at += 2;
    } else {
      decoded += plusIsSpace && c == '+' ? ' ' : c;
    }
  }
  return decoded;
}

std::vector<std::pair<std::string, std::string>> QueryParameters(std::string_view query) {
  std::vector<std::pair<std::string, std::string>> parameters;
  while (!query.empty()) {
    const std::size_t amp = query.find('&');
    const std::string_view pair = query.substr(0, amp);
    // Splitting comes before decoding, so an encoded "%26" or "%3D" stays inside its name or
    // value.
    query = amp == std::string_view::npos ? "" : query.substr(amp + 1);
    if (pair.empty()) continue;
    const std::size_t equals = pair.find('=');
    // "a" without '=' gives the name "a" with an empty value; in "a=b=c" the value is "b=c".
    parameters.emplace_back(PercentDecoded(pair.substr(0, equals), true),
                            equals == std::string_view::npos ? "" : PercentDecoded(pair.substr(equals + 1), true));
  }
  return parameters;
}

std::string ParameterValue(const std::vector<std::pair<std::string, std::string>>& parameters, std::string_view name) {
  for (const auto& [key, value] : parameters) {
    if (key == name) return value;
  }
  return "";
}

std::string CookieValue(std::string_view header, std::string_view name) {
  while (!header.empty()) {
    const std::size_t semicolon = header.find(';');
    const std::string_view pair = Trimmed(header.substr(0, semicolon), kSpaceAndTab);
    header = semicolon == std::string_view::npos ? "" : header.substr(semicolon + 1);
    const std::size_t equals = pair.find('=');
    // The name must match in case, and the value is returned as sent, without percent decoding;
    // "sid=ab==" gives "ab==".
    if (equals != std::string_view::npos && pair.substr(0, equals) == name) return std::string(pair.substr(equals + 1));
  }
  return "";
}

std::string MediaTypeOf(std::string_view contentType) {
  return AsciiLower(Trimmed(contentType.substr(0, contentType.find(';')), kSpaceAndTab));
}

std::optional<FormFields> FormFields::Parse(std::string_view contentType, std::string_view body) {
  FormFields form;
  const std::string type = MediaTypeOf(contentType);
  if (type == "multipart/form-data") {
    form.multipart_ = true;
    const std::string boundary = ParameterOf(contentType, "boundary");
    // 70 characters is the longest boundary MIME allows. It is read from the original header, not
    // the lower-case type, because its case matters in the body.
    if (boundary.empty() || boundary.size() > 70) return std::nullopt;
    std::optional<std::vector<FormPart>> parts = MultipartParts(body, boundary);
    if (!parts) return std::nullopt;
    form.parts_ = std::move(*parts);
  } else if (type == "application/x-www-form-urlencoded") {
    for (auto& [name, value] : QueryParameters(body)) {
      form.parts_.push_back({std::move(name), "", std::move(value)});
      if (form.parts_.size() > kMostFormParts) return std::nullopt;
    }
  }
  // Another media type arrives here with no fields, which callers can tell from the nullopt of a
  // broken body.
  return form;
}

// The pointer leads into parts_, so it must not outlive this form.
const FormPart* FormFields::Find(std::string_view name) const {
  for (const FormPart& part : parts_) {
    if (part.name == name) return &part;
  }
  return nullptr;
}

// A missing field and an empty one both give ""; Has tells them apart.
std::string FormFields::Value(std::string_view name) const {
  const FormPart* part = Find(name);
  return part == nullptr ? "" : part->content;
}

}  // namespace velmora
