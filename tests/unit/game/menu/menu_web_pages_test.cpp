// The privacy-policy and terms pages: the address is the web host from the
// settings file plus a fixed path, checked before it leaves the game.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "content/menu_scene.h"
#include "engine/core/log.h"
#include "engine/platform/open_url.h"
#include "game/menu/menu_scene.h"
#include "game/stage/assets_dir.h"
#include "game/util/singleton_behaviour.h"
#include "support/world.h"
#include "unit/game/save/save_fixture.h"

namespace {

namespace fs = std::filesystem;
using engine::UrlOpener;

// The scheme has to be http or https, in capitals or not, and a host has to follow it directly.
// Blanks and line breaks are refused even behind a good host.
TEST(MenuWebPages, OnlyPlainWebAddressesAreAccepted) {
  const struct {
    const char* url;
    bool ok;
  } cases[] = {
      {"https://veltrane.example/glintmaze-privacy-policy/", true},
      {"HTTP://host.example/x?y=$(z)", true},
      {"https://", false},
      {"https:///path", false},
      {"ftp://host.example/", false},
      {"file:///etc/passwd", false},
      {"--help", false},
      {"https://host.example/a b", false},
      {"https://host.example/\n--x", false},
      {"javascript:alert(1)", false},
      {"", false},
  };
  for (const auto& c : cases) EXPECT_EQ(UrlOpener::IsWebUrl(c.url), c.ok) << c.url;
}

TEST(MenuWebPages, TheOpenerRecordsAcceptedPagesAndHandsThemOn) {
  testing_support::World w;
  auto& opener = w.engine.Get<UrlOpener>();
  std::vector<std::string> handed;
  // No handler is set yet: the page is recorded and the answer is true.
  EXPECT_TRUE(opener.Open("https://a.example/"));
  // Returns false so that the test can tell the handler's answer from the opener's own true.
  opener.SetHandler([&](const std::string& url) {
    handed.push_back(url);
    return false;
  });
  EXPECT_FALSE(opener.Open("https://b.example/")) << "the handler's answer";
  engine::LogCapture log;
  // Refused before it is recorded or handed on, so it is in neither list below.
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_EQ(log.Count("Warning - UrlOpener::Open() - Not a web address: \"file:///etc/passwd\"..."), 1);
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
  // Only the second page, since the first was opened before there was a handler.
  EXPECT_EQ(handed, (std::vector<std::string>{"https://b.example/"}));
}

TEST(MenuWebPages, TheWebHostComesFromTheSettingsFile) {
  const std::string host = content::LoadWebHost(Veltrane::AssetsDirectory().string());
  EXPECT_TRUE(UrlOpener::IsWebUrl(host + Veltrane::MenuScene::kPrivacyPolicyPath)) << host;
  // The page paths begin with a slash, so a host ending in one would give two in a row.
  EXPECT_NE(host.back(), '/');

  save_test::TempRoot tmp;
  // The same place below the root that LoadWebHost() reads from.
  const fs::path file = tmp.root() / "Resources" / "Settings" / "web.json";
  fs::create_directories(file.parent_path());
  const struct {
    const char* text;
    // An empty host stands for a file that cannot be used, and such a case must log exactly one
    // warning. The first case also shows the closing slash being cut off.
    const char* host;
  } cases[] = {{R"({"webHost": "https://h.example/"})", "https://h.example"},
               {R"({"webHost": 3})", ""},
               {R"({"other": "x"})", ""},
               {"not json", ""}};
  for (const auto& c : cases) {
    // The unnamed stream empties the file, writes it and closes it at the end of the statement, so
    // the text is complete on disk before it is loaded.
    std::ofstream(file) << c.text;
    engine::LogCapture log;
    EXPECT_EQ(content::LoadWebHost(tmp.root().string()), c.host) << c.text;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), std::string(c.host).empty() ? 1 : 0) << c.text;
  }
  // A file that is not there is treated like an unreadable one: empty host and a warning.
  fs::remove(file);
  engine::LogCapture log;
  EXPECT_EQ(content::LoadWebHost(tmp.root().string()), "");
  EXPECT_TRUE(log.Contains("Warning - MenuScene::LoadWebHost() - "));
}

TEST(MenuWebPages, TheMenuOpensItsTwoPagesUnderTheHost) {
  Veltrane::Utillity::SingletonQuitState::ResetForTesting();
  testing_support::World w;
  auto* menu = w.engine.CreateGameObject("Menu")->AddComponent<Veltrane::MenuScene>();
  engine::LogCapture log;
  // Tapped before a host is set: it may only warn.
  menu->OnTapOpenPrivacyPolicyButton();
  EXPECT_TRUE(log.Contains("Web Host is null")) << "no page without a host";
  menu->SetWebHost("https://veltrane.example");
  menu->OnTapOpenPrivacyPolicyButton();
  menu->OnTapOpenTermsOfService();
  // Exactly two entries, so the first tap opened nothing.
  EXPECT_EQ(w.engine.Get<UrlOpener>().opened(),
            (std::vector<std::string>{"https://veltrane.example/glintmaze-privacy-policy/",
                                      "https://veltrane.example/glintmaze-terms-of-service/"}));
}

}  // namespace
