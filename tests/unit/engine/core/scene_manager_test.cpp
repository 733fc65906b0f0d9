/*
 * Checks when scene loads take effect and in which order their side effects come. Two registered
 * scenes each build one root object with a Marker, whose callbacks append to g_events; the load
 * callback in the first test writes to the same list, so a single comparison fixes the whole
 * order. LoadScene waits for the end of the frame that Step runs, while LoadSceneNow switches
 * during the call.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/core/engine.h"
#include "engine/core/log.h"
#include "support/world.h"

namespace {

// Shared by all Marker objects and tests in this file, so SetUp empties it first.
std::vector<std::string> g_events;

struct Marker : engine::Behaviour {
  ENGINE_COMPONENT(Marker)
 public:
  explicit Marker(std::string i) : id(std::move(i)) {}
  std::string id;
  void Awake() override { g_events.push_back(id + ".Awake"); }
  void Start() override { g_events.push_back(id + ".Start"); }
  void OnDestroy() override { g_events.push_back(id + ".OnDestroy"); }
};

class Scenes : public testing::Test {
 protected:
  void SetUp() override {
    g_events.clear();
    auto& sm = w.engine.sceneManager();
    for (const char* name : {"Menu", "Game"}) {
      sm.Register(name, [name](engine::Engine& e) {
        auto* o = e.CreateGameObject(std::string(name) + "Root");
        o->AddComponent<Marker>(name);
      });
    }
  }
  testing_support::World w;
};

TEST_F(Scenes, LoadAtFrameEndKeepsSurvivorsAndNotifiesBeforeFirstFrame) {
  auto& sm = w.engine.sceneManager();
  sm.LoadSceneNow("Menu");
  auto* manager = w.engine.CreateGameObject("Manager");
  auto* managerChild = w.engine.CreateGameObject("ManagerChild", &manager->transform());
  w.engine.DontDestroyOnLoad(managerChild);  // the root is what survives
  w.Step();
  g_events.clear();

  // The lambda reads id by reference before its own declaration is complete. This works because
  // the callback first runs in the Step below, after AddSceneLoaded has returned and id has its
  // value.
  const int id = sm.AddSceneLoaded([&](const std::string& name) {
    g_events.push_back("loaded " + name + " root=" + (w.engine.Find("GameRoot") ? "yes" : "no"));
    sm.RemoveSceneLoaded(id);
  });
  sm.LoadScene("Game");
  EXPECT_EQ(sm.activeSceneName(), "Menu") << "takes effect at the end of the frame";
  w.Step();
  EXPECT_EQ(sm.activeSceneName(), "Game");
  // Game.Start is absent: the new scene is awake when the callback runs, but its objects start in
  // the next frame.
  EXPECT_EQ(g_events, (std::vector<std::string>{"Menu.OnDestroy", "Game.Awake", "loaded Game root=yes"}));
  EXPECT_EQ(w.engine.Find("Manager"), manager);
  EXPECT_EQ(w.engine.Find("ManagerChild"), managerChild);
  EXPECT_EQ(w.engine.Find("MenuRoot"), nullptr);

  g_events.clear();
  w.Step();
  EXPECT_EQ(g_events, std::vector<std::string>{"Game.Start"});

  // The callback removed itself: a second load does not call it.
  g_events.clear();
  sm.LoadScene("Menu");
  w.Step();
  EXPECT_EQ(g_events, (std::vector<std::string>{"Game.OnDestroy", "Menu.Awake"}));
}

TEST_F(Scenes, UnknownSceneIsReportedAndChangesNothing) {
  auto& sm = w.engine.sceneManager();
  sm.LoadSceneNow("Menu");
  engine::LogCapture log;
  sm.LoadScene("Nowhere");
  // Runs the end of a frame, where a wrongly queued load would take effect.
  w.Step();
  EXPECT_EQ(sm.activeSceneName(), "Menu");
  EXPECT_EQ(log.Count(engine::LogLevel::Error), 1);
  EXPECT_TRUE(log.Contains("Nowhere"));
}

TEST_F(Scenes, CallbacksAddedDuringDispatchWaitForTheNextLoad) {
  auto& sm = w.engine.sceneManager();
  int outer = 0, inner = 0;
  sm.AddSceneLoaded([&](const std::string&) {
    // Only the first call adds the inner callback. Loading Menu gives outer 1 and inner 0; loading
    // Game gives outer 2 and inner 1.
    if (outer++ == 0) sm.AddSceneLoaded([&](const std::string&) { ++inner; });
  });
  sm.LoadSceneNow("Menu");
  EXPECT_EQ(inner, 0);
  sm.LoadSceneNow("Game");
  EXPECT_EQ(outer, 2);
  EXPECT_EQ(inner, 1);
}

}  // namespace
