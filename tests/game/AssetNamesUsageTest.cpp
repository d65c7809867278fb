// The game code takes every resource name from game/AssetNames, so the manifest test, which
// expands that table, covers all of them. This reads the game's sources and fails on any quoted
// resource name outside AssetNames.*, and on any name constant of AssetNames.h the table lacks.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "AssetNames.h"
#include "NativeInterface.h"

#ifndef GLIMMER_SOURCE_DIR
#error "GLIMMER_SOURCE_DIR must name the repository root"
#endif

namespace {

namespace A = glimmer::assets;
namespace fs = std::filesystem;

struct Literal {
    int line;          // where the literal (or the first piece of a concatenation) starts
    std::string text;  // the contents between the quotes, escapes left as written
};

bool isIdent(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// Every string literal of a C++ source, outside comments and character literals. Adjacent
// literals ("a" "b.png") are joined, as the compiler joins them.
std::vector<Literal> stringLiterals(const std::string& src) {
    std::vector<Literal> out;
    int line = 1;
    bool joinable = false;  // only whitespace or comments since the last literal ended
    size_t i = 0;
    const size_t n = src.size();
    auto advance = [&](size_t to) {
        for (; i < to && i < n; ++i)
            if (src[i] == '\n') ++line;
    };
    while (i < n) {
        const char c = src[i];
        if (c == '/' && i + 1 < n && src[i + 1] == '/') {
            size_t e = src.find('\n', i);
            advance(e == std::string::npos ? n : e);
        } else if (c == '/' && i + 1 < n && src[i + 1] == '*') {
            size_t e = src.find("*/", i + 2);
            advance(e == std::string::npos ? n : e + 2);
        } else if (c == '\'') {
            if (i > 0 && std::isxdigit(static_cast<unsigned char>(src[i - 1]))) {
                ++i;  // a digit separator (1'000)
                continue;
            }
            size_t j = i + 1;
            while (j < n && src[j] != '\'' && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
            advance(j + 1);
            joinable = false;
        } else if (c == '"') {
            const int start = line;
            std::string text;
            bool raw = i > 0 && src[i - 1] == 'R' && (i < 2 || !isIdent(src[i - 2]) || src[i - 2] == '8' ||
                                                      src[i - 2] == 'u' || src[i - 2] == 'U' || src[i - 2] == 'L');
            if (raw) {
                size_t open = src.find('(', i + 1);
                const std::string close = ")" + src.substr(i + 1, open - i - 1) + "\"";
                size_t e = src.find(close, open);
                if (open == std::string::npos || e == std::string::npos) e = n;
                text = src.substr(open + 1, e - open - 1);
                advance(e + close.size());
            } else {
                size_t j = i + 1;
                while (j < n && src[j] != '"' && src[j] != '\n') j += src[j] == '\\' ? 2 : 1;
                text = src.substr(i + 1, std::min(j, n) - i - 1);
                advance(j + 1);
            }
            if (joinable && !out.empty()) out.back().text += text;
            else out.push_back({start, text});
            joinable = true;
        } else {
            if (!std::isspace(static_cast<unsigned char>(c))) joinable = false;
            advance(i + 1);
        }
    }
    return out;
}

bool endsWithNoCase(const std::string& s, const std::string& tail) {
    if (s.size() < tail.size()) return false;
    return std::equal(tail.rbegin(), tail.rend(), s.rbegin(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
    });
}

bool isResourceName(const std::string& s) {
    for (const char* ext : {".png", ".jpg", ".plist", ".mp3"})
        if (endsWithNoCase(s, ext)) return true;
    return false;
}

std::vector<Literal> resourceLiterals(const std::string& src) {
    std::vector<Literal> out;
    for (Literal& l : stringLiterals(src))
        if (isResourceName(l.text)) out.push_back(std::move(l));
    return out;
}

std::string readFile(const fs::path& p) {
    std::ifstream f(p, std::ios::binary);
    std::ostringstream s;
    s << f.rdbuf();
    return s.str();
}

const fs::path kGameDir = fs::path(GLIMMER_SOURCE_DIR) / "game";

TEST(AssetNamesUsage, ScannerFindsResourceLiteralsOnlyInCode) {
    struct Case {
        const char* what;
        const char* src;
        std::vector<Literal> expect;
    };
    const std::vector<Case> cases = {
        {"plain literals, each extension, any case",
         "a(\"x.png\");\nb(\"y.jpg\"); c(\"z.plist\");\n\nd(\"s.MP3\");",
         {{1, "x.png"}, {2, "y.jpg"}, {2, "z.plist"}, {4, "s.MP3"}}},
        {"other literals and near misses", "f(\"png\"); g(\"a.png.txt\"); h(\"%d/x\"); k(\".pngx\");", {}},
        {"comments are not code", "// \"a.png\"\n/* \"b.jpg\"\n \"c.mp3\" */ x(\"d.png\");", {{3, "d.png"}}},
        {"escaped quotes stay inside", R"(s("say \"hi\" to a.png"); t("\\"); u("b.png");)",
         {{1, "say \\\"hi\\\" to a.png"}, {1, "b.png"}}},
        {"character literals and digit separators", "c('\"'); n = 1'000; d(\"e.png\");", {{1, "e.png"}}},
        {"a name split over joined literals", "f(\"thumb_\"\n  \"x.png\"); g(\"a\" h \".png\");",
         {{1, "thumb_x.png"}, {2, ".png"}}},
        {"raw strings", "f(R\"(q.png)\"); g(R\"d(\"w\".plist)d\");\nRR(\"z.jpg\");",
         {{1, "q.png"}, {1, "\"w\".plist"}, {2, "z.jpg"}}},
        {"a pattern is a name", "fmt(\"makeup_ela_%d_%d_open.png\", f, s);", {{1, "makeup_ela_%d_%d_open.png"}}},
    };
    for (const Case& c : cases) {
        const std::vector<Literal> got = resourceLiterals(c.src);
        ASSERT_EQ(got.size(), c.expect.size()) << c.what;
        for (size_t i = 0; i < got.size(); ++i) {
            EXPECT_EQ(got[i].line, c.expect[i].line) << c.what << " #" << i;
            EXPECT_EQ(got[i].text, c.expect[i].text) << c.what << " #" << i;
        }
    }
}

TEST(AssetNamesUsage, GameCodeSpellsNoResourceNameOfItsOwn) {
    ASSERT_TRUE(fs::is_directory(kGameDir)) << kGameDir;
    std::vector<std::string> scanned;
    for (const auto& entry : fs::directory_iterator(kGameDir)) {
        const fs::path& p = entry.path();
        if (!entry.is_regular_file() || (p.extension() != ".cpp" && p.extension() != ".h")) continue;
        if (p.stem() == "AssetNames") continue;
        scanned.push_back(p.filename().string());
        for (const Literal& l : resourceLiterals(readFile(p))) {
            // The picture the game writes for the activity is no resource.
            if (l.text == NativeInterface::kPictureFile) continue;
            ADD_FAILURE() << "game/" << p.filename().string() << ":" << l.line << ": \"" << l.text
                          << "\" is spelled here; take it from game/AssetNames.h";
        }
    }
    // The scan must have seen the scenes that ask for the most names.
    for (const char* f : {"MakeUpView.cpp", "MainScreen.cpp", "LevelScreen.cpp", "GameApp.cpp"})
        EXPECT_NE(std::find(scanned.begin(), scanned.end(), f), scanned.end()) << f << " was not scanned";
}

TEST(AssetNamesUsage, EveryNameConstantIsInTheTable) {
    // A constant the code uses but the table lacks would escape the manifest test.
    const std::vector<Literal> names = resourceLiterals(readFile(kGameDir / "AssetNames.h"));
    ASSERT_GT(names.size(), 100u) << "the scanner found too few names in AssetNames.h";
    for (const Literal& n : names) {
        bool inTable = false;
        for (const A::Pattern& p : A::allPatterns()) inTable = inTable || p.pattern == n.text;
        EXPECT_TRUE(inTable) << "game/AssetNames.h:" << n.line << ": \"" << n.text << "\" has no table entry";
    }
}

}  // namespace
