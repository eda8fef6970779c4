# The Debian packages the robot's rooms (codec/, store/, site/, mail/, desk/,
# http/) build on; found once, GLOBAL where the tests use them too (they
# talk to the robot with cpp-httplib's client, unpack its gzip, and reach
# the databases behind its back with libpq and SQLite).
find_package(PkgConfig REQUIRED)
find_package(Boost 1.74 REQUIRED)
find_package(Threads REQUIRED)
find_package(ZLIB REQUIRED GLOBAL)
pkg_check_modules(HTTPLIB REQUIRED IMPORTED_TARGET GLOBAL cpp-httplib)
pkg_check_modules(LIBCRYPTO REQUIRED IMPORTED_TARGET GLOBAL libcrypto)
pkg_check_modules(SODIUM REQUIRED IMPORTED_TARGET GLOBAL libsodium)
pkg_check_modules(CURL REQUIRED IMPORTED_TARGET GLOBAL libcurl)
find_package(SQLite3 REQUIRED GLOBAL)
find_path(POSTGRESQL_INCLUDE_FOLDER libpq-fe.h PATH_SUFFIXES postgresql REQUIRED)
find_library(POSTGRESQL_LIBPQ pq REQUIRED)
find_library(SOCI_CORE soci_core REQUIRED)
find_library(SOCI_SQLITE3 soci_sqlite3 REQUIRED)
find_library(SOCI_POSTGRESQL soci_postgresql REQUIRED)
