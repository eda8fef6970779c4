// The robot's pages: the upload form, the check of an upload (with the
// receipt when it was stored), the permanent receipt, the logs received,
// and the page of a refused request. Server-made HTML in the report pages'
// frame, readable on a phone (tables stack their rows) and working without
// scripts; every text from a log or a request is escaped; each internal link
// keeps the page's language. Every page has a next step: a refusal the form
// can mend asks for what is missing and sends the same log again, a log only
// checked can be submitted as it is.
//
//   response.set_content(FormPage(state, PageLanguage::kRussian), "text/html; charset=utf-8");
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "reports/page_texts.h"
#include "site/mail_note.h"
#include "site/submission.h"
#include "store/entry_store.h"

namespace velmora {

struct FormState {
  bool open = true;
  std::string periodStart, periodEnd;  // "2026-12-19 12:00"
  std::string deadlineUtc;
  int graceMinutes = 0;
  std::string nowUtc;
  std::size_t sizeLimit = 0;
  std::string contact;          // the committee's e-mail address; "" when not given
  bool resultsPublished = false;
};

// What a check's page can offer besides the check.
struct CheckPageContext {
  std::string heldToken;  // the upload held for a next step; "" when none
  bool open = true;       // uploads are taken: a log only checked may be submitted
  bool resultsPublished = false;
};

// "?lang=ru": what each internal link carries.
std::string LanguageQuery(PageLanguage language);

// A page's frame: the title, the links to the form (but `onForm`), the
// logs received, the results once published and the page `here` in the
// other language; and its end.
std::string RobotPageStart(std::string_view title, PageLanguage language, std::string_view here,
                           bool resultsPublished = false, bool onForm = false);
std::string RobotPageEnd(PageLanguage language);

// Notes of one reason shown on a page; the rest are in the download.
inline constexpr std::size_t kNotesShownPerReason = 20;

// The check's notes: the QSOs not counted and the warnings, each with its
// counts by reason first and the first lines of each reason; the whole list
// is a download of the held upload. Or the sentence that there are none.
std::string NotesSections(const std::vector<CheckNote>& notes, PageLanguage language, const std::string& heldToken);

// The whole list of a check's notes as plain text, a line each.
std::string NotesText(const std::vector<CheckNote>& notes, PageLanguage language);

// The address of a receipt page.
std::string ReceiptPath(std::string_view receiptCode);

std::string FormPage(const FormState& state, PageLanguage language);

// `receipt`: the version this upload stored; nothing when only checked or refused.
std::string CheckPage(const SubmissionCheck& check, const std::optional<StoredEntry>& receipt,
                      const std::vector<StoredEntry>& versions, PageLanguage language, const MailNote& mail = {},
                      const CheckPageContext& context = {});

std::string ReceiptPage(const StoredEntry& entry, const std::vector<StoredEntry>& versions, PageLanguage language,
                        bool resultsPublished = false);

std::string ReceivedPage(const std::vector<StoredEntry>& latest, PageLanguage language, bool resultsPublished = false);

// How the results were published, for the note above them.
struct PublishedState {
  bool preliminary = false;
  std::string appealsUntilUtc;  // "YYYY-MM-DD HH:MM" while preliminary
  // Served elsewhere than /results/NAME (an entrant's private report): its
  // own address, for the language switch; its links to the other results
  // pages then lead to /results/. And a line above the page ("" for none).
  std::string self;
  std::string note;
  // With the final results: the results table links each entrant's
  // certificate, and an entrant's page its own.
  bool certificates = false;
  // HTML placed at the end of the page (an entrant's appeals), and below
  // the note (the way down to them).
  std::string extra, lead;
};

// The address of the certificate of the entrant whose pages are `fileBase`.html.
std::string CertificatePath(std::string_view fileBase);

// A published results page (`bytes`, as the check wrote it) as the robot
// serves it at /results/NAME: with the way back to the form and the logs
// received, the switch to the other language, whether the results are
// preliminary or final, and its links to the other results pages keeping
// the page's language.
std::string PublishedPage(std::string_view bytes, std::string_view name, PageLanguage language,
                          const PublishedState& state = {});

// A page of the published results the committee keeps private: why, and
// the way to the results table.
std::string PrivatePage(std::string_view title, std::string_view message, PageLanguage language);

// A refused request: its title and what to do, escaped here.
std::string MessagePage(std::string_view title, std::string_view message, PageLanguage language);

}  // namespace velmora
