// A copy of the robot's SQLite database taken while the robot runs, and
// its way back. The copy is SQLite's online backup: one consistent moment
// of the database (an entry is in it whole or not at all), written beside
// the target and renamed into place, so a backup cut short never replaces
// a good one.
//
//   BackupSummary made = BackupDatabase("/var/lib/velmora/robot.sqlite", "/backup/robot-monday.sqlite");
//   RestoreDatabase("/backup/robot-monday.sqlite", "/srv/new/robot.sqlite");   // the target must not exist
//
// Both check what they copy: the database's own integrity check, and the
// SHA-256 of every version's original bytes against the one its receipt
// gave. A PostgreSQL database is backed up with pg_dump instead.
// Failures throw DatabaseError naming the file and the reason.
#pragma once

#include <string>

#include "store/entry_store.h"

namespace velmora {

struct BackupSummary {
  int calls = 0;
  int versions = 0;
  int schemaVersion = 0;
};

// Copies the robot database `database` into `file` (replacing an older
// copy there only once the new one is whole).
BackupSummary BackupDatabase(const std::string& database, const std::string& file);

// Brings the backup `file` back as the robot database `database`, which
// must not exist yet: a restore never overwrites entries.
BackupSummary RestoreDatabase(const std::string& file, const std::string& database);

}  // namespace velmora
