// The robot over real HTTP on loopback, with a clock the tests move: the
// form in both languages, an upload and its receipt, a retry, a
// resubmission, the check alone, the deadline, every kind of refused
// request, and hostile texts shown as text. On both engines.
#include <gtest/gtest.h>
#include <arpa/inet.h>
#include <httplib.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <thread>

#include "codec/sha256.h"
#include "http/robot_server.h"
#include "simulation/installed_countries.h"
#include "site/robot_site.h"
#include "tests/robot/test_database.h"
#include "tests/robot/example_log.h"

namespace velmora {
namespace {

using Json = nlohmann::json;
using testing::TestDatabase;

using testing::ExampleAdif;

// Drives the robot through real HTTP requests: the client's request passes through RobotServer to
// RobotSite and from there to the store, and the test judges the status and the text that come
// back. What was really stored is asked over HTTP as well, mostly from /received.json, so a
// refusal is checked by its effect and not just by its message. The server runs on a thread of its
// own, started in SetUp after the port is bound and stopped in TearDown before the thread is
// joined. The site reads its time from now_, which tests set to get before or past the deadline.
bool Has(const std::string& text, const std::string& part) { return text.find(part) != std::string::npos; }

// Has to stay above the size of the example log, or the ordinary uploads would be refused. The
// tests of the limit look for "128 kB" in the answers, so a change here needs a change there.
constexpr std::size_t kTestLimit = 128 * 1024;  // the example log is 66 kB

class RobotServerTest : public ::testing::TestWithParam<DatabaseEngine> {
 protected:
  void SetUp() override {
    database_ = std::make_unique<TestDatabase>(GetParam());
    if (database_->skipReason()) GTEST_SKIP() << *database_->skipReason();
    store_ = EntryStore::Open(database_->address(), 4);
    RobotSettings settings;
    settings.period.start = DateTime::FromCivil(2012, 3, 5, 8, 0, 0);
    settings.period.end = DateTime::FromCivil(2012, 3, 6, 8, 0, 0);
    settings.deadline = DateTime::FromCivil(2012, 3, 20, 12, 0, 0);
    // Uploads are taken until 12:30:00 on 20 March, the deadline of 12:00 and these 30 minutes.
    // The clock starts ten days earlier, well inside the time for submissions.
    settings.graceMinutes = 30;
    settings.sizeLimit = kTestLimit;
    settings.createdBy = "velmora test";
    now_ = DateTime::FromCivil(2012, 3, 10, 9, 0, 0).days;
    // The clock is handed in as a function, so a test that changes now_ changes the time for the
    // next request without restarting the server.
    site_ = std::make_unique<RobotSite>(settings, *store_, testing::InstalledCountries(), nullptr,
                                        [this] { return DateTime{now_.load(), DateTimeStatus::kValid, 0}; });
    server_ = std::make_unique<RobotServer>(*site_, ServerLimits{.threads = 4});
    // Port 0 lets the system choose a free port, and Bind returns the one it chose. Tests running
    // side by side therefore do not fight over a fixed number.
    const std::optional<int> port = server_->Bind("127.0.0.1", 0);
    ASSERT_TRUE(port);
    serving_ = std::thread([this] { server_->Run(); });
    port_ = *port;
    client_ = std::make_unique<httplib::Client>("127.0.0.1", *port);
    client_->set_read_timeout(30, 0);
    // Run() may not have started listening yet: the first request waits for it.
    for (int attempt = 0; attempt < 200 && !client_->Get("/received.json"); ++attempt) {
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  void TearDown() override {
    // TearDown also runs after a skipped or failed SetUp, when there may be no server and no
    // thread, hence both checks. The order matters: Stop makes Run return, and join would wait
    // forever without it. A thread still joinable when it is destroyed would end the whole
    // program.
    if (server_) server_->Stop();
    if (serving_.joinable()) serving_.join();
  }

  // True once `answer` holds its headers and the body they announce.
  static bool WholeAnswer(const std::string& answer) {
    const std::size_t end = answer.find("\r\n\r\n");
    const std::size_t length = answer.find("Content-Length: ");
    // The length has to stand before the blank line that ends the headers; the same words found
    // later would belong to the body. Until both are there the answer counts as incomplete.
    if (end == std::string::npos || length == std::string::npos || length > end) return false;
    // "Content-Length: " is 16 characters long, and stoul stops at the carriage return after the
    // number. With the headers ending at 100 and a length of 20, the answer is whole from 100 + 4
    // + 20 = 124 bytes.
    return answer.size() >= end + 4 + std::stoul(answer.substr(length + 16));
  }

  // Sends `request` on a connection of its own and reads the answer (at
  // most 10 s).
  std::string RawExchange(const std::string& request) const {
    const int socket = ::socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_port = htons(static_cast<std::uint16_t>(port_));
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    std::string answer;
    // The body is read only if the connection stands and the whole request went out in one send.
    // MSG_NOSIGNAL turns a connection closed by the server into an error result, where the default
    // signal would end the test program.
    if (::connect(socket, reinterpret_cast<const sockaddr*>(&address), sizeof address) == 0 &&
        ::send(socket, request.data(), request.size(), MSG_NOSIGNAL) == static_cast<ssize_t>(request.size())) {
      const timeval wait{10, 0};
      ::setsockopt(socket, SOL_SOCKET, SO_RCVTIMEO, &wait, sizeof wait);
      char buffer[4096];
      // Stops as soon as the announced body is there, because the server may keep the connection
      // open and another recv would then wait. A closed connection gives 0 and a timeout a
      // negative number, and both end the loop with whatever has arrived.
      for (ssize_t got; !WholeAnswer(answer) && (got = ::recv(socket, buffer, sizeof buffer, 0)) > 0;) {
        answer.append(buffer, static_cast<std::size_t>(got));
      }
    }
    ::close(socket);
    return answer;
  }

  httplib::Result Upload(const std::string& path, httplib::MultipartFormDataItems form) {
    return client_->Post(path.c_str(), form);
  }

  // The order of the fields is relied on: tests replace the log at index 0 and remove the category
  // at index 1. The four values of a field are its name, content, file name and content type.
  static httplib::MultipartFormDataItems AdifForm(const std::string& name, const char* action = "submit") {
    return {{"log", ExampleAdif(), "UA3XYZ.adi", "application/octet-stream"},
            {"category", "A-CW", "", ""},
            {"name", name, "", ""},
            {"action", action, "", ""}};
  }

  // Declared from the database up to the client, and so destroyed the other way round: the server
  // goes before the site it serves, the site before its store, and the database last.
  std::unique_ptr<TestDatabase> database_;
  std::unique_ptr<EntryStore> store_;
  // Atomic because the server's threads read the time while a test sets it. It holds the time as a
  // number of days.
  std::atomic<double> now_{0.0};
  std::unique_ptr<RobotSite> site_;
  std::unique_ptr<RobotServer> server_;
  std::thread serving_;
  std::unique_ptr<httplib::Client> client_;
  int port_ = 0;
};

TEST_P(RobotServerTest, TheFormSpeaksTheBrowsersLanguageUnlessTheSwitchSaysOtherwise) {
  struct Case {
    const char* path;
    const char* acceptLanguage;
    const char* lang;
    const char* title;
  };
  // The languages are weighed by their q values and not by their order: German is not offered, and
  // ru at 0.7 beats en at 0.5 although en comes first. The lang in the address wins over the
  // header. A header that makes no sense gives English, the same as none.
  const Case cases[] = {
      {"/", "", "en", "VELMORA: submit your log"},
      {"/", "ru-RU,ru;q=0.9,en;q=0.8", "ru", "VELMORA: отправка отчёта"},
      {"/", "de-DE,en;q=0.5,ru;q=0.7", "ru", "VELMORA: отправка отчёта"},
      {"/?lang=en", "ru", "en", "VELMORA: submit your log"},
      {"/?lang=ru", "", "ru", "VELMORA: отправка отчёта"},
      {"/", ";;;q=,,,ru;q=abc", "en", "VELMORA: submit your log"},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(std::string(one.path) + " " + one.acceptLanguage);
    httplib::Headers headers;
    // An empty string in the table means that the header is not sent at all, which is a different
    // request from one with an empty header.
    if (*one.acceptLanguage != '\0') headers.emplace("Accept-Language", one.acceptLanguage);
    const httplib::Result result = client_->Get(one.path, headers);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, 200);
    EXPECT_TRUE(Has(result->body, std::string("<html lang=\"") + one.lang + "\">"));
    EXPECT_TRUE(Has(result->body, one.title));
    EXPECT_TRUE(Has(result->body, "enctype=\"multipart/form-data\""));
    EXPECT_TRUE(Has(result->body, "2012-03-20 12:00")) << "the deadline is on the form";
    EXPECT_EQ(result->get_header_value("X-Content-Type-Options"), "nosniff");
  }
}

TEST_P(RobotServerTest, AnUploadGetsAReceiptARetryTheSameOneAndACorrectionTheNextVersion) {
  const std::string log = ExampleAdif();
  const httplib::Result first = Upload("/submit", AdifForm("Ivan"));
  ASSERT_TRUE(first);
  EXPECT_EQ(first->status, 200);
  EXPECT_TRUE(Has(first->body, "VELMORA: log accepted"));
  EXPECT_TRUE(Has(first->body, Sha256Hex(log)));
  EXPECT_TRUE(Has(first->body, "Version 1"));

  const httplib::Result json = Upload("/submit.json", AdifForm("Ivan"));
  ASSERT_TRUE(json);
  // The address for scripts answers 201 to this repeat just as it would to a first upload, so a
  // script that lost the first answer can send the form again and get the same receipt.
  EXPECT_EQ(json->status, 201);
  const Json receipt = Json::parse(json->body).at("receipt");
  EXPECT_EQ(receipt.at("version"), 1) << "the same form again is a retry";
  // The same log under another file name, or pasted: still that retry.
  httplib::MultipartFormDataItems renamed = AdifForm("Ivan");
  renamed[0].filename = "UA3XYZ (final).adi";
  httplib::MultipartFormDataItems pasted = AdifForm("Ivan");
  // Replaces the file by a text field with the same contents. The receipt stays the same, so
  // neither the file's name nor the way the log was sent takes part in recognising a retry.
  pasted[0] = {"pasted", log, "", ""};
  for (const auto& form : {renamed, pasted}) {
    const httplib::Result again = Upload("/submit.json", form);
    ASSERT_TRUE(again);
    EXPECT_EQ(Json::parse(again->body).at("receipt").at("receiptCode"), receipt.at("receiptCode"));
  }
  EXPECT_EQ(receipt.at("sha256"), Sha256Hex(log));
  EXPECT_EQ(receipt.at("call"), "UA3XYZ");
  EXPECT_EQ(receipt.at("receivedUtc"), "2012-03-10 09:00:00");
  const std::string code = receipt.at("receiptCode");
  EXPECT_TRUE(Has(first->body, code));

  // The permanent receipt page, as a page and for scripts.
  const httplib::Result page = client_->Get(("/receipt/" + code + "?lang=ru").c_str());
  ASSERT_TRUE(page);
  EXPECT_EQ(page->status, 200);
  EXPECT_TRUE(Has(page->body, "Версия 1"));
  EXPECT_TRUE(Has(page->body, Sha256Hex(log)));
  EXPECT_EQ(Json::parse(client_->Get(("/receipt/" + code + ".json").c_str())->body).at("receipt").at("sha256"),
            Sha256Hex(log));

  // One hour as a part of a day, which takes the clock from 09:00:00 to 10:00:00. The new version
  // is expected with that time in both lists below.
  now_ = now_ + 1.0 / 24;
  // The log is byte for byte the same and only the name differs. That is enough for a new version,
  // so a retry means the same form and not just the same file.
  const httplib::Result second = Upload("/submit.json", AdifForm("Ivan Petrov"));
  ASSERT_TRUE(second);
  const Json two = Json::parse(second->body).at("receipt");
  EXPECT_EQ(two.at("version"), 2);
  const Json received = Json::parse(client_->Get("/received.json")->body).at("calls");
  // The list has one row for a call, showing its latest version. The earlier one is found on the
  // receipt instead.
  ASSERT_EQ(received.size(), 1u);
  EXPECT_EQ(received[0].at("version"), 2);
  EXPECT_EQ(received[0].at("latestVersionUtc"), "2012-03-10 10:00:00");
  // The CSV is compared whole, which fixes its column order, its CRLF line ends and its quoting:
  // texts and times are in quotes, the two counts are not.
  EXPECT_EQ(client_->Get("/received.csv")->body,
            "call,category,latest_version_utc,qsos,version\r\n\"UA3XYZ\",\"A-CW\",\"2012-03-10 10:00:00\"," +
                std::to_string(two.at("qsos").get<int>()) + ",2\r\n");
  // The first version stays, listed on the latest's receipt.
  const Json versions = Json::parse(client_->Get(("/receipt/" + two.at("receiptCode").get<std::string>() + ".json").c_str())->body).at("versions");
  ASSERT_EQ(versions.size(), 2u);
  // Both versions hold the same log, so this hash fits either of them and says nothing about their
  // order.
  EXPECT_EQ(versions[0].at("sha256"), Sha256Hex(log));
  // Another version's receipt code, and the name a browser gave a file, are
  // no one else's business: neither in the JSON nor on the pages.
  for (const Json& version : versions) {
    EXPECT_FALSE(version.contains("receiptCode"));
    EXPECT_FALSE(version.contains("fileName"));
  }
  const std::string secondPage = client_->Get(("/receipt/" + two.at("receiptCode").get<std::string>()).c_str())->body;
  EXPECT_FALSE(Has(secondPage, code)) << "the first version's code on the second's receipt";
  EXPECT_FALSE(Has(secondPage, "UA3XYZ.adi"));
  EXPECT_FALSE(Has(Json::parse(second->body).dump(), "UA3XYZ.adi"));
  const httplib::Result list = client_->Get("/received");
  EXPECT_TRUE(Has(list->body, ">UA3XYZ</td>"));
}

TEST_P(RobotServerTest, CheckOnlyStoresNothingAndARefusedLogSaysWhy) {
  const httplib::Result checked = Upload("/submit", AdifForm("Ivan", "check"));
  ASSERT_TRUE(checked);
  EXPECT_EQ(checked->status, 200);
  EXPECT_TRUE(Has(checked->body, "id=\"check-only\""));
  EXPECT_TRUE(Has(checked->body, "id=\"warnings\""));
  // An empty list is the proof that nothing was stored. The page alone would look the same if the
  // check had saved the entry by mistake.
  EXPECT_EQ(Json::parse(client_->Get("/received.json")->body).at("calls").size(), 0u);

  httplib::MultipartFormDataItems noCategory = AdifForm("Ivan");
  // Removes the category, the second field of AdifForm. An ADIF log does not make up for it here,
  // so the form has to give it.
  noCategory.erase(noCategory.begin() + 1);
  const httplib::Result refused = Upload("/submit.json", noCategory);
  ASSERT_TRUE(refused);
  EXPECT_EQ(refused->status, 422);
  const Json answer = Json::parse(refused->body);
  EXPECT_FALSE(answer.at("accepted"));
  EXPECT_FALSE(answer.at("stored"));
  EXPECT_EQ(answer.at("errors").at(0), "no category: choose the entry's category");
  const httplib::Result page = Upload("/submit", noCategory);
  EXPECT_EQ(page->status, 422);
  EXPECT_TRUE(Has(page->body, "VELMORA: log not accepted"));
  EXPECT_TRUE(Has(page->body, "no category: choose the entry&#39;s category") ||
              Has(page->body, "no category: choose the entry's category"));
  EXPECT_EQ(Json::parse(client_->Get("/received.json")->body).at("calls").size(), 0u);
}

TEST_P(RobotServerTest, AfterTheDeadlineAndItsGraceTheFormIsClosed) {
  // Within the grace minutes uploads are still taken.
  now_ = DateTime::FromCivil(2012, 3, 20, 12, 29, 0).days;
  EXPECT_TRUE(Has(client_->Get("/")->body, "id=\"deadline\""));
  EXPECT_EQ(Upload("/submit.json", AdifForm("Ivan"))->status, 201);

  now_ = DateTime::FromCivil(2012, 3, 20, 12, 31, 0).days;
  const httplib::Result form = client_->Get("/");
  EXPECT_TRUE(Has(form->body, "id=\"closed\""));
  EXPECT_FALSE(Has(form->body, "<form"));
  const httplib::Result late = Upload("/submit", AdifForm("Ivan Late"));
  EXPECT_EQ(late->status, 403);
  EXPECT_TRUE(Has(late->body, "VELMORA: submissions are closed"));
  // Checking alone is still possible; nothing more was stored.
  EXPECT_EQ(Upload("/submit", AdifForm("Ivan Late", "check"))->status, 200);
  // The late upload carried another name and would have become version 2 had it been stored.
  // Version 1 shows that neither it nor the check after it left anything behind.
  EXPECT_EQ(Json::parse(client_->Get("/received.json")->body).at("calls").at(0).at("version"), 1);
}

TEST_P(RobotServerTest, RefusedRequestsGetAPageWithTheReason) {
  struct Case {
    const char* method;
    const char* path;
    int status;
    const char* says;
    const char* allow;
  };
  // A known address with the wrong method gives 405 and names the methods it takes in Allow. An
  // unknown address or receipt gives 404 without that header, which the client reports as an empty
  // string. Receipt codes are looked up as plain text, so one holding a quote is merely not found,
  // and a path ending in .json gets its error as JSON.
  const Case cases[] = {
      {"DELETE", "/received", 405, "This address does not take DELETE requests.", "GET, HEAD"},
      {"GET", "/submit", 405, "This address does not take GET requests.", "POST"},
      {"PUT", "/", 405, "Method not allowed", "GET, HEAD"},
      {"GET", "/etc/passwd", 404, "There is no page at this address.", ""},
      {"GET", "/receipt/0000-0000-0000-0000", 404, "There is no page at this address.", ""},
      {"GET", "/receipt/%27%20OR%201=1", 404, "There is no page at this address.", ""},
      {"GET", "/receipt/x.json", 404, "\"error\"", ""},
      {"POST", "/submit", 400, "the form must come as multipart/form-data", ""},
  };
  for (const Case& one : cases) {
    SCOPED_TRACE(std::string(one.method) + " " + one.path);
    // The request is built by hand so that one loop can send any method to any path. The POST
    // carries an ordinary URL-encoded form, which the robot refuses with 400 because it takes
    // multipart/form-data.
    httplib::Request request;
    request.method = one.method;
    request.path = one.path;
    if (std::string(one.method) == "POST") request.body = "call=UA3XYZ";
    if (std::string(one.method) == "POST") request.set_header("Content-Type", "application/x-www-form-urlencoded");
    const httplib::Result result = client_->send(request);
    ASSERT_TRUE(result);
    EXPECT_EQ(result->status, one.status);
    EXPECT_TRUE(Has(result->body, one.says)) << result->body;
    EXPECT_EQ(result->get_header_value("Allow"), one.allow);
  }
  httplib::MultipartFormDataItems badAction = AdifForm("Ivan", "delete-everything");
  // An action the form does not offer is refused, not treated as a submission or as a check. The
  // empty list at the end confirms that nothing was stored.
  EXPECT_EQ(Upload("/submit", badAction)->status, 400);
  // A body of unknown length (chunked) could be any length: refused before
  // it is read. Sent whole in one write, so that the answer is read before
  // the server drops the connection.
  const std::string answer = RawExchange(
      "POST /submit HTTP/1.1\r\nHost: 127.0.0.1\r\nContent-Type: multipart/form-data; boundary=x\r\n"
      "Transfer-Encoding: chunked\r\n\r\n5\r\n--x\r\n\r\n0\r\n\r\n");
  // 411 is the HTTP status for a request that has to state its length. RawExchange is used because
  // the request must be written exactly so, chunk marks included.
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 411")) << answer.substr(0, 200);
  EXPECT_TRUE(Has(answer, "Content-Length"));
  EXPECT_EQ(Json::parse(client_->Get("/received.json")->body).at("calls").size(), 0u);
}

TEST_P(RobotServerTest, ABodyOverTheLimitGets413WithThePageSayingTheLimit) {
  httplib::MultipartFormDataItems form = AdifForm("Ivan");
  // The file alone is one byte over what the whole body may have, the log's limit and
  // kFormOverhead together. The request is therefore too large whatever the other fields add.
  form[0].content = std::string(kTestLimit + kFormOverhead + 1, 'x');
  const httplib::Result result = Upload("/submit", form);
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 413);
  EXPECT_TRUE(Has(result->body, "over the limit of 128 kB")) << "a size in plain words";
  // Over the log's limit but within the body's: the check says it.
  form[0].content = std::string(kTestLimit + 1, 'x');
  const httplib::Result checked = Upload("/submit.json", form);
  EXPECT_EQ(checked->status, 422);
  EXPECT_TRUE(Has(checked->body, "over the limit of 128 kB"));
  EXPECT_EQ(Json::parse(client_->Get("/received.json")->body).at("calls").size(), 0u);
}

TEST_P(RobotServerTest, HostileTextsAreShownAsText) {
  const std::string script = "<script>alert(1)</script>";
  // Markup is put where it can reach the page by different ways: the category, the NAME header, a
  // QSO line and, in the form below, a field whose quote and bracket would close an HTML
  // attribute. The log is refused, so the page that explains why has to show these texts.
  const std::string log = "START-OF-LOG: 2.0\r\nCALLSIGN: UA3XYZ\r\nCATEGORY: " + script +
                          "\r\nNAME: <img src=x onerror=alert(1)>\r\n"
                          "QSO:  3584 CW 2012-03-05 0803 UA3XYZ        599 002    " + script + " 599 355\r\n"
                          "END-OF-LOG:\r\n";
  const httplib::Result result = Upload("/submit", {{"pasted", log, "", ""}, {"club", "\"><b>club</b>", "", ""}});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 422);
  EXPECT_FALSE(Has(result->body, script));
  EXPECT_FALSE(Has(result->body, "<img"));
  EXPECT_TRUE(Has(result->body, "&lt;script&gt;alert(1)&lt;/script&gt;"));
  EXPECT_TRUE(Has(result->body, "&lt;img src=x onerror=alert(1)&gt;")) << "the header's NAME, shown as text";
  const httplib::Result json = Upload("/submit.json", {{"pasted", log, "", ""}});
  // JSON is data and not a page, so the text comes back unchanged and escaping is left to whoever
  // shows it. HTML escapes here would give scripts a wrong category.
  EXPECT_EQ(Json::parse(json->body).at("category"), script) << "JSON carries the text itself";
  // Any bytes at all as the log: a clear refusal, never a crash.
  std::string noise;
  // Builds a string of all 256 byte values, the zero byte included, which std::string carries like
  // any other. The counter is an int because a one-byte counter would not reach 256.
  for (int byte = 0; byte < 256; ++byte) noise += static_cast<char>(byte);
  const httplib::Result garbage = Upload("/submit.json", {{"log", noise + "<EOR><eoh>", "x.adi", ""}, {"category", "A-CW", "", ""}});
  ASSERT_TRUE(garbage);
  EXPECT_EQ(garbage->status, 422);
  // A further request shows that the server is still answering after the garbage, which the 422
  // alone would not prove.
  EXPECT_TRUE(client_->Get("/"));
}

// Each test of the fixture runs once on either engine, against a server and a database of its own,
// so no test sees entries another one stored.
INSTANTIATE_TEST_SUITE_P(BothEngines, RobotServerTest,
                         ::testing::Values(DatabaseEngine::kSqlite, DatabaseEngine::kPostgres),
                         testing::EngineParameterName);

}  // namespace
}  // namespace velmora
