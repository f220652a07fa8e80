// Every message key that the libraries raise with a literal key must have a text in the message
// file of its component; a missing text would reach the application as a lookup failure.

#include <gtest/gtest.h>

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
        const std::regex component("<Component ID=\"([0-9]+)\"[^>]*>([\\s\\S]*?)</Component>");
        const std::regex message("<Message Key=\"([^\"]+)\"");
        for (std::sregex_iterator it(xml.begin(), xml.end(), component), end; it != end; ++it)
        {
            const int id = std::stoi((*it)[1].str());
            const std::string body = (*it)[2].str();
            for (std::sregex_iterator m(body.begin(), body.end(), message); m != end; ++m)
            {
                std::string key = (*m)[1].str();
                // The file escapes '&' as XML requires.
                for (size_t at = key.find("&amp;"); at != std::string::npos; at = key.find("&amp;", at + 1))
                {
                    key.replace(at, 5, "&");
                }
                catalogue[id].insert(key);
            }
        }
        return catalogue;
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
            for (std::sregex_iterator it(text.begin(), text.end(), byComponent), end; it != end; ++it)
            {
                ++found;
                const int id = components.at((*it)[1].str());
                const std::string key = (*it)[2].str();
                const auto keys = catalogue.find(id);
                EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(key) != 0))
                    << "component " << id << " key \"" << key << "\" raised in "
                    << entry.path().string();
            }
            for (std::sregex_iterator it(text.begin(), text.end(), odbcInternal), end; it != end; ++it)
            {
                ++found;
                const std::string key = (*it)[1].str();
                const auto keys = catalogue.find(1);
                EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(key) != 0))
                    << "component 1 key \"" << key << "\" raised in " << entry.path().string();
            }
            for (std::sregex_iterator it(text.begin(), text.end(), product), end; it != end; ++it)
            {
                ++found;
                const std::string key = (*it)[1].str();
                const auto keys = catalogue.find(3);
                EXPECT_TRUE((keys != catalogue.end()) && (keys->second.count(key) != 0))
                    << "component 3 key \"" << key << "\" raised in " << entry.path().string();
            }
        }
    }
    // The scan must actually see the raise sites, or the test proves nothing.
    EXPECT_GT(found, 20u);
}
