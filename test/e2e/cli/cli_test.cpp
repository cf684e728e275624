// vazdiag from the command line: help, refused options with exit status 2,
// and a scripted session printing its transcript and writing the wire trace.
#include <gmock/gmock.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <sstream>
#include <string>

#include "vaz_version.h"

using ::testing::HasSubstr;
using ::testing::Not;

namespace {

struct Outcome {
  int status = -1;
  std::string out;  // standard output and error together
};

Outcome vazdiag(const std::string &args, const std::string &program = VAZ_BUILD_DIR "vazdiag") {
  Outcome r;
  const std::string command = program + " " + args + " 2>&1 </dev/null";
  FILE *p = popen(command.c_str(), "r");
  if (p == nullptr) return r;
  std::array<char, 4096> buf{};
  size_t n = 0;
  while ((n = fread(buf.data(), 1, buf.size(), p)) > 0) r.out.append(buf.data(), n);
  const int raw = pclose(p);
  r.status = WIFEXITED(raw) ? WEXITSTATUS(raw) : -1;
  return r;
}

TEST(Cli, HelpExplainsEveryOption) {
  Outcome r = vazdiag("--help");
  EXPECT_EQ(r.status, 0);
  for (const char *option : {"--ecu", "--car", "--script", "--functions", "--connector", "--trace"})
    EXPECT_THAT(r.out, HasSubstr(option));
}

// Files a new user might hand over by mistake, made once for the table below.
struct BadFiles {
  std::filesystem::path dir = std::filesystem::temp_directory_path() / ("vazdiag_bad_" + std::to_string(getpid()));
  BadFiles() {
    std::filesystem::create_directories(dir / "live-2.csv");  // a later CSV file that cannot be created
    mkfifo((dir / "fifo").c_str(), 0600);
    write("nul.txt", std::string("back\n\0back\n", 11));
    write("bom.txt",
          "\xEF\xBB\xBF"
          "back\n");
    write("big.txt", "choose Live data\ntick 1\nstay 99999999\n");
    write("esc.txt", "\x1B[2J\n");
    write("notrace.txt", "choose Live data\nback\n");
    write("back.txt", "back\n");
    write("cut.trace", "    10.000 T> 81 10 F1 81 0\n    20.000 E< 83 F1 10 C1 zz 8F\n");
    // Live data of one item, then of another: the second set of columns needs live-2.csv.
    write("two_lists.txt", "choose Live data\ntick 1\nstay 2\nback\nchoose Live data\ntick 2\nstay 2\nback\nback\n");
    write("two_lists_ru.txt",
          "choose Текущие параметры\ntick 1\nstay 2\nback\n"
          "choose Текущие параметры\ntick 2\nstay 2\nback\nback\n");
  }
  ~BadFiles() { std::filesystem::remove_all(dir); }
  // A copy of vazdiag with its libraries and text library, to be spoilt; its program.
  std::string install(const char *name) const {
    namespace fs = std::filesystem;
    const fs::path to = dir / name;
    fs::create_directories(to);
    for (const char *file : {"vazdiag", "libSTD.so", "libCOMM_ABSTRACT_LAYER.so", "libVAZ_OLD.so"})
      fs::copy_file(fs::path(VAZ_BUILD_DIR) / file, to / file);
    fs::copy(fs::path(VAZ_BUILD_DIR) / "data", to / "data", fs::copy_options::recursive);
    return (to / "vazdiag").string();
  }
  // Renames an exported symbol of a copied library (same length), so that it lacks it.
  static void unexport(const std::string &library, const std::string &name, const std::string &other) {
    std::ifstream in(library, std::ios::binary);
    std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const auto at = bytes.find(std::string(1, '\0') + name + '\0');
    if (at != std::string::npos) bytes.replace(at + 1, name.size(), other);
    std::ofstream(library, std::ios::binary | std::ios::trunc) << bytes;
  }
  void write(const char *name, const std::string &text) const { std::ofstream(dir / name, std::ios::binary) << text; }
  std::string operator/(const char *name) const { return (dir / name).string(); }
};

TEST(Cli, BadInputsAreToldWithAReasonAndAStatus) {
  const BadFiles f;
  struct Case {
    std::string args;
    const char *reason;
    int status = 2;
    std::string program = VAZ_BUILD_DIR "vazdiag";
  };
  const std::string script = " --script " VAZ_EXAMPLES_DIR "m154n_tour.txt";
  // A text library with an entry that no list counts; a display host without ShowDataStream.
  const std::string spoiltData = f.install("spoilt_data");
  std::ofstream(f.dir / "spoilt_data" / "data" / "DSNAMES.TXT", std::ios::app) << "0x5820FF05 Stray name\n";
  const std::string lackingHost = f.install("lacking_host");
  BadFiles::unexport((f.dir / "lacking_host" / "libSTD.so").string(), "ShowDataStream", "XhowDataStream");
  // A text with an escape sequence in it (the menu's "Live data").
  const std::string oddText = f.install("odd_text");
  {
    const auto file = f.dir / "odd_text" / "data" / "TEXTLIB.TXT";
    std::ifstream in(file);
    std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    text.replace(text.find("0x58025005 Live data"), 20, "0x58025005 Live\x1B[2Jdata");
    std::ofstream(file, std::ios::trunc) << text;
  }
  // A FIFO where the language setting is read: nobody writes it, so reading it would wait.
  const std::string fifoConfig = f.install("fifo_config");
  std::filesystem::remove(f.dir / "fifo_config" / "data" / "StdCfg.ini");
  mkfifo((f.dir / "fifo_config" / "data" / "StdCfg.ini").c_str(), 0600);
  f.write("esc_choice.txt", "choose Live\x1B[2Jdata\n");
  // A plug-in from before it reported its version.
  const std::string unversioned = f.install("unversioned");
  BadFiles::unexport((f.dir / "unversioned" / "libVAZ_OLD.so").string(), "VazOldVersion", "XazOldVersion");
  const Case cases[] = {
      {"--bogus", "unknown option '--bogus'"},
      {"--ecu m999", "unknown ECU 'm999'"},
      {"--ecu 12", "unknown ECU '12'"},
      {"--ecu 012", "unknown ECU '012'"},  // decimal, not octal 10
      {"--connector 0377", "--connector needs a number 0..255"},
      {"--ecu", "needs a value"},
      {"--functions banana", "--functions needs a number"},
      {"--connector 256", "--connector needs a number 0..255"},
      {"--car-option dtc", "--car-option needs KEY=VALUE"},
      {"--script /nonexistent/script.txt", "cannot read the script"},
      {"--script " + f.dir.string(), "is a directory, not a file"},
      {"--script " + (f / "fifo"), "is a FIFO, not a file"},
      {"--script /dev/zero", "is a device, not a file"},
      {"--decode-trace " + f.dir.string(), "is a directory, not a file"},
      {"--log " + (f / "fifo") + script, "is a FIFO, not a file"},
      {"--log /dev/zero" + script, "is a device, not a file"},
      {"--script " + (f / "nul.txt"), "script line 2: a NUL byte"},
      {"--script " + (f / "big.txt"), "at most 1000000"},
      {"--script " + (f / "esc.txt"), "unknown step '\\x1B[2J'"},
      {"--ecu \"$(printf 'm1\\033[2J')\"", "unknown ECU 'm1\\x1B[2J'"},
      {"--ecu " + std::string(300, 'a'), "aaa...' (see --help)"},
      {"--car-option " + std::string(300, 'k') + "=v --script " + (f / "bom.txt"), "kkk...: unknown option \"kkkk"},
      {"--ecu m7.9", "--ecu takes:\n  m154               Bosch M1.5.4\n"},  // the names, each with its ECU
      {"--ecu m7.9", "\n  m797               Bosch M7.9.7, E2 or E3 as detected on the line\n"},
      {"--ecu gm", "unknown ECU 'gm'"},
      {"--functions 0x10" + script, "--functions 0x10 offers no menu entry"},
      {"--decode-trace " + (f / "notrace.txt"), "is not a wire trace"},
      {"history --vin XTA", "--vin and --since list the server: add --server"},
      {"history --server --since yesterday", "--since needs a date such as 2026-03-01, got 'yesterday'"},
      {"history sync --history-server postgresql://bay:secret@127.0.0.1/h", "holds a password, which vazdiag"},
      {"history --server", "no history server: name one with --history-server"},
      {"report 1 --server --history-server 'host=127.0.0.1 bogus=1'", "the server address cannot be read"},
      {"--web garage.local:8080", "--web: 'garage.local' is not an IP address"},
      {"--web 127.0.0.1:70000", "--web: the port is a number 0..65535, got '70000'"},
      {"--open --ecu m154", "--open opens the page of --web"},
      {"--web" + script, "--web and --script are two ways of playing the user"},
      // Session-time failures to write what was asked: reported, with a status of their own.
      {"--trace /dev/full" + script, "cannot write the trace to /dev/full: No space left on device", 5},
      {"--log " + (f / "live.csv") + " --script " + (f / "two_lists.txt"), "live-2.csv", 5},
      {"--log " + (f / "live.csv") + " --script " + (f / "two_lists.txt"), "[message, style 5] Recording stopped", 5},
      {"--lang ru --log " + (f / "live.csv") + " --script " + (f / "two_lists_ru.txt"),
       "[message, style 5] Запись остановлена", 5},
      // The workbench cannot be loaded: status 1.
      {script, "DSNAMES.TXT:", 1, spoiltData},
      {script, "entry 0x5820FF05 is counted by no list", 1, spoiltData},
      {script, "libSTD.so lacks services the plug-in needs: ShowDataStream", 1, lackingHost},
      {"--version", "libVAZ_OLD.so lacks VazOldVersion", 1, unversioned},
      {"--version", "vazdiag " VAZ_VERSION "\nlibVAZ_OLD.so " VAZ_VERSION "\n", 0},  // the build's one number
      // Accepted, but what is wrong is told.
      {"--decode-trace " + (f / "cut.trace"), "2 frames, 0 with a wrong checksum, 2 not understood", 0},
      {"--script " + (f / "bom.txt"), "[menu]", 0},
      // The names a mechanic types: the chosen ECU's own car answers on the line.
      {"--ecu M1.5.4N --no-history --trace /dev/stdout --script " + (f / "back.txt"), "-- car m154n (ECU 10)", 0},
      {"--ecu 'Bosch M7.0 E2' --no-history --trace /dev/stdout --script " + (f / "back.txt"), "-- car m70-e2", 0},
      {"--ecu 'GM ISFI' --no-history --trace /dev/stdout --script " + (f / "back.txt"), "-- car gm-isfi", 0},
      {"--ecu efi --no-history --trace /dev/stdout --script " + (f / "back.txt"), "-- car gm-efi", 0},
      {"--ecu m7.9.7 --no-history --script " + (f / "back.txt"), "Control unit found: Bosch M7.9.7 E3", 0},
      {script, "5. Live\\x1B[2Jdata", 4, oddText},  // escaped, so "choose Live data" misfits
      {"--script " + (f / "esc_choice.txt"), "no entry 'Live\\x1B[2Jdata'", 4},
      {"--script " + (f / "bom.txt"), "[menu]", 0, fifoConfig},
  };
  for (const Case &c : cases) {
    Outcome r = vazdiag(c.args, c.program);
    EXPECT_EQ(r.status, c.status) << c.args << "\n" << r.out;
    EXPECT_THAT(r.out, HasSubstr(c.reason)) << c.args;
  }
}

TEST(Cli, AnUnknownCarIsNamedWithTheKnownOnes) {
  Outcome r = vazdiag("--ecu m154 --car trabant --script " VAZ_EXAMPLES_DIR "m154n_tour.txt");
  EXPECT_EQ(r.status, 2);
  EXPECT_THAT(r.out, HasSubstr("trabant"));
  EXPECT_THAT(r.out, HasSubstr("m154n"));
}

TEST(Cli, ScriptedSessionPrintsIdentificationCodesAndLiveData) {
  const auto trace = std::filesystem::temp_directory_path() / ("vazdiag_trace_" + std::to_string(getpid()));
  Outcome r = vazdiag("--ecu m154n --car-option dtc=0102,0325 --trace " + trace.string() +
                      " --script " VAZ_EXAMPLES_DIR "m154n_tour.txt");
  EXPECT_EQ(r.status, 0) << r.out;
  EXPECT_THAT(r.out, HasSubstr("Firmware identification: M1.5.4N V7"));
  EXPECT_THAT(r.out, HasSubstr("P0325 Knock sensor 1 circuit malfunction"));
  EXPECT_THAT(r.out, HasSubstr("[data stream, pass 3]"));
  EXPECT_THAT(r.out, HasSubstr("Engine speed, rpm: "));
  EXPECT_THAT(r.out, Not(HasSubstr("! script")));  // every step fitted its screen
  std::ifstream in(trace);
  std::stringstream wire;
  wire << in.rdbuf();
  EXPECT_THAT(wire.str(), HasSubstr("T> 81 10 F1 81 03"));
  EXPECT_THAT(wire.str(), HasSubstr("T> 84 10 F1 18 00 FF 00 9C"));
  std::filesystem::remove(trace);
}

// The plug-in's own waits (5 s for an ECU to restart) move the virtual clock: the line's time
// shows the wait, and a scripted session does not stand still for it.
TEST(Cli, PluginWaitsMoveTheVirtualClock) {
  const auto dir = std::filesystem::temp_directory_path() / ("vazdiag_waits_" + std::to_string(getpid()));
  std::filesystem::create_directories(dir);
  std::ofstream(dir / "reset.txt") << "choose Special tests\nchoose 1\nyes\nchoose 2\nyes\nback\nback\n";
  Outcome r =
      vazdiag("--ecu m797-e2 --trace " + (dir / "trace").string() + " --script " + (dir / "reset.txt").string());
  EXPECT_EQ(r.status, 0) << r.out;
  std::ifstream in(dir / "trace");
  double reset = -1, reconnect = -1;
  for (std::string line; std::getline(in, line);) {
    const double t = std::atof(line.c_str());
    if (reset < 0 && line.find("T> 82 10 F1 11 01 95") != std::string::npos)
      reset = t;
    else if (reset >= 0 && reconnect < 0 && line.find("fast-init pattern") != std::string::npos)
      reconnect = t;
  }
  ASSERT_GE(reset, 0);
  EXPECT_GE(reconnect - reset, 5000.0) << "the 5 s restart wait is on the line's clock";
  std::filesystem::remove_all(dir);
}

}  // namespace
