/*
 * Feeds the message table loader JSON, from strings and from the assets folder, and checks both
 * the table it returns and what it logs. A file that loads gives a table and no log line, while a
 * refused one gives null and an error naming the place. Each log capture is opened before the load
 * it watches.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/core/log.h"
#include "game/stage/assets_dir.h"
#include "game/tutorial/message_table_io.h"

namespace {

using Veltrane::Message;
using Veltrane::MessageTableLoader;

TEST(MessageTableLoader, ReadsEveryMessageWithBothLanguages) {
  engine::LogCapture log;
  // The raw string passes the backslashes through, so the parser itself must turn the escapes into
  // quotes and a line break. The empty Japanese text shows that the loader accepts an empty
  // string.
  const auto table = MessageTableLoader::LoadFromString(
      R"({"messages": [{"text": ["ターゲット", "Target"]}, {"text": ["", "Tap \"here\"\nthen wait"]}]})", "test");
  ASSERT_NE(table, nullptr);
  EXPECT_EQ(log.lines().size(), 0u);
  ASSERT_EQ(table->messages->size(), 2u);
  EXPECT_EQ(table->GetMessage(Message::JA, 0), "ターゲット");
  EXPECT_EQ(table->GetMessage(Message::EN, 0), "Target");
  EXPECT_EQ(table->GetMessage(Message::JA, 1), "");
  EXPECT_EQ(table->GetMessage(Message::EN, 1), "Tap \"here\"\nthen wait");

  // An empty list is a valid table; only a missing messages field is refused, as the next test
  // shows.
  const auto empty = MessageTableLoader::LoadFromString(R"({"messages": []})", "test");
  ASSERT_NE(empty, nullptr);
  EXPECT_TRUE(empty->messages->empty());
}

// Anything but the exact shape is refused with the file and the field.
TEST(MessageTableLoader, RefusesMalformedFilesNamingTheField) {
  struct Case {
    const char* text;
    // Part of the expected line is enough. List positions count from 0, so a bad second record is
    // reported as messages[1].
    const char* error;
  } cases[] = {
      {R"({"messages": [{"text": ["a", "b"]}])",
       "Error - MessageTableLoader::Load() - Tutorial/Test.asset: JSON syntax error at line 1"},
      {R"([])", "Tutorial/Test.asset: expected a record"},
      {R"({})", "Tutorial/Test.asset: messages: field is missing..."},
      {R"({"messages": [], "title": "x"})", "Tutorial/Test.asset: title: unknown field..."},
      {R"({"messages": {"text": ["a", "b"]}})", "Tutorial/Test.asset: messages: expected a list"},
      {R"({"messages": [{"text": ["a", "b"]}, {"txt": ["a", "b"]}]})", "messages[1].txt: unknown field..."},
      {R"({"messages": [{"text": ["a", "b"], "id": 2}]})", "messages[0].id: unknown field..."},
      {R"({"messages": [{"text": ["only one"]}]})",
       "messages[0].text: expected 2 texts (Japanese, English), found 1..."},
      {R"({"messages": [{"text": ["a", "b", "c"]}]})", "messages[0].text: expected 2 texts"},
      {R"({"messages": [{"text": ["a", 3]}]})", "messages[0].text[1]: expected a string"},
      {R"({"messages": [{"text": "a"}]})", "messages[0].text: expected a list"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    engine::LogCapture log;
    EXPECT_EQ(MessageTableLoader::LoadFromString(c.text, "Tutorial/Test.asset"), nullptr);
    // Exactly one error per file: the record with txt has an unknown field and also lacks text,
    // yet gives a single line. Stopping here also keeps lines()[0] below from reading an empty
    // log.
    ASSERT_EQ(log.Count(engine::LogLevel::Error), 1);
    EXPECT_TRUE(log.Contains(c.error)) << log.lines()[0].text;
  }
}

TEST(MessageTableLoader, AMissingResourceIsReportedByItsPath) {
  engine::LogCapture log;
  EXPECT_EQ(MessageTableLoader::LoadResource(Veltrane::AssetsDirectory(), "Tutorial/NoSuchTable"), nullptr);
  EXPECT_TRUE(log.Contains("Error - MessageTableLoader::Load() - Tutorial/NoSuchTable.asset: "))
      << log.lines().at(0).text;
}

// The shipped tables: both languages written for every message.
TEST(MessageTableLoader, TheShippedTablesHaveEveryText) {
  for (const char* path : {"Tutorial/TapCarrierMessages", "Tutorial/TurnCameraMessages"}) {
    SCOPED_TRACE(path);
    engine::LogCapture log;
    const auto table = MessageTableLoader::LoadResource(Veltrane::AssetsDirectory(), path);
    ASSERT_NE(table, nullptr);
    EXPECT_EQ(log.lines().size(), 0u);
    EXPECT_FALSE(table->messages->empty());
    // Loading alone does not prove this, since the loader lets empty texts through.
    for (const Message& m : *table->messages)
      for (const std::string& text : m.text) EXPECT_FALSE(text.empty());
  }
}

}  // namespace
