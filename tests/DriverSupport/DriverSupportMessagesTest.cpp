// Every message key the driver-support layer raises must have a text in its message file; a
// missing text would reach the application as a lookup failure.

#include "common/FileText.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <regex>
#include <set>
#include <sstream>
#include <string>

namespace
{
namespace fs = std::filesystem;


TEST(DriverSupportMessagesTest, EveryRaisedKeyHasAText)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    const std::string xml = TalvoTest::ReadFileText(fs::path(root) / "Support/Messages/xml/en-US/DriverSupportMessages.xml");
    ASSERT_NE(std::string::npos, xml.find("<Component ID=\"110\""));
    std::set<std::string> catalogue;
    const std::regex message("<Message Key=\"([^\"]+)\"");
    for (std::sregex_iterator it(xml.begin(), xml.end(), message), end; it != end; ++it)
    {
        catalogue.insert((*it)[1].str());
    }

    // Keys are raised through DSThrowError, the user-agent helpers and the SSL error table; all
    // are wide literals of these shapes.
    const std::regex key("L\"((DS|Uri|Unsupported|InvalidCharacterInUserAgent|UserAgent)[A-Za-z]+)\"");
    size_t found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "DriverSupport"))
    {
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp"))
        {
            continue;
        }
        const std::string text = TalvoTest::ReadFileText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
        {
            const std::string name = (*it)[1].str();
            if ("UserAgentEntry" == name)
            {
                continue; // a setting name, not a message key
            }
            ++found;
            EXPECT_EQ(1u, catalogue.count(name)) << name << " raised in " << entry.path().string();
        }
    }
    EXPECT_GT(found, 25u);
}
}
