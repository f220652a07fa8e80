// Every message key that the libraries raise with a literal key must have a text in the message
// file of its component; a missing text would reach the application as a lookup failure.

#include <gtest/gtest.h>

#include <cctype>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
    namespace fs = std::filesystem;

    std::string ReadFile(const fs::path& in_path)
    {
        std::ifstream in(in_path);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }

    std::string SourceDir()
    {
        const char* dir = std::getenv("TALVO_TEST_SOURCE_DIR");
        return (nullptr == dir) ? std::string() : std::string(dir);
    }

    // component number -> keys with a text, read from the message file.
    std::map<int, std::set<std::string>> LoadCatalogue(const fs::path& in_file)
    {
        std::map<int, std::set<std::string>> catalogue;
        const std::string xml = ReadFile(in_file);
        const std::regex message("<Message Key=\"([^\"]+)\"");
        const std::string open = "<Component ID=\"";
        const std::string close = "</Component>";
        for (size_t at = xml.find(open); at != std::string::npos; at = xml.find(open, at))
        {
            at += open.size();
            const int id = std::stoi(xml.substr(at));
            const size_t bodyStart = xml.find('>', at);
            const size_t bodyEnd = xml.find(close, bodyStart);
            if (std::string::npos == bodyStart || std::string::npos == bodyEnd)
            {
                break;
            }
            const std::string body = xml.substr(bodyStart + 1, bodyEnd - bodyStart - 1);
            for (std::sregex_iterator m(body.begin(), body.end(), message), end; m != end; ++m)
            {
                std::string key = (*m)[1].str();
                // The file escapes '&' as XML requires.
                for (size_t amp = key.find("&amp;"); amp != std::string::npos; amp = key.find("&amp;", amp + 1))
                {
                    key.replace(amp, 5, "&");
                }
                catalogue[id].insert(key);
            }
            at = bodyEnd;
        }
        return catalogue;
    }

    // Calls in_onMatch for every match of in_pattern that starts at one of in_anchors. The regex
    // runs on a short window at each anchor, not over the whole file: std::regex over whole
    // sources is slow in the sanitizer build.
    template <typename OnMatch>
    void ForEachRaise(const std::string& in_text, std::initializer_list<const char*> in_anchors,
                      const std::regex& in_pattern, OnMatch in_onMatch)
    {
        for (const char* anchor : in_anchors)
        {
            for (size_t at = in_text.find(anchor); at != std::string::npos; at = in_text.find(anchor, at + 1))
            {
                if (at > 0 && (std::isalnum(static_cast<unsigned char>(in_text[at - 1])) || '_' == in_text[at - 1]))
                {
                    continue;
                }
                const std::string window = in_text.substr(at, 512);
                std::smatch match;
                if (std::regex_search(window, match, in_pattern, std::regex_constants::match_continuous))
                {
                    in_onMatch(match);
                }
            }
        }
    }
}

TEST(MessageCatalogueTest, EveryRaisedKeyHasAText)
{
    const std::string root = SourceDir();
    ASSERT_FALSE(root.empty()) << "TALVO_TEST_SOURCE_DIR is not set";
    const auto catalogue =
        LoadCatalogue(fs::path(root) / "Support/Messages/xml/en-US/ODBCMessages.xml");
    ASSERT_FALSE(catalogue.empty());

    const std::map<std::string, int> components = {
        {"ODBC_ERROR", 1}, {"DSI_ERROR", 2}, {"SUPPORT_ERROR", 3}};
    // (component constant, "Key") as the constructors and builders take them.
    const std::regex byComponent("\\b(ODBC_ERROR|DSI_ERROR|SUPPORT_ERROR)\\s*,\\s*L?\"([^\"]+)\"");
    // ProductException and its kin always carry the support component.
    const std::regex product("\\bProductException\\(\\s*L?\"([^\"]+)\"");
    // The ODBC layer's own exceptions always carry the ODBC component.
    const std::regex odbcInternal("\\b(?:ODBCInternalException|NoDataException)\\(\\s*L?\"([^\"]+)\"");
    // The statement states' refusals (a diagnostic state, then the key) carry the ODBC component.
    const std::regex stateRefusal("\\bRefuse\\(\\s*[\\w:]+\\s*,\\s*\"([^\"]+)\"");

    size_t found = 0;
    for (const char* library : {"Tools", "Support", "DSI", "ODBC"})
    {
        for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / library))
        {
            const std::string ext = entry.path().extension().string();
            if (!entry.is_regular_file() || (ext != ".cpp" && ext != ".h"))
            {
                continue;
            }
            const std::string text = ReadFile(entry.path());
            ForEachRaise(text, {"ODBC_ERROR", "DSI_ERROR", "SUPPORT_ERROR"}, byComponent, [&](const std::smatch& in_match) {
                ++found;
                const int id = components.at(in_match[1].str());
                const std::string key = in_match[2].str();
                const auto keys = catalogue.find(id);
                EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(key) != 0))
                    << "component " << id << " key \"" << key << "\" raised in " << entry.path().string();
            });
            ForEachRaise(text, {"Refuse("}, stateRefusal, [&](const std::smatch& in_match) {
                ++found;
                const std::string key = in_match[1].str();
                const auto keys = catalogue.find(1);
                EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(key) != 0))
                    << "component 1 key \"" << key << "\" raised in " << entry.path().string();
            });
            ForEachRaise(text, {"ODBCInternalException", "NoDataException"}, odbcInternal, [&](const std::smatch& in_match) {
                ++found;
                const std::string key = in_match[1].str();
                const auto keys = catalogue.find(1);
                EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(key) != 0))
                    << "component 1 key \"" << key << "\" raised in " << entry.path().string();
            });
            ForEachRaise(text, {"ProductException"}, product, [&](const std::smatch& in_match) {
                ++found;
                const std::string key = in_match[1].str();
                const auto keys = catalogue.find(3);
                EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(key) != 0))
                    << "component 3 key \"" << key << "\" raised in " << entry.path().string();
            });
        }
    }
    // The scan must actually see the raise sites, or the test proves nothing.
    EXPECT_GT(found, 20u);
}
