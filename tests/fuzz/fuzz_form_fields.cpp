// The robot's reading of what a request carries, with any bytes: the input's
// first line is the Content-Type, the rest the body, read as a form; the same
// bytes are read as a query and a Cookie header. Whatever comes in, a form
// is read whole or refused whole, never holds more than its limit of parts,
// and every part's content is bytes of the body.
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "http/form_fields.h"
#include "tests/fuzz/require.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  using namespace velmora;
  using fuzz::Require;
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t newline = input.find('\n');
  const std::string_view contentType = input.substr(0, newline);
  const std::string_view body = newline == std::string_view::npos ? std::string_view() : input.substr(newline + 1);
  if (const std::optional<FormFields> form = FormFields::Parse(contentType, body)) {
    Require(form->parts().size() <= kMostFormParts, "no more parts than the limit");
    for (const FormPart& part : form->parts()) {
      if (form->multipart()) {
        Require(body.find(part.content) != std::string_view::npos, "a part's content is bytes of the body");
        Require(!part.name.empty(), "a multipart field has its name");
      }
      Require(form->Find(part.name) != nullptr, "each field is found by its name");
    }
  }
  for (const auto& [name, value] : QueryParameters(input)) {
    Require(name.size() + value.size() <= input.size(), "a query's parameters are no longer than the query");
  }
  Require(PercentDecoded(input, true).size() <= input.size(), "decoding never lengthens");
  Require(CookieValue(input, "velmora_desk").size() <= input.size(), "a cookie is part of its header");
  return 0;
}
