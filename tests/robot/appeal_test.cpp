// Appeals on both engines: the store's one appeal per QSO (sent, changed,
// withdrawn, decided into the trail), and over real HTTP the whole way
// from preliminary results to final ones: an entrant appeals from the
// report the publish mailed, the committee decides at the desk, the next
// check applies the decision (the partner's side too) and the command
// line's check with the desk's decisions says the same.
#include <gtest/gtest.h>
#include <httplib.h>

#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <nlohmann/json.hpp>
#include <regex>
#include <sstream>
#include <string>
#include <vector>

#include "desk/appeal_pages.h"
#include "reports/check_output.h"
#include "reports/flagged_qsos.h"
#include "reports/html_text.h"
#include "simulation/simulated_contest.h"
#include "store/entry_export.h"
#include "tests/robot/desk_server_fixture.h"
#include "tests/robot/mail_body.h"
#include "tests/support/scratch_folder.h"

namespace velmora {
namespace {

using Json = nlohmann::json;

// An empty part is found in any text, so a table row whose expected wording is empty passes this
// check whatever the page says.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// The appeal's id and its times are left unset here: the times go to File as an argument, and the
// id is read back from the store once the appeal is filed.
Appeal AppealOf(const CommitteeDecision& qso, const char* reason) {
  Appeal appeal;
  appeal.qso = qso;
  appeal.runId = "run-1";
  appeal.reason = reason;
  return appeal;
}

// Fills just the five fields that name a QSO and leaves the committee's verdict at its default.
// The trail later prints four of them in the order partner, band, mode, time, as in "RA3ABC 3520
// CW 2012-03-05 0812".
CommitteeDecision Qso(const char* call, const char* partner, const char* time) {
  CommitteeDecision qso;
  qso.call = call;
  qso.partner = partner;
  qso.band = "3520";
  qso.mode = "CW";
  qso.time = time;
  return qso;
}

class AppealStoreTest : public ::testing::TestWithParam<DatabaseEngine> {};

// The steps share one database and build on each other: the appeals are filed in the order first,
// second, and the later steps reach the second one as index 1 of OfCall.
TEST_P(AppealStoreTest, OneAppealPerQsoChangedOrWithdrawnUntilDecidedAndEachDecisionInTheTrail) {
  testing::TestDatabase database(GetParam());
  // GTEST_SKIP returns from the test body, so neither store is opened when the engine cannot be
  // had.
  if (database.skipReason()) GTEST_SKIP() << *database.skipReason();
  // Both stores open the same database: decisions made through the appeal store are read back
  // below through the ruling store's trail.
  auto appeals = AppealStore::Open(database.address(), 2);
  auto rulings = RulingStore::Open(database.address(), 1);
  const CommitteeDecision first = Qso("UA3XYZ", "RA3ABC", "2012-03-05 0812");
  const CommitteeDecision second = Qso("UA3XYZ", "RK3AA", "2012-03-05 0930");
  Appeal appeal = AppealOf(first, "he logged me at 0815");
  EXPECT_EQ(appeals->File(appeal, "2012-03-21 10:00:00"), AppealFiled::kFiled);
  appeal.reason = "his log shows me at 0815\nand my clock was right";
  // Filing for a QSO that already has an open appeal replaces its reason and answers kChanged. The
  // filing time stays 10:00:00 and only the change time moves to 10:05:00.
  EXPECT_EQ(appeals->File(appeal, "2012-03-21 10:05:00"), AppealFiled::kChanged);
  EXPECT_EQ(appeals->File(AppealOf(second, "copied right"), "2012-03-21 10:06:00"),
            AppealFiled::kFiled);
  std::vector<Appeal> mine = appeals->OfCall("UA3XYZ");
  ASSERT_EQ(mine.size(), 2u) << "sending again changed nothing but the reason";
  EXPECT_EQ(mine[0].reason, "his log shows me at 0815\nand my clock was right");
  EXPECT_EQ(mine[0].filedUtc, "2012-03-21 10:00:00");
  EXPECT_EQ(mine[0].changedUtc, "2012-03-21 10:05:00");
  // The id is what the desk decides by. The unknown id tried further down has the same 16
  // characters, so it is turned down for not existing and not for its length.
  EXPECT_EQ(mine[0].appealId.size(), 16u);

  // Withdrawn: kept for the desk, and sent again it is open once more.
  EXPECT_TRUE(appeals->Withdraw(second, "2012-03-21 11:00:00"));
  EXPECT_FALSE(appeals->Withdraw(second, "2012-03-21 11:00:01")) << "withdrawn twice";
  // OfCall still lists a withdrawn appeal, which is why index 1 finds it here. Decide must then
  // answer with no appeal, as it does for an unknown id.
  EXPECT_FALSE(appeals->Decide(appeals->OfCall("UA3XYZ")[1].appealId, true, "why", "ivan", "2012-03-22 10:00:00"))
      << "a withdrawn appeal was decided";
  EXPECT_EQ(appeals->All().front().qso.partner, "RA3ABC") << "the open ones first";

  const std::optional<Appeal> upheld = appeals->Decide(mine[0].appealId, true, "RA3ABC's log confirms it", "ivan",
                                                       "2012-03-22 10:00:00");
  ASSERT_TRUE(upheld);
  EXPECT_EQ(upheld->state, AppealState::kUpheld);
  // A decision closes the appeal to the entrant: File answers kDecided, Withdraw answers false,
  // and the reason stays the one the committee read. The committee itself may still decide again.
  EXPECT_EQ(appeals->File(appeal, "2012-03-22 10:01:00"), AppealFiled::kDecided);
  EXPECT_FALSE(appeals->Withdraw(first, "2012-03-22 10:01:00"));
  EXPECT_EQ(appeals->Find(mine[0].appealId)->reason, appeal.reason) << "a decided appeal's reason changed";
  EXPECT_FALSE(appeals->Decide("0000000000000000", true, "why", "ivan", "2012-03-22 10:00:00"));

  // Filing after a withdrawal answers kFiled and not kChanged, and the reopened appeal can then be
  // decided, which was refused while it was withdrawn.
  EXPECT_EQ(appeals->File(AppealOf(second, "again"), "2012-03-22 11:00:00"),
            AppealFiled::kFiled);
  ASSERT_TRUE(appeals->Decide(appeals->OfCall("UA3XYZ")[1].appealId, false, "no such QSO in RK3AA's log", "olga",
                              "2012-03-22 12:00:00"));
  // Decisions gives the form a check takes as input: the QSO's fields together with the verdict
  // and the committee's reason, which is not the entrant's reason.
  const std::vector<CommitteeDecision> decisions = appeals->Decisions();
  ASSERT_EQ(decisions.size(), 2u);
  EXPECT_EQ(FlaggedQsoKey(decisions[0]), FlaggedQsoKey(first));
  EXPECT_TRUE(decisions[0].upheld);
  EXPECT_EQ(decisions[0].reason, "RA3ABC's log confirms it");
  EXPECT_FALSE(decisions[1].upheld);

  // Decided again: the latest word counts, and both are in the trail.
  ASSERT_TRUE(appeals->Decide(mine[0].appealId, false, "the times are 9 minutes apart", "olga", "2012-03-23 09:00:00"));
  EXPECT_FALSE(appeals->Decisions()[1].upheld);
  const std::vector<AuditRecord> trail = rulings->Trail("UA3XYZ");
  // Three records for two appeals: upheld, rejected, then the first one rejected on second
  // thought. The filings, the change and the withdrawal leave no record here.
  ASSERT_EQ(trail.size(), 3u);
  EXPECT_EQ(trail[0].change, "appeal upheld: RA3ABC 3520 CW 2012-03-05 0812");
  EXPECT_EQ(trail[0].reason, "RA3ABC's log confirms it");
  EXPECT_EQ(trail[0].member, "ivan");
  EXPECT_EQ(trail[2].change, "appeal rejected: RA3ABC 3520 CW 2012-03-05 0812");
  // Positions count from 1, so the record at index 2 stands at position 3.
  EXPECT_EQ(trail[2].position, 3);
}

INSTANTIATE_TEST_SUITE_P(BothEngines, AppealStoreTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

// Runs the whole flow through the HTTP server of the base fixture, and looks into the stores
// behind it to see what each request really left there.
class AppealFlowTest : public DeskServerTest {
 protected:
  // The flow takes the report's link and the notices of decisions out of the mails, so it needs
  // them switched on.
  void AdjustSettings(RobotSettings& settings) override { settings.mailReceipts = true; }

  // What the report page's forms carry.
  struct ReportForm {
    // 64 hex digits, or empty when the page offers no such field.
    std::string formToken;
    std::vector<std::string> qsos;  // the keys of the QSOs it takes an appeal on
  };

  // Reads the page's markup by pattern, so a change in the order of a form's fields or attributes
  // must be followed here. Otherwise the lists come out empty and the checks for closed appeals
  // would pass for the wrong reason.
  static ReportForm FormOf(const std::string& page) {
    ReportForm form;
    const std::regex token("name=\"form\" value=\"([0-9a-f]{64})\"");
    std::smatch match;
    if (std::regex_search(page, match, token)) form.formToken = match[1];
    // Takes a qso field only when the language field and a label follow it directly. A form that
    // names a QSO without that label is not counted as taking an appeal.
    const std::regex qso("name=\"qso\" value=\"([^\"]+)\"><input type=\"hidden\" name=\"lang\" value=\"[a-z]+\">"
                         "<label");
    for (auto at = std::sregex_iterator(page.begin(), page.end(), qso); at != std::sregex_iterator(); ++at) {
      form.qsos.push_back(HtmlUnescaped((*at)[1]));
    }
    return form;
  }

  static std::string HtmlUnescaped(std::string text) {
    // Only the first pair spells out its type: the list's element type is deduced from it, and the
    // bare braces after it are converted to that type.
    for (const auto& [escaped, plain] : {std::pair<std::string, std::string>{"&amp;", "&"}, {"&quot;", "\""},
                                         {"&lt;", "<"}, {"&gt;", ">"}, {"&#39;", "'"}}) {
      // Each replacement is one character long, so going on from the next position steps just past
      // it: within this pass "&amp;amp;" becomes "&amp;" and is not reduced further.
      for (std::size_t at = text.find(escaped); at != std::string::npos; at = text.find(escaped, at + 1)) {
        text.replace(at, escaped.size(), plain);
      }
    }
    return text;
  }

  // Posts as a browser would from the report page, with no desk session: the form token is what
  // admits it. The address goes into the forwarding header, so a caller can choose whose hourly
  // allowance it spends. Within this class the method's name hides the Appeal type.
  httplib::Result Appeal(const std::string& reportPath, const std::string& formToken, const std::string& qso,
                         const std::string& action, const std::string& reason, const char* address = "192.0.2.50") {
    return client_->Post(reportPath + "/appeal", {{"X-Forwarded-For", address}},
                         httplib::Params{{"form", formToken}, {"qso", qso}, {"action", action}, {"reason", reason}});
  }

  // The report's address from the receipt page's button.
  std::string ReportPathOf(const std::string& receiptCode, const char* language = "en") {
    const httplib::Result opened =
        client_->Post("/receipt/" + receiptCode + "/report", httplib::Params{{"lang", language}});
    EXPECT_TRUE(opened && opened->status == 303);
    // EXPECT_TRUE does not stop the function, and a failed request has no response to read, so it
    // has to leave before the header is used.
    if (!opened) return "";
    const std::string location = opened->get_header_value("Location");
    // Cuts off the query so that "/appeal" can be appended to the path. With no question mark find
    // gives npos, and substr then keeps the whole address.
    return location.substr(0, location.find('?'));
  }

  // Returns -1 for a call the results do not list. The test compares scores between runs, so an
  // entrant missing from the later run cannot pass as one who gained points.
  static int CheckedScore(RunStore& runs, const std::string& runId, const std::string& call) {
    const Json results = Json::parse(runs.File(runId, "results.json").value_or("{}"));
    for (const Json& entrant : results["entrants"]) {
      if (entrant["call"] == call) return entrant["checked"]["score"].get<int>();
    }
    return -1;
  }

  // The language is fixed to English because the test compares the verdict with the English word
  // "confirmed", whatever language the entrant uploaded in.
  static std::vector<FlaggedQso> Flagged(RunStore& runs, const std::string& runId, const std::string& call) {
    return FlaggedQsosIn(runs.File(runId, kFlaggedQsosFile).value_or(""), call, PageLanguage::kEnglish);
  }
};

// One story whose stages depend on each other: check, preliminary publish, appeals, decisions,
// deadline, second check, final publish. Moving a stage changes what the later ones find, above
// all the clock and the number of trail records and mails.
TEST_P(AppealFlowTest, PreliminaryAppealDecisionCheckAgainFinal) {
  // The fixed seed makes the contest repeatable. The test needs a QSO that lost points on both
  // sides and a second lost QSO of the same entrant, and asserts both, so another seed may fail it
  // without any fault in the robot.
  const testing::SimulatedContest contest =
      testing::SimulateContest({.stations = 10, .qsos = 600, .seed = 34, .rates = {}});
  // Neighbouring entries get different languages, so the chosen entrant may turn out to be either.
  // The checks on the decision mail therefore read the language from the stored entry.
  const std::map<std::string, StoredEntry> receipts = StoreContest(contest, [](std::size_t at, NewEntry& entry) {
    entry.facts.email = "op" + std::to_string(at) + "@example.org";
    entry.facts.language = at % 2 ? "ru" : "en";
  });
  ASSERT_GE(receipts.size(), 6u);
  StartBehindTrustedProxy();  // the limit counts the addresses nginx names
  const auto [session, csrf] = Session();
  const CheckRun first = checker_->Run("run-1", "ivan");

  // The entrant whose QSO lost points while the partner's log holds it,
  // best one where the partner lost the same QSO too.
  std::string call, partner;
  FlaggedQso chosen, other;
  bool nearestShown = false;
  for (const auto& [each, receipt] : receipts) {
    for (const FlaggedQso& qso : Flagged(*runs_, "run-1", each)) {
      // A QSO no line matched is shown beside the partner's line nearest in time.
      if (qso.partnerNearest) nearestShown = nearestShown || Has(qso.partnerLine, qso.partnerCall);
      // Keeps only QSOs that cost points and have a real counterpart in the partner's log. A
      // nearest line is no match, and a QSO without a time is passed over too.
      if (!qso.lostPoints || qso.partnerCall.empty() || qso.partnerNearest || qso.qso.time.empty()) continue;
      bool partnerLost = false;
      for (const FlaggedQso& theirs : Flagged(*runs_, "run-1", qso.partnerCall)) {
        // True when the partner lost points on some QSO with this entrant; the times of the two
        // QSOs are not compared.
        partnerLost = partnerLost || (theirs.lostPoints && theirs.qso.partner == each);
      }
      // The first usable QSO is taken as a fallback. The first one where the partner lost points
      // too replaces it and sets partner, and after that nothing replaces it. If the finds are A
      // one-sided, B two-sided, C two-sided, the choice goes to A, then B, and stays there.
      if (call.empty() || (partnerLost && partner.empty())) {
        call = each;
        chosen = qso;
        if (partnerLost) partner = qso.partnerCall;
      }
    }
  }
  ASSERT_FALSE(call.empty()) << "the simulated contest has no QSO that lost points";
  EXPECT_TRUE(nearestShown) << "no QSO that no line matched shows the partner's nearest line";
  for (const FlaggedQso& qso : Flagged(*runs_, "run-1", call)) {
    // Each further match overwrites the last, so the final one in the list is kept. This is the
    // QSO whose appeal the committee will reject, as a contrast to the chosen one.
    if (qso.lostPoints && FlaggedQsoKey(qso.qso) != FlaggedQsoKey(chosen.qso)) other = qso;
  }
  ASSERT_FALSE(other.qso.partner.empty()) << call << " lost points on one QSO only";

  // The session comes from a structured binding, so the init-capture copies it into an ordinary
  // member of the lambda. The CSRF token is not added here: each call passes it itself, which lets
  // one of them leave it out.
  auto post = [this, session = session](const std::string& path, const httplib::Params& params) {
    return client_->Post(path, WithCookie(session), params);
  };
  ASSERT_EQ(post("/desk/runs/run-1/publish", {{"csrf", csrf}, {"kind", "preliminary"},
                                              {"appeals-until", "2012-03-24 12:00"}})->status,
            303);
  // The mailed link opens the report with the appeals' forms.
  const StoredEntry& entrant = receipts.at(call);
  std::string mailedReport;
  for (const ReceiptMail& mail : mails_->All()) {
    // The receipt code ties the mail to this entrant, since the publish mails others as well.
    if (mail.kind == "preliminary" && mail.receiptCode == entrant.receiptCode) {
      mailedReport = Json::parse(mail.facts).value("report", "");
    }
  }
  ASSERT_FALSE(mailedReport.empty());
  const httplib::Result report = client_->Get(mailedReport);
  ASSERT_TRUE(report);
  ASSERT_EQ(report->status, 200);
  // This page is fetched before any appeal is sent. Its list of QSOs serves later as the full
  // count that the decided ones are subtracted from.
  const ReportForm form = FormOf(report->body);
  ASSERT_EQ(form.formToken.size(), 64u) << report->body;
  EXPECT_NE(std::find(form.qsos.begin(), form.qsos.end(), FlaggedQsoKey(chosen.qso)), form.qsos.end());
  EXPECT_TRUE(Has(report->body, EscapeHtml(chosen.line)));
  EXPECT_TRUE(Has(report->body, EscapeHtml(chosen.partnerLine))) << "the partner's nearest line is shown";

  // A hostile reason is kept as sent and shown as text.
  const std::string hostile = "<script>alert('x')</script>\r\n<img src=x onerror=alert(1)> &amp; \"quoted\"";
  httplib::Result sent = Appeal(mailedReport, form.formToken, FlaggedQsoKey(chosen.qso), "appeal", hostile);
  ASSERT_TRUE(sent);
  EXPECT_EQ(sent->status, 303);
  EXPECT_TRUE(Has(sent->get_header_value("Location"), "done=filed"));
  const std::string shown = client_->Get(mailedReport)->body;
  EXPECT_FALSE(Has(shown, "<script>alert")) << "an appeal's text ran as a script";
  EXPECT_FALSE(Has(shown, "<img src=x"));
  // The apostrophe may be written as a decimal or a hexadecimal reference. Both mean the same
  // character, so either is accepted.
  EXPECT_TRUE(Has(shown, "&lt;script&gt;alert(&#39;x&#39;)&lt;/script&gt;\n&lt;img") ||
              Has(shown, "&lt;script&gt;alert(&#x27;x&#x27;)&lt;/script&gt;\n&lt;img"))
      << "the reason, line break kept, shown as text";
  // The store holds the raw text, with CR LF turned into a single LF and the entrant's own "&amp;"
  // untouched. Escaping belongs to the page, and doing it here as well would show the entity twice
  // escaped.
  EXPECT_EQ(appeals_->OfCall(call).front().reason,
            "<script>alert('x')</script>\n<img src=x onerror=alert(1)> &amp; \"quoted\"");

  // Changed, withdrawn and sent again; and the other QSO appealed too.
  EXPECT_TRUE(Has(Appeal(mailedReport, form.formToken, FlaggedQsoKey(chosen.qso), "appeal", "the partner's log "
                         "shows it two minutes later")->get_header_value("Location"), "done=changed"));
  EXPECT_TRUE(Has(Appeal(mailedReport, form.formToken, FlaggedQsoKey(chosen.qso), "withdraw", "")
                      ->get_header_value("Location"), "done=withdrawn"));
  EXPECT_EQ(appeals_->OfCall(call).front().state, AppealState::kWithdrawn);
  EXPECT_TRUE(Has(Appeal(mailedReport, form.formToken, FlaggedQsoKey(chosen.qso), "appeal", "the partner's log "
                         "shows it")->get_header_value("Location"), "done=filed"));
  EXPECT_EQ(Appeal(mailedReport, form.formToken, FlaggedQsoKey(other.qso), "appeal", "I copied him right")->status, 303);

  // Refused: each with its status, nothing stored.
  const std::string key = FlaggedQsoKey(chosen.qso);
  // Takes the first entrant in the map, or the last when the first is the appealing one. With at
  // least six entries these are never the same.
  const std::string otherReport = ReportPathOf(receipts.begin()->first == call ? receipts.rbegin()->second.receiptCode
                                                                              : receipts.begin()->second.receiptCode);
  const ReportForm otherForm = FormOf(client_->Get(otherReport)->body);
  struct Refused {
    std::string report, formToken, qso, action, reason;
    int status;
    const char* says;
  };
  // The rows differ in which check stops them: a missing token, another report's token, a valid
  // token with a QSO of someone else, an unknown report, an unlisted QSO, then four bad reasons.
  // The last reason is not valid UTF-8, as its lead byte C8 is not followed by a continuation
  // byte.
  const std::vector<Refused> refusals = {
      {mailedReport, "", key, "appeal", "why", 403, "did not come from your report page"},
      {mailedReport, otherForm.formToken, key, "appeal", "why", 403, "did not come from your report page"},
      {otherReport, otherForm.formToken, key, "appeal", "another entrant's QSO", 404, "not among your QSOs"},
      {"/report/" + std::string(64, 'a'), form.formToken, key, "appeal", "why", 404, ""},
      {mailedReport, form.formToken, "RA3ABC|3520|CW|2012-03-05 0812", "appeal", "why", 404, "not among your QSOs"},
      {mailedReport, form.formToken, key, "appeal", " \r\n\t ", 400, "Write why"},
      {mailedReport, form.formToken, key, "appeal", std::string(2001, 'x'), 400, "2001 characters"},
      {mailedReport, form.formToken, key, "appeal", "bell \x07", 400, "not text"},
      {mailedReport, form.formToken, key, "appeal", "\xC8\xE2\xE0\xED", 400, "not text"},
  };
  for (const Refused& refused : refusals) {
    // Sent from an address of their own, so these attempts do not draw on the hourly allowance of
    // the default address, which is needed again below.
    const httplib::Result answer = Appeal(refused.report, refused.formToken, refused.qso, refused.action,
                                          refused.reason, "192.0.2.60");
    ASSERT_TRUE(answer);
    EXPECT_EQ(answer->status, refused.status) << refused.reason;
    EXPECT_TRUE(Has(answer->body, refused.says)) << answer->body;
    // Fails only for the row with an empty expected text, the unknown report. The other 404 pages
    // are reached with a valid token, so naming the entrant there gives nothing away.
    EXPECT_FALSE(Has(answer->body, call) && refused.status == 404 && refused.says[0] == '\0')
        << "a wrong token's page names the entrant";
  }
  EXPECT_EQ(appeals_->OfCall(call).front().reason, "the partner's log shows it") << "a refused appeal changed one";
  // A Russian paragraph is counted in letters, not bytes.
  std::string paragraph;
  for (int sentence = 0; sentence < 95; ++sentence) paragraph += "Связь подтверждена. ";  // 1900 letters, 3515 bytes
  // At 1900 letters it is accepted, though counting its 3515 bytes would have put it above the
  // 2001 that were refused.
  EXPECT_EQ(Appeal(mailedReport, form.formToken, FlaggedQsoKey(other.qso), "appeal", paragraph)->status, 303);

  // Each address sends a few dozen an hour at most.
  int accepted = 0, status = 0;
  std::string retryAfter;
  // Goes one past the limit on a fresh address and stops at the first refusal, so status and
  // retryAfter hold that refusal's answer. Each accepted post only rewrites the same open appeal,
  // so the entrant still has two.
  for (int attempt = 0; attempt < kAppealsPerAddressHour + 1; ++attempt) {
    const httplib::Result limited = Appeal(mailedReport, form.formToken, FlaggedQsoKey(other.qso), "appeal",
                                           "I copied him right", "198.51.100.9");
    status = limited->status;
    retryAfter = limited->get_header_value("Retry-After");
    if (status != 303) break;
    ++accepted;
  }
  EXPECT_EQ(accepted, kAppealsPerAddressHour);
  EXPECT_EQ(status, 429);
  EXPECT_FALSE(retryAfter.empty());
  EXPECT_EQ(Appeal(mailedReport, form.formToken, FlaggedQsoKey(other.qso), "appeal", "I copied him right",
                   "198.51.100.10")->status, 303) << "another address was limited too";

  // The desk: both lines, the verdict and the reason; a decision needs its token and reason.
  const std::string deskPage = client_->Get("/desk/appeals", WithCookie(session))->body;
  EXPECT_TRUE(Has(deskPage, EscapeHtml(chosen.partnerLine)));
  EXPECT_TRUE(Has(deskPage, EscapeHtml(chosen.outcome)));
  EXPECT_TRUE(Has(deskPage, "the partner&#39;s log shows it") || Has(deskPage, "the partner&#x27;s log shows it"));
  EXPECT_EQ(client_->Get("/desk/appeals")->status, 401);
  std::string upheldId, rejectedId;
  // The type needs its namespace here because the fixture's Appeal method hides it. The entrant
  // has exactly two appeals, so the one that does not carry the chosen key is the one to reject.
  for (const velmora::Appeal& appeal : appeals_->OfCall(call)) {
    (FlaggedQsoKey(appeal.qso) == key ? upheldId : rejectedId) = appeal.appealId;
  }
  EXPECT_EQ(post("/desk/appeals/" + upheldId + "/decide", {{"decision", "upheld"}, {"reason", "confirmed"}})->status,
            403);
  EXPECT_EQ(post("/desk/appeals/" + upheldId + "/decide", {{"csrf", csrf}, {"decision", "upheld"}, {"reason", ""}})
                ->status,
            400);
  // Neither the post without a token nor the one without a reason may have touched the appeal.
  EXPECT_EQ(appeals_->Find(upheldId)->state, AppealState::kOpen);
  EXPECT_EQ(post("/desk/appeals/" + upheldId + "/decide",
                 {{"csrf", csrf}, {"decision", "upheld"}, {"reason", "the partner's log confirms it"}})->status,
            303);
  // Sent twice in the same second (a double click): both decisions kept, each with its mail.
  for (int click = 0; click < 2; ++click) {
    EXPECT_EQ(post("/desk/appeals/" + rejectedId + "/decide",
                   {{"csrf", csrf}, {"decision", "rejected"}, {"reason", "no such QSO in the partner's log"}})->status,
              303);
  }
  const std::vector<AuditRecord> trail = rulings_->Trail(call);
  // One upheld and two rejected. The second click is a decision on an appeal already decided,
  // which is allowed and recorded again.
  ASSERT_EQ(trail.size(), 3u);
  EXPECT_EQ(trail[0].change, "appeal upheld: " + chosen.qso.partner + " " + chosen.qso.band + " " + chosen.qso.mode +
                                 " " + chosen.qso.time);
  EXPECT_EQ(trail[0].reason, "the partner's log confirms it");
  // The entrant is told by mail, in the upload's language, with a working link.
  std::vector<ReceiptMail> told;
  for (const ReceiptMail& mail : mails_->All()) {
    if (mail.kind == "decision") told.push_back(mail);
  }
  ASSERT_EQ(told.size(), 3u);
  EXPECT_EQ(told[0].address, entrant.email);
  EXPECT_EQ(told[0].language, entrant.language);
  const std::string decisionReport = Json::parse(told[0].facts).value("report", "");
  const std::string decidedPage = client_->Get(decisionReport)->body;
  EXPECT_TRUE(Has(decidedPage, entrant.language == "ru" ? "удовлетворила" : "upheld by the committee"))
      << decidedPage;
  // The two decided QSOs no longer offer a form, so the page has two fewer than the one fetched
  // before the appeals.
  EXPECT_EQ(FormOf(decidedPage).qsos.size() + 2, FormOf(report->body).qsos.size())
      << "a decided QSO still takes appeals";

  // After the deadline: closed, the decisions still shown.
  now_ = DateTime::FromCivil(2012, 3, 24, 12, 0, 0).days;
  // The clock stands exactly at the announced deadline, so this also settles the boundary: at
  // 12:00 itself appeals are already closed.
  const httplib::Result late = Appeal(mailedReport, form.formToken, FlaggedQsoKey(other.qso), "appeal", "late");
  EXPECT_EQ(late->status, 403);
  EXPECT_TRUE(Has(late->body, "until 2012-03-24 12:00 UTC"));
  const std::string closedPage = client_->Get(mailedReport)->body;
  EXPECT_TRUE(FormOf(closedPage).qsos.empty());
  EXPECT_TRUE(Has(closedPage, "id=\"appeals-closed\""));

  // The next check applies the decisions: the upheld QSO counts, on both sides; the rejected one does not.
  checker_->Run("run-2", "ivan");
  // The rejected QSO adds nothing, so the gain comes from the upheld one.
  EXPECT_GT(CheckedScore(*runs_, "run-2", call), CheckedScore(*runs_, "run-1", call));
  std::optional<FlaggedQso> upheldNow, rejectedNow;
  for (const FlaggedQso& qso : Flagged(*runs_, "run-2", call)) {
    if (FlaggedQsoKey(qso.qso) == key) upheldNow = qso;
    if (FlaggedQsoKey(qso.qso) == FlaggedQsoKey(other.qso)) rejectedNow = qso;
  }
  // Both still listed, with the committee's word beside the verdict.
  ASSERT_TRUE(upheldNow && rejectedNow);
  EXPECT_FALSE(upheldNow->lostPoints);
  EXPECT_EQ(upheldNow->outcome, "confirmed");
  EXPECT_TRUE(Has(upheldNow->why, "the partner's log confirms it")) << upheldNow->why;
  EXPECT_TRUE(rejectedNow->lostPoints);
  EXPECT_TRUE(Has(rejectedNow->why, "no such QSO in the partner's log")) << rejectedNow->why;
  // Empty when the search found only one-sided losses. Without a partner who lost points there
  // would be no gain to look for on the other side.
  ASSERT_FALSE(partner.empty()) << "the seed gives a QSO both sides lost";
  EXPECT_GT(CheckedScore(*runs_, "run-2", partner), CheckedScore(*runs_, "run-1", partner))
      << "the partner's side of the upheld QSO did not follow";
  // The command line's check with the desk's decisions says the same.
  // (the morning's session has ended by now)
  const auto [later, laterCsrf] = Session();
  const httplib::Result csv = client_->Get("/desk/appeals/decisions.csv", WithCookie(later));
  ASSERT_EQ(csv->status, 200);
  // Two decisions although the trail has three records: the export carries the latest word on each
  // appeal, and the repeated rejection counts once.
  const CommitteeDecisions decisions = ReadCommitteeDecisions(csv->body);
  EXPECT_TRUE(decisions.errors.empty());
  ASSERT_EQ(decisions.decisions.size(), 2u);
  testing::ScratchFolder scratch;
  ExportEntries(*store_, *rulings_, (scratch.path() / "out").string());
  std::vector<CheckEntry> logs;
  // A directory is listed in no set order, so the comparison below also requires that the results
  // do not depend on the order of the logs.
  for (const auto& file : std::filesystem::directory_iterator(scratch.path() / "out" / "logs")) {
    // The fixture's own entry holds no QSO line: the desk lists it among the logs not checked.
    if (file.path().filename() == "RA1AA.log") continue;
    // Binary mode hands the log to the reader byte for byte, with no line ending translated on the
    // way.
    std::ifstream in(file.path(), std::ios::binary);
    std::ostringstream bytes;
    bytes << in.rdbuf();
    logs.push_back({file.path().filename().string(), ReadLog(bytes.str(), {"BPSK31", TextEncoding::kCp1251})});
  }
  // The period and the decisions must be those run-2 used, or the two results would differ for
  // reasons that have nothing to do with the check.
  CheckOptions options;
  options.period = site_->settings().period;
  options.decisions = decisions.decisions;
  const CheckResult folder = CheckContest(std::move(logs), testing::InstalledCountries(), options);
  // Compares the whole table as text, so a difference in a single score, column or row order
  // shows.
  EXPECT_EQ(ResultsCsv(folder), runs_->File("run-2", "results.csv").value_or(""));

  // Final: no more appeals.
  ASSERT_EQ(client_->Post("/desk/runs/run-2/publish", WithCookie(later),
                          httplib::Params{{"csrf", laterCsrf}, {"kind", "final"}})->status,
            303);
  // The deadline has passed as well and would also answer 403. The word "final" on the page shows
  // that the final publish is the reason given.
  const httplib::Result afterFinal = Appeal(mailedReport, form.formToken, key, "appeal", "once more");
  EXPECT_EQ(afterFinal->status, 403);
  EXPECT_TRUE(Has(afterFinal->body, "final"));
}

INSTANTIATE_TEST_SUITE_P(BothEngines, AppealFlowTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora
