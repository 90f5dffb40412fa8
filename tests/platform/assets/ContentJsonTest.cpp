// Reading content text: the tree built is exactly the one the general JSON parser builds (the
// same kinds of numbers included), and broken text is reported with the general parser's message.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>
#include <string>
#include <vector>

#include "platform/assets/Content.h"
#include "platform/assets/ContentError.h"
#include "platform/assets/ContentJson.h"

namespace {

using engine::ContentError;
using engine::ParseContentJson;
using nlohmann::json;

// type_name() calls all three kinds "number", so they are told apart here. is_number_integer() is
// also true for unsigned numbers, which is why the unsigned test has to come first.
std::string Kind(const json& j) {
  if (j.is_number_unsigned()) return "unsigned number";
  if (j.is_number_integer()) return "signed number";
  if (j.is_number_float()) return "double";
  return j.type_name();
}

// Empty when a and b are the same tree: same kinds (an unsigned 1 is not a signed 1), same keys
// in the same order, the same bits in every double; otherwise where they first differ.
std::string Difference(const json& a, const json& b, const std::string& at = "") {
  // Compared before any value, because the library's == treats an unsigned 1, a signed 1 and 1.0
  // as equal.
  if (a.type() != b.type()) return at + ": " + Kind(a) + " against " + Kind(b);
  if (a.is_number_float()) {
    // Compares bits because == would accept 0.0 for -0.0.
    if (std::bit_cast<std::uint64_t>(a.get<double>()) != std::bit_cast<std::uint64_t>(b.get<double>()))
      return at + ": " + a.dump() + " against " + b.dump();
    return {};
  }
  if (a.is_object() || a.is_array()) {
    // With equal sizes the loop below can test only i against the end, and j never runs past its
    // own.
    if (a.size() != b.size()) return at + ": " + std::to_string(a.size()) + " members against " + std::to_string(b.size());
    auto i = a.begin();
    auto j = b.begin();
    for (size_t n = 0; i != a.end(); ++i, ++j, ++n) {
      // Builds the path to the member, such as ".list[1].far". key() may be called only on
      // iterators of an object, so array elements are counted with n instead.
      std::string inner = a.is_object() ? at + "." + i.key() : at + "[" + std::to_string(n) + "]";
      if (a.is_object() && i.key() != j.key()) return inner + ": key against " + j.key();
      if (std::string d = Difference(*i, *j, inner); !d.empty()) return d;
    }
    return {};
  }
  // Only strings, booleans, whole numbers and null get this far, and for these == is exact once
  // the types agree.
  return a == b ? std::string() : at + ": " + a.dump() + " against " + b.dump();
}

// Reads in binary mode so that no line ending is translated and the parser sees the bytes as
// stored. A file that cannot be opened gives an empty text.
std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

TEST(ContentJson, EveryContentFileReadsAsTheGeneralParserReadsIt) {
  size_t files = 0;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(engine::Content::DefaultAssetsDir())) {
    if (!entry.is_regular_file() || entry.path().extension() != ".json") continue;
    const std::string text = ReadFile(entry.path());
    ++files;
    EXPECT_EQ(Difference(ParseContentJson(text, "file"), json::parse(text)), "") << entry.path();
  }
  // Keeps the test from passing over a wrong or nearly empty folder, where the loop would compare
  // little or nothing.
  EXPECT_GT(files, 100u);
}

TEST(ContentJson, ValuesOfEveryKindReadAsTheGeneralParserReadsThem) {
  // The long numbers sit on the edges between kinds: 18446744073709551615 is the largest unsigned
  // value and one more becomes a double; -9223372036854775808 is the smallest signed value and one
  // less becomes a double. -0 is a signed whole zero while -0.0 is a double. 1e-400 is too small
  // and reads as zero, and of two equal keys the last wins.
  const std::vector<std::string> texts = {
      "{}",
      "[]",
      " \t\r\n{ \"a\" : [ ] , \"b\" : { } }\n",
      R"({"b": 1, "a": 2, "c": {"z": [1, [2, [3, []]]], "y": null}})",
      R"({"a": 1, "a": 2})",
      R"([true, false, null, "", "text"])",
      R"(["\"quoted\"", "back\\slash", "\/", "\b\f\n\r\t", "\u0041\u00e9\u20ac", "\ud83d\ude00"])",
      "[\"caf\xc3\xa9\", \"\xe2\x82\xac\"]",
      "[0, 1, -1, -0, 2147483647, -2147483648, 18446744073709551615, -9223372036854775808]",
      "[18446744073709551616, -9223372036854775809, 123456789012345678901234567890]",
      "[0.0, -0.0, 0.1, 1.5, -2.25, 1e3, 1E3, 1e+3, 1e-3, 2.5e-7, 0.30000000000000004]",
      "[3.4028234663852886e38, 1.7976931348623157e308, 2.2250738585072014e-308, 4.9e-324, 1e-400]",
      "3",
      "\"top\"",
      "\xef\xbb\xbf{\"after a byte order mark\": true}",
  };
  for (const std::string& text : texts) EXPECT_EQ(Difference(ParseContentJson(text, "file"), json::parse(text)), "") << text;
}

TEST(ContentJson, BrokenTextIsReportedWithTheGeneralParsersMessage) {
  // The last entry differs from the good text with a byte order mark only by the space before it:
  // the mark is skipped at the very start and nowhere else. Comments are errors too, as the
  // general parser refuses them unless told otherwise.
  const std::vector<std::string> texts = {
      "",
      "   ",
      "{",
      "[1, 2",
      "[1, 2,]",
      R"({"a": 1,})",
      R"({"a" 1})",
      R"({a: 1})",
      "[1 2]",
      "[01]",
      "[1.]",
      "[.5]",
      "[+1]",
      "[-]",
      "[1e]",
      "[1e+]",
      "[tru]",
      "[nul]",
      "[True]",
      "{} x",
      "{}{}",
      "[\"line\nbreak\"]",
      R"(["\x"])",
      R"(["\u12"])",
      "[\"unterminated]",
      "[\"\xff\"]",
      "// a comment\n{}",
      "[1] // a comment",
      " \xef\xbb\xbf{}",
  };
  for (const std::string& text : texts) {
    std::string expected;
    // The expected words come from running the general parser on the same text, so no message is
    // copied into this test. If that parser accepts the text, the entry does not belong in the
    // list and is reported as such.
    try {
      const json read = json::parse(text);
      ADD_FAILURE() << "the general parser reads " << text << " as " << read.dump();
      continue;
    } catch (const json::parse_error& e) {
      expected = std::string("not valid JSON: ") + e.what();
    }
    try {
      (void)ParseContentJson(text, "assets/Bad.json");
      ADD_FAILURE() << "read without an error: " << text;
    } catch (const ContentError& e) {
      // ASSERT leaves the test here when the count is wrong, so the lines below never index an
      // empty list.
      ASSERT_EQ(e.issues().size(), 1u) << text;
      EXPECT_EQ(e.issues()[0].file, "assets/Bad.json");
      EXPECT_EQ(e.issues()[0].message, expected) << text;
    }
  }
}

// These are kept apart from the broken texts because the general parser gives no parse_error for
// them: it throws out_of_range for a number such as 1e999, and it accepts the deep nesting.
TEST(ContentJson, NumbersBeyondADoubleAndDeepNestingNameTheirMember) {
  struct Case {
    std::string text, field, message;
  };
  // List positions count from 0, so the object after the 1 is list[1]. The number is quoted as it
  // was written, capital E included. The nesting case leaves its field empty, which skips the
  // field check below.
  const std::vector<Case> cases = {
      {R"({"list": [1, {"far": 1e999}]})", "list[1].far", "expected a number a float can hold, got 1e999"},
      {R"({"list": [-1E400]})", "list[0]", "expected a number a float can hold, got -1E400"},
      {std::string(300, '[') + std::string(300, ']'), std::string(), "nested deeper than 256 levels"},
  };
  for (const Case& c : cases) {
    try {
      (void)ParseContentJson(c.text, "assets/Bad.json");
      ADD_FAILURE() << "read without an error: " << c.text;
    } catch (const ContentError& e) {
      ASSERT_EQ(e.issues().size(), 1u) << c.text;
      if (!c.field.empty()) {
        EXPECT_EQ(e.issues()[0].field, c.field) << c.text;
      }
      EXPECT_EQ(e.issues()[0].message, c.message) << c.text;
    }
  }
}

}  // namespace
