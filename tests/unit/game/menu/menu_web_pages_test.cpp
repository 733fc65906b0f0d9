// The privacy-policy and terms pages: the address is the web host from the
// settings file plus a fixed path, checked before it leaves the game, and
// handed to the desktop's opener as one argument, never through a shell.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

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
  EXPECT_TRUE(opener.Open("https://a.example/"));
  opener.SetHandler([&](const std::string& url) {
    handed.push_back(url);
    return false;
  });
  EXPECT_FALSE(opener.Open("https://b.example/")) << "the handler's answer";
  engine::LogCapture log;
  EXPECT_FALSE(opener.Open("file:///etc/passwd"));
  EXPECT_EQ(log.Count("Warning - UrlOpener::Open() - Not a web address: \"file:///etc/passwd\"..."), 1);
  EXPECT_EQ(opener.opened(), (std::vector<std::string>{"https://a.example/", "https://b.example/"}));
  EXPECT_EQ(handed, (std::vector<std::string>{"https://b.example/"}));
}

// A stand-in xdg-open on the PATH writes down the arguments it was given.
TEST(MenuWebPages, TheSystemBrowserGetsTheAddressAsOneArgumentWithoutAShell) {
  save_test::TempRoot tmp;
  const fs::path bin = tmp.root() / "bin", out = tmp.root() / "args.txt", pwned = tmp.root() / "pwned";
  fs::create_directories(bin);
  {
    std::ofstream script(bin / "xdg-open");
    script << "#!/bin/sh\nprintf '%s\\n' \"$#\" \"$1\" > '" << out.string() << ".part'\nmv '" << out.string()
           << ".part' '" << out.string() << "'\n";
  }
  ::chmod((bin / "xdg-open").c_str(), 0755);
  const std::string url = "https://host.example/?q=$(touch%20" + pwned.string() + ")&r=`id`;x";
  {
    save_test::ScopedEnv path("PATH", (bin.string() + ":/usr/bin:/bin").c_str());
    ASSERT_TRUE(engine::OpenInSystemBrowser(url));
  }
  // The stand-in runs on its own; give it a generous while to write.
  for (int i = 0; i < 500 && !fs::exists(out); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  std::ifstream in(out);
  std::string count, first;
  std::getline(in, count);
  std::getline(in, first);
  EXPECT_EQ(count, "1");
  EXPECT_EQ(first, url);
  EXPECT_FALSE(fs::exists(pwned));

  engine::LogCapture log;
  EXPECT_FALSE(engine::OpenInSystemBrowser("-n https://x.example/"));
  EXPECT_EQ(log.Count(engine::LogLevel::Warning), 1);
}

TEST(MenuWebPages, TheWebHostComesFromTheSettingsFile) {
  const std::string host = content::LoadWebHost(Veltrane::AssetsDirectory().string());
  EXPECT_TRUE(UrlOpener::IsWebUrl(host + Veltrane::MenuScene::kPrivacyPolicyPath)) << host;
  EXPECT_NE(host.back(), '/');

  save_test::TempRoot tmp;
  const fs::path file = tmp.root() / "Resources" / "Settings" / "web.json";
  fs::create_directories(file.parent_path());
  const struct {
    const char* text;
    const char* host;
  } cases[] = {{R"({"webHost": "https://h.example/"})", "https://h.example"},
               {R"({"webHost": 3})", ""},
               {R"({"other": "x"})", ""},
               {"not json", ""}};
  for (const auto& c : cases) {
    std::ofstream(file) << c.text;
    engine::LogCapture log;
    EXPECT_EQ(content::LoadWebHost(tmp.root().string()), c.host) << c.text;
    EXPECT_EQ(log.Count(engine::LogLevel::Warning), std::string(c.host).empty() ? 1 : 0) << c.text;
  }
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
  menu->OnTapOpenPrivacyPolicyButton();
  EXPECT_TRUE(log.Contains("Web Host is null")) << "no page without a host";
  menu->SetWebHost("https://veltrane.example");
  menu->OnTapOpenPrivacyPolicyButton();
  menu->OnTapOpenTermsOfService();
  EXPECT_EQ(w.engine.Get<UrlOpener>().opened(),
            (std::vector<std::string>{"https://veltrane.example/glintmaze-privacy-policy/",
                                      "https://veltrane.example/glintmaze-terms-of-service/"}));
}

}  // namespace
