/*
 * Checks how a tutorial steps through its pages, fills its labels and looks up messages. The page
 * and label tests prepare a template, hand it to the manager and call Setup, which makes a copy;
 * the checks then look at that copy through Shown(). Anything set on the template therefore has to
 * be set before Setup. The message table tests at the end need no world and call the table
 * directly.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "engine/core/log.h"
#include "tutorial_fixture.h"

namespace tutorial_test {
namespace {

using Log = std::vector<std::string>;

// Builds a table with one inner list per message, Japanese first and English second. It pushes
// without creating the list because a new MessageTable already holds an empty one.
std::shared_ptr<MessageTable> Messages(const std::vector<std::vector<std::string>>& texts) {
  auto table = std::make_shared<MessageTable>();
  for (const auto& t : texts) {
    Message m;
    m.text = t;
    table->messages->push_back(m);
  }
  return table;
}

// Made from a template through the manager, as the game makes them, so the
// screen and label lists point into the copy.
TEST(TutorialObject, SetupHidesEveryPageSetsThemUpAndShowsTheFirst) {
  TutorialWorld t;
  // Shared by pointer, so the pages of the copy write into the same list that the test reads.
  auto log = std::make_shared<Log>();
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddRecording("A", log);
  b.AddRecording("B", log);
  b.AddRecording("C", log);
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);

  // Each note records the page's own active flag at the time of the call. All three pages are
  // already hidden when the first Setup runs, every Setup comes before the first OnActive, and A
  // is switched on before its OnActive.
  EXPECT_EQ(*log, (Log{"A.Setup (hidden)", "B.Setup (hidden)", "C.Setup (hidden)", "A.OnActive"}));
  TutorialObject* shown = t.Shown();
  ASSERT_NE(shown, nullptr);
  // The manager must show a copy, never the template itself.
  ASSERT_NE(shown, b.tutorial);
  for (int i = 0; i < 3; ++i) {
    auto* s = dynamic_cast<RecordingScreen*>(shown->screen(i));
    ASSERT_NE(s, nullptr);
    EXPECT_TRUE(s->transform().IsChildOf(&shown->transform())) << "page " << i << " of the copy";
    EXPECT_EQ(s->seenGameMgr.Get(), t.gm);
    EXPECT_EQ(s->seenTutorialMgr.Get(), t.mgr);
  }

  // Only the page on show is updated.
  t.w.Step(3);
  EXPECT_EQ(static_cast<RecordingScreen*>(shown->screen(0))->updates, 3);
  EXPECT_EQ(static_cast<RecordingScreen*>(shown->screen(1))->updates, 0);

  // Drops the notes from Setup so that the comparison below covers the Next calls alone.
  log->clear();
  // Next answers whether the tutorial is over: A to B and B to C give false, and leaving C gives
  // true.
  EXPECT_FALSE(shown->Next());
  EXPECT_FALSE(shown->Next());
  EXPECT_TRUE(shown->Next());
  EXPECT_TRUE(shown->IsEnd());
  // The page being left is hidden before its OnInactive, and that call comes before the next
  // page's OnActive. After C there is no page to activate, so the list ends with its OnInactive.
  EXPECT_EQ(*log, (Log{"A.OnInactive (hidden)", "B.OnActive", "B.OnInactive (hidden)", "C.OnActive",
                       "C.OnInactive (hidden)"}));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(shown->screen(i)->gameObject()->activeSelf());
}

TEST(TutorialObject, APageThatEndsByItselfMovesTheTutorialOn) {
  TutorialWorld t;
  auto log = std::make_shared<Log>();
  TemplateBuilder b(t.w.engine, "Tutorial");
  b.AddRecording("A", log);
  b.AddRecording("B", log);
  t.UseTemplates({b.root});
  t.mgr->Setup(0, 0);
  TutorialObject* shown = t.Shown();
  t.w.Step(2);
  EXPECT_EQ(shown->index(), 0);

  // Set on the copy's page, since the copy is what the manager runs. One frame is enough for the
  // tutorial to notice and move on.
  static_cast<RecordingScreen*>(shown->screen(0))->endSelf = true;
  t.w.Step();
  EXPECT_EQ(shown->index(), 1);
  EXPECT_TRUE(t.mgr->IsActive());
  // On the last page the same flag ends the whole tutorial: without a tap, the manager hides
  // itself and the player gets control.
  static_cast<RecordingScreen*>(shown->screen(1))->endSelf = true;
  t.w.Step();
  EXPECT_TRUE(shown->IsEnd());
  EXPECT_FALSE(t.mgr->IsActive());
  EXPECT_TRUE(t.player->IsUpdateEnabled());
}

// Labels get the messages in order, in the tutorial's language: Japanese
// unless told otherwise.
TEST(TutorialObject, LabelsReceiveTheMessagesInTheChosenLanguage) {
  for (auto language : {Message::JA, Message::EN}) {
    SCOPED_TRACE(language);
    TutorialWorld t;
    TemplateBuilder b(t.w.engine, "Tutorial");
    b.AddPlain();
    b.AddLabel("old 1");
    b.AddLabel("old 2");
    b.tutorial->SetMessageTable(Messages({{"いち", "one"}, {"に", "two"}}));
    // Japanese is left unset on purpose, so that its pass checks the default.
    if (language == Message::EN) b.tutorial->SetTextLanguage(Message::EN);
    t.UseTemplates({b.root});
    engine::LogCapture log;
    t.mgr->Setup(0, 0);
    EXPECT_EQ(log.lines().size(), 0u);

    std::vector<engine::ui::Text*> labels;
    t.Shown()->gameObject()->GetComponentsInChildren(labels, true);
    ASSERT_EQ(labels.size(), 2u);
    const bool ja = language == Message::JA;
    EXPECT_EQ(labels[0]->text(), ja ? "いち" : "one");
    EXPECT_EQ(labels[1]->text(), ja ? "に" : "two");
    // The copy's texts() must hold the same strings, in the same order, as its labels show.
    EXPECT_EQ(t.Shown()->texts(), (std::vector<std::string>{labels[0]->text(), labels[1]->text()}));
    EXPECT_EQ(b.tutorial->texts().size(), 0u) << "the template keeps no texts";
  }
}

// Texts and labels that do not pair up leave every label as it was; a
// missing table gives no texts at all.
TEST(TutorialObject, MessagesThatDoNotMatchTheLabelsAreReported) {
  // The counts must be equal, so three texts or one text for two labels both fail. A null table
  // counts as no texts, 0 against 2, and gives the same warning instead of one of its own.
  struct Case {
    const char* what;
    std::shared_ptr<MessageTable> table;
  } cases[] = {
      {"three messages, two labels", Messages({{"a", "A"}, {"b", "B"}, {"c", "C"}})},
      {"one message, two labels", Messages({{"a", "A"}})},
      {"no table", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TutorialWorld t;
    TemplateBuilder b(t.w.engine, "Tutorial");
    b.AddPlain();
    b.AddLabel("keep 1");
    b.AddLabel("keep 2");
    b.tutorial->SetMessageTable(c.table);
    t.UseTemplates({b.root});
    engine::LogCapture log;
    t.mgr->Setup(0, 0);
    EXPECT_EQ(log.Count("Warning - TutorialObject::Setup() - Data Counts doesn't match..."), 1);
    std::vector<engine::ui::Text*> labels;
    t.Shown()->gameObject()->GetComponentsInChildren(labels, true);
    ASSERT_EQ(labels.size(), 2u);
    // With one message for two labels, even the first label keeps its old text: nothing is filled
    // in part.
    EXPECT_EQ(labels[0]->text(), "keep 1");
    EXPECT_EQ(labels[1]->text(), "keep 2");
    EXPECT_TRUE(t.Shown()->screen(0)->gameObject()->activeSelf()) << "the tutorial still runs";
  }
}

// Stepping past the end, or a tutorial without pages, names the typo'd
// class the game has always logged.
TEST(TutorialObject, PagesOutOfRangeAreReported) {
  TutorialWorld t;
  TemplateBuilder empty(t.w.engine, "Empty");
  t.UseTemplates({empty.root});
  engine::LogCapture log;
  t.mgr->Setup(0, 0);
  // Without pages, the first index, 0, is already out of range, so Setup itself logs the warning
  // and leaves the tutorial ended. The manager reacts on the next frame, by hiding itself and
  // handing over control.
  EXPECT_EQ(log.Count("Warning - TutotrialObject::SetScreenEnabled() - Index is out of range..."), 1);
  EXPECT_TRUE(t.Shown()->IsEnd());
  t.w.Step();
  EXPECT_FALSE(t.mgr->IsActive()) << "a tutorial without pages is over at once";
  EXPECT_TRUE(t.player->IsUpdateEnabled());

  // Without this the warning from Setup would be counted again below.
  log.Clear();
  // Calling Next on an ended tutorial still answers true, but warns each time.
  EXPECT_TRUE(t.Shown()->Next());
  EXPECT_EQ(log.Count("Warning - TutotrialObject::SetScreenEnabled() - Index is out of range..."), 1);
}

TEST(MessageTable, GetMessageAnswersTheTextOrReportsWhyNot) {
  auto table = Messages({{"はい", "yes"}, {"いいえ", "no"}});
  // The table has two messages, so 0 and 1 are valid while 2 and -1 fall just outside. Code 2 is
  // neither language. A null warning means that nothing may be logged.
  struct Case {
    Message::E_LANGUAGE_CODE code;
    int index;
    const char* text;
    const char* warning;
  } cases[] = {
      {Message::JA, 0, "はい", nullptr},
      {Message::EN, 1, "no", nullptr},
      {Message::EN, 2, "", "Warning - MessageTable::GetMessage() - Index is out of range..."},
      {Message::JA, -1, "", "Warning - MessageTable::GetMessage() - Index is out of range..."},
      {static_cast<Message::E_LANGUAGE_CODE>(2), 0, "",
       "Warning - MessageTable::GetMessage() - Language Code is out of range..."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.code << ", " << c.index);
    engine::LogCapture log;
    EXPECT_EQ(table->GetMessage(c.code, c.index), c.text);
    // Counting all lines also catches an extra warning beside the expected one.
    EXPECT_EQ(log.lines().size(), c.warning ? 1u : 0u);
    if (c.warning) { EXPECT_EQ(log.Count(c.warning), 1); }
  }
  MessageTable noList;
  // A table with no list at all is a different case from one with an empty list, and has its own
  // warning.
  noList.messages.reset();
  engine::LogCapture log;
  EXPECT_EQ(noList.GetMessage(Message::JA, 0), "");
  EXPECT_EQ(log.Count("Warning - MessageTable::GetMessage() - MessageList is null..."), 1);
}

TEST(MessageTable, AMessageStartsWithAnEmptyTextPerLanguage) {
  // Two empty texts, one per language, so a message never filled in still has an entry for either
  // code.
  EXPECT_EQ(Message().text, (std::vector<std::string>{"", ""}));
  EXPECT_TRUE(MessageTable().messages.has_value());
  EXPECT_TRUE(MessageTable().messages->empty());
}

}  // namespace
}  // namespace tutorial_test
