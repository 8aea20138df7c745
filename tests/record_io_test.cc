// Tests of line reading, the files, and record reading and writing.
#include "record_io/record_io.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "record_io/failure.h"
#include "record_io/line_writer.h"
#include "record_io/record.h"
#include "testing/expect_failure.h"
#include "testing/string_io.h"

namespace exfor {
namespace {

using testkit::expect_failure;
using testkit::ForwardingSink;
using testkit::StringSink;
using testkit::StringSource;

std::vector<std::string> read_lines(
    const std::string& text, std::size_t chunk, std::size_t limit = 80,
    LineReader::Result last = LineReader::Result::end_of_file) {
  StringSource source(text, chunk);
  LineReader reader(source);
  std::vector<std::string> lines;
  std::string_view line;
  LineReader::Result result;
  while ((result = reader.next(line, limit)) == LineReader::Result::line) {
    lines.emplace_back(line);
  }
  EXPECT_EQ(result, last);
  return lines;
}

InputFile input_of(std::string text, std::size_t chunk = 65536) {
  return InputFile(std::make_unique<StringSource>(std::move(text), chunk),
                   "in.txt");
}

std::unique_ptr<ByteSink> forward_to(StringSink& sink,
                                     std::size_t fail_after = 0) {
  return std::make_unique<ForwardingSink>(sink, fail_after);
}

TEST(LineReader, SplitsLinesWhateverTheChunksOfTheStream) {
  struct Case {
    const char* name;
    std::string text;
    std::vector<std::string> lines;
  };
  const std::string x80(80, 'x');
  const Case cases[] = {
      {"line feeds alone", "AB\nC\n", {"AB", "C"}},
      {"carriage return and line feed", "AB\r\nC\r\n", {"AB", "C"}},
      {"two carriage returns keep one", "AB\r\r\nC\n", {"AB\r", "C"}},
      {"carriage return inside a line", "A\rB\n", {"A\rB"}},
      {"last line without line feed", "AB\nC", {"AB", "C"}},
      {"last line keeps its carriage return", "AB\nC\r", {"AB", "C\r"}},
      {"empty lines", "\n\r\nA\n\n", {"", "", "A", ""}},
      {"empty stream", "", {}},
      {"tab, code 0 and high bytes are ordinary",
       std::string("\tA\0\xff\n", 5),
       {std::string("\tA\0\xff", 4)}},
      {"code 26 ends the stream", "A\n\x1a\n", {"A"}},
      {"code 26, then empty lines and marks",
       "A\r\n\x1a\r\n\r\n\n\x1a\n\x1a",
       {"A"}},
      {"code 26 as last line", "A\n\x1a", {"A"}},
      {"code 26 among other bytes is ordinary",
       "\x1a\x1a\nA\x1a\n\x1a\r\r\n",
       {"\x1a\x1a", "A\x1a", "\x1a\r"}},
      {"80 columns ending in blanks",
       x80.substr(3) + "   \r\n",
       {x80.substr(3) + "   "}},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {1, 2, 3, 7, 65536}) {
      SCOPED_TRACE(std::string(c.name) + ", chunk " + std::to_string(chunk));
      EXPECT_EQ(read_lines(c.text, chunk), c.lines);
    }
  }
}

TEST(LineReader, TextAfterCode26IsReportedAtTheMark) {
  // A file is read past its mark so that no text is dropped unseen.
  for (const std::string& text :
       {std::string("A\n\x1a\nB\n"), std::string("A\r\n\x1a\r\n\r\n \r\n"),
        std::string("A\n\x1a\n\x1a\nB")}) {
    for (std::size_t chunk : {1, 3, 65536}) {
      SCOPED_TRACE(text + ", chunk " + std::to_string(chunk));
      StringSource source(text, chunk);
      LineReader reader(source);
      std::string_view line;
      ASSERT_EQ(reader.next(line, 80), LineReader::Result::line);
      EXPECT_EQ(reader.next(line, 80), LineReader::Result::text_after_end);
      EXPECT_EQ(reader.line_number(), 2);  // the mark
      EXPECT_EQ(reader.next(line, 80), LineReader::Result::end_of_file);
    }
  }
}

TEST(LineReader, AConsoleIsNeverReadAhead) {
  // Past the mark, and past a line already too long, a read would fail:
  // it must never happen.
  struct Case {
    std::string text;
    std::size_t fail_after;
    LineReader::Result second;
  } cases[] = {
      {"A\n\x1a\nB\n", 5, LineReader::Result::end_of_file},
      {"A\n" + std::string(200, '\0'), 80, LineReader::Result::too_long},
  };
  for (const Case& c : cases) {
    for (std::size_t chunk : {2, 4}) {
      SCOPED_TRACE("chunk " + std::to_string(chunk));
      StringSource source(c.text, chunk, c.fail_after);
      LineReader reader(source, LineReader::Mode::console);
      std::string_view line;
      ASSERT_EQ(reader.next(line, 40), LineReader::Result::line);
      EXPECT_EQ(line, "A");
      EXPECT_EQ(reader.next(line, 40), c.second);
      EXPECT_EQ(reader.next(line, 40), LineReader::Result::end_of_file);
    }
  }
}

TEST(LineReader, LinesAcrossFullBuffersArriveWhole) {
  // 100 000 lines of 79 characters: many refills of the 64 KiB buffer, and
  // lines cut by them at every possible point.
  std::string text;
  for (int i = 0; i < 100000; ++i) {
    std::string line = std::to_string(i);
    line.resize(79, static_cast<char>('a' + i % 26));
    text += line + (i % 2 == 0 ? "\r\n" : "\n");
  }
  StringSource source(text);
  LineReader reader(source);
  std::string_view line;
  for (int i = 0; i < 100000; ++i) {
    ASSERT_EQ(reader.next(line, 80), LineReader::Result::line) << i;
    std::string expected = std::to_string(i);
    expected.resize(79, static_cast<char>('a' + i % 26));
    ASSERT_EQ(line, expected) << i;
    EXPECT_EQ(reader.line_number(), i + 1);
  }
  EXPECT_EQ(reader.next(line, 80), LineReader::Result::end_of_file);
}

TEST(LineReader, TooLongLineIsSkippedAndReadingGoesOn) {
  const std::string huge(1000000, 'h');
  const std::string text = "A\n" + std::string(81, 'x') + "\r\n" +
                           std::string(80, 'y') + "\r\n" + huge + "\n" +
                           std::string(81, 'z') + "\r" + "\nB\n" +
                           std::string(81, 'w');
  for (std::size_t chunk : {1, 7, 4096, 65536}) {
    SCOPED_TRACE("chunk " + std::to_string(chunk));
    StringSource source(text, chunk);
    LineReader reader(source);
    std::string_view line;
    using R = LineReader::Result;
    EXPECT_EQ(reader.next(line, 80), R::line);
    EXPECT_EQ(reader.next(line, 80), R::too_long);
    EXPECT_EQ(reader.line_number(), 2);
    ASSERT_EQ(reader.next(line, 80), R::line);
    EXPECT_EQ(line, std::string(80, 'y'));
    EXPECT_EQ(reader.next(line, 80), R::too_long);
    EXPECT_EQ(reader.next(line, 80), R::too_long);
    ASSERT_EQ(reader.next(line, 80), R::line);
    EXPECT_EQ(line, "B");
    EXPECT_EQ(reader.line_number(), 6);
    EXPECT_EQ(reader.next(line, 80), R::too_long);
    EXPECT_EQ(reader.next(line, 80), R::end_of_file);
  }
}

TEST(LineReader, LongLineWithoutLimitArrivesWhole) {
  const std::string huge(200000, 'n');
  EXPECT_EQ(read_lines(huge + "\r\nA", 4096, std::size_t(-1)),
            (std::vector<std::string>{huge, "A"}));
}

TEST(LineReader, ReadErrorNamesTheLineBeingRead) {
  StringSource source("AB\nCD\nEF\n", 3, 5);
  LineReader reader(source);
  std::string_view line;
  EXPECT_EQ(reader.next(line, 80), LineReader::Result::line);
  EXPECT_EQ(reader.next(line, 80), LineReader::Result::error);
  EXPECT_EQ(reader.line_number(), 2);
}

TEST(ReadRecord, ColumnsAfterTheLineKeepWhatWasThere) {
  const std::string first(80, 'a');
  InputFile input = input_of(first + "\n" + std::string(30, 'b') + "\n\n");
  Record record;
  ASSERT_EQ(READ_RECORD(input, record), ReadOutcome::record);
  ASSERT_EQ(READ_RECORD(input, record), ReadOutcome::record);
  EXPECT_EQ(record.RECORD_LEN(), 30);
  EXPECT_EQ(record.all_columns(), std::string(30, 'b') + std::string(50, 'a'));

  // An empty line: length 0, buffer unchanged.
  ASSERT_EQ(READ_RECORD(input, record), ReadOutcome::record);
  EXPECT_EQ(record.RECORD_LEN(), 0);
  EXPECT_EQ(record.all_columns(), std::string(30, 'b') + std::string(50, 'a'));

  // End of file leaves the record as it was.
  record.set_length(12);
  EXPECT_EQ(READ_RECORD(input, record), ReadOutcome::end_of_file);
  EXPECT_EQ(record.RECORD_LEN(), 12);
  EXPECT_EQ(record.all_columns(), std::string(30, 'b') + std::string(50, 'a'));
}

TEST(ReadRecord, FirstShortLineLeavesCode0Behind) {
  InputFile input = input_of(std::string(20, 'c') + "\r\n");
  Record record;
  ASSERT_EQ(READ_RECORD(input, record), ReadOutcome::record);
  EXPECT_EQ(record.RECORD_LEN(), 20);
  EXPECT_EQ(record.all_columns(), std::string(20, 'c') + std::string(60, '\0'));
}

TEST(ReadRecord, FailuresNameTheFileAndTheLine) {
  {
    InputFile input = input_of("A\nB\n" + std::string(81, 'x') + "\nC\n");
    Record record;
    READ_RECORD(input, record);
    READ_RECORD(input, record);
    const auto failure = expect_failure([&] { READ_RECORD(input, record); },
                                        FailureKind::line_too_long, "in.txt");
    if (failure) {
      EXPECT_STREQ(failure->what(),
                   "line longer than 80 characters: in.txt, line 3");
    }
    EXPECT_EQ(record.text(), "B");  // the long line never reached it
  }
  {
    InputFile input(std::make_unique<StringSource>("A\nB\n", 2, 3), "in.txt");
    Record record;
    READ_RECORD(input, record);
    const auto failure = expect_failure([&] { READ_RECORD(input, record); },
                                        FailureKind::read_error, "in.txt");
    if (failure) {
      EXPECT_EQ(failure->line(), 2);
    }
  }
}

TEST(RecordFields, ReadOnlyWhatLiesInsideTheColumns) {
  EXPECT_TRUE(reads_at("NOSUBENT", 1, "NOSUB"));
  EXPECT_FALSE(reads_at("NOSUB", 1, "NOSUBENT"));  // past the end
  EXPECT_FALSE(reads_at("NOSUBENT", 0, "N"));
  EXPECT_EQ(digits_at("AB012345", 3, 6), 12345);
  EXPECT_EQ(digits_at("AB01 345", 3, 6), -1);
  EXPECT_EQ(digits_at("AB0123", 3, 6), -1);  // past the end
  Record record;
  record.load("BIB  ");
  record.set_column(6, '9');  // behind the text: not read
  EXPECT_FALSE(reads_at(record.text(), 6, "9"));
  EXPECT_TRUE(record.columns_equal(6, "9"));
  EXPECT_FALSE(record.columns_equal(80, "99"));  // past column 80
}

TEST(RecordFields, CountsGrowRightJustifiedOrStayAsRead) {
  struct Case {
    const char* field;  // the 11 columns from column 3
    std::int64_t add;
    const char* after;
  };
  const Case cases[] = {
      {"         16", 1, "         17"}, {"         99", 1, "        100"},
      {"      00016", 2, "         18"},  // leading zeros go
      {"      00016", 0, "      00016"},  // nothing added: as read
      {"           ", 1, "           "},  // blank
      {"       1 16", 1, "       1 16"},  // not a count
      {"  16       ", 1, "  16       "},  // not right-justified
      {"99999999999", 1, "99999999999"},  // the sum would not fit
      {"99999999998", 1, "99999999999"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.field);
    Record record;
    record.load(std::string("XX") + c.field + "YY");
    add_to_count(record, 3, 11, c.add);
    EXPECT_EQ(record.text(), std::string("XX") + c.after + "YY");
  }
  Record short_record;
  short_record.load("XX        16");  // the field runs past the record
  add_to_count(short_record, 3, 11, 1);
  EXPECT_EQ(short_record.text(), "XX        16");

  Record digits;
  digits.load("ABCDEFG");
  put_digits(digits, 2, 5, 42);
  EXPECT_EQ(digits.text(), "A00042G");
}

TEST(WriteRecord, RecordsGoBackExactlyWithCarriageReturnAndLineFeed) {
  const std::string blanks80 = std::string(70, 'q') + std::string(10, ' ');
  const std::string lines[] = {blanks80, std::string(30, 'r'), "", "A\tB"};
  std::string body;
  std::string crlf_body;
  std::string expected;
  for (const std::string& line : lines) {
    body += line + "\n";
    crlf_body += line + "\r\n";
    expected += line + "\r\n";
  }
  body += "last";  // a last line without line feed
  crlf_body += "last";
  expected += "last\r\n";
  for (const std::string& text : {body, crlf_body}) {
    SCOPED_TRACE(text == body ? "line feeds" : "carriage returns");
    InputFile input = input_of(text, 5);
    StringSink sink;
    {
      OutputFile output(forward_to(sink), "out.exf");
      Record record;
      while (READ_RECORD(input, record) == ReadOutcome::record) {
        WRITE_RECORD(output, record);
      }
      output.close();
    }
    EXPECT_EQ(sink.text(), expected);
    EXPECT_TRUE(sink.closed());
  }
}

TEST(OutputFile, WriteErrorsAreReported) {
  {
    // The buffered lines fail only when they are passed on at close.
    StringSink sink;
    OutputFile output(forward_to(sink, 10), "out.exf");
    output.write_line("0123456789");
    const auto failure = expect_failure([&] { output.close(); },
                                        FailureKind::write_error, "out.exf");
    if (failure) {
      EXPECT_STREQ(failure->what(), "cannot write output file: out.exf");
    }
    EXPECT_FALSE(sink.closed());  // closing would commit a cut file
  }
  {
    // More than a buffer full fails while writing.
    StringSink sink;
    OutputFile output(forward_to(sink, 1000), "out.exf");
    EXPECT_THROW(
        for (int i = 0; i < 20000; ++i) output.write_line(std::string(78, 'x')),
        Failure);
  }
  {
    StringSink sink;
    sink.close();  // a sink that refuses to close again fails the close
    OutputFile output(forward_to(sink), "out.exf");
    EXPECT_THROW(output.close(), Failure);
  }
}

TEST(OutputFile, WithoutCloseTheSinkIsNeverClosed) {
  // Unclosed, a replacement sink removes its temporary file instead of
  // putting a cut file under the output name.
  StringSink sink;
  {
    OutputFile output(forward_to(sink), "out.exf");
    output.write_line("kept");
  }
  EXPECT_EQ(sink.text(), "kept\r\n");
  EXPECT_FALSE(sink.closed());

  StringSink failing;
  {
    OutputFile output(forward_to(failing, 2), "out.exf");
    output.write_line("lost");
  }  // must not throw
  EXPECT_EQ(failing.text(), "");
}

TEST(OutputFile, LargeOutputArrivesInOrder) {
  StringSink sink;
  std::string expected;
  {
    OutputFile output(forward_to(sink), "out.exf");
    for (int i = 0; i < 50000; ++i) {
      const std::string line = std::to_string(i) + std::string(i % 80, '.');
      output.write_line(line);
      expected += line + "\r\n";
    }
    output.close();
  }
  EXPECT_EQ(sink.text(), expected);
}

// A correction may fall in the file, in the buffer, or across the end of the
// piece already passed on.
TEST(OutputFile, PatchesWhatWasWrittenWhereverItIs) {
  const std::size_t piece = OutputFile::kPiece;
  struct Case {
    const char* name;
    std::uint64_t offset;
  };
  const Case cases[] = {
      {"in the file", 10},
      {"across the end of the first piece", piece - 3},
      {"in the buffer", piece + 10},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    StringSink sink;
    std::string expected;
    OutputFile output(forward_to(sink), "out.exf");
    const std::string line(78, 'x');
    while (expected.size() < piece + 100) {
      output.write_line(line);
      expected += line + "\r\n";
    }
    output.patch(c.offset, "123456");
    expected.replace(c.offset, 6, "123456");
    output.close();
    EXPECT_EQ(sink.text(), expected);
  }
}

// Keeps every write apart, to show where the pieces were cut; with
// `fail_at` > 0 that write (counted from 1) and every later one fail.
class PieceSink : public ByteSink {
 public:
  explicit PieceSink(std::size_t fail_at = 0) : fail_at_(fail_at) {}
  bool write(const char* data, std::size_t size) override {
    writes.emplace_back(data, size);
    return fail_at_ == 0 || writes.size() < fail_at_;
  }
  bool close() override { return true; }

  std::vector<std::string> writes;

 private:
  std::size_t fail_at_;
};

TEST(LineWriter, PassesOnWholePiecesAndTheRestAtTheEnd) {
  struct Case {
    const char* name;
    std::vector<std::string> lines;
    std::vector<std::string> writes;  // with pieces of 8 bytes
  };
  const Case cases[] = {
      {"less than a piece waits for the end", {"ab"}, {"ab\r\n"}},
      {"a line that fills the piece exactly", {"abcdef"}, {"abcdef\r\n"}},
      {"a line end cut by the piece", {"abcd", "efg"}, {"abcd\r\nef", "g\r\n"}},
      {"a line longer than two pieces",
       {"0123456789abcdefghij"},
       {"01234567", "89abcdef", "ghij\r\n"}},
      {"empty lines", {"", "", "", "", ""}, {"\r\n\r\n\r\n\r\n", "\r\n"}},
      {"nothing written", {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    PieceSink sink;
    LineWriter writer(sink, 8);
    std::uint64_t position = 0;
    for (const std::string& line : c.lines) {
      ASSERT_TRUE(writer.write_line(line));
      position += line.size() + 2;
      // The buffer holds exactly what the sink has not been given yet.
      EXPECT_EQ(writer.position(), position);
      EXPECT_EQ(writer.passed_on() % 8, 0u);
    }
    ASSERT_TRUE(writer.pass_on_all());
    EXPECT_EQ(sink.writes, c.writes);
    EXPECT_EQ(writer.passed_on(), position);
  }
}

TEST(LineWriter, AFailedPieceIsReportedAndWhatWasHeldDropped) {
  PieceSink sink(2);
  LineWriter writer(sink, 8);
  EXPECT_TRUE(writer.write_line("abcdefgh"));  // the first piece is taken
  EXPECT_FALSE(writer.write_line("ijklmnopqr"));
  EXPECT_EQ(writer.position(), writer.passed_on());  // nothing held
  EXPECT_EQ(sink.writes, (std::vector<std::string>{"abcdefgh", "\r\nijklmn"}));
}

TEST(LineWriter, AFailedPieceOfDirectWritesDropsTheRest) {
  PieceSink sink(1);
  LineWriter writer(sink, 8);
  const std::string bytes = "0123456789abcdefghij";  // two pieces and a part
  bytes.copy(writer.room_begin(), bytes.size());
  EXPECT_FALSE(writer.wrote_to(writer.room_begin() + bytes.size()));
  EXPECT_EQ(writer.position(), writer.passed_on());              // nothing held
  EXPECT_EQ(sink.writes, std::vector<std::string>{"01234567"});  // no more
  EXPECT_TRUE(writer.pass_on_all());
  EXPECT_EQ(sink.writes.size(), 1u);
}

TEST(CopyPlainRecords, CopiesWhatTheCycleWouldOnlyCopyAndStopsBeforeTheRest) {
  struct Case {
    const char* name;
    std::string text;
    std::size_t chunk;
    std::int64_t copied;
    std::string next;  // what READ_RECORD gives after the copy, "" at the end
  };
  const std::string x81(81, 'x');
  // Lengths from 0 to 80 in a scrambled order, each line of its own letter:
  // the buffer keeps columns of many earlier records at once.
  std::string every_length;
  constexpr int kMixed = 400;
  for (int i = 0; i < kMixed; ++i) {
    const int length = (i * 37 + i * i * 11) % 81;
    (every_length += std::string(static_cast<std::size_t>(length),
                                 static_cast<char>('a' + i % 26))) += '\n';
  }
  // Each text follows a first record that fills the read buffer.
  const Case cases[] = {
      {"up to a record left to its cycle", "DATA  1\n 1.0  2.0\nCYCLE  x\n", 64,
       2, "CYCLE  x"},
      {"short records and empty lines too", "123456\n12345\n\n 1.5\nABCDEF\n",
       64, 5, ""},
      // A short record is judged with the columns earlier records left.
      {"up to a short record that reads as left to its cycle", "XYCLE1\nC\n",
       64, 1, "C"},
      {"up to the end-of-file mark", "ABCDEF\n\x1a\n\n", 64, 1, ""},
      {"up to a line longer than 80", "ABCDEF\n" + x81 + "\n", 64, 1,
       "too long"},
      {"up to a line the read buffer holds in part", "ABCDEFG\nHIJKLMN\n", 20,
       1, "HIJKLMN"},
      {"shorter records keep the longer ones behind",
       "AAAAAAAAAAAA\r\nBBBBBBB\r\nCCCCCC\r\n", 64, 3, ""},
      {"longer and shorter records in turn",
       "AAAAAAAAAAAAAAAA\nBBBBBBB\nCCCCCCCCCCCC\nDDDDDD\nEEEEEEEEE\nFFFFFFFFF\n"
       "GGGGGGGGGGGGGG\n",
       4096, 7, ""},
      {"records of every length in a scrambled order", every_length, 1 << 16,
       kMixed, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = "FIRST LINE\n" + c.text;
    InputFile input = input_of(text, c.chunk);
    Record record;
    READ_RECORD(input, record);  // fills the read buffer
    Record expected = record;
    std::string expected_output(record.text());
    expected_output += "\r\n";
    StringSink sink;
    OutputFile output(forward_to(sink), "out.exf");
    output.write_line(record.text());

    const auto plain = [](std::string_view line) {
      return line.substr(0, 5) != "CYCLE";
    };
    EXPECT_EQ(copy_plain_records(input, output, record, plain, FirstChars("C")),
              c.copied);
    EXPECT_EQ(input.lines().line_number(), 1 + c.copied);
    // The buffer holds what loading the copied records one by one leaves.
    InputFile again = input_of(text);
    READ_RECORD(again, expected);
    for (std::int64_t i = 0; i < c.copied; ++i) {
      READ_RECORD(again, expected);
      (expected_output += expected.text()) += "\r\n";
    }
    EXPECT_EQ(record.all_columns(), expected.all_columns());
    EXPECT_EQ(record.RECORD_LEN(), expected.RECORD_LEN());
    output.close();
    EXPECT_EQ(sink.text(), expected_output);

    if (c.next == "too long") {
      EXPECT_THROW(READ_RECORD(input, record), Failure);
    } else if (c.next.empty()) {
      EXPECT_EQ(READ_RECORD(input, record), ReadOutcome::end_of_file);
    } else {
      ASSERT_EQ(READ_RECORD(input, record), ReadOutcome::record);
      EXPECT_EQ(record.text(), c.next);
    }
  }
}

// What the bulk copy must match: the records taken one by one with
// READ_RECORD and WRITE_RECORD while the next is a whole line in the read
// buffer that `plain` lets through, judged as the copy judges it.
template <typename Plain>
std::int64_t copy_one_by_one(InputFile& input, OutputFile& output,
                             Record& record, Plain plain) {
  std::int64_t count = 0;
  std::string_view line;
  while (input.lines().peek_buffered(line, Record::kColumns)) {
    Record next = record;
    next.load(line);
    const std::string_view columns =
        line.size() >= kPlainColumns
            ? line
            : next.all_columns().substr(0, kPlainColumns);
    if (!plain(columns)) break;
    READ_RECORD(input, record);
    WRITE_RECORD(output, record);
    ++count;
  }
  return count;
}

// A random stream: lines of 0 to 90 characters, LF, CR LF and a CR kept in
// the line, starts that the test stops at, now and then a line too long or
// an end-of-file mark, and often a last line without a line feed.
std::string random_stream(std::mt19937& random) {
  const auto pick = [&](std::uint32_t n) { return random() % n; };
  const std::uint32_t lines = 200 + pick(5000);
  const std::uint32_t too_long_at = pick(4) == 0 ? pick(lines) : lines;
  const std::uint32_t mark_at = pick(4) == 0 ? pick(lines) : lines;
  const std::uint32_t ends = pick(3);  // LF, CR LF or both
  static const char kChars[] = "CYABE 0123456789.+-\r";
  std::string text;
  for (std::uint32_t i = 0; i < lines; ++i) {
    std::string line;
    if (i == mark_at) {
      line = "\x1a";
    } else {
      const std::uint32_t kind = pick(100);
      std::size_t size = kind < 4    ? pick(6)
                         : kind < 30 ? 6 + pick(30)
                                     : pick(81);
      if (i == too_long_at) size = 81 + pick(10);
      for (std::size_t c = 0; c < size; ++c) {
        line += kChars[pick(sizeof kChars - 2 + (pick(50) == 0))];
      }
      if (!line.empty() && pick(5) == 0) line[0] = 'C';  // tested
      if (line.size() >= 2 && pick(40) == 0) line.replace(0, 2, "CY");
    }
    const bool crlf = ends == 1 || (ends == 2 && pick(2) == 0);
    text += line;
    if (i + 1 < lines || pick(2) == 0) text += crlf ? "\r\n" : "\n";
  }
  return text;
}

// What a run over a stream shows: after each copy its count, the line
// number and the record buffer, then the record READ_RECORD gives next (or
// how it fails); and at the end the output bytes.
template <typename Copy>
std::string trace_of(const std::string& text, std::size_t chunk,
                     std::size_t piece, Copy copy) {
  InputFile input = input_of(text, chunk);
  StringSink sink;
  OutputFile output(forward_to(sink), "out.exf", piece);
  Record record;
  std::string trace;
  for (;;) {
    const std::int64_t count = copy(input, output, record);
    ((trace += std::to_string(count)) += ' ') +=
        std::to_string(input.lines().line_number());
    ((trace += ' ') += record.all_columns()) +=
        std::to_string(record.RECORD_LEN());
    try {
      if (READ_RECORD(input, record) == ReadOutcome::end_of_file) break;
    } catch (const Failure& failure) {
      (trace += " failed at ") += std::to_string(failure.line());
      break;
    }
    ((trace += " next ") += record.text()) += '\n';
    WRITE_RECORD(output, record);
  }
  output.close();
  return trace + "\noutput:\n" + sink.text();
}

TEST(CopyPlainRecords, MatchesReadingTheRecordsOneByOneOnRandomStreams) {
  const auto plain = [](std::string_view columns) {
    return !(columns[0] == 'C' && columns[1] == 'Y');
  };
  const std::size_t chunks[] = {65536, 1000, 40000, 70000};
  const std::size_t pieces[] = {OutputFile::kPiece, 4096, 300, 7};
  std::mt19937 random(20);
  for (int stream = 0; stream < 120; ++stream) {
    SCOPED_TRACE(stream);
    const std::string text = random_stream(random);
    const std::size_t chunk = chunks[random() % 4];
    const std::size_t piece = pieces[random() % 4];
    const std::string bulk = trace_of(
        text, chunk, piece, [&](InputFile& in, OutputFile& out, Record& r) {
          return copy_plain_records(in, out, r, plain, FirstChars("C"));
        });
    const std::string one_by_one = trace_of(
        text, chunk, piece, [&](InputFile& in, OutputFile& out, Record& r) {
          return copy_one_by_one(in, out, r, plain);
        });
    ASSERT_EQ(bulk, one_by_one);
  }
}

}  // namespace
}  // namespace exfor
