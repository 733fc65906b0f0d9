/*
 * Checks the listener list behind UI callbacks: the ids it hands out, the order of calls, and
 * edits made by a listener while Invoke is still walking the list. Listeners append to a shared
 * log or counter, so one comparison shows both who ran and when. The last test follows a listener
 * through template instantiation.
 */
#include <gtest/gtest.h>

#include <memory>
#include <string>

#include "engine/ui/event.h"
#include "engine/ui/selectable.h"
#include "engine/ui/text.h"
#include "ui_fixture.h"

namespace {

using engine::ui::Event;

TEST(UiEvent, ListenersRunInOrderAddedAndLeaveByTheirId) {
  Event<int> ev;
  std::string log;
  const int a = ev.AddListener([&](int v) { log += "a" + std::to_string(v); });
  const int b = ev.AddListener([&](int v) { log += "b" + std::to_string(v); });
  const int c = ev.AddListener([&](int v) { log += "c" + std::to_string(v); });
  EXPECT_NE(a, 0);
  EXPECT_NE(a, b);
  EXPECT_NE(b, c);
  EXPECT_EQ(ev.AddListener({}), 0) << "an empty function is refused";
  ev.Invoke(1);
  EXPECT_TRUE(ev.RemoveListener(b));
  EXPECT_FALSE(ev.RemoveListener(b)) << "already gone";
  // 0 is what a refused add returns, so removing it must find nothing.
  EXPECT_FALSE(ev.RemoveListener(0));
  ev.Invoke(2);
  EXPECT_EQ(log, "a1b1c1a2c2");
  EXPECT_EQ(ev.listenerCount(), 2);
}

TEST(UiEvent, ListenersChangeTheListWhileItRuns) {
  Event<> ev;
  std::string log;
  int self = 0, later = 0;
  // The listener removes itself and then still reads what it captured, which
  // must outlive the call.
  auto word = std::make_shared<std::string>("once");
  // self is captured by reference because the id is not known until AddListener returns; word is
  // captured by value so the closure shares ownership of the string.
  self = ev.AddListener([&, word] {
    ev.RemoveListener(self);
    log += *word + ";";
  });
  ev.AddListener([&] {
    log += "second;";
    ev.RemoveListener(later);  // not run yet: skipped this time
    ev.AddListener([&] { log += "added;"; });
  });
  later = ev.AddListener([&] { log += "later;"; });
  // Leaves the listener's capture as the sole owner, so destroying the closure during its own call
  // would free the string before it is read.
  word.reset();

  ev.Invoke();
  EXPECT_EQ(log, "once;second;");
  EXPECT_EQ(ev.listenerCount(), 2);  // "second" and the one it added
  log.clear();
  ev.Invoke();
  EXPECT_EQ(log, "second;added;") << "last time's addition runs now; this time's waits";
  // The two left from before plus one more add; removing later again changes nothing.
  EXPECT_EQ(ev.listenerCount(), 3);
}

TEST(UiEvent, RemovingEverythingWhileRunningStopsTheRest) {
  Event<> ev;
  int runs = 0;
  ev.AddListener([&] {
    ++runs;
    ev.RemoveAllListeners();
  });
  ev.AddListener([&] { ++runs; });
  ev.Invoke();
  // Finds an empty list, so runs stays at 1.
  ev.Invoke();
  EXPECT_EQ(runs, 1);
  EXPECT_EQ(ev.listenerCount(), 0);
}

TEST(UiEvent, TemplateListenersReachTheCopyThroughRefs) {
  ui_test::UiWorld u;
  auto* tpl = u.w.engine.CreateTemplate("dialog");
  tpl->AddComponent<engine::ui::RectTransform>();
  auto* buttonObj = u.w.engine.CreateTemplate("ok", &tpl->transform());
  buttonObj->AddComponent<engine::ui::RectTransform>();
  auto* button = buttonObj->AddComponent<engine::ui::Button>();
  auto* label = u.w.engine.CreateTemplate("label", &tpl->transform())->AddComponent<engine::ui::Text>();
  // The capture is a Ref, not a raw pointer, which would still name the template's label after
  // copying.
  button->onClick().AddListener([ref = engine::Ref<engine::ui::Text>(label)] { ref->SetText("pressed"); });

  auto* copy = u.w.engine.Instantiate(*tpl, u.root());
  copy->GetComponentInChildren<engine::ui::Button>()->onClick().Invoke();
  EXPECT_EQ(copy->GetComponentInChildren<engine::ui::Text>()->text(), "pressed");
  EXPECT_EQ(label->text(), "") << "the template's own label is untouched";
}

}  // namespace
