// What the game's sources include. The game calls nothing but platform.h: each #include in
// game/ names a standard header, another game/ header by its bare name, platform.h or
// float_rules.h, so no path, relative or through an include directory, reaches the drawing, a
// backend or a library. And no file of the game includes its way back to itself through others
// (a module is a .h with its .cpp).
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace plod {
namespace {

namespace fs = std::filesystem;

using Includes = std::map<std::string, std::vector<std::string>>;  // file name -> what it includes

const std::regex kIncludeLine(R"(^\s*#\s*include\b\s*(.*?)\s*(//.*)?$)");
const std::regex kStandardHeader(R"(^<[a-z_]+>$)");  // <cstdint>, <string>: no path, no .h
const std::regex kQuotedName(R"re(^"([A-Za-z0-9_]+\.h)"$)re");

// Why the game may not include `target` (what follows #include), or nothing where it may.
// `gameHeaders` are the bare names of game/'s own headers.
std::optional<std::string> refused(const std::string& target,
                                   const std::set<std::string>& gameHeaders) {
    if (std::regex_match(target, kStandardHeader)) return std::nullopt;
    std::smatch name;
    if (!std::regex_match(target, name, kQuotedName))
        return "neither a standard header nor a bare quoted name";
    const std::string header = name[1];
    if (header == "platform.h" || header == "float_rules.h" || gameHeaders.count(header))
        return std::nullopt;
    return "not a header of the game, platform.h or float_rules.h";
}

TEST(GameIncludes, OnlyStandardGamePlatformAndNumberRuleHeadersPass) {
    const std::set<std::string> game = {"state.h", "run.h"};
    struct Case {
        const char* target;
        bool allowed;
    };
    const Case cases[] = {
        {"<cstdint>", true},
        {"<initializer_list>", true},
        {"\"state.h\"", true},
        {"\"platform.h\"", true},
        {"\"float_rules.h\"", true},
        {"\"../drawing/screen.h\"", false},
        {"\"screen.h\"", false},
        {"\"drawing/canvas.h\"", false},
        {"\"game/state.h\"", false},
        {"\"../game/state.h\"", false},
        {"<SDL.h>", false},
        {"<SDL2/SDL.h>", false},
        {"<png.h>", false},
        {"<stdint.h>", false},
        {"<screen.h>", false},
        {"PLOD_HEADER", false},
        {"", false},
    };
    for (const Case& c : cases) EXPECT_EQ(!refused(c.target, game), c.allowed) << c.target;
}

Includes readIncludes(const fs::path& folder) {
    Includes includes;
    for (const fs::directory_entry& entry : fs::directory_iterator(folder)) {
        const std::string extension = entry.path().extension().string();
        if (extension != ".h" && extension != ".cpp") continue;
        std::ifstream in(entry.path());
        std::vector<std::string>& targets = includes[entry.path().filename().string()];
        std::string line;
        std::smatch match;
        while (std::getline(in, line))
            if (std::regex_match(line, match, kIncludeLine)) targets.push_back(match[1]);
    }
    return includes;
}

std::string moduleOf(const std::string& file) { return file.substr(0, file.rfind('.')); }

// A chain of modules that leads back to its first, or an empty one: each file's includes of
// `modules` are edges from its module.
std::vector<std::string> findLoop(const Includes& includes) {
    std::map<std::string, std::set<std::string>> edges;
    for (const auto& [file, targets] : includes) {
        edges[moduleOf(file)];
        for (const std::string& target : targets) {
            std::smatch name;
            if (!std::regex_match(target, name, kQuotedName)) continue;
            const std::string to = moduleOf(name[1]);
            if (to != moduleOf(file) && includes.count(name[1])) edges[moduleOf(file)].insert(to);
        }
    }
    std::map<std::string, int> state;  // 1 on the path, 2 done
    std::vector<std::string> path;
    std::function<bool(const std::string&)> visit = [&](const std::string& module) {
        state[module] = 1;
        path.push_back(module);
        for (const std::string& next : edges[module]) {
            if (state[next] == 1) {
                path.erase(path.begin(), std::find(path.begin(), path.end(), next));
                path.push_back(next);
                return true;
            }
            if (state[next] == 0 && visit(next)) return true;
        }
        path.pop_back();
        state[module] = 2;
        return false;
    };
    for (const auto& [module, unused] : edges)
        if (state[module] == 0 && visit(module)) return path;
    return {};
}

TEST(GameIncludes, AModuleLoopIsFoundAndAChainIsNot) {
    const Includes loop = {{"a.cpp", {"\"a.h\"", "\"b.h\""}}, {"a.h", {"<cstdint>"}},
                           {"b.cpp", {"\"b.h\"", "\"c.h\""}}, {"b.h", {}},
                           {"c.cpp", {"\"c.h\"", "\"a.h\""}}, {"c.h", {}}};
    EXPECT_EQ(findLoop(loop), (std::vector<std::string>{"a", "b", "c", "a"}));
    Includes chain = loop;
    chain["c.cpp"] = {"\"c.h\"", "\"platform.h\""};
    EXPECT_TRUE(findLoop(chain).empty());
}

std::string joined(const std::vector<std::string>& names) {
    std::string text;
    for (const std::string& name : names) text += (text.empty() ? "" : " -> ") + name;
    return text;
}

const fs::path kGameFolder = fs::path(PLOD_SOURCE_DIR) / "game";

TEST(GameIncludes, TheGameIncludesNothingButItsOwnPlatformAndNumberRuleHeaders) {
    const Includes includes = readIncludes(kGameFolder);
    ASSERT_TRUE(includes.count("run.cpp")) << "game/ not found at " << kGameFolder;
    std::set<std::string> gameHeaders;
    for (const auto& [file, targets] : includes)
        if (file.ends_with(".h")) gameHeaders.insert(file);
    for (const auto& [file, targets] : includes)
        for (const std::string& target : targets)
            if (std::optional<std::string> why = refused(target, gameHeaders))
                ADD_FAILURE() << "game/" << file << " includes " << target << ": " << *why;
}

TEST(GameIncludes, NoFileOfTheGameIncludesItsWayBackToItself) {
    const std::vector<std::string> loop = findLoop(readIncludes(kGameFolder));
    EXPECT_TRUE(loop.empty()) << joined(loop);
}

}  // namespace
}  // namespace plod
