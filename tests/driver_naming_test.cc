// File naming: input name, ACC_NUM and output name in both path styles.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <string_view>

#include "record_io/naming.h"

namespace exfor {
namespace {

struct NamingCase {
  std::string_view typed;
  std::optional<std::string> directory;
  std::string_view input_name;
  std::string_view ACC_NUM;  // empty: fewer than five characters before "."
  std::string_view output_name;
};

void check(const NamingCase& c, PathStyle style) {
  SCOPED_TRACE(std::string("typed \"") + std::string(c.typed) + "\" in \"" +
               c.directory.value_or("<none>") + "\"");
  InputNaming naming = name_files(c.typed, c.directory, style);
  EXPECT_EQ(naming.input_name, c.input_name);
  EXPECT_EQ(acc_num_of(naming.input_name, style), c.ACC_NUM);
  EXPECT_EQ(output_name_for(naming.input_name, style), c.output_name);
}

TEST(NameFiles, WindowsStyle) {
  const std::string work = "C:\\exfor\\work";
  const NamingCase cases[] = {
      // The worked examples.
      {"12345", work, "C:\\exfor\\work\\12345.txt", "12345",
       "C:\\exfor\\work\\12345.exf"},
      {"a0123.old", work, "C:\\exfor\\work\\a0123.old", "A0123",
       "C:\\exfor\\work\\a0123.exf"},
      {"D:\\lib\\30999.x4", work, "D:\\lib\\30999.x4", "30999",
       "D:\\lib\\30999.exf"},
      {"data\\12345.txt", work, "C:\\exfor\\work\\data\\12345.txt", "12345",
       "C:\\exfor\\work\\data\\12345.exf"},
      // A "." in a folder never counts: the file-name part decides.
      {"12345", "C:\\exfor.old", "C:\\exfor.old\\12345.txt", "12345",
       "C:\\exfor.old\\12345.exf"},
      {"..\\12345", "C:\\exfor.old", "C:\\exfor.old\\..\\12345.txt", "12345",
       "C:\\exfor.old\\..\\12345.exf"},
      {"D:12345", work, "D:12345.txt", "12345", "D:12345.exf"},
      {"D:x.y\\12345", work, "D:x.y\\12345.txt", "12345", "D:x.y\\12345.exf"},
      // The first of two dots counts.
      {"12345.rev.txt", work, "C:\\exfor\\work\\12345.rev.txt", "12345",
       "C:\\exfor\\work\\12345.exf"},
      // A drive makes the name complete, in any case.
      {"c:\\lib\\12345.txt", work, "c:\\lib\\12345.txt", "12345",
       "c:\\lib\\12345.exf"},
      // Blanks around the name are part of it.
      {"12345 ", work, "C:\\exfor\\work\\12345 .txt", "2345 ",
       "C:\\exfor\\work\\12345 .exf"},
      {" 12345", work, "C:\\exfor\\work\\ 12345.txt", "12345",
       "C:\\exfor\\work\\ 12345.exf"},
      // Only a lower-case first character of ACC_NUM is raised; the names
      // keep the typed case.
      {"xb1c2.txt", work, "C:\\exfor\\work\\xb1c2.txt", "Xb1c2",
       "C:\\exfor\\work\\xb1c2.exf"},
      {"9abcd", work, "C:\\exfor\\work\\9abcd.txt", "9abcd",
       "C:\\exfor\\work\\9abcd.exf"},
      // A name beginning with the separator still gets the directory.
      {"\\12345", work, "C:\\exfor\\work\\\\12345.txt", "12345",
       "C:\\exfor\\work\\\\12345.exf"},
      // A POSIX-looking name is relative here.
      {"/lib/30999.x4", work, "C:\\exfor\\work\\/lib/30999.x4", "30999",
       "C:\\exfor\\work\\/lib/30999.exf"},
      // No directory: a relative name is used as typed, never at the root.
      {"12345", std::nullopt, "12345.txt", "12345", "12345.exf"},
      // An empty answer: the directory and the separator alone.
      {"", work, "C:\\exfor\\work\\.txt", "", "C:\\exfor\\work\\.exf"},
      {"", std::nullopt, ".txt", "", ".exf"},
      // Fewer than five characters before the first ".".
      {"C:1.txt", work, "C:1.txt", "", "C:1.exf"},
      {"D:\\1234", work, "D:\\1234.txt", "", "D:\\1234.exf"},
  };
  for (const NamingCase& c : cases) check(c, PathStyle::windows);
}

TEST(NameFiles, PosixStyle) {
  const std::string work = "/home/exfor/work";
  const NamingCase cases[] = {
      {"12345", work, "/home/exfor/work/12345.txt", "12345",
       "/home/exfor/work/12345.exf"},
      {"a0123.old", work, "/home/exfor/work/a0123.old", "A0123",
       "/home/exfor/work/a0123.exf"},
      {"/lib/30999.x4", work, "/lib/30999.x4", "30999", "/lib/30999.exf"},
      {"data/12345.txt", work, "/home/exfor/work/data/12345.txt", "12345",
       "/home/exfor/work/data/12345.exf"},
      // Dots in folders never count, nor do "./" and "../".
      {"12345", "/home/exfor.old", "/home/exfor.old/12345.txt", "12345",
       "/home/exfor.old/12345.exf"},
      {"10090.txt", "/home/j.smith/exfor", "/home/j.smith/exfor/10090.txt",
       "10090", "/home/j.smith/exfor/10090.exf"},
      {"./10090.txt", work, "/home/exfor/work/./10090.txt", "10090",
       "/home/exfor/work/./10090.exf"},
      {"../work/10090", work, "/home/exfor/work/../work/10090.txt", "10090",
       "/home/exfor/work/../work/10090.exf"},
      {"123.txt", "/home/exfor.12345", "/home/exfor.12345/123.txt", "",
       "/home/exfor.12345/123.exf"},
      // A "\\" is an ordinary character here.
      {"a.b\\12345", work, "/home/exfor/work/a.b\\12345", "",
       "/home/exfor/work/a.exf"},
      {"12345.rev.txt", work, "/home/exfor/work/12345.rev.txt", "12345",
       "/home/exfor/work/12345.exf"},
      {"12345 ", work, "/home/exfor/work/12345 .txt", "2345 ",
       "/home/exfor/work/12345 .exf"},
      {"xb1c2.txt", work, "/home/exfor/work/xb1c2.txt", "Xb1c2",
       "/home/exfor/work/xb1c2.exf"},
      // A drive means nothing here: the name is relative.
      {"D:\\lib\\30999.x4", work, "/home/exfor/work/D:\\lib\\30999.x4", "30999",
       "/home/exfor/work/D:\\lib\\30999.exf"},
      // The root keeps its separator, and one more follows.
      {"12345", "/", "//12345.txt", "12345", "//12345.exf"},
      {"12345", std::nullopt, "12345.txt", "12345", "12345.exf"},
      {"", work, "/home/exfor/work/.txt", "", "/home/exfor/work/.exf"},
      {"/ab.txt", work, "/ab.txt", "", "/ab.exf"},
  };
  for (const NamingCase& c : cases) check(c, PathStyle::posix);
}

TEST(NameFiles, NamesLongerThanEightyCharactersAreBuiltWhole) {
  const std::string directory = "/" + std::string(120, 'd');
  InputNaming naming = name_files("10001", directory, PathStyle::posix);
  EXPECT_EQ(naming.input_name, directory + "/10001.txt");
  EXPECT_EQ(acc_num_of(naming.input_name, PathStyle::posix), "10001");
  EXPECT_EQ(output_name_for(naming.input_name, PathStyle::posix),
            directory + "/10001.exf");

  const std::string typed(100, 'x');
  naming = name_files(typed, std::string("/w"), PathStyle::posix);
  EXPECT_EQ(naming.input_name, "/w/" + typed + ".txt");
  EXPECT_EQ(acc_num_of(naming.input_name, PathStyle::posix), "Xxxxx");
}

TEST(NamingHelpers, ExtensionOfTheFirstName) {
  struct Case {
    std::string_view name;
    PathStyle style;
    std::string_view extension;
  } cases[] = {
      {"C:\\exfor\\work\\12345.txt", PathStyle::windows, "txt"},
      {"C:\\exfor.old\\12345.x4", PathStyle::windows, "x4 "},
      {"/lib/30999.x4", PathStyle::posix, "x4 "},  // two characters, a blank
      {"/w/10001.data", PathStyle::posix, "dat"},  // three characters at most
      {"/w/10001.", PathStyle::posix, "   "},
      {"a.b.c", PathStyle::posix, "b.c"},      // after the first "."
      {"/d.e/abcd", PathStyle::posix, "abc"},  // no ".": the first three
      {"ab", PathStyle::posix, "ab "},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(extension_of(c.name, c.style), c.extension);
  }
}

TEST(NamingHelpers, RetypedNameAndOutputName) {
  constexpr PathStyle posix = PathStyle::posix;
  EXPECT_EQ(retyped_name("retry", "txt", posix), "retry.txt");
  EXPECT_EQ(retyped_name("retry", "x4 ", posix), "retry.x4 ");
  EXPECT_EQ(retyped_name("test.old", "txt", posix), "test.old");
  // The "." of a folder does not count.
  EXPECT_EQ(retyped_name("dir.d/retry", "txt", posix), "dir.d/retry.txt");
  EXPECT_EQ(retyped_name("dir.d\\retry", "txt", PathStyle::windows),
            "dir.d\\retry.txt");
  EXPECT_EQ(retyped_name("", "txt", posix), ".txt");

  EXPECT_EQ(output_name_for("retry.x4 ", posix), "retry.exf");
  EXPECT_EQ(output_name_for("/w.d/a.b", posix), "/w.d/a.exf");
  EXPECT_EQ(output_name_for("C:\\w.d\\a.b", PathStyle::windows),
            "C:\\w.d\\a.exf");
  EXPECT_EQ(output_name_for("10001.exf", posix), "10001.exf");
  EXPECT_EQ(acc_num_of("/w.d/a0123.b", posix), "A0123");
  EXPECT_EQ(acc_num_of("/w.d12/a.b", posix), "");
}

TEST(NamingHelpers, TrailingBlanks) {
  EXPECT_EQ(without_trailing_blanks("retry.x4 "), "retry.x4");
  EXPECT_EQ(without_trailing_blanks(" a b  "), " a b");
  EXPECT_EQ(without_trailing_blanks("a\t"), "a\t");  // only blanks go
  EXPECT_EQ(without_trailing_blanks("   "), "");
}

}  // namespace
}  // namespace exfor
