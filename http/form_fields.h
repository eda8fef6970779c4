// What a request carries besides its path: the query's parameters, the
// fields of a form's body (application/x-www-form-urlencoded or
// multipart/form-data) and the cookies. Pure functions over the bytes, so
// the tests and the fuzz target read them without a server.
//
//   std::optional<FormFields> form = FormFields::Parse(contentType, body);
//   if (!form) ...                                    // a body that is no form
//   std::string reason = form->Value("reason");       // "" when the form has none
//   const FormPart* log = form->Find("log");          // the file, with its name
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace velmora {

// One field of a form: a multipart part carries a file name when it holds a
// file ("" when the browser sent none).
struct FormPart {
  std::string name;
  std::string fileName;
  std::string content;
};

// More parts than any form of ours has is no form of ours.
inline constexpr std::size_t kMostFormParts = 64;

class FormFields {
 public:
  // The fields of `body` as `contentType` says it comes; no fields for a
  // body of another type (or none). Nothing when the body does not keep to
  // its type: a multipart body without its boundary or with a broken part,
  // more than kMostFormParts fields.
  static std::optional<FormFields> Parse(std::string_view contentType, std::string_view body);

  // The first field named `name`, or nullptr.
  const FormPart* Find(std::string_view name) const;
  // Its content, or "".
  std::string Value(std::string_view name) const;
  bool Has(std::string_view name) const { return Find(name) != nullptr; }
  bool multipart() const { return multipart_; }
  const std::vector<FormPart>& parts() const { return parts_; }

 private:
  std::vector<FormPart> parts_;
  bool multipart_ = false;
};

// %XX decoded (and '+' as a blank where `plusIsSpace`, as in a query); a
// '%' not followed by two hex digits stays as it is.
std::string PercentDecoded(std::string_view text, bool plusIsSpace);

// The parameters of a query ("lang=ru&q=UA3"), decoded, in their order.
std::vector<std::pair<std::string, std::string>> QueryParameters(std::string_view query);

// The first value of `name` among `parameters`, or "".
std::string ParameterValue(const std::vector<std::pair<std::string, std::string>>& parameters, std::string_view name);

// The value of cookie `name` in a Cookie header, or "".
std::string CookieValue(std::string_view header, std::string_view name);

// The media type of a Content-Type value, lower case, without parameters.
std::string MediaTypeOf(std::string_view contentType);

}  // namespace velmora
