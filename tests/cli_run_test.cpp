// vocabulor-cli end to end: exit status, messages and files.

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "scan/source_view.h"
#include "support/path_limit.h"
#include "support/platform_files.h"
#include "support/testing/test_host.h"
#include "cli_fixture.h"
#include "temp_dir.h"

namespace vocabulor {
namespace {

using testing::CliResult;
using testing::read_file;
using testing::run_program;
using testing::ScopedTempDirectory;
using testing::write_file;

using Args = std::vector<std::string>;

Args operator+(Args a, const Args& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

class CliTest : public testing::CliFixture {
 protected:

  // Runs the program with its temporary directory in tmp(). Its messages
  // come as text lines, which end in CR LF on Windows: they are compared
  // with the line ends of this platform's C library taken out. Standard
  // output is kept byte for byte: with "-" as the output it is the list.
  CliResult cli(const Args& args, const std::string& name = "std") {
    ScopedTempDirectory temp_directory(tmp());
    const std::string out = dir_.file(name + "out");
    const std::string err = dir_.file(name + "err");
    int status = run_program(Args{VOCABULOR_CLI_PATH} + args, out, err);
    return {status, text_lines(read_file(err)), read_file(out)};
  }
  static std::string text_lines(std::string text) {
    size_t at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) text.erase(at, 1);
    return text;
  }
  Args paths() const { return {source(), output()}; }
};

TEST_F(CliTest, RunsWithOptionsAndExitsZero) {
  CliResult r = cli(Args{"--case-insensitive", "--word-size", "--min", "5", "--max=9", "--quiet"} + paths());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(output()), "  8  elephant\r\n");
  EXPECT_EQ(r.err, "");
  EXPECT_TRUE(temp_dir_empty());

  write_file(source(), "Therefore the elephant under_score don't");
  r = cli(Args{"--stop-words", "internal", "--break-underscore", "--break-apostrophe"} + paths());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(output()), "elephant\r\nunder\r\nscore\r\n");
}

TEST_F(CliTest, AMemoryCapChangesNothingInTheOutput) {
  std::string text;
  for (int i = 0; i < 30000; ++i) {
    std::string word = "w";
    for (int n = i, k = 0; k < 5; ++k, n /= 26) word += static_cast<char>('a' + n % 26);
    text += word + (i % 3 == 0 ? " elephant " : " ");
  }
  write_file(source(), text);
  CliResult plain = cli(Args{"--quiet"} + paths());
  ASSERT_EQ(plain.status, 0) << plain.err;
  const std::string expected = read_file(output());
  for (const char* size : {"1", "300k", "2M", "1G"}) {
    CliResult r = cli(Args{"--quiet", "--memory", size} + paths());
    EXPECT_EQ(r.status, 0) << size << r.err;
    EXPECT_EQ(read_file(output()), expected) << size;
    EXPECT_TRUE(temp_dir_empty()) << size;
  }
}

TEST_F(CliTest, UsageErrorsExitTwoWithAReasonAndTouchNothing) {
  const std::string too_long(platform_max_path_chars() + 1, 'x');
  for (const Args& args :
       {Args{"--min", "0"} + paths(), Args{"--max", "256"} + paths(), Args{"--min", "abc"} + paths(),
        Args{"--min", "8", "--max", "5"} + paths(), Args{"--max", "3"} + paths(),
        Args{"--min"} + paths(),
        Args{"--memory", "0"} + paths(), Args{"--memory", "12X"} + paths(),
        Args{"--memory", "1MB"} + paths(), Args{"--memory"} + paths(),
        Args{"--memory", "99999999999G"} + paths(),
        Args{"--frobnicate"} + paths(), Args{source()}, paths() + Args{"extra"},
        Args{too_long, output()}, Args{source(), too_long}, Args{source(), ""},
        Args{"-o", "", source()}, Args{"--encoding", "latin1"} + paths(),
        Args{"--encoding", ""} + paths(), Args{"--encoding"} + paths()}) {
    CliResult r = cli(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: vocabulor-cli"), std::string::npos) << ::testing::PrintToString(args);
    EXPECT_FALSE(std::filesystem::exists(output())) << ::testing::PrintToString(args);
  }
}

TEST_F(CliTest, RunFailuresExitOneWithTheMessage) {
  // A source that another open holds for writing.
  write_file(dir_.file("locked.txt"), "words");
  FileHandle writer = kInvalidFile;
  ASSERT_TRUE(platform_open(dir_.file("locked.txt").c_str(), {FileAccess::Write, Disposition::OpenExisting},
                            &writer).ok());
  const std::string cant_open = "Err: [OnBtnSrc]: Can't open Src file (";
  struct Case {
    Args args;
    std::string message;
  } cases[] = {
      // The cause is the system's own text where the system refused.
      {{dir_.file("missing"), output()}, cant_open},
      {{dir_.path(), output()}, cant_open},
      {{dir_.file("locked.txt"), output()}, cant_open},
      {{source(), dir_.file("no/such/dir/out.txt")}, "Err: [OnBtnGo]: Can't create Out file"},
      {{source(), dir_.path()}, "Err: [OnBtnGo]: Can't create Out file"},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    CliResult r = cli(c.args);
    EXPECT_EQ(r.status, 1) << shown;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << shown << ": " << r.err;
    EXPECT_EQ(r.err.back(), '\n') << shown;
    if (c.message == cant_open) {
      EXPECT_NE(r.err.find(").\n"), std::string::npos) << r.err;
    }
    EXPECT_FALSE(std::filesystem::exists(output())) << shown;
    EXPECT_TRUE(temp_dir_empty()) << shown;
  }
  EXPECT_TRUE(platform_close(writer).ok());
}

TEST_F(CliTest, SourceWithoutLettersGivesAnEmptyOutput) {
  write_file(source(), "1234 5678\r\n\x01\xff\xfe");
  CliResult r = cli(paths());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_TRUE(std::filesystem::exists(output()));
  EXPECT_EQ(read_file(output()), "");
  // So does an empty source, as with sort; the dialog still refuses one.
  write_file(source(), "");
  write_file(output(), "an earlier list");
  r = cli(paths());
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(output()), "");
}

TEST_F(CliTest, TwoRunsAtOnceOnOneSourceEachWriteTheirOwnOutput) {
  std::string text;
  for (int i = 0; i < 200000; ++i) text += "word" + std::string(1, static_cast<char>('a' + i % 26)) +
                                           std::string(1, static_cast<char>('a' + i / 26 % 26)) + " ";
  write_file(source(), text);
  ScopedTempDirectory temp_directory(tmp());
  auto run = [&](const std::string& name, int* status) {
    *status = run_program({VOCABULOR_CLI_PATH, "--quiet", source(), dir_.file(name)},
                          dir_.file(name + ".out"), dir_.file(name + ".err"));
  };
  int status_a = -1;
  int status_b = -1;
  std::thread first(run, "a", &status_a);
  std::thread second(run, "b", &status_b);
  first.join();
  second.join();
  EXPECT_EQ(status_a, 0) << read_file(dir_.file("a.err"));
  EXPECT_EQ(status_b, 0) << read_file(dir_.file("b.err"));
  EXPECT_EQ(read_file(dir_.file("a")), read_file(dir_.file("b")));
  EXPECT_EQ(read_file(dir_.file("a")).size(), 26u * 26u * 8u);
  EXPECT_TRUE(temp_dir_empty());
}

TEST_F(CliTest, ASourceHeldByTheDialogCanBeReadButNotOverwritten) {
  SourceView held;  // as the dialog holds a source after a failed run
  ASSERT_TRUE(held.open(source().c_str()));
  const std::string before = read_file(source());
  CliResult reader = cli(paths());
  EXPECT_EQ(reader.status, 0) << reader.err;
  EXPECT_EQ(read_file(output()), "Elephant\r\nelephant\r\n");
  CliResult writer = cli({output(), source()});
  EXPECT_EQ(writer.status, 1);
  EXPECT_EQ(writer.err.rfind("Err: [OnBtnGo]: Can't create Out file", 0), 0u) << writer.err;
  EXPECT_EQ(read_file(source()), before);
}

TEST_F(CliTest, HelpAndVersion) {
  CliResult help = cli({"--help"});
  EXPECT_EQ(help.status, 0);
  EXPECT_NE(help.out.find("--stop-words"), std::string::npos);
  CliResult version = cli({"--version"});
  EXPECT_EQ(version.status, 0);
  EXPECT_EQ(version.out.rfind("vocabulor-cli ", 0), 0u);
}

TEST_F(CliTest, EveryOptionFollowsOneParsingRule) {
  struct Case {
    Args args;
    std::string out;  // standard output of an accepted command
  } accepted[] = {
      {{"--min", "08", "--lf", "SRC", "-"}, "Elephant\nelephant\n"},
      {{"--min", "008", "--max=010", "--lf", "SRC", "-"}, "Elephant\nelephant\n"},
      {{"--case", "--lf", "SRC", "-"}, "elephant\n"},  // long options may be abbreviated
      {{"SRC", "-", "--lf", "--case-insensitive"}, "elephant\n"},
      {{"--lf", "-o", "-", "--", "SRC"}, "Elephant\nelephant\n"},
      {{"--lf", "--memory", "64M", "SRC", "-"}, "Elephant\nelephant\n"},
      {{"SRC", "-"}, "Elephant\r\nelephant\r\n"},
  };
  for (Case c : accepted) {
    for (std::string& arg : c.args) {
      if (arg == "SRC") arg = source();
    }
    CliResult r = cli(c.args);
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
  }
  for (const Args& args :
       {Args{"--help=1"}, Args{"--quiet=1"}, Args{"--count=yes"}, Args{"--lf=1"}, Args{"--min", "011"},
        Args{"--min", "0"}, Args{"--min", ""}, Args{"--min", "-4"}, Args{"--min", "+4"},
        Args{"--stop-words", ""}, Args{"--bogus"}}) {
    CliResult r = cli(args + paths());
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_NE(r.err.find("usage: vocabulor-cli"), std::string::npos) << ::testing::PrintToString(args);
    EXPECT_FALSE(std::filesystem::exists(output())) << ::testing::PrintToString(args);
  }
  for (const Args& args : {Args{"-o"}, Args{"-o", output(), "-", "-"}}) {
    CliResult r = cli(args);
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(args);
    EXPECT_FALSE(std::filesystem::exists(output())) << ::testing::PrintToString(args);
  }
}

// Min and Max reach from 1 to 255; a word longer than Max is dropped, also
// the piece of 256 bytes a longer run of letters is cut into.
TEST_F(CliTest, LengthsFromOneTo255) {
  const std::string l255(255, 'l');
  const std::string l256(256, 'm');
  write_file(source(), "a I cat " + l255 + " " + l256 + " " + l256 + "xyz");
  struct Case {
    Args args;
    std::string out;
  } cases[] = {
      {{"--min", "1", "--max", "1"}, "a\nI\n"},
      {{"--min", "1", "--max", "3"}, "a\nI\ncat\nxyz\n"},
      {{"--min", "255", "--max", "255"}, l255 + "\n"},
      {{"--min", "3", "--max", "255", "--word-size"}, "  3  cat\n255  " + l255 + "\n  3  xyz\n"},
      {{"--min", "254"}, ""},  // Max stays 10: a usage error
  };
  for (const Case& c : cases) {
    CliResult r = cli(c.args + Args{"--lf", source(), "-"});
    if (c.args[1] == "254") {
      EXPECT_EQ(r.status, 2);
      EXPECT_NE(r.err.find("--min 254 is above --max 10"), std::string::npos) << r.err;
      continue;
    }
    EXPECT_EQ(r.status, 0) << ::testing::PrintToString(c.args) << ": " << r.err;
    EXPECT_EQ(r.out, c.out) << ::testing::PrintToString(c.args);
  }
}

// The reason line names what was wrong, as the user typed it.
TEST_F(CliTest, UsageErrorsSayWhatWasWrong) {
  struct Case {
    Args args;
    std::string reason;
  } cases[] = {
      {{"--b"}, "ambiguous option --b (could be --break-apostrophe, --break-hyphen, --break-underscore)"},
      {{"--m=5"}, "ambiguous option --m (could be --min, --max, --memory, --merge)"},
      {{"-hv"}, "unknown option -v"},
      {{"--bogus"}, "unknown option --bogus"},
      {{"--lf=1"}, "--lf takes no value"},
      {{"--threads", "0"}, "--threads takes a whole number between 1 and 256"},
      {{"--threads=257"}, "--threads takes a whole number between 1 and 256"},
      {{"--threads", "2x"}, "--threads takes a whole number between 1 and 256"},
      {{"-o", ""}, "the output may not be an empty name"},
      {{"--min", "0"}, "--min takes a whole number between 1 and 255"},
      {{"--max=256"}, "--max takes a whole number between 1 and 255"},
      {{"--min", "9", "--max", "8"}, "--min 9 is above --max 8"},
      {{"--min", "255", "--max", "254"}, "--min 255 is above --max 254"},
  };
  for (const Case& c : cases) {
    CliResult r = cli(c.args + Args{source()});
    EXPECT_EQ(r.status, 2) << ::testing::PrintToString(c.args);
    EXPECT_EQ(r.err.substr(0, r.err.find('\n')), "vocabulor-cli: " + c.reason) << ::testing::PrintToString(c.args);
  }
}

TEST_F(CliTest, SeveralSourcesShareOneListInFirstSeenOrder) {
  const std::string second = dir_.file("second.txt");
  write_file(second, "zebra elephant ELEPHANT Zebra giraffe");
  CliResult r = cli({"--lf", "-o", output(), second, source()});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(read_file(output()), "zebra\nelephant\nELEPHANT\nZebra\ngiraffe\nElephant\n");
  r = cli({"--count", "--word-size", "--lf", "--case-insensitive", "-o", "-", source(), second});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "      4    8  elephant\n      2    5  zebra\n      1    7  giraffe\n");
  EXPECT_TRUE(temp_dir_empty());
}

// A source among several that cannot be opened, or a stop-word file that
// cannot be read, fails the run before the output is touched.
TEST_F(CliTest, BadInputFailsBeforeAnyOutputAndLeavesNothing) {
  const std::string missing = dir_.file("missing.txt");
  const std::string no_stop = dir_.file("nostop.txt");
  // Names outside any code page, shown as they were typed.
  const std::string missing_named = dir_.file("\u65e5\u672c\u8a9e.txt");
  const std::string no_stop_named = dir_.file("n\u014dstop.txt");
  struct Case {
    Args args;
    std::string message;
  } cases[] = {
      {{"-o", output(), source(), missing, source()}, "Err: [OnBtnSrc]: Can't open Src file (" + missing + ": "},
      {{"-o", output(), source(), dir_.path()}, "Err: [OnBtnSrc]: Can't open Src file (" + dir_.path() + ": "},
      {{"--stop-words", no_stop, source(), output()}, "Err: [OnBtnGo]: Can't read stop-word file (" + no_stop + ": "},
      {{"--stop-words", "internal," + dir_.path(), source(), output()}, "Err: [OnBtnGo]: Can't read stop-word file ("},
      {{"-o", output(), source(), missing_named}, "Err: [OnBtnSrc]: Can't open Src file (" + missing_named + ": "},
      {{"--stop-words", no_stop_named, source(), output()},
       "Err: [OnBtnGo]: Can't read stop-word file (" + no_stop_named + ": "},
  };
  for (const Case& c : cases) {
    const std::string shown = ::testing::PrintToString(c.args);
    write_file(output(), "an earlier list");
    CliResult r = cli(c.args);
    EXPECT_EQ(r.status, 1) << shown;
    EXPECT_EQ(r.err.rfind(c.message, 0), 0u) << shown << ": " << r.err;
    EXPECT_EQ(read_file(output()), "an earlier list") << shown;
    EXPECT_TRUE(temp_dir_empty()) << shown;
  }
}

// A name is used exactly as given: one with characters outside the system's
// code page reaches its own file, never a look-alike beside it. Each run with
// the name is compared with the same run with a plain name for the file.
TEST_F(CliTest, NamesOutsideTheCodePageReachTheirOwnFile) {
  enum class Role { Source, Output, StopWords };
  struct Case {
    const char* name;
    const char* look_alike;  // what a best-fit mapping would make of it; "" for none
    Role role;
  } cases[] = {
      {"n\u014dtes.txt", "notes.txt", Role::Output},                  // o with macron
      {"\uff41.txt", "a.txt", Role::Output},                          // full-width a
      {"sub\uff3cfw.txt", "sub/fw.txt", Role::Output},                // full-width backslash
      {"\u65e5\u672c\u8a9e.txt", "", Role::Output},                     // in no Western code page
      {"\u010d.txt", "c.txt", Role::Source},                          // c with caron
      {"\u65e5\u672c\u8a9e.txt", "", Role::Source},
      {"\u0101.txt", "a.txt", Role::StopWords},                       // a with macron
      {"\U0001F600.txt", "", Role::StopWords},                      // beyond the BMP: a surrogate pair
  };
  std::filesystem::create_directory(dir_.file("sub"));
  const std::string plain = dir_.file("plain.txt");
  const std::string words = dir_.file("words.txt");
  write_file(words, "Zebra giraffe elephant");
  for (const Case& c : cases) {
    const std::string name = dir_.file(c.name);
    const std::string shown = ::testing::PrintToString(c.name);
    const std::string look_alike = *c.look_alike != '\0' ? dir_.file(c.look_alike) : std::string();
    const std::string content = c.role == Role::Source ? "Zebra giraffe zebra" : "elephant\n";
    if (!look_alike.empty()) write_file(look_alike, "giraffe\n");
    auto args_for = [&](const std::string& file) {
      switch (c.role) {
        case Role::Source: return Args{"--lf", file, "-"};
        case Role::Output: return Args{"--lf", source(), file};
        case Role::StopWords: break;
      }
      return Args{"--lf", "--stop-words", file, words, "-"};
    };
    auto list_of = [&](const CliResult& r, const std::string& file) {
      return c.role == Role::Output ? read_file(file) : r.out;
    };
    if (c.role != Role::Output) write_file(plain, content);
    if (c.role != Role::Output) write_file(name, content);
    CliResult expected = cli(args_for(plain));
    ASSERT_EQ(expected.status, 0) << shown << expected.err;
    CliResult r = cli(args_for(name));
    EXPECT_EQ(r.status, 0) << shown << r.err;
    EXPECT_EQ(r.err, "") << shown;
    EXPECT_EQ(list_of(r, name), list_of(expected, plain)) << shown;
    EXPECT_NE(list_of(r, name), "") << shown;
    if (!look_alike.empty()) {
      EXPECT_EQ(read_file(look_alike), "giraffe\n") << shown;
    }
    EXPECT_TRUE(temp_dir_empty()) << shown;
    std::filesystem::remove(testing::utf8_path(name));
  }
}

TEST_F(CliTest, AStopWordFileDropsItsWords) {
  write_file(dir_.file("stop.txt"), "# mine\nelephant\n");
  CliResult own = cli({"--lf", "--stop-words", dir_.file("stop.txt"), source(), "-"});
  EXPECT_EQ(own.status, 0) << own.err;
  EXPECT_EQ(own.out, "");
  CliResult both = cli({"--lf", "--min", "4", "--stop-words", "internal," + dir_.file("stop.txt"), source(), "-"});
  EXPECT_EQ(both.status, 0) << both.err;
  EXPECT_EQ(both.out, "");
}

// Under auto a stop-word file in Windows-1252 stops the words of a UTF-8
// source and of a Windows-1252 one alike, and one whose only bytes past ASCII
// are joiners stops them in sources of both rules.
TEST_F(CliTest, AWindows1252StopWordFileFollowsTheSources) {
  const std::string utf8 = dir_.file("utf8.txt");
  const std::string latin = dir_.file("latin.txt");
  const std::string plain = dir_.file("plain.txt");
  write_file(utf8, "caf\xC3\xA9 th\xC3\xA9 don\xE2\x80\x99t keep\n");
  write_file(latin, "caf\xE9 th\xE9 don\x92t keep\n");
  write_file(plain, "don\x92t keep\n");
  write_file(dir_.file("stop.txt"), "caf\xE9\nth\xE9\n");
  write_file(dir_.file("joiners.txt"), "don\x92t\n");
  for (const std::string& source : {utf8, latin}) {
    CliResult r = cli({"--lf", "--min", "3", "--stop-words", dir_.file("stop.txt"), source, "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out, "don\xE2\x80\x99t\nkeep\n") << source;
  }
  for (const std::string& source : {utf8, plain}) {
    CliResult r = cli({"--lf", "--stop-words", dir_.file("joiners.txt"), source, "-"});
    EXPECT_EQ(r.status, 0) << r.err;
    EXPECT_EQ(r.out.substr(r.out.size() - 5), "keep\n") << source;
    EXPECT_EQ(r.out.find("don"), std::string::npos) << source << ": " << r.out;
  }
}

// A source with NUL bytes near its start is named as binary on standard
// error, and its list is written all the same; UTF-16, whose text holds NUL
// bytes, and a NUL past the first 64 KiB are not named.
TEST_F(CliTest, ABinarySourceIsNamedAndStillListed) {
  struct Case {
    const char* name;
    std::string bytes;
    const char* encoding;
    bool warned;
  } cases[] = {
      {"nul", std::string("word\0\x01\x02 other\0", 14), nullptr, true},
      {"nul named ascii", std::string("word\0other", 10), "ascii", true},
      {"nul named utf-8", std::string("word\0other", 10), "utf-8", true},
      {"utf-16 mark", std::string("\xFF\xFEw\0o\0r\0d\0 \0o\0t\0h\0e\0r\0", 22), nullptr, false},
      {"utf-16 named", std::string("w\0o\0r\0d\0 \0o\0t\0h\0e\0r\0", 20), "utf-16", false},
      {"nul past 64 KiB", "word other " + std::string(65536, ' ') + std::string(1, '\0'), nullptr, false},
      {"text", "word other", nullptr, false},
  };
  for (const Case& c : cases) {
    write_file(source(), c.bytes);
    Args args{"--lf"};
    if (c.encoding != nullptr) args = args + Args{"--encoding", c.encoding};
    CliResult r = cli(args + Args{source(), "-"});
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "word\nother\n") << c.name;
    const std::string warning = "Warning: " + source() + " looks binary (NUL bytes near its start).\n";
    EXPECT_EQ(r.err.find(warning) != std::string::npos, c.warned) << c.name << ": " << r.err;
  }
}

// A stop word stops its word whether the file and the source compose its
// letters alike or not: both are read in NFC before they are folded.
TEST_F(CliTest, AStopWordStopsItsWordInEitherComposition) {
  const std::string precomposed = "\xC4\xB0stanbul";  // U+0130
  const std::string decomposed = "I\xCC\x87stanbul";  // I, U+0307
  struct Case {
    const char* name;
    const std::string& stop;
    const std::string& source;
  } cases[] = {
      {"decomposed stop, precomposed source", decomposed, precomposed},
      {"precomposed stop, decomposed source", precomposed, decomposed},
      {"both decomposed", decomposed, decomposed},
  };
  for (const Case& c : cases) {
    write_file(dir_.file("stop.txt"), c.stop + "\n");
    write_file(source(), c.source + " Ankara");
    CliResult r = cli({"--lf", "--stop-words", dir_.file("stop.txt"), source(), "-"});
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, "Ankara\n") << c.name;
  }
}

TEST_F(CliTest, StatsGoToStandardErrorAfterTheRun) {
  CliResult r = cli({"--stats", "--lf", source(), "-"});
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "Elephant\nelephant\n");
  for (const char* line : {"bytes read      54\n", "words seen      11\n", "words kept      2\n",
                           "distinct words  2\n", "time            ", "cache memory    ",
                           "peak memory     ", " MiB (index pages ", ", source windows "}) {
    EXPECT_NE(r.err.find(line), std::string::npos) << line << " in " << r.err;
  }
}

// Each encoding read, whether named or detected, gives the same UTF-8 list;
// plain ASCII, and text whose only bytes past ASCII are the joiners of the
// byte rules, left to auto stay bytes.
TEST_F(CliTest, EncodingsAreReadAsNamedOrDetectedAndWrittenInUtf8) {
  struct Case {
    const char* name;
    std::string source;
    const char* encoding;  // null: the default
    std::string expected;
  } cases[] = {
      {"utf-8 auto", "Stra\xC3\x9F" "e caf\xC3\xA9 Caf\xC3\xA9", nullptr,
       "  6  Stra\xC3\x9F" "e\n  4  caf\xC3\xA9\n  4  Caf\xC3\xA9\n"},
      {"utf-16le bom", std::string("\xFF\xFES\0t\0r\0a\0\xDF\0e\0 \0", 16), "utf-16",
       "  6  Stra\xC3\x9F" "e\n"},
      {"utf-16be bom auto", std::string("\xFE\xFF\0S\0t\0r\0a\0\xDF\0e", 14), "auto",
       "  6  Stra\xC3\x9F" "e\n"},
      {"utf-16 without bom is little-endian", std::string("c\0a\0f\0\xE9\0", 8), "UTF-16",
       "  4  caf\xC3\xA9\n"},
      {"windows-1252 named", "caf\xE9 don\x92t", "windows-1252",
       "  4  caf\xC3\xA9\n  5  don\xE2\x80\x99t\n"},
      {"windows-1252 left to auto", "caf\xE9 don\x92t", nullptr,
       "  4  caf\xC3\xA9\n  5  don\xE2\x80\x99t\n"},
      {"german left to auto", "Er ist m\xE4" "chtiger, erkl\xE4ren F\xE4higkeit", nullptr,
       "  9  m\xC3\xA4" "chtiger\n  8  erkl\xC3\xA4ren\n  9  F\xC3\xA4higkeit\n"},
      {"french left to auto", "caf\xE9 na\xEFve r\xE9sum\xE9 voil\xE0", nullptr,
       "  4  caf\xC3\xA9\n  5  na\xC3\xAFve\n  6  r\xC3\xA9sum\xC3\xA9\n  5  voil\xC3\xA0\n"},
      {"joiners alone left to auto", "don\x92t well\x96known", nullptr,
       "  5  don\x92t\n 10  well\x96known\n"},
      {"utf-8 read as ascii", "Stra\xC3\x9F" "e words", "ascii", "  4  Stra\n  5  words\n"},
  };
  for (const Case& c : cases) {
    write_file(source(), c.source);
    Args args{"--word-size", "--lf", "--min", "4"};
    if (c.encoding != nullptr) args = args + Args{"--encoding", c.encoding};
    CliResult r = cli(args + Args{source(), "-"});
    EXPECT_EQ(r.status, 0) << c.name << ": " << r.err;
    EXPECT_EQ(r.out, c.expected) << c.name;
  }
}

TEST_F(CliTest, StatsNameTheEncodingAndCountInvalidSequences) {
  const std::string second = dir_.file("second.txt");
  write_file(second, "na\xC3\xAFve \xFF word");
  CliResult r = cli({"--stats", "--encoding", "utf-8", "-o", "-", second});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("encoding        UTF-8\n"), std::string::npos) << r.err;
  EXPECT_NE(r.err.find("invalid sequences 1\n"), std::string::npos) << r.err;
  const std::string third = dir_.file("third.txt");
  write_file(third, "na\xC3\xAFve");
  r = cli({"--stats", "-o", "-", source(), third});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_NE(r.err.find("encoding        mixed\n"), std::string::npos) << r.err;
}

// After a decoded source the list is UTF-8: a later source that is not UTF-8
// is read as Windows-1252, its joiners and letters decoded; a plain ASCII one
// gives the words it always gives. Before any decoded source, the byte rules.
TEST_F(CliTest, SourcesAfterADecodedOneKeepTheListUtf8) {
  const std::string utf8 = dir_.file("utf8.txt");
  const std::string latin = dir_.file("latin.txt");
  const std::string plain = dir_.file("plain.txt");
  write_file(utf8, "na\xC3\xAFve");
  write_file(latin, "don\x92t caf\xE9s");
  write_file(plain, "plain words");
  CliResult r = cli({"--lf", "-o", "-", utf8, latin, plain});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "na\xC3\xAFve\ndon\xE2\x80\x99t\ncaf\xC3\xA9s\nplain\nwords\n");
  r = cli({"--lf", "-o", "-", latin, utf8});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "don\xE2\x80\x99t\ncaf\xC3\xA9s\nna\xC3\xAFve\n");
  // Only the joiners of the byte rules: bytes until a decoded source.
  write_file(latin, "don\x92t");
  r = cli({"--lf", "-o", "-", latin, utf8, latin});
  EXPECT_EQ(r.status, 0) << r.err;
  EXPECT_EQ(r.out, "don\x92t\nna\xC3\xAFve\ndon\xE2\x80\x99t\n");
}

}  // namespace
}  // namespace vocabulor
