// Tests of how console lines are laid out, typed answers and the record echo.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>

#include "record_io/console.h"
#include "record_io/failure.h"
#include "record_io/record_io.h"
#include "testing/expect_failure.h"
#include "testing/string_io.h"

namespace exfor {
namespace {

using testkit::expect_failure;
using testkit::ForwardingSink;
using testkit::StringSink;
using testkit::StringSource;

const std::string kEnd = "\r\n";

TEST(LayOutConsoleLines, NumbersAndShortTexts) {
  using I = ConsoleItem;
  // An int16 takes 7 columns and an int32 takes 12, right-justified: 2026 gets three blanks in
  // front, 46 gets ten.
  EXPECT_EQ(lay_out_console_lines({I::int16(2026), I::int16(7), I::int16(3)}),
            "   2026      7      3" + kEnd);
  EXPECT_EQ(lay_out_console_lines({I::int32(46)}), "          46" + kEnd);
  EXPECT_EQ(lay_out_console_lines({I::text("file name:")}),
            " file name:" + kEnd);
  // The lowest values need 6 and 11 characters, so one blank still parts them. The second is
  // written as a subtraction because 2147483648 does not fit a 32-bit int.
  EXPECT_EQ(
      lay_out_console_lines({I::int16(-32768), I::int32(-2147483647 - 1)}),
      " -32768 -2147483648" + kEnd);
  // A text after something on the line gets no blank in front.
  EXPECT_EQ(lay_out_console_lines({I::int16(5), I::text("ab"), I::text("cd")}),
            "      5abcd" + kEnd);
  // Blanks in a text are kept: its own two follow the one that opens the line.
  EXPECT_EQ(lay_out_console_lines({I::text("  ")}), "   " + kEnd);
  EXPECT_EQ(lay_out_console_lines({}), kEnd);
}

TEST(LayOutConsoleLines, ItemsThatDoNotFitStartNewLines) {
  using I = ConsoleItem;
  // Eleven 7-column numbers fill 77 columns; the twelfth starts a new line.
  std::string eleven;
  for (int i = 0; i < 11; ++i) eleven += "      1";
  EXPECT_EQ(lay_out_console_lines({I::int16(1), I::int16(1), I::int16(1),
                                   I::int16(1), I::int16(1), I::int16(1),
                                   I::int16(1), I::int16(1), I::int16(1),
                                   I::int16(1), I::int16(1), I::int16(2)}),
            eleven + kEnd + "      2" + kEnd);
  // 73 characters fill the line behind a number exactly; 74 do not.
  const std::string t73(73, 't');
  EXPECT_EQ(lay_out_console_lines({I::int16(1), I::text(t73)}),
            "      1" + t73 + kEnd);
  // With the number the text would need 81 columns. It moves whole to the next line, and gets the
  // leading blank there, rather than being split.
  EXPECT_EQ(lay_out_console_lines({I::int16(1), I::text(t73 + "u")}),
            "      1" + kEnd + " " + t73 + "u" + kEnd);
  // 79 characters fit on a line of their own behind the blank, 80 are cut.
  const std::string t79(79, 's');
  EXPECT_EQ(lay_out_console_lines({I::text(t79)}), " " + t79 + kEnd);
  // Only a text too long for a line of its own is cut: the blank and 79 characters make 80
  // columns, and the rest follows behind a new blank.
  EXPECT_EQ(lay_out_console_lines({I::text(t79 + "v")}),
            " " + t79 + kEnd + " v" + kEnd);
  EXPECT_EQ(lay_out_console_lines({I::text(t79), I::int32(1)}),
            " " + t79 + kEnd + "           1" + kEnd);
}

TEST(LayOutConsoleLines, DoesNotExistMessage) {
  using I = ConsoleItem;
  struct Case {
    const char* name;
    std::string field;  // the name as the message shows it
    std::string expected;
  };
  // The path has 23 characters, so 57 blanks fill it up to 80. Its last blank no longer fits the
  // line and lands behind the leading blank of the next one, hence the two blanks expected before
  // the message goes on.
  const std::string padded =
      "C:\\exfor\\work\\12345.txt" + std::string(80 - 23, ' ');
  const std::string full(80, 'n');
  std::string long_name;
  // Changing letters show a piece that is lost, doubled or out of place. The 200 characters are
  // cut into 79, 79 and 42, and the message goes on behind the 42.
  for (int i = 0; i < 200; ++i) long_name += static_cast<char>('a' + i % 26);
  const Case cases[] = {
      {"short name padded to 80", padded,
       "  File: " + kEnd + " " + padded.substr(0, 79) + kEnd + "  " +
           " does not exist " + kEnd},
      {"name of 80", full,
       "  File: " + kEnd + " " + full.substr(0, 79) + kEnd + " n" +
           " does not exist " + kEnd},
      {"name of 200 carried over", long_name,
       "  File: " + kEnd + " " + long_name.substr(0, 79) + kEnd + " " +
           long_name.substr(79, 79) + kEnd + " " + long_name.substr(158) +
           " does not exist " + kEnd},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(lay_out_console_lines({I::text(" File: "), I::text(c.field),
                                     I::text(" does not exist ")}),
              c.expected);
  }
  EXPECT_EQ(lay_out_console_lines({I::text("file name")}), " file name" + kEnd);
}

// A console input that notes what the output showed when it was read.
class WatchingSource : public ByteSource {
 public:
  // The sink is kept by reference, so it must outlive this source.
  WatchingSource(std::string text, const StringSink& output)
      : text_(std::move(text)), output_(output) {}
  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override {
    // Noted before the bytes are handed over; a later read replaces it.
    seen_ = output_.text();
    return text_.read(buffer, capacity, count);
  }
  const std::string& seen() const { return seen_; }

 private:
  StringSource text_;
  const StringSink& output_;
  std::string seen_;
};

TEST(Console, PromptIsShownBeforeTheAnswerIsRead) {
  StringSink output;
  WatchingSource input("10001\r\n", output);
  Console console(input, output);
  console.CONSOLE_LINE({ConsoleItem::text("file name:")});
  EXPECT_EQ(console.READ_CONSOLE_LINE(), "10001");
  // A prompt still held by the console when the answer was read would be missing here.
  EXPECT_EQ(input.seen(), " file name:" + kEnd);
}

TEST(Console, TypedLinesUpToTheLongestWindowsPath) {
  const std::string long_name(300, 'p');
  const std::string longest(Console::kTypedLimit, 'q');
  // Pieces of 16 bytes make the console put long lines together from many reads.
  StringSource input("a.txt\n\r\n" + long_name + "\r\n" + longest + "\r\n" +
                         longest + "\nlast",
                     16);
  StringSink output;
  Console console(input, output);
  EXPECT_EQ(console.READ_CONSOLE_LINE(), "a.txt");
  EXPECT_EQ(console.READ_CONSOLE_LINE(), "");
  EXPECT_EQ(console.READ_CONSOLE_LINE(), long_name);
  // A name of exactly kTypedLimit characters passes with either line end: the carriage return
  // before a line feed does not count.
  EXPECT_EQ(console.READ_CONSOLE_LINE(), longest);
  EXPECT_EQ(console.READ_CONSOLE_LINE(), longest);
  EXPECT_EQ(console.READ_CONSOLE_LINE(), "last");
}

// An endless stream of code 0 bytes, as from /dev/zero.
class EndlessZeros : public ByteSource {
 public:
  IoStatus read(char* buffer, std::size_t capacity,
                std::size_t& count) override {
    // Code 0 ends no line, so only the length limit can stop the reading.
    std::fill(buffer, buffer + capacity, '\0');
    count = capacity;
    served_ += capacity;
    return IoStatus::ok;
  }
  std::size_t served() const { return served_; }

 private:
  std::size_t served_ = 0;
};

TEST(Console, AnEndlessTypedLineIsRefusedWithoutReadingOn) {
  EndlessZeros input;
  StringSink output;
  Console console(input, output);
  const auto failure =
      expect_failure([&] { console.READ_CONSOLE_LINE(); },
                     FailureKind::line_too_long, "standard input");
  if (failure) {
    EXPECT_STREQ(failure->what(),
                 "typed name longer than 32767 characters: standard input");
  }
  const std::size_t served = input.served();
  // The bound of 1 MiB leaves room for buffering beyond the 32767 characters, but not for reading
  // on in search of a line end.
  EXPECT_LT(served, std::size_t{1} << 20);
  // Skipping the rest of the line, as is possible in a file, would never return here. The second
  // call must therefore fail without another read, which the unchanged count shows.
  EXPECT_THROW(console.READ_CONSOLE_LINE(), Failure);
  EXPECT_EQ(input.served(), served);
}

TEST(Console, EndAndErrorOfTheInputAreFailures) {
  struct Case {
    const char* name;
    StringSource input;
    FailureKind kind;
    const char* what;
  };
  // Not const, since reading advances each source. The read error case hands out 2 bytes at a time
  // and fails after 3, so x arrives whole and the error falls in the second line.
  Case cases[] = {
      {"closed input", StringSource("x\n"), FailureKind::end_of_console,
       "console input ended: standard input"},
      {"code 26 typed", StringSource("x\n\x1a\r\ny\n"),
       FailureKind::end_of_console, "console input ended: standard input"},
      {"read error", StringSource("x\ny\n", 2, 3), FailureKind::read_error,
       "cannot read console input: standard input"},
      {"a line one longer than the limit",
       StringSource("x\n" + std::string(Console::kTypedLimit + 1, 'n') + "\r\n",
                    16),
       FailureKind::line_too_long,
       "typed name longer than 32767 characters: standard input"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringSink output;
    Console console(c.input, output);
    // The good line must come through first: a failure belongs to the call that meets it, not to
    // an earlier one.
    EXPECT_EQ(console.READ_CONSOLE_LINE(), "x");
    const auto failure = expect_failure([&] { console.READ_CONSOLE_LINE(); },
                                        c.kind, "standard input");
    if (failure) {
      EXPECT_STREQ(failure->what(), c.what);
    }
  }
}

TEST(Console, OutputIsKeptAndWriteErrorsReported) {
  StringSource input("");
  StringSink output;
  {
    // The block ends the console before the check, because lines may be held until a flush or the
    // destructor.
    Console console(input, output);
    console.write_line("first");
    console.CONSOLE_LINE({ConsoleItem::int16(1)});
  }  // the destructor passes on what is held
  EXPECT_EQ(output.text(), "first" + kEnd + "      1" + kEnd);

  StringSink target;
  // Takes 3 bytes, fewer than the first line has.
  ForwardingSink failing(target, 3);
  {
    Console console(input, failing);
    console.write_line("too much");
    // The line is held when written, so the error shows only at the flush.
    expect_failure([&] { console.flush(); }, FailureKind::write_error,
                   "standard output");
    // Gives the destructor a line to pass on to the failing sink. An exception leaving the
    // destructor would end the program.
    console.write_line("more");
  }  // must not throw
}

TEST(EchoRecord, ShowsAllEightyColumns) {
  InputFile file(std::make_unique<StringSource>(std::string(20, 'f') + "\n" +
                                                std::string(80, 'e') + "\n" +
                                                std::string(30, 't') + "\n"),
                 "in.txt");
  Record record;
  StringSource input("");
  StringSink output;
  Console console(input, output);
  READ_RECORD(file, record);
  // The echo goes by the 80 columns, not by the record length: behind the 20 characters read stand
  // 60 of code 0 from the fresh record.
  ECHO_RECORD(console, record);
  READ_RECORD(file, record);
  // The line of 80 is read but not echoed. The 30 characters read over it leave its columns 31 to
  // 80 in place, which the second echo shows.
  READ_RECORD(file, record);
  ECHO_RECORD(console, record);
  console.flush();
  EXPECT_EQ(output.text(), std::string(20, 'f') + std::string(60, '\0') + kEnd +
                               std::string(30, 't') + std::string(50, 'e') +
                               kEnd);
}

}  // namespace
}  // namespace exfor
