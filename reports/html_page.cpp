/*
 * Builds a page from strings that the caller joins in reading order. PageStart leaves the main
 * element open, sections and tables go inside it, and PageEnd closes it and adds the sort script.
 * The helpers that open a section or a table body leave the closing tags to the caller. Titles and
 * values are escaped on the way in, while ready-made rows, ids and extra style are taken as they
 * are.
 */
#include "reports/html_page.h"

#include "reports/html_text.h"
#include "velmora_sort_script.h"
#include "velmora_version.h"

namespace velmora {
namespace {

// The rules under the narrow-screen media query depend on the data-label attributes that
// LabelledRows writes: the table head is hidden there, and each cell shows its label in front of
// its value. The :not(:empty) test keeps a label from standing alone before an empty cell.
constexpr const char* kStyle = R"(
:root{color-scheme:light;font-family:system-ui,-apple-system,"Segoe UI",Roboto,sans-serif;line-height:1.4}
body{margin:0;background:#f6f7f9;color:#1b1f24}
main{max-width:75rem;margin:0 auto;padding:0.75rem}
h1{font-size:1.4rem;margin:0.5rem 0}h2{font-size:1.15rem;margin:1.5rem 0 0.5rem}section>h2:first-child{margin-top:0}
section{background:#fff;border:1px solid #d8dde3;border-radius:6px;padding:0.75rem;margin:0.75rem 0}
.scroll{overflow-x:auto}
table{border-collapse:collapse;font-variant-numeric:tabular-nums}
th,td{padding:0.2rem 0.5rem;border-bottom:1px solid #e3e7eb;text-align:left;white-space:nowrap}
th{white-space:normal;vertical-align:bottom}
td.n,th.n{text-align:right}
th.sortable{cursor:pointer;user-select:none}th.sortable::after{content:" \2195";color:#8a939c}
tr.total td{font-weight:600;border-top:2px solid #aab3bc}
.key{margin:0;display:grid;grid-template-columns:max-content auto;gap:0.1rem 1rem}.key dd{margin:0;font-weight:600}
figure{margin:0.5rem 0}figcaption{font-weight:600;margin-bottom:0.25rem}
.chartbox{overflow-x:auto}svg.chart{width:100%;min-width:30rem;height:auto;display:block}
svg .grid{stroke:#e3e7eb;stroke-width:1}svg .axis{font-size:16px;fill:#4a525a}
svg .line{fill:none;stroke:#1f77b4;stroke-width:2}
.legend span{display:inline-block;margin-right:0.8rem;white-space:nowrap}
.legend .swatch{display:inline-block;width:0.8rem;height:0.8rem;margin-right:0.3rem;vertical-align:-0.1rem}
table.grid td{text-align:center;padding:0.1rem 0.35rem}table.grid td.worked{background:#2ca02c;color:#fff}
td.wrap{white-space:normal;min-width:12rem}.partner{color:#4a525a}
pre,.line{font-family:ui-monospace,Consolas,monospace;font-size:0.85rem}
.note{color:#4a525a;font-size:0.9rem}nav.categories a{margin-right:0.8rem;white-space:nowrap}
footer{color:#6a737c;font-size:0.8rem;text-align:center;padding:1rem}
code{overflow-wrap:anywhere}
@media (max-width:40rem){
table.stack,table.stack tbody,table.stack tfoot,table.stack tr,table.stack td{display:block;width:auto}
table.stack thead{display:none}
table.stack tr{border-bottom:2px solid #d8dde3;padding:0.3rem 0}
table.stack td{border:0;white-space:normal;overflow-wrap:anywhere;text-align:left;padding:0.1rem 0.25rem;min-width:0}
table.stack td[data-label]:not(:empty)::before{content:attr(data-label) ": ";font-weight:600;color:#4a525a}
}
)";

}  // namespace

std::string PageStart(std::string_view title, const PageTexts& texts, std::string_view moreStyle) {
  std::string page = "<!DOCTYPE html>\n<html lang=\"";
  page += texts.languageCode;
  page += "\">\n<head>\n<meta charset=\"utf-8\">\n";
  page += "<meta name=\"viewport\" content=\"width=device-width, initial-scale=1\">\n";
  // Nothing from the network, ever: the page works offline, and a text
  // that got past the escaping could not load or send anything. The one
  // script that runs is the page's own, named by its hash: a script that
  // got in some other way does not run.
  page += "<meta http-equiv=\"Content-Security-Policy\" content=\"default-src 'none'; style-src 'unsafe-inline'; "
          "script-src '";
  // The hash must be that of kSortScript exactly as PageEnd writes it between the script tags. A
  // single added space or line break there would change the hash, and the browser would refuse to
  // run the script.
  page += kSortScriptHash;
  page += "'; img-src data:\">\n";
  page += "<title>" + EscapeHtml(title) + "</title>\n<style>" + kStyle;
  // Page rules come after the shared ones, so at equal specificity they win.
  page += moreStyle;
  page += "</style>\n</head>\n<body>\n<main>\n";
  page += "<h1>" + EscapeHtml(title) + "</h1>\n";
  return page;
}

std::string PageEnd(const PageTexts& texts) {
  // FillIn runs before the escaping, so the translated pattern and the version are both escaped,
  // once.
  return "</main>\n<footer>" + EscapeHtml(FillIn(texts.madeBy, {std::string("velmora ") + VELMORA_VERSION})) +
         "</footer>\n<script>" + kSortScript + "</script>\n</body>\n</html>\n";
}

std::string SectionStart(std::string_view title) { return "<section>\n<h2>" + EscapeHtml(title) + "</h2>\n"; }

std::string HeadRow(std::initializer_list<std::string_view> titles) {
  std::string row = "<thead><tr>";
  for (const std::string_view title : titles) row += "<th>" + EscapeHtml(title) + "</th>";
  return row + "</tr></thead>\n<tbody>\n";
}

// Copies the rows while scanning from one tag to the next, and puts a label into each td tag. With
// the titles Band and QSOs, a row's second cell, td class="n", becomes td data-label="QSOs"
// class="n". The rows must be escaped already, as a bare < in a text would be read as a tag.
std::string LabelledRows(std::initializer_list<std::string_view> titles, std::string_view rows) {
  std::string labelled;
  labelled.reserve(rows.size() + rows.size() / 4);
  std::size_t column = 0;
  for (std::size_t at = 0; at < rows.size();) {
    const std::size_t tag = rows.find('<', at);
    if (tag == std::string_view::npos) {
      labelled.append(rows.substr(at));
      break;
    }
    labelled.append(rows.substr(at, tag - at));
    at = tag;
    const std::string_view rest = rows.substr(at);
    // The fourth character tells tr and td from longer tag names that begin the same way, and the
    // size test keeps rest[3] inside the text. Each new row starts again at the first title.
    if (rest.starts_with("<tr") && rest.size() > 3 && (rest[3] == '>' || rest[3] == ' ')) column = 0;
    if (rest.starts_with("<td") && rest.size() > 3 && (rest[3] == '>' || rest[3] == ' ')) {
      labelled.append("<td");
      if (column < titles.size() && !titles.begin()[column].empty()) {
        labelled.append(" data-label=\"").append(EscapeHtml(titles.begin()[column])).append("\"");
      }
      // An unlabelled cell still takes up its column, so the cells after it keep their own titles.
      ++column;
      at += 3;
      continue;
    }
    labelled += '<';
    ++at;
  }
  return labelled;
}

std::string KeyFact(std::string_view name, const char* id, std::string_view value) {
  return "<dt>" + EscapeHtml(name) + "</dt><dd id=\"" + id + "\">" + EscapeHtml(value) + "</dd>\n";
}

std::string Cell(std::string_view text) { return "<td>" + EscapeHtml(text) + "</td>"; }

std::string NumberCell(long long value) { return "<td class=\"n\">" + std::to_string(value) + "</td>"; }

std::string NumberCell(std::string_view number) { return "<td class=\"n\">" + EscapeHtml(number) + "</td>"; }

}  // namespace velmora
