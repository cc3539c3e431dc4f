#include "host/desktop/DesktopActivity.h"
#include "host/desktop/UrlPolicy.h"

#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

namespace {

TEST(UrlPolicy, RefusesHostileAddresses) {
    const char* hostile[] = {
        "file:///etc/passwd",
        "javascript:alert(1)",
        "ftp://example.org/x",
        "-https://example.org",
        "--help",
        "https://example.org/$(touch /tmp/owned)",
        "https://example.org/`id`",
        "https://example.org/a;rm -rf ~",
        "https://example.org/a|cat",
        "https://example.org/a\nhttps://evil.example",
        "https://example.org/a\rb",
        "https://example.org/a b",
        "https://example.org/\"quoted\"",
        "https://example.org/'quoted'",
        "https:///no-host",
        "http://",
        "",
        "data:text/html,hi",
        "http://games.example@evil.example/",
        "https://user:secret@evil.example",
        "https://@evil.example/",
    };
    for (const char* address : hostile)
        EXPECT_FALSE(isOpenableUrl(address)) << address;
    EXPECT_TRUE(isOpenableUrl("https://skyvane.org/terms"));
    EXPECT_TRUE(isOpenableUrl("HTTP://example.org:8080/kiv?game=cloud&lang=en#top"));
    EXPECT_TRUE(isOpenableUrl("https://example.org/people/@skyvane?from=a@b")); // "@" past the host
}

TEST(UrlOpener, PassesTheAddressAsOneArgumentToTheOpenerOnThePath) {
    namespace fs = std::filesystem;
    fs::path dir = fs::temp_directory_path() / ("skyvane-opener-" + std::to_string(::getpid()));
    fs::create_directories(dir);
    fs::path out = dir / "args.txt";
    {
        std::ofstream stand_in(dir / "xdg-open");
        stand_in << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string()
                 << ".tmp'\n"
                 << "mv '" << out.string() << ".tmp' '" << out.string() << "'\n";
    }
    fs::permissions(dir / "xdg-open", fs::perms::owner_all);
    std::string oldPath = std::getenv("PATH") ? std::getenv("PATH") : "";
    setenv("PATH", (dir.string() + ":" + oldPath).c_str(), 1);

    EXPECT_FALSE(
        launchUrlOpener("xdg-open", "https://example.org/a;touch " + (dir / "owned").string()));
    const std::string good = "https://example.org/game?id=7&ref=menu";
    ASSERT_TRUE(launchUrlOpener("xdg-open", good));
    for (int i = 0; i < 500 && !fs::exists(out); ++i)
        std::this_thread::sleep_for(std::chrono::milliseconds(10));
    setenv("PATH", oldPath.c_str(), 1);

    std::ifstream in(out);
    std::stringstream args;
    args << in.rdbuf();
    EXPECT_EQ(args.str(), good + "\n");
    EXPECT_FALSE(fs::exists(dir / "owned"));
    fs::remove_all(dir);
}

} // namespace
