// The robot's pages: the upload form, the check of an upload (with the
// receipt when it was stored), the permanent receipt, the logs received,
// and the page of a refused request. Server-made HTML in the report pages'
// frame, readable on a phone and working without scripts; every text from a
// log or a request is escaped. Each internal link keeps the page's language.
//
//   response.set_content(FormPage(state, PageLanguage::kRussian), "text/html; charset=utf-8");
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/page_texts.h"
#include "robot/entry_store.h"
#include "robot/mail_note.h"
#include "robot/submission.h"

namespace velmora {

struct FormState {
  bool open = true;
  std::string deadlineUtc;  // "2026-12-20 12:00"
  int graceMinutes = 0;
  std::string nowUtc;
  std::size_t sizeLimit = 0;
};

// "?lang=ru": what each internal link carries.
std::string LanguageQuery(PageLanguage language);

// A page's frame: the title, the links to the form, the logs received and
// the page `here` in the other language; and its end.
std::string RobotPageStart(std::string_view title, PageLanguage language, std::string_view here);
std::string RobotPageEnd(PageLanguage language);

// The check's warnings, each with its place, what is wrong and the file's
// own line; or the sentence that there are none.
std::string WarningsList(const std::vector<CheckNote>& warnings, PageLanguage language);

// The address of a receipt page.
std::string ReceiptPath(std::string_view receiptCode);

std::string FormPage(const FormState& state, PageLanguage language);

// `receipt`: the version this upload stored; nothing when only checked or refused.
std::string CheckPage(const SubmissionCheck& check, const std::optional<StoredEntry>& receipt,
                      const std::vector<StoredEntry>& versions, PageLanguage language, const MailNote& mail = {});

std::string ReceiptPage(const StoredEntry& entry, const std::vector<StoredEntry>& versions, PageLanguage language);

std::string ReceivedPage(const std::vector<StoredEntry>& latest, PageLanguage language);

// A refused request: its title and what to do, escaped here.
std::string MessagePage(std::string_view title, std::string_view message, PageLanguage language);

}  // namespace velmora
