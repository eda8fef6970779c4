// The frame every page shares: the head with its style (readable on a
// phone: the page is as wide as the screen, tables scroll sideways inside
// it), a policy that lets the page load nothing from anywhere, and the small
// script that sorts a table by the column whose title is clicked.
//
//   std::string page = PageStart("VELMORA: results", texts);
//   page += ...;               // escaped content
//   page += PageEnd(texts);
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

#include "reports/page_texts.h"

namespace velmora {

// From <!DOCTYPE html> to the opening of <main>, with <h1>title</h1>.
// `title` is escaped here; `moreStyle` (the page's own rules, not
// escaped) follows the shared style.
std::string PageStart(std::string_view title, const PageTexts& texts, std::string_view moreStyle = "");

// The footer (which program made the page), the sort script, the end.
std::string PageEnd(const PageTexts& texts);

// "<section>" with its escaped <h2> title.
std::string SectionStart(std::string_view title);

// The escaped column titles as <thead>, and the opening of <tbody>.
std::string HeadRow(std::initializer_list<std::string_view> titles);

// `rows` (<tr> after <tr>) with each cell labelled by its column's title,
// for a <table class="stack">: on a narrow screen its rows stack, each cell
// on a line of its own after its label, so nothing lies off-screen.
std::string LabelledRows(std::initializer_list<std::string_view> titles, std::string_view rows);

// One line of a <dl class="key">: the name, and the value in <dd id="id">
// (`id` is the page's own, not escaped).
std::string KeyFact(std::string_view name, const char* id, std::string_view value);

// "<td>escaped</td>", and a number cell (aligned right, sorted as a number).
std::string Cell(std::string_view text);
std::string NumberCell(long long value);
std::string NumberCell(std::string_view number);

}  // namespace velmora
