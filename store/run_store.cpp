/*
 * Stores finished checks with their files, the one publication in force, the tokens that open
 * entrants' reports, and the look of the certificates. A check is saved first and can then be
 * published by its id; publishing copies nothing, it points a single row at the run. The
 * publication and the certificate look each live in slot 1 of their table, so setting either
 * replaces what was there. Binary content is kept as base64 text and decoded on reading, and
 * report tokens are kept as hashes.
 */
#include "store/run_store.h"

#include <algorithm>

#include "codec/base64.h"
#include "codec/sha256.h"
#include "codec/token.h"
#include "store/soci_database.h"

namespace velmora {
namespace {

class SociRunStore final : public RunStore {
 public:
  SociRunStore(DatabaseEngine engine, std::size_t connections) : engine_(engine), pool_(connections) {}

  void Connect(const std::string& address, std::size_t connections) { OpenPool(pool_, connections, engine_, address); }

  // The run and its files go in together, so Runs does not list a check whose files are still
  // being written. The published flag is not stored: it follows from the publication row.
  void Save(const CheckRun& run, const std::vector<CheckFile>& files) override {
    Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      sql << "INSERT INTO check_runs (run_id, started_utc, finished_utc, member, options, logs)"
             " VALUES (:id, :started, :finished, :member, :options, :logs)",
          soci::use(run.runId), soci::use(run.startedUtc), soci::use(run.finishedUtc), soci::use(run.member),
          soci::use(run.options), soci::use(run.logs);
      for (const CheckFile& file : files) {
        // Named rather than passed inline, because soci::use holds a reference until the statement
        // runs.
        const std::string bytes = ToBase64(file.bytes);
        sql << "INSERT INTO check_run_files (run_id, name, bytes_base64) VALUES (:id, :name, :bytes)",
            soci::use(run.runId), soci::use(file.name), soci::use(bytes);
      }
      transaction.Commit();
    });
  }

  std::vector<CheckRun> Runs() override {
    return Guarded([&] {
      soci::session sql(pool_);
      // Read once before the list, on the same session: taking a second one from the pool while
      // holding this one could wait forever when the pool has one connection.
      const std::optional<Publication> published = PublishedIn(sql);
      soci::rowset<soci::row> rows =
          sql.prepare << "SELECT run_id, started_utc, finished_utc, member, options, logs FROM check_runs"
                         " ORDER BY started_utc DESC, run_id";
      std::vector<CheckRun> runs;
      for (const soci::row& row : rows) {
        CheckRun run{row.get<std::string>(0), row.get<std::string>(1), row.get<std::string>(2),
                     row.get<std::string>(3), row.get<std::string>(4), row.get<int>(5), false};
        // With nothing published every run stays false; otherwise the one run with the published
        // id is marked.
        run.published = published && published->runId == run.runId;
        runs.push_back(std::move(run));
      }
      return runs;
    });
  }

  // An unknown run or name gives nothing, while a stored text that does not decode throws, so
  // damage is not mistaken for a missing file.
  std::optional<std::string> File(const std::string& runId, const std::string& name) override {
    return Guarded([&]() -> std::optional<std::string> {
      soci::session sql(pool_);
      std::string text;
      sql << "SELECT bytes_base64 FROM check_run_files WHERE run_id = :id AND name = :name", soci::into(text),
          soci::use(runId), soci::use(name);
      if (!sql.got_data()) return std::nullopt;
      std::optional<std::string> bytes = FromBase64(text);
      if (!bytes) throw DatabaseError("the stored file " + name + " of the check " + runId + " is damaged");
      return bytes;
    });
  }

  bool Publish(const Publication& publication) override {
    return Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      int known = 0;
      sql << "SELECT COUNT(*) FROM check_runs WHERE run_id = :id", soci::into(known), soci::use(publication.runId);
      // An unknown run leaves the publication in force untouched, since the function returns
      // before writing.
      if (known == 0) return false;
      const std::string kind = publication.kind == PublicationKind::kPreliminary ? "preliminary" : "final";
      // Appeals belong to preliminary results: for final ones a deadline passed in is dropped and
      // "" is stored.
      const std::string appealsUntil =
          publication.kind == PublicationKind::kPreliminary ? publication.appealsUntilUtc : std::string();
      const int reportsPublic = publication.reportsPublic ? 1 : 0;
      // Slot is the constant 1, so the first publish inserts and each later one overwrites every
      // column. Earlier publications are not kept here.
      sql << "INSERT INTO publication (slot, run_id, published_utc, member, kind, appeals_until_utc, reports_public)"
             " VALUES (1, :id, :now, :member, :kind, :until, :public)"
             " ON CONFLICT (slot) DO UPDATE SET run_id = excluded.run_id, published_utc = excluded.published_utc,"
             " member = excluded.member, kind = excluded.kind, appeals_until_utc = excluded.appeals_until_utc,"
             " reports_public = excluded.reports_public",
          soci::use(publication.runId), soci::use(publication.publishedUtc), soci::use(publication.member),
          soci::use(kind), soci::use(appealsUntil), soci::use(reportsPublic);
      transaction.Commit();
      return true;
    });
  }

  std::optional<Publication> Published() override {
    return Guarded([&] {
      soci::session sql(pool_);
      return PublishedIn(sql);
    });
  }

  std::string IssueReportToken(const std::string& call, const std::string& nowUtc) override {
    // One call in gives one token out, so front() has an element to return.
    return IssueReportTokens({call}, nowUtc).front();
  }

  // The tokens come back in the order of the calls, one for each, so a call listed twice gets two.
  // Earlier tokens of a call are not removed and go on working.
  std::vector<std::string> IssueReportTokens(const std::vector<std::string>& calls, const std::string& nowUtc) override {
    std::vector<std::string> tokens;
    if (calls.empty()) return tokens;
    Guarded([&] {
      soci::session sql(pool_);
      Transaction transaction(sql, engine_, true);
      // The insert is bound to these two variables by reference; the loop changes them in place
      // before each execute.
      std::string tokenHash, call;
      soci::statement insert =
          (sql.prepare << "INSERT INTO report_tokens (token_sha256, call, issued_utc) VALUES (:token, :call, :now)",
           soci::use(tokenHash), soci::use(call), soci::use(nowUtc));
      for (const std::string& each : calls) {
        tokens.push_back(RandomToken());
        // The table gets the hash alone, so the token returned here is the one chance to pass it
        // on; it cannot be read back later.
        tokenHash = Sha256Hex(tokens.back());
        call = each;
        insert.execute(true);
      }
      transaction.Commit();
    });
    // Reached after the commit. If an insert fails, the exception passes this line and no token
    // without a stored row gets out.
    return tokens;
  }

  std::optional<std::string> ReportCallOf(const std::string& token) override {
    // A text of any other length is turned away before it costs a hash or a connection.
    if (token.size() != 64) return std::nullopt;
    const std::string tokenHash = Sha256Hex(token);
    return Guarded([&]() -> std::optional<std::string> {
      soci::session sql(pool_);
      std::string call;
      sql << "SELECT call FROM report_tokens WHERE token_sha256 = :token", soci::into(call), soci::use(tokenHash);
      if (!sql.got_data()) return std::nullopt;
      return call;
    });
  }

  CertificateLook Look() override {
    return Guarded([&] {
      soci::session sql(pool_);
      std::string title, signers, logo;
      sql << "SELECT title, signers, logo_base64 FROM certificate_look WHERE slot = 1", soci::into(title),
          soci::into(signers), soci::into(logo);
      CertificateLook look;
      // Until SetLook has been called there is no row, and the defaults of CertificateLook apply.
      if (!sql.got_data()) return look;
      look.title = title;
      // One signer a line: the desk's form takes no line break inside a name.
      for (std::size_t start = 0; start < signers.size();) {
        // For "A\nB" the first pass takes "A" and moves start to 2; the second finds no break, so
        // min gives the size, 3, and "B" is taken. Start is then 4 and the loop ends.
        const std::size_t end = std::min(signers.find('\n', start), signers.size());
        look.signers.push_back(signers.substr(start, end - start));
        start = end + 1;
      }
      std::optional<std::string> png = FromBase64(logo);
      if (!png) throw DatabaseError("the certificates' logo is damaged");
      look.logoPng = std::move(*png);
      return look;
    });
  }

  void SetLook(const CertificateLook& look, const std::string& member, const std::string& nowUtc) override {
    std::string signers;
    // The break goes between names and not after the last, which is the form Look splits again.
    for (const std::string& signer : look.signers) signers += (signers.empty() ? "" : "\n") + signer;
    const std::string logo = ToBase64(look.logoPng);
    Guarded([&] {
      soci::session sql(pool_);
      // Title, signers and logo are replaced together, so a caller changing one of them must pass
      // the others as they stand.
      sql << "INSERT INTO certificate_look (slot, title, signers, logo_base64, member, set_utc)"
             " VALUES (1, :title, :signers, :logo, :member, :now) ON CONFLICT (slot) DO UPDATE SET"
             " title = excluded.title, signers = excluded.signers, logo_base64 = excluded.logo_base64,"
             " member = excluded.member, set_utc = excluded.set_utc",
          soci::use(look.title), soci::use(signers), soci::use(logo), soci::use(member), soci::use(nowUtc);
    });
  }

 private:
  // Shared by Published and Runs, and run on the caller's session.
  static std::optional<Publication> PublishedIn(soci::session& sql) {
    Publication publication;
    std::string kind;
    int reportsPublic = 0;
    sql << "SELECT run_id, published_utc, member, kind, appeals_until_utc, reports_public FROM publication"
           " WHERE slot = 1",
        soci::into(publication.runId), soci::into(publication.publishedUtc), soci::into(publication.member),
        soci::into(kind), soci::into(publication.appealsUntilUtc), soci::into(reportsPublic);
    if (!sql.got_data()) return std::nullopt;
    // Publish writes "preliminary" or "final"; anything but the first reads as final.
    publication.kind = kind == "preliminary" ? PublicationKind::kPreliminary : PublicationKind::kFinal;
    publication.reportsPublic = reportsPublic != 0;
    return publication;
  }

  DatabaseEngine engine_;
  soci::connection_pool pool_;
};

}  // namespace

// The engine is worked out from the address before the store is built, because Connect needs it to
// open the pool.
std::unique_ptr<RunStore> RunStore::Open(const std::string& address, std::size_t connections) {
  if (connections == 0) connections = 1;
  auto store = std::make_unique<SociRunStore>(EngineOf(address), connections);
  store->Connect(address, connections);
  return store;
}

}  // namespace velmora
