#include "store/soci_database.h"

#include <soci/postgresql/soci-postgresql.h>
#include <soci/sqlite3/soci-sqlite3.h>

#include <vector>

namespace velmora {
namespace {

// The schema, one list of statements per version: version N is reached by
// running the lists 1..N in order, each in the transaction that records it.
// A released list never changes; a new version adds a list.
const std::vector<std::vector<const char*>> kMigrations = {
    {
        // Every version of every entry, never updated or deleted.
        "CREATE TABLE entries ("
        " receipt_code TEXT PRIMARY KEY,"
        " call TEXT NOT NULL,"
        " version INTEGER NOT NULL,"
        " category TEXT NOT NULL,"
        " qsos INTEGER NOT NULL,"
        " claimed_score INTEGER NOT NULL,"
        " sha256 TEXT NOT NULL,"
        " received_utc TEXT NOT NULL,"
        " file_name TEXT NOT NULL,"
        " log_format TEXT NOT NULL,"
        " form_key TEXT NOT NULL,"
        " UNIQUE (call, version))",
        // Their bytes, as received and as the committee checks them, in
        // base64: any byte survives a text column on both engines.
        "CREATE TABLE entry_files ("
        " receipt_code TEXT PRIMARY KEY REFERENCES entries (receipt_code) DEFERRABLE INITIALLY DEFERRED,"
        " original_base64 TEXT NOT NULL,"
        " cabrillo_base64 TEXT NOT NULL)",
        // Each call's entry: its latest version. Its row is also the lock
        // that puts two uploads of one call in turn.
        "CREATE TABLE calls ("
        " call TEXT PRIMARY KEY,"
        " latest_version INTEGER NOT NULL)",
    },
    {
        // The check's warnings of each version, for the committee's table
        // (0 for versions stored before it was kept).
        "ALTER TABLE entries ADD COLUMN warnings INTEGER NOT NULL DEFAULT 0",
        // The committee's accounts: a slow salted hash of each password.
        "CREATE TABLE members ("
        " name TEXT PRIMARY KEY,"
        " password_hash TEXT NOT NULL,"
        " added_utc TEXT NOT NULL)",
        // Signed-in members, by the SHA-256 of their cookie's token (the
        // database never holds a token that would open the desk).
        "CREATE TABLE desk_sessions ("
        " token_sha256 TEXT PRIMARY KEY,"
        " member TEXT NOT NULL REFERENCES members (name),"
        " csrf_token TEXT NOT NULL,"
        " expires_utc TEXT NOT NULL)",
        // What the committee decided about a call's entry; its versions stay
        // as they came. An empty category: the entry's own.
        "CREATE TABLE entry_rulings ("
        " call TEXT PRIMARY KEY,"
        " category TEXT NOT NULL,"
        " check_log INTEGER NOT NULL,"
        " withdrawn INTEGER NOT NULL)",
        // Every change the committee made, in order per call: never updated
        // or deleted.
        "CREATE TABLE audit ("
        " call TEXT NOT NULL,"
        " position INTEGER NOT NULL,"
        " at_utc TEXT NOT NULL,"
        " member TEXT NOT NULL,"
        " change TEXT NOT NULL,"
        " reason TEXT NOT NULL,"
        " PRIMARY KEY (call, position))",
        // The committee's cross-checks run from the desk, each with every
        // file it made; one of them is published.
        "CREATE TABLE check_runs ("
        " run_id TEXT PRIMARY KEY,"
        " started_utc TEXT NOT NULL,"
        " finished_utc TEXT NOT NULL,"
        " member TEXT NOT NULL,"
        " options TEXT NOT NULL,"
        " logs INTEGER NOT NULL)",
        "CREATE TABLE check_run_files ("
        " run_id TEXT NOT NULL REFERENCES check_runs (run_id),"
        " name TEXT NOT NULL,"
        " bytes_base64 TEXT NOT NULL,"
        " PRIMARY KEY (run_id, name))",
        "CREATE TABLE publication ("
        " slot INTEGER PRIMARY KEY,"
        " run_id TEXT NOT NULL REFERENCES check_runs (run_id),"
        " published_utc TEXT NOT NULL,"
        " member TEXT NOT NULL)",
    },
    {
        // Receipts to send by e-mail, queued with their version and sent
        // by a background sender that retries: a relay that is down never
        // holds up or loses an upload.
        "CREATE TABLE receipt_mails ("
        " receipt_code TEXT PRIMARY KEY REFERENCES entries (receipt_code) DEFERRABLE INITIALLY DEFERRED,"
        " address TEXT NOT NULL,"
        " language TEXT NOT NULL,"
        " state TEXT NOT NULL,"  // 'waiting', 'sent', 'failed'
        " attempts INTEGER NOT NULL,"
        " queued_utc TEXT NOT NULL,"
        " next_attempt_utc TEXT NOT NULL,"
        " last_error TEXT NOT NULL,"
        " sent_utc TEXT NOT NULL)",
        "CREATE INDEX receipt_mails_due ON receipt_mails (state, next_attempt_utc)",
    },
    {
        // The address each version gave (the form's, else the header's) and
        // the language it was sent in: a new version from another address
        // is told to the previous one.
        "ALTER TABLE entries ADD COLUMN email TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE entries ADD COLUMN language TEXT NOT NULL DEFAULT ''",
        "UPDATE entries SET email = COALESCE((SELECT m.address FROM receipt_mails m"
        " WHERE m.receipt_code = entries.receipt_code), ''),"
        " language = COALESCE((SELECT m.language FROM receipt_mails m"
        " WHERE m.receipt_code = entries.receipt_code), '')",
        // Every mail the robot sends, of every kind, in one queue: a
        // receipt's id is its receipt code. 'held' waits for the hourly
        // limit per address.
        "CREATE TABLE mails ("
        " mail_id TEXT PRIMARY KEY,"
        " kind TEXT NOT NULL,"  // 'receipt', 'new-version'
        " receipt_code TEXT NOT NULL REFERENCES entries (receipt_code) DEFERRABLE INITIALLY DEFERRED,"
        " address TEXT NOT NULL,"
        " language TEXT NOT NULL,"
        " state TEXT NOT NULL,"  // 'waiting', 'held', 'sent', 'failed'
        " attempts INTEGER NOT NULL,"
        " queued_utc TEXT NOT NULL,"
        " next_attempt_utc TEXT NOT NULL,"
        " last_error TEXT NOT NULL,"
        " sent_utc TEXT NOT NULL)",
        "INSERT INTO mails (mail_id, kind, receipt_code, address, language, state, attempts, queued_utc,"
        " next_attempt_utc, last_error, sent_utc) SELECT receipt_code, 'receipt', receipt_code, address, language,"
        " state, attempts, queued_utc, next_attempt_utc, last_error, sent_utc FROM receipt_mails",
        "DROP TABLE receipt_mails",
        "CREATE INDEX mails_due ON mails (state, next_attempt_utc)",
        "CREATE INDEX mails_sent_to ON mails (address, sent_utc)",
    },
    {
        // Uploads held for a day, so that an entrant goes on from the page
        // that answered one (the field a refusal lacked, "submit this log",
        // the whole list of warnings) without choosing the file again; by
        // the SHA-256 of the token only the page's form carries.
        "CREATE TABLE held_uploads ("
        " token_sha256 TEXT PRIMARY KEY,"
        " held_until_utc TEXT NOT NULL,"
        " language TEXT NOT NULL,"
        " form TEXT NOT NULL)",
        "CREATE INDEX held_uploads_until ON held_uploads (held_until_utc)",
        // The trail of the committee's accounts and sign-ins: who was added,
        // removed or given a new password, who signed in from where, and
        // every sign-in refused. Never updated or deleted.
        "CREATE TABLE member_events ("
        " position INTEGER PRIMARY KEY,"
        " at_utc TEXT NOT NULL,"
        " member TEXT NOT NULL,"
        " event TEXT NOT NULL,"
        " address TEXT NOT NULL)",
    },
    {
        // Results are published as preliminary, with a deadline for
        // appeals, or as final; each entrant's page is public only by the
        // committee's choice. Results published before were final with
        // every page public, and stay so.
        "ALTER TABLE publication ADD COLUMN kind TEXT NOT NULL DEFAULT 'final'",
        "ALTER TABLE publication ADD COLUMN appeals_until_utc TEXT NOT NULL DEFAULT ''",
        "ALTER TABLE publication ADD COLUMN reports_public INTEGER NOT NULL DEFAULT 1",
        // Each entrant's way to their private report, by the SHA-256 of a
        // token only the entrant was given.
        "CREATE TABLE report_tokens ("
        " token_sha256 TEXT PRIMARY KEY,"
        " call TEXT NOT NULL,"
        " issued_utc TEXT NOT NULL)",
        // A results mail carries what it tells (place, scores, the report's
        // address) from the publish that queued it; a receipt's tells of its entry.
        "ALTER TABLE mails ADD COLUMN facts TEXT NOT NULL DEFAULT ''",
        // How the committee's certificates look: one row, set from the desk.
        "CREATE TABLE certificate_look ("
        " slot INTEGER PRIMARY KEY,"
        " title TEXT NOT NULL,"
        " signers TEXT NOT NULL,"
        " logo_base64 TEXT NOT NULL,"
        " member TEXT NOT NULL,"
        " set_utc TEXT NOT NULL)",
    },
    {
        // Entrants' appeals against single QSOs of the published results,
        // one per QSO, and the committee's decision on each.
        "CREATE TABLE appeals ("
        " appeal_id TEXT PRIMARY KEY,"
        " call TEXT NOT NULL,"
        " partner TEXT NOT NULL,"
        " band TEXT NOT NULL,"
        " mode TEXT NOT NULL,"
        " qso_time TEXT NOT NULL,"
        " run_id TEXT NOT NULL,"
        " reason TEXT NOT NULL,"
        " state TEXT NOT NULL,"
        " filed_utc TEXT NOT NULL,"
        " changed_utc TEXT NOT NULL,"
        " decision_reason TEXT NOT NULL,"
        " member TEXT NOT NULL,"
        " decided_utc TEXT NOT NULL,"
        " UNIQUE (call, partner, band, mode, qso_time))",
    },
};

}  // namespace

void ConnectSession(soci::session& sql, DatabaseEngine engine, const std::string& address, bool first) {
  if (engine == DatabaseEngine::kPostgres) {
    sql.open(soci::postgresql, address);
    // The server's notices ("already exists, skipping") are no news for the log.
    sql << "SET client_min_messages = warning";
    return;
  }
  // Waits up to 30 s for another writer instead of failing at once.
  sql.open(soci::sqlite3, "db=\"" + address + "\" timeout=30");
  sql << "PRAGMA foreign_keys = ON";
  // A committed entry survives a crash of the machine, not only of the process.
  sql << "PRAGMA synchronous = FULL";
  if (first) sql << "PRAGMA journal_mode = WAL";
}

void MigrateSchema(soci::session& sql, DatabaseEngine engine) {
  Transaction transaction(sql, engine, true);
  if (engine == DatabaseEngine::kPostgres) {
    // Two robots starting at once on one database migrate in turn.
    int locked = 0;
    sql << "SELECT 1 FROM (SELECT pg_advisory_xact_lock(7355608)) AS lock", soci::into(locked);
  }
  sql << "CREATE TABLE IF NOT EXISTS schema_version (version INTEGER NOT NULL)";
  int version = 0;
  soci::indicator present = soci::i_null;
  sql << "SELECT MAX(version) FROM schema_version", soci::into(version, present);
  if (present != soci::i_ok) version = 0;
  const int newest = EntryStore::kSchemaVersion;
  if (kMigrations.size() != static_cast<std::size_t>(newest)) throw DatabaseError("the schema's migrations are incomplete");
  if (version > newest) {
    throw DatabaseError("the database's schema is version " + std::to_string(version) +
                        ", newer than this program's " + std::to_string(newest) + ": run the newer velmora on it");
  }
  for (int next = version + 1; next <= newest; ++next) {
    for (const char* statement : kMigrations[static_cast<std::size_t>(next - 1)]) sql << statement;
    sql << "INSERT INTO schema_version (version) VALUES (:version)", soci::use(next);
  }
  transaction.Commit();
}

AuditRecord AppendAudit(soci::session& sql, const std::string& call, const std::string& member,
                        const std::string& change, const std::string& reason, const std::string& nowUtc) {
  AuditRecord record;
  int last = 0;
  soci::indicator present = soci::i_null;
  sql << "SELECT MAX(position) FROM audit WHERE call = :call", soci::into(last, present), soci::use(call);
  record.position = (present == soci::i_ok ? last : 0) + 1;
  record.atUtc = nowUtc;
  record.member = member;
  record.change = change;
  record.reason = reason;
  sql << "INSERT INTO audit (call, position, at_utc, member, change, reason)"
         " VALUES (:call, :position, :at, :member, :change, :reason)",
      soci::use(call), soci::use(record.position), soci::use(record.atUtc), soci::use(record.member),
      soci::use(record.change), soci::use(record.reason);
  return record;
}

void OpenPool(soci::connection_pool& pool, std::size_t connections, DatabaseEngine engine, const std::string& address) {
  if (engine == DatabaseEngine::kSqlite && address.find('"') != std::string::npos) {
    throw DatabaseError("the database file's name " + address + " holds a double quote; give another");
  }
  try {
    for (std::size_t at = 0; at < connections; ++at) ConnectSession(pool.at(at), engine, address, at == 0);
    soci::session sql(pool);
    MigrateSchema(sql, engine);
  } catch (const soci::soci_error& error) {
    // The address may hold a password: name the engine, not the address.
    throw DatabaseError(std::string(engine == DatabaseEngine::kPostgres ? "PostgreSQL" : "SQLite database " + address) +
                        ": " + error.get_error_message());
  }
}

bool HoldsRobotDatabase(const std::string& address) {
  const DatabaseEngine engine = EngineOf(address);
  try {
    soci::session sql;
    ConnectSession(sql, engine, address, false);
    int tables = 0;
    if (engine == DatabaseEngine::kPostgres) {
      sql << "SELECT COUNT(*) FROM information_schema.tables WHERE table_name = 'schema_version'"
             " AND table_schema = current_schema()",
          soci::into(tables);
    } else {
      sql << "SELECT COUNT(*) FROM sqlite_master WHERE type = 'table' AND name = 'schema_version'", soci::into(tables);
    }
    return tables > 0;
  } catch (const soci::soci_error& error) {
    throw DatabaseError(std::string(engine == DatabaseEngine::kPostgres ? "PostgreSQL" : "SQLite database " + address) +
                        ": " + error.get_error_message());
  }
}

Transaction::Transaction(soci::session& sql, DatabaseEngine engine, bool writes) : sql_(sql) {
  sql_ << (engine == DatabaseEngine::kSqlite && writes ? "BEGIN IMMEDIATE" : "BEGIN");
}

Transaction::~Transaction() {
  if (open_) {
    try {
      sql_ << "ROLLBACK";
    } catch (const soci::soci_error&) {
      // The connection is gone; so is the transaction.
    }
  }
}

void Transaction::Commit() {
  sql_ << "COMMIT";
  open_ = false;
}

}  // namespace velmora
