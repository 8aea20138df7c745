// The executable's runs on Windows whose console bytes and files are known:
// the start-up lines, names with drive letters and "\", the "does not exist"
// dialogue, and outputs written whole or not at all. C:\ is the Wine
// prefix's drive and D:\ a scratch folder of the build; both are made afresh
// for each test.
#include <gtest/gtest.h>
#include <windows.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "test_paths.h"
#include "testing/files.h"
#include "windows_paths.h"

namespace exfor::testkit {
namespace {

namespace fs = std::filesystem;

std::string backslashed(std::string name) {
  std::replace(name.begin(), name.end(), '/', '\\');
  return name;
}

const fs::path kWork = "C:\\exfor\\work";
const fs::path kOld = "C:\\exfor.old";

struct ToolRun {
  DWORD status = 0;
  std::string out;
  std::string err;
  SYSTEMTIME day{};  // the local day the run saw
};

bool same_day(const SYSTEMTIME& a, const SYSTEMTIME& b) {
  return a.wYear == b.wYear && a.wMonth == b.wMonth && a.wDay == b.wDay;
}

HANDLE inheritable(const fs::path& name, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
  return CreateFileW(name.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE,
                     &inherit, disposition, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// Runs change_case.exe in `dir` with `typed` as its console input; the
// streams pass through files of the scratch folder. A run that midnight
// falls into is made again, so that the date it prints and writes is the
// day in `day`.
ToolRun run_tool(const fs::path& dir, const std::string& typed,
                 const std::vector<std::string>& arguments = {}) {
  const fs::path streams = fs::path(backslashed(kScratchDir));
  const fs::path in = streams / "run.in";
  const fs::path out = streams / "run.out";
  const fs::path err = streams / "run.err";
  write_file(in, typed);
  std::string command = "change_case";
  for (const std::string& argument : arguments)
    command += " \"" + argument + "\"";
  const std::string exe = backslashed(kChangeCaseExe);
  ToolRun run;
  for (int attempt = 0; attempt < 2; ++attempt) {
    SYSTEMTIME before;
    GetLocalTime(&before);
    STARTUPINFOA startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    startup.hStdInput = inheritable(in, GENERIC_READ, OPEN_EXISTING);
    startup.hStdOutput = inheritable(out, GENERIC_WRITE, CREATE_ALWAYS);
    startup.hStdError = inheritable(err, GENERIC_WRITE, CREATE_ALWAYS);
    PROCESS_INFORMATION process{};
    std::vector<char> line(command.begin(), command.end());
    line.push_back('\0');
    const std::string cwd = dir.string();
    const bool started =
        CreateProcessA(exe.c_str(), line.data(), nullptr, nullptr, TRUE, 0,
                       nullptr, cwd.c_str(), &startup, &process);
    CloseHandle(startup.hStdInput);
    CloseHandle(startup.hStdOutput);
    CloseHandle(startup.hStdError);
    if (!started) {
      ADD_FAILURE() << "cannot start " << exe << ": " << GetLastError();
      return run;
    }
    WaitForSingleObject(process.hProcess, INFINITE);
    GetExitCodeProcess(process.hProcess, &run.status);
    CloseHandle(process.hProcess);
    CloseHandle(process.hThread);
    GetLocalTime(&run.day);
    if (same_day(before, run.day)) break;
  }
  run.out = read_file(out);
  run.err = read_file(err);
  return run;
}

// The start-up lines: the date as three 16-bit numbers, 46, the prompt.
std::string startup_lines(const SYSTEMTIME& day) {
  char text[80];
  std::snprintf(text, sizeof text, "%7d%7d%7d\r\n%12d\r\n file name:\r\n",
                day.wYear, day.wMonth, day.wDay, 46);
  return text;
}

// The new ENTRY record for an accession number, converted on `day`.
std::string entry_record(const std::string& accession, const SYSTEMTIME& day) {
  char text[81];
  std::snprintf(text, sizeof text, "ENTRY     C      %5s   %04d%02d%02d\r\n",
                accession.c_str(), day.wYear, day.wMonth, day.wDay);
  return text;
}

bool starts_with(const std::string& text, const std::string& start) {
  return text.compare(0, start.size(), start) == 0;
}

bool temporary_left_in(const fs::path& dir) {
  for (const fs::directory_entry& entry : fs::directory_iterator(dir)) {
    if (entry.path().filename().string().find(".part-") != std::string::npos) {
      return true;
    }
  }
  return false;
}

class RunsOnWindows : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const fs::path& old :
         {fs::path("C:\\exfor"), kOld, fs::path("D:\\lib"),
          fs::path("C:\\12345.txt"), fs::path("C:\\12345.exf")}) {
      fs::remove_all(old);
    }
    fs::create_directories(kWork / "data");
    fs::create_directories(kOld);
    fs::create_directories("D:\\lib");
    fixture_ = read_fixture("wine_run.txt");
    ASSERT_FALSE(fixture_.empty());
  }

  std::string fixture_;
};

TEST_F(RunsOnWindows, PrintsTheStartUpLinesAndStopsAtTheEndOfConsoleInput) {
  const ToolRun run = run_tool(kWork, "");
  EXPECT_EQ(startup_lines(run.day), run.out);
  EXPECT_NE(0u, run.status);
  EXPECT_TRUE(starts_with(run.err, "change_case: ")) << run.err;
}

struct NamingCase {
  const char* label;
  fs::path dir;       // where the tool runs
  std::string typed;  // the name typed at the prompt
  fs::path input;     // where that name leads
  fs::path output;    // the output it must give
  std::string accession;
};

TEST_F(RunsOnWindows, BuildsNamesWithDrivesAndBackslashes) {
  const fs::path z = backslashed(kScratchDir);
  const std::vector<NamingCase> cases = {
      {"a name without extension", kWork, "12345", kWork / "12345.txt",
       kWork / "12345.exf", "12345"},
      {"the accession number in capitals", kWork, "a0123.old",
       kWork / "a0123.old", kWork / "a0123.exf", "A0123"},
      {"another drive", kWork, "D:\\lib\\30999.x4", "D:\\lib\\30999.x4",
       "D:\\lib\\30999.exf", "30999"},
      {"a relative folder", kWork, "data\\12345.txt",
       kWork / "data" / "12345.txt", kWork / "data" / "12345.exf", "12345"},
      {"a complete name on Z:", kWork, (z / "zdir" / "12345.txt").string(),
       z / "zdir" / "12345.txt", z / "zdir" / "12345.exf", "12345"},
      {"a folder with a dot", kOld, "12345", kOld / "12345.txt",
       kOld / "12345.exf", "12345"},
      {"a way up", kWork, "..\\..\\exfor.old\\12345", kOld / "12345.txt",
       kOld / "12345.exf", "12345"},
      {"the root of a drive", "C:\\", "12345", "C:\\12345.txt", "C:\\12345.exf",
       "12345"},
  };
  // An old output file of the same name is replaced.
  write_file(kWork / "12345.exf", "an old output file\n");
  for (const NamingCase& naming : cases) {
    SCOPED_TRACE(naming.label);
    fs::create_directories(naming.input.parent_path());
    write_file(naming.input, fixture_);
    const ToolRun run = run_tool(naming.dir, naming.typed + "\n");
    EXPECT_EQ(0u, run.status) << run.err;
    EXPECT_TRUE(starts_with(run.out, startup_lines(run.day))) << run.out;
    EXPECT_EQ(std::string::npos, run.out.find("does not exist")) << run.out;
    EXPECT_TRUE(starts_with(read_file(naming.output),
                            entry_record(naming.accession, run.day)))
        << naming.output;
    EXPECT_EQ(fixture_, read_file(naming.input)) << "the input stays";
    fs::remove(naming.output);
  }
}

// Names differing in case only are one file on Windows: the input 12345.EXF
// would be replaced as the old output 12345.exf.
TEST_F(RunsOnWindows, DoesNotTakeTheInputForTheOldOutput) {
  write_file(kWork / "12345.EXF", fixture_);
  const ToolRun run = run_tool(kWork, "12345.EXF\n");
  EXPECT_NE(0u, run.status);
  EXPECT_TRUE(starts_with(run.err, "change_case: ")) << run.err;
  EXPECT_EQ(fixture_, read_file(kWork / "12345.EXF"));
}

// C:\exfor\work\nofile.txt does not exist; the name typed again, 67890, gets
// the first name's extension and is tried in the current directory.
TEST_F(RunsOnWindows, AsksAgainForAFileThatDoesNotExist) {
  write_file(kWork / "67890.txt", fixture_);
  const ToolRun run = run_tool(kWork, "nofile\n67890\n");
  std::string name = "C:\\exfor\\work\\nofile.txt";
  name.resize(80, ' ');
  const std::string dialogue = startup_lines(run.day) + "  File: \r\n " +
                               name.substr(0, 79) + "\r\n " + name.substr(79) +
                               " does not exist \r\n file name\r\n";
  EXPECT_TRUE(starts_with(run.out, dialogue)) << run.out;
  // The accession number and the output name come from the file converted.
  EXPECT_EQ(0u, run.status) << run.err;
  EXPECT_FALSE(fs::exists(kWork / "nofile.exf"));
  EXPECT_TRUE(starts_with(read_file(kWork / "67890.exf"),
                          entry_record("67890", run.day)));
}

// Text after a code-26 line is an error: the old output stays, and no
// temporary file is left beside it.
TEST_F(RunsOnWindows, AnErrorKeepsTheOldOutput) {
  const std::string input = fixture_ + "\x1a\r\nMORE TEXT\r\n";
  write_file(kWork / "12345.txt", input);
  write_file(kWork / "12345.exf", "an old output file\n");
  const ToolRun run = run_tool(kWork, "12345\n");
  EXPECT_EQ(1u, run.status);
  EXPECT_NE(std::string::npos, run.err.find("end-of-file mark (code 26)"))
      << run.err;
  EXPECT_NE(std::string::npos, run.err.find("12345.txt, line")) << run.err;
  EXPECT_EQ("an old output file\n", read_file(kWork / "12345.exf"));
  EXPECT_EQ(input, read_file(kWork / "12345.txt"));
  EXPECT_FALSE(temporary_left_in(kWork));
}

TEST_F(RunsOnWindows, RefusesAFolderAtTheOutputName) {
  write_file(kWork / "12345.txt", fixture_);
  fs::create_directory(kWork / "12345.exf");
  const ToolRun run = run_tool(kWork, "12345\n");
  EXPECT_EQ(1u, run.status);
  EXPECT_TRUE(starts_with(run.err, "change_case: ")) << run.err;
  EXPECT_NE(std::string::npos, run.err.find("folder")) << run.err;
  EXPECT_TRUE(fs::is_directory(kWork / "12345.exf"));
  EXPECT_FALSE(temporary_left_in(kWork));
}

}  // namespace
}  // namespace exfor::testkit
