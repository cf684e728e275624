// The shared history server end to end: vazdiag processes recording into their own files
// and copying to a real PostgreSQL (pg_server.sh): two stations at once, the server stopped
// in the middle of a recording, a copy cut off and repeated, a server of the first schema
// version, the failures a bay meets (a wrong password, no server, a password in the URL),
// and the report from the server against the local one.
#include "history_copier.h"
#include "history_process.h"
#include "history_reader.h"
#include "pg_db.h"
#include "server_schema.h"

#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

using histtest::TempDir;
using namespace std::chrono_literals;

struct Server {
  std::string dir, port;
};

Server server() {
  std::ifstream in(VAZ_PG_INFO);
  Server s;
  in >> s.dir >> s.port;
  return s;
}

// The server's database name over its socket, as its superuser (the socket trusts it).
std::string url(const std::string &db) {
  const Server s = server();
  return "postgresql://postgres@/" + db + "?host=" + s.dir + "&port=" + s.port;
}

// A new empty database for one test.
std::string freshDatabase(const std::string &name) {
  history::Pg admin(url("postgres"));
  admin.exec("DROP DATABASE IF EXISTS " + name + " WITH (FORCE)");
  admin.exec("CREATE DATABASE " + name);
  return url(name);
}

std::int64_t count(const std::string &server, const std::string &sql) {
  history::Pg pg(server);
  auto r = pg.exec(sql);
  return r.rows() == 1 ? r.integer(0, 0) : -1;
}

std::int64_t localCount(const std::string &file, const std::string &sql) {
  history::Db db(file, false);
  auto q = db.prepare(sql);
  return q.step() ? q.integer(0) : -1;
}

void serverControl(const std::string &what) {
  ASSERT_EQ(std::system((std::string(VAZ_PG_SCRIPT) + " " + what + " " + VAZ_PG_INFO).c_str()), 0) << what;
}

std::string writeScript(const TempDir &dir, const std::string &text) {
  const std::string path = dir / "script.txt";
  std::ofstream(path) << text;
  return path;
}

// Runs vazdiag; its status and everything it printed.
std::pair<int, std::string> vazdiag(const TempDir &dir, std::vector<std::string> args) {
  args.insert(args.begin(), histtest::vazdiag());
  const std::string out = dir / "out.txt";
  const int status = histtest::run(args, out);
  return {status, histtest::readFile(out)};
}

constexpr const char *kIdentifyAndWatch =
    "choose Identification\nstay 1\nchoose Stored trouble codes\nleave\nchoose Live data\ntick 1 4 11\nstay 150\n"
    "back\nback\n";

TEST(HistoryServer, TwoStationsRecordAtOnceAndTheServerGivesTheSameReport) {
  TempDir dir("vazdiag_server_two");
  const std::string server = freshDatabase("two_stations");
  const std::string script = writeScript(dir, kIdentifyAndWatch);
  std::vector<pid_t> pids;
  for (const char *bay : {"bay1", "bay2"})
    pids.push_back(histtest::start({histtest::vazdiag(), "--ecu", "m154", "--car-option", "dtc=0102,0325", "--history",
                                    dir / (std::string(bay) + ".sqlite"), "--station", bay, "--history-server", server,
                                    "--record", "--script", script},
                                   dir / (std::string(bay) + ".out")));
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const std::string out = dir / ("bay" + std::to_string(i + 1) + ".out");
    EXPECT_EQ(histtest::finish(pids[i]), 0) << histtest::readFile(out);
    EXPECT_EQ(histtest::readFile(out).find("history server"), std::string::npos) << histtest::readFile(out);
  }
  struct Case {
    const char *sql;
    std::int64_t expected;
  };
  const Case cases[] = {
      {"SELECT COUNT(*) FROM sessions WHERE ended_normally = 1 AND station_number = 1", 2},
      {"SELECT COUNT(DISTINCT station) FROM sessions WHERE station IN ('bay1', 'bay2')", 2},
      {"SELECT COUNT(*) FROM passes", 300},
      {"SELECT COUNT(*) FROM (SELECT session FROM passes GROUP BY session HAVING MAX(ordinal) <> 150 OR COUNT(*) <> "
       "150) "
       "s",
       0},
      {"SELECT COUNT(*) FROM pass_values", 900},
      {"SELECT COUNT(*) FROM codes WHERE code IN ('P0102', 'P0325')", 4},
      {"SELECT COUNT(*) FROM identification WHERE seq = 1 AND value LIKE 'XTA%'", 2},
  };
  for (const Case &c : cases) EXPECT_EQ(count(server, c.sql), c.expected) << c.sql;
  EXPECT_EQ(localCount(dir / "bay1.sqlite", "SELECT COUNT(*) FROM passes"), 150);

  // The list of every station, and its filters.
  struct List {
    std::vector<std::string> filter;
    std::vector<const char *> shown;
    int lines;
  };
  const List lists[] = {
      {{}, {"bay1", "bay2", "   150  normal"}, 3},
      {{"--vin", "XTA"}, {"bay1", "bay2"}, 3},
      {{"--vin", "%"}, {"no session on the server matches"}, 1},
      {{"--car", "no such text"}, {"no session on the server matches"}, 1},
      {{"--since", "2999-01-01"}, {"no session on the server matches"}, 1},
  };
  for (const List &l : lists) {
    std::vector<std::string> args{"history", "--server", "--history-server", server};
    args.insert(args.end(), l.filter.begin(), l.filter.end());
    const auto [status, out] = vazdiag(dir, args);
    EXPECT_EQ(status, 0) << out;
    for (const char *s : l.shown) EXPECT_NE(out.find(s), std::string::npos) << s << " in\n" << out;
    EXPECT_EQ(std::count(out.begin(), out.end(), '\n'), l.lines) << out;
  }

  // bay2's session from the server is bay2's own report, byte for byte.
  const std::int64_t id = count(server, "SELECT id FROM sessions WHERE station = 'bay2'");
  ASSERT_EQ(vazdiag(dir, {"report", "1", "--history", dir / "bay2.sqlite", "-o", dir / "local.html"}).first, 0);
  ASSERT_EQ(
      vazdiag(dir, {"report", std::to_string(id), "--server", "--history-server", server, "-o", dir / "server.html"})
          .first,
      0);
  const std::string local = histtest::readFile(dir.path / "local.html");
  EXPECT_GT(local.size(), 10000u);
  EXPECT_EQ(histtest::readFile(dir.path / "server.html"), local);
}

TEST(HistoryServer, ServerStoppedInTheMiddleOfARecordingGetsEveryPassOnce) {
  TempDir dir("vazdiag_server_outage");
  const std::string server = freshDatabase("outage");
  const std::string file = dir / "bay.sqlite";
  const std::string script = writeScript(dir, "choose Live data\ntick 1 4\nstay 90\nback\nback\n");
  const pid_t pid = histtest::start({histtest::vazdiag(), "--ecu", "m154", "--history", file, "--history-server",
                                     server, "--record", "--clock", "real", "--script", script},
                                    dir / "out.txt");
  const auto passesOnServer = [&] {
    try {
      return count(server, "SELECT COUNT(*) FROM passes");
    } catch (const history::PgError &) { return std::int64_t{-1}; }
  };
  auto deadline = std::chrono::steady_clock::now() + 60s;
  while (passesOnServer() < 10 && std::chrono::steady_clock::now() < deadline) std::this_thread::sleep_for(50ms);
  serverControl("halt");
  const std::int64_t atHalt = localCount(file, "SELECT COUNT(*) FROM passes");
  deadline = std::chrono::steady_clock::now() + 60s;
  while (localCount(file, "SELECT COUNT(*) FROM passes") < atHalt + 15 && std::chrono::steady_clock::now() < deadline)
    std::this_thread::sleep_for(50ms);
  serverControl("resume");
  EXPECT_EQ(histtest::finish(pid), 0) << histtest::readFile(dir.path / "out.txt");
  EXPECT_LT(atHalt, 90);

  EXPECT_EQ(localCount(file, "SELECT COUNT(*) FROM passes"), 90);
  // The copier's last copy at the end, or else `history sync`: every pass, none twice.
  vazdiag(dir, {"history", "sync", "--history", file, "--history-server", server});
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM passes"), 90);
  EXPECT_EQ(count(server, "SELECT MAX(ordinal) FROM passes"), 90);
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM pass_values"), 180);
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM sessions WHERE ended_normally = 1"), 1);
}

TEST(HistoryServer, CopyCutOffAndRepeatedNeitherDuplicatesNorSkips) {
  TempDir dir("vazdiag_server_cut");
  const std::string server = freshDatabase("cut_off");
  const std::string file = dir / "bay.sqlite";
  const std::string script = writeScript(dir, "choose Live data\ntick 1 4 11\nstay 3000\nback\nback\n");
  ASSERT_EQ(vazdiag(dir, {"--ecu", "m154", "--history", file, "--record", "--script", script}).first, 0);
  {
    // Two batches of 500 passes, then the copier is gone.
    history::Db local = history::openHistory(file);
    history::Pg pg(server);
    history::migrateServer(pg);
    history::ServerCopier copier(local, pg, "bay");
    int batches = 0;
    copier.copy(1, 500, [&] { return batches++ < 2; });
  }
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM passes"), 1000);
  auto [status, out] = vazdiag(dir, {"history", "sync", "--dry-run", "--history", file, "--history-server", server});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out, "session 1: 2000 passes to copy\n1 sessions, 2000 passes to copy\n");

  // A sync killed wherever it got to, then a whole one.
  const pid_t pid =
      histtest::start({histtest::vazdiag(), "history", "sync", "--history", file, "--history-server", server});
  std::this_thread::sleep_for(150ms);
  kill(pid, SIGKILL);
  histtest::finish(pid);
  std::tie(status, out) = vazdiag(dir, {"history", "sync", "--history", file, "--history-server", server});
  EXPECT_EQ(status, 0) << out;
  const std::int64_t values = localCount(file, "SELECT COUNT(*) FROM pass_values");
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM passes"), 3000);
  EXPECT_EQ(count(server, "SELECT MAX(ordinal) FROM passes"), 3000);
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM pass_values"), values);
  std::tie(status, out) = vazdiag(dir, {"history", "sync", "--dry-run", "--history", file, "--history-server", server});
  EXPECT_EQ(out, "the server holds every session of " + file + "\n");
}

TEST(HistoryServer, ServerOfTheFirstVersionIsMigratedByTwoBaysAtOnce) {
  TempDir dir("vazdiag_server_v1");
  const std::string server = freshDatabase("first_version");
  {
    history::Pg pg(server);
    EXPECT_EQ(history::migrateServer(pg, 1), 0);
    pg.exec(R"(INSERT INTO sessions(uuid, station, station_number, started_at, ecu, ecu_type)
               VALUES('6f1c0a4e-8b7d-4c4e-9a51-0d2b7f3e9c11', 'old bay', 7, '2025-01-10 09:00:00', 'm154', 1))");
  }
  std::vector<pid_t> pids;
  for (int i = 0; i < 2; ++i)
    pids.push_back(histtest::start({histtest::vazdiag(), "history", "--server", "--history-server", server},
                                   dir / ("list" + std::to_string(i))));
  for (std::size_t i = 0; i < pids.size(); ++i) {
    const std::string out = histtest::readFile(dir.path / ("list" + std::to_string(i)));
    EXPECT_EQ(histtest::finish(pids[i]), 0) << out;
  }
  EXPECT_NE(histtest::readFile(dir.path / "list0").find("old bay"), std::string::npos);
  EXPECT_EQ(count(server, "SELECT MAX(version) FROM schema_version"), history::kServerSchemaVersion);
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM schema_version"), 1);
  EXPECT_EQ(count(server, "SELECT COUNT(*) FROM pg_indexes WHERE indexname = 'identification_value'"), 1);
}

TEST(HistoryServer, LeastPrivilegeRoleRecordsAndReadsButNeverDeletesOrAlters) {
  TempDir dir("vazdiag_server_role");
  const std::string owner = freshDatabase("least_privilege");
  ASSERT_EQ(vazdiag(dir, {"history", "--server", "--history-server", owner}).first, 0);  // makes the tables
  {
    history::Pg pg(owner);
    pg.exec(histtest::readFile(VAZ_ROLE_SQL));
  }
  const std::string bay = "postgresql://bay@127.0.0.1:" + server().port + "/least_privilege";
  setenv("PGPASSWORD", "bay-secret", 1);
  const std::string script = writeScript(dir, kIdentifyAndWatch);
  auto [status, out] = vazdiag(dir, {"--ecu", "m154", "--car-option", "dtc=0102", "--history", dir / "bay.sqlite",
                                     "--history-server", bay, "--record", "--script", script});
  EXPECT_EQ(status, 0);
  EXPECT_EQ(out.find("history server"), std::string::npos) << out;
  EXPECT_EQ(count(owner, "SELECT COUNT(*) FROM passes"), 150);
  EXPECT_EQ(vazdiag(dir, {"history", "--server", "--history-server", bay}).first, 0);
  history::Pg pg(bay);
  struct Refused {
    const char *sql, *said;
  };
  const Refused refused[] = {
      {"DELETE FROM passes", "permission denied for table passes"},
      {"UPDATE passes SET engine_ms = 0", "permission denied for table passes"},
      {"TRUNCATE notices", "permission denied for table notices"},
      {"DROP TABLE codes", "must be owner of table codes"},
      {"ALTER TABLE sessions ADD COLUMN x int", "must be owner of table sessions"},
      {"CREATE TABLE x(y int)", "permission denied for schema public"},
  };
  for (const Refused &r : refused) {
    try {
      pg.exec(r.sql);
      ADD_FAILURE() << r.sql << " was allowed";
    } catch (const history::PgError &e) {
      EXPECT_NE(std::string(e.what()).find(r.said), std::string::npos) << r.sql << ": " << e.what();
    }
  }
  unsetenv("PGPASSWORD");
}

TEST(HistoryServer, AServerThatCannotBeUsedCostsNoRecordingAndNoStatus) {
  const Server s = server();
  struct Case {
    const char *name;
    std::string url;
    const char *password;  // PGPASSWORD, as libpq takes it
    const char *said;
    int syncStatus;
  };
  const Case cases[] = {
      {"wrong password", "postgresql://bay@127.0.0.1:" + s.port + "/postgres", "wrong",
       "password authentication failed for user \"bay\"", 1},
      {"no server", "postgresql://bay@127.0.0.1:1/postgres", "bay-secret", "Connection refused", 1},
      {"password in the URL", "postgresql://bay:bay-secret@127.0.0.1:" + s.port + "/postgres", nullptr,
       "the server address holds a password, which vazdiag does not take", 2},
  };
  for (const Case &c : cases) {
    TempDir dir("vazdiag_server_fails");
    const std::string file = dir / "bay.sqlite";
    const std::string script = writeScript(dir, "choose Live data\ntick 1 4\nstay 20\nback\nback\n");
    if (c.password)
      setenv("PGPASSWORD", c.password, 1);
    else
      unsetenv("PGPASSWORD");
    setenv("VAZDIAG_HISTORY_SERVER", c.url.c_str(), 1);
    auto [status, out] = vazdiag(dir, {"--ecu", "m154", "--history", file, "--record", "--script", script});
    EXPECT_EQ(status, 0) << c.name;
    EXPECT_NE(out.find("vazdiag: history server: "), std::string::npos) << c.name;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.name << ":\n" << out;
    EXPECT_NE(out.find("the session is kept in the local history"), std::string::npos) << c.name;
    EXPECT_EQ(out.find("bay-secret"), std::string::npos) << c.name;
    EXPECT_EQ(localCount(file, "SELECT COUNT(*) FROM passes"), 20) << c.name;
    std::tie(status, out) = vazdiag(dir, {"history", "sync", "--history", file});
    EXPECT_EQ(status, c.syncStatus) << c.name << ":\n" << out;
    EXPECT_NE(out.find(c.said), std::string::npos) << c.name << ":\n" << out;
  }
  unsetenv("PGPASSWORD");
  unsetenv("VAZDIAG_HISTORY_SERVER");
}

}  // namespace
