/*
 * Parses the bytes with pugixml and flattens the tree into the tables an .adi log has: the fields
 * of all records share one vector, and each record keeps its start and count there. Names and data
 * are views into the parsed document, which therefore travels with them in the result. A parse
 * failure or a missing ADX element ends the reading early with *error set.
 */
#include "logs/adx_reader.h"

#include <pugixml.hpp>

#include <cstring>
#include <memory>

#include "contest/ascii.h"

namespace velmora {
namespace {

bool NamedLike(const pugi::xml_node& node, const char* name) {
  return EqualsIgnoringCase(node.name(), name);
}

pugi::xml_node ChildLike(const pugi::xml_node& parent, const char* name) {
  for (const pugi::xml_node& child : parent.children()) {
    if (child.type() == pugi::node_element && NamedLike(child, name)) return child;
  }
  // An empty node stands for a missing child; its children() is an empty range, so a file without
  // HEADER or RECORDS needs no check.
  return {};
}

AdifField FieldOf(const pugi::xml_node& element) {
  std::string_view name = element.name();
  if (NamedLike(element, "APP") || NamedLike(element, "USERDEF")) {
    // Without the attribute the field keeps the element's own name.
    if (const pugi::xml_attribute field = element.attribute("FIELDNAME")) name = field.value();
  }
  return {name, element.text().get()};
}

}  // namespace

// Defined here because destroying the unique_ptr needs the complete pugi::xml_document, which the
// header only declares.
AdxLog::AdxLog() = default;
AdxLog::~AdxLog() = default;
AdxLog::AdxLog(AdxLog&&) noexcept = default;
AdxLog& AdxLog::operator=(AdxLog&&) noexcept = default;

AdxLog ReadAdx(std::string_view bytes, Phrase* error) {
  AdxLog result;
  result.document = std::make_unique<pugi::xml_document>();
  AdifLog& log = result.fields;
  const pugi::xml_parse_result parsed = result.document->load_buffer(bytes.data(), bytes.size());
  if (!parsed) {
    *error = {PhraseId::kAdxNotXml, {std::to_string(parsed.offset), parsed.description()}};
    return result;
  }
  *error = {};
  const pugi::xml_node adx = ChildLike(*result.document, "ADX");
  if (!adx) {
    *error = {PhraseId::kAdxNoElement};
    return result;
  }
  for (const pugi::xml_node& field : ChildLike(adx, "HEADER").children()) {
    if (field.type() == pugi::node_element) log.header.push_back(FieldOf(field));
  }
  for (const pugi::xml_node& element : ChildLike(adx, "RECORDS").children()) {
    if (element.type() != pugi::node_element || !NamedLike(element, "RECORD")) continue;
    AdifRecord record;
    record.number = log.records.size() + 1;
    // pugixml gives a negative offset when it has none; cast as it is, that would become a huge
    // number.
    record.offset = static_cast<std::size_t>(element.offset_debug() < 0 ? 0 : element.offset_debug());
    record.firstField = log.fields.size();
    for (const pugi::xml_node& field : element.children()) {
      if (field.type() == pugi::node_element) log.fields.push_back(FieldOf(field));
    }
    record.fieldCount = log.fields.size() - record.firstField;
    log.records.push_back(std::move(record));
  }
  return result;
}

}  // namespace velmora
