// The published results as the desk serves them: the public pages, each
// entrant's private report and its mail at publish, and the certificates.
#include <filesystem>
#include <map>
#include <nlohmann/json.hpp>
#include <vector>

#include "certificate/certificate.h"
#include "certificate/certificate_facts.h"
#include "certificate/certificate_zip.h"
#include "codec/token.h"
#include "codec/mail_address.h"
#include "desk/desk_answers.h"
#include "desk/desk_site.h"
#include "desk/desk_texts.h"
#include "reports/html_text.h"
#include "reports/results_page.h"
#include "site/robot_pages.h"
#include "site/robot_texts.h"
#include "store/receipt_code.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

}  // namespace

// Serves one file of the published run under /results/. An empty name redirects to the start page
// before anything is looked up, and with no publication NoResults answers whatever the name.
Answer DeskSite::Published(std::string_view name, PageLanguage language) const {
  if (name.empty()) return SeeOther("/results/" + std::string(kResultsPageName) + LanguageQuery(language));
  const std::optional<Publication> publication = runs_.Published();
  if (!publication) return NoResults(language);
  // Refused before the file is looked up, so while reports are private a name outside the results
  // files gets the same 403 whether or not the run holds it.
  if (!publication->reportsPublic && !IsResultsFile(name)) {
    const RobotTexts& words = RobotTextsOf(language);
    return {403, kHtml, PrivatePage(words.reportPrivateTitle, words.reportPrivate, language), "", {}};
  }
  const std::optional<std::string> bytes = RunFileIn(runs_, publication->runId, name, language);
  if (!bytes) return site_.NotFound(Reply::kPage, language);
  // Only HTML pages are wrapped with the publication's state; other files go out with the bytes
  // RunFileIn returned.
  if (name.ends_with(".html")) {
    return {200, ContentTypeOf(name), PublishedPage(*bytes, name, language, StateOf(*publication)), "", {}};
  }
  return {200, ContentTypeOf(name), *bytes, "", {}};
}

// Matches the run's certificate facts with the latest entries by call and queues one mail for each
// match that has a usable address. Publish calls it once the publication is stored, so missing or
// unreadable facts only mean that no mail is queued; the publication stands.
void DeskSite::QueueResultsMails(const Publication& publication) const {
  const std::optional<std::string> json = runs_.File(publication.runId, kCertificateFactsFile);
  if (!json) return;
  // With exceptions turned off, broken JSON gives a discarded value, which fails the is_object
  // test below instead of throwing.
  const Json facts = Json::parse(*json, nullptr, false);
  if (!facts.is_object() || !facts.contains("certificates") || !facts["certificates"].is_array()) return;
  // Each entrant's mail goes where their latest version's receipt went, in its language.
  std::map<std::string, StoredEntry> latest;
  // The pair builds its key before its value, so the call is copied before the entry is moved
  // from.
  for (StoredEntry& entry : entries_.Latest()) latest.emplace(entry.call, std::move(entry));
  // These three lists grow together, so one index means the same entrant in each. The pointers
  // reach into `facts` and `latest`, which must stay unchanged until the mails are built.
  std::vector<const Json*> told;
  std::vector<const StoredEntry*> versions;
  std::vector<std::string> calls;
  for (const Json& entrant : facts["certificates"]) {
    if (!entrant.is_object() || !entrant.contains("call") || !entrant["call"].is_string()) continue;
    const auto found = latest.find(entrant["call"].get<std::string>());
    if (found == latest.end() || !IsMailAddress(found->second.email)) continue;
    told.push_back(&entrant);
    versions.push_back(&found->second);
    calls.push_back(found->first);
  }
  const std::string now = Second(site_.Now());
  // The loop below reads tokens[at] with the index of `told`, so there must be one token for each
  // call, in the order of `calls`.
  const std::vector<std::string> tokens = runs_.IssueReportTokens(calls, now);
  const bool preliminary = publication.kind == PublicationKind::kPreliminary;
  std::string stamp;
  // Keeps only the digits, so a time written "2031-05-04 18:30:00" becomes "20310504183000". As
  // part of the mail id it sets apart the mails of publications made at different seconds.
  for (const char c : publication.publishedUtc) {
    if (c >= '0' && c <= '9') stamp += c;
  }
  std::vector<ResultsMail> mails;
  mails.reserve(told.size());
  for (std::size_t at = 0; at < told.size(); ++at) {
    Json mail = *told[at];
    // The id must begin with the receipt code, because SendAgain checks that part. A 19-character
    // code, "-P" and 14 digits make 35 characters, within the 64 that SendAgain takes.
    const std::string mailId = versions[at]->receiptCode + (preliminary ? "-P" : "-F") + stamp;
    mail["mailId"] = mailId;
    mail["report"] = "/report/" + tokens[at];
    // Sixteen characters reach as far as the minutes in "YYYY-MM-DD HH:MM". A final publication
    // has an empty deadline, and cutting from position 0 leaves it empty.
    mail["appealsUntil"] = publication.appealsUntilUtc.substr(0, 16);
    mail["certificate"] = "/results/certificate/" + UrlPathOf(mail.value("fileBase", "") + ".pdf");
    // An entry without a language is written to in English. The facts are dumped on one line, and
    // the replace handler swaps invalid UTF-8 for a replacement character where the default would
    // throw.
    mails.push_back({mailId, preliminary ? "preliminary" : "final", versions[at]->receiptCode, versions[at]->email,
                     versions[at]->language.empty() ? "en" : versions[at]->language,
                     mail.dump(-1, ' ', false, Json::error_handler_t::replace)});
  }
  mails_.QueueResults(mails, now);
  // Called after the mails are in the store, so that whoever is told can find them; the callback
  // may be unset and is tested first.
  if (!mails.empty() && site_.settings().mailQueued) site_.settings().mailQueued();
}

// Turns a receipt code into the entrant's report address. The token is issued for the entry's
// call, not for the version the code names, and only while a run is published.
Answer DeskSite::OpenReport(std::string_view receiptCode, PageLanguage language) const {
  if (!IsReceiptCode(receiptCode)) return site_.NotFound(Reply::kPage, language);
  const std::optional<StoredEntry> entry = entries_.Receipt(std::string(receiptCode));
  if (!entry) return site_.NotFound(Reply::kPage, language);
  if (!runs_.Published()) return NoResults(language);
  const std::string token = runs_.IssueReportToken(entry->call, Second(site_.Now()));
  return SeeOther("/report/" + token + LanguageQuery(language));
}

// The token alone decides whose report is shown; no session is asked for. Handing it on to
// EntrantReport is what adds the appeals to the page.
Answer DeskSite::Report(std::string_view token, PageLanguage language, std::string_view done) const {
  const std::optional<std::string> call = runs_.ReportCallOf(std::string(token));
  if (!call) return site_.NotFound(Reply::kPage, language);
  return EntrantReport(*call, "/report/" + std::string(token), language, token, done);
}

// Finds the call's page through results.json of the published run and shows it whether or not
// reports are public. Callers must therefore have established that the reader may see this call's
// report. With an empty `reportToken` the appeals are left out.
Answer DeskSite::EntrantReport(const std::string& call, const std::string& self, PageLanguage language,
                               std::string_view reportToken, std::string_view done) const {
  const std::optional<Publication> publication = runs_.Published();
  if (!publication) return NoResults(language);
  // The run's own list says which page is the call's.
  std::string name;
  if (const std::optional<std::string> json = runs_.File(publication->runId, "results.json")) {
    const Json results = Json::parse(*json, nullptr, false);
    if (results.is_object() && results.contains("entrants") && results["entrants"].is_array()) {
      for (const Json& entrant : results["entrants"]) {
        if (entrant.value("call", "") != call) continue;
        const std::string report = entrant.value("report", "");
        // The list names the text report; its page has the same name with the last four characters
        // exchanged, so "a.ubn" leads to "a.html". Other endings leave `name` empty.
        if (report.ends_with(".ubn")) name = report.substr(0, report.size() - 4) + ".html";
      }
    }
  }
  // An unlisted call and a listed one whose page is absent both end in the same "not in results"
  // answer.
  const std::optional<std::string> bytes =
      name.empty() ? std::nullopt : RunFileIn(runs_, publication->runId, name, language);
  if (!bytes) {
    const RobotTexts& words = RobotTextsOf(language);
    return {404, kHtml, MessagePage(words.notInResultsTitle, FillIn(words.notInResults, {call}), language), "", {}};
  }
  PublishedState state = StateOf(*publication);
  state.self = self;
  state.note = RobotTextsOf(language).yourReport;
  if (!reportToken.empty()) AddAppeals(call, *publication, reportToken, done, language, state);
  return {200, kHtml, PublishedPage(*bytes, name, language, state), "", {}};
}

// Builds the certificates of any run by its id, published or not, which is why it asks for a
// session while Certificate does not. Each certificate is in the language of the entrant's latest
// entry.
Answer DeskSite::CertificatesZip(const DeskRequest& request, std::string_view runId, PageLanguage language) const {
  if (!SessionOf(request)) return NotSignedIn(language);
  const std::optional<std::string> json = runs_.File(std::string(runId), kCertificateFactsFile);
  if (!json) return site_.NotFound(Reply::kPage, language);
  std::vector<NamedCertificateFacts> all = AllCertificateFacts(*json);
  std::map<std::string, PageLanguage> languages;
  for (const StoredEntry& entry : entries_.Latest()) {
    // An unrecognized language code counts as English, as does a call with no stored entry further
    // down.
    languages.emplace(entry.call, PageLanguageOf(entry.language).value_or(PageLanguage::kEnglish));
  }
  for (NamedCertificateFacts& named : all) {
    const auto found = languages.find(named.facts.call);
    named.facts.language = found == languages.end() ? PageLanguage::kEnglish : found->second;
  }
  const CertificateLook look = runs_.Look();
  // The random part keeps two downloads at the same time from writing to one file.
  const std::filesystem::path path =
      std::filesystem::temp_directory_path() / ("velmora-certificates-" + RandomToken().substr(0, 16) + ".zip");
  std::string error;
  if (!WriteCertificatesZip(all, CertificateSettings{look.title, look.signers, look.logoPng}, path.string(), &error)) {
    // The error_code form does not throw, so a file that was never created still leads to the
    // server error answer.
    std::error_code ignored;
    std::filesystem::remove(path, ignored);
    return site_.ServerError(Reply::kPage, language);
  }
  Answer answer{200, "application/zip", "", "", {}};
  // The answer carries the path and an empty body, so the file has to outlive this call.
  answer.bodyFile = path.string();
  answer.headers.emplace_back("Content-Disposition",
                              "attachment; filename=\"certificates-" + SafeFileName(runId) + ".zip\"");
  return answer;
}

// Makes one certificate on request, for final results only, in the language of the request and not
// the entrant's. The name without ".pdf" must match a fileBase in the run's facts.
Answer DeskSite::Certificate(std::string_view file, PageLanguage language) const {
  const std::optional<Publication> publication = runs_.Published();
  if (!publication) return NoResults(language);
  const RobotTexts& words = RobotTextsOf(language);
  if (publication->kind != PublicationKind::kFinal) {
    return {404, kHtml, PrivatePage(words.noCertificatesTitle, words.noCertificates, language), "", {}};
  }
  if (!file.ends_with(".pdf")) return site_.NotFound(Reply::kPage, language);
  const std::string fileBase(file.substr(0, file.size() - 4));
  const std::optional<std::string> json = runs_.File(publication->runId, kCertificateFactsFile);
  std::optional<CertificateFacts> facts = json ? CertificateFactsIn(*json, fileBase) : std::nullopt;
  if (!facts) return site_.NotFound(Reply::kPage, language);
  facts->language = language;
  const CertificateLook look = runs_.Look();
  const std::string pdf = CertificatePdf(*facts, CertificateSettings{look.title, look.signers, look.logoPng});
  // An empty result is how CertificatePdf's failure is seen here; it must not go out as a 200.
  if (pdf.empty()) return site_.ServerError(Reply::kPage, language);
  Answer answer{200, "application/pdf", pdf, "", {}};
  answer.headers.emplace_back("Content-Disposition",
                              "attachment; filename=\"" + SafeFileName(CertificateFileName(fileBase)) + "\"");
  return answer;
}

}  // namespace velmora
