// Every message key the driver-support layer raises must have a text in its message file; a
// missing text would reach the application as a lookup failure.

#include "DriverSupport/Core/DSDriverSupportError.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Messages/DSIMessageSource.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"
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


// Works in two passes over the source tree: the keys of the message file go into a set, then each
// matching literal in the DriverSupport .cpp files is looked up in it. A key put together at run
// time would not be seen.
TEST(DriverSupportMessagesTest, EveryRaisedKeyHasAText)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    // Building a path from a null pointer is undefined, so an unset variable must end the test
    // here.
    ASSERT_NE(nullptr, root);
    const std::string xml = TalvoTest::ReadFileText(fs::path(root) / "Support/Messages/xml/en-US/DriverSupportMessages.xml");
    // Checks that the right component's file was read; otherwise each key below would be reported
    // as missing.
    ASSERT_NE(std::string::npos, xml.find("<Component ID=\"110\""));
    std::set<std::string> catalogue;
    // Group 1 is the key itself. The pattern needs Key as the first attribute, one space after the
    // element name.
    const std::regex message("<Message Key=\"([^\"]+)\"");
    // The default-constructed iterator marks the end. The matches point into xml, so the string
    // has to live as long as the loop.
    for (std::sregex_iterator it(xml.begin(), xml.end(), message), end; it != end; ++it)
    {
        catalogue.insert((*it)[1].str());
    }

    // Keys are raised through DSThrowError, the user-agent helpers and the SSL error table; all
    // are wide literals of these shapes.
    const std::regex key("L\"((DS|Uri|Unsupported|InvalidCharacterInUserAgent|UserAgent)[A-Za-z]+)\"");
    // Counts matches, not distinct keys. The key pattern wants the closing quote right after the
    // letters, so a literal with a digit, space or dot is passed over.
    size_t found = 0;
    for (const auto& entry : fs::recursive_directory_iterator(fs::path(root) / "DriverSupport"))
    {
        // Headers are skipped along with directories, so a key raised only in a header is not
        // checked.
        if (!entry.is_regular_file() || (entry.path().extension() != ".cpp"))
        {
            continue;
        }
        const std::string text = TalvoTest::ReadFileText(entry.path());
        for (std::sregex_iterator it(text.begin(), text.end(), key), end; it != end; ++it)
        {
            const std::string name = (*it)[1].str();
            // This name fits the UserAgent shape of the pattern and would otherwise be reported as
            // lacking a text.
            if ("UserAgentEntry" == name)
            {
                continue; // a setting name, not a message key
            }
            ++found;
            // A set's count is 0 or 1, so 1 means present. EXPECT lets the scan go on, and one run
            // lists the missing keys together with their files.
            EXPECT_EQ(1u, catalogue.count(name)) << name << " raised in " << entry.path().string();
        }
    }
    // Without a lower bound the test would also pass if the folder were empty or the pattern
    // matched nothing.
    EXPECT_GT(found, 25u);
}

// The token flows raise the JSON parse error keys of the JSON utilities' table with this
// component and the reply's HTTP status as the one parameter.
TEST(DriverSupportMessagesTest, EveryJsonParseErrorKeyHasATextWithTheStatus)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    const std::string xml = TalvoTest::ReadFileText(fs::path(root) / "Support/Messages/xml/en-US/DriverSupportMessages.xml");
    const std::string table = TalvoTest::ReadFileText(fs::path(root) / "DriverSupport/GeneralUtils/DSRapidJSONUtils.cpp");
    const std::regex key("L\"(DSkParseError[A-Za-z]+)\"");
    // A set, so a key used several times in the table counts once in the number checked below.
    std::set<std::string> keys;
    for (std::sregex_iterator it(table.begin(), table.end(), key), end; it != end; ++it)
    {
        keys.insert((*it)[1].str());
    }
    // An exact count: when a parse error key is added to or dropped from the table, this number
    // has to change with it.
    EXPECT_EQ(18u, keys.size());
    for (const std::string& name : keys)
    {
        // The [^<]* parts keep the match inside one element, so a %1% in a neighbouring message
        // cannot satisfy it. NativeError must follow Key directly.
        const std::regex message("<Message Key=\"" + name + "\" NativeError=\"[0-9]+\">[^<]*%1%[^<]*</Message>");
        EXPECT_TRUE(std::regex_search(xml, message)) << name << " has no text naming the HTTP status";
    }

    ::setenv("ERRORMESSAGESPATH", (std::string(root) + "/Support/Messages/xml").c_str(), 1);
    // The path variable is set before the source exists and registers its messages, so that the
    // texts come from the source tree.
    Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> source(new Talvo::DSI::DSIMessageSource(false));
    source->RegisterMessages("DriverSupportMessages", Talvo::DriverSupport::DRIVER_SUPPORT_ERROR);
    const Talvo::Support::ErrorException error(Talvo::Support::DIAG_GENERAL_ERROR,
                                               Talvo::DriverSupport::DRIVER_SUPPORT_ERROR, L"DSkParseErrorValueInvalid",
                                               { Talvo::Support::talvo_wstring(L"503") });
    // An output of GetMessageText, which fills it with the message's native error number.
    talvo_int32 native = 0;
    const std::string text = error.GetMessageText(source.Get(), "en-US", native).GetAsAnsiString(Talvo::Support::ENC_UTF8);
    // The component name stands in brackets and the native number in parentheses; "503" has taken
    // the place of %1%.
    EXPECT_EQ("[DriverSupport] (110203) The reply (HTTP status 503) is not JSON: it holds an invalid value.", text);
    ::unsetenv("ERRORMESSAGESPATH");
    // The variable and the setting reader are shared by the whole process, so both are cleared
    // before other tests run.
    Talvo::Support::TalvoSettingReader::Finalize();
}

TEST(DriverSupportMessagesTest, TheMessageSourceReadsTheFileAndFillsParameters)
{
    const char* root = std::getenv("TALVO_TEST_SOURCE_DIR");
    ASSERT_NE(nullptr, root);
    ::setenv("ERRORMESSAGESPATH", (std::string(root) + "/Support/Messages/xml").c_str(), 1);
    Talvo::Support::SharedPtr<Talvo::DSI::DSIMessageSource> source(new Talvo::DSI::DSIMessageSource(false));
    source->RegisterMessages("DriverSupportMessages", Talvo::DriverSupport::DRIVER_SUPPORT_ERROR);
    // Parameters are filled by position: "Host" becomes the first and "7" the second.
    const Talvo::Support::ErrorException error(Talvo::Support::DIAG_GENERAL_ERROR,
                                               Talvo::DriverSupport::DRIVER_SUPPORT_ERROR, L"DSConfigValTest",
                                               {Talvo::Support::talvo_wstring(L"Host"), Talvo::Support::talvo_wstring(L"7")});
    talvo_int32 native = 0;
    const std::string text = error.GetMessageText(source.Get(), "en-US", native).GetAsAnsiString(Talvo::Support::ENC_UTF8);
    EXPECT_EQ("[DriverSupport] (110002) The configuration Host has a value of 7 characters.", text);
    // Started at 0, so the value shows that the call set it, to the same number that the text
    // carries.
    EXPECT_EQ(110002, native);
    ::unsetenv("ERRORMESSAGESPATH");
    Talvo::Support::TalvoSettingReader::Finalize();
}
}
