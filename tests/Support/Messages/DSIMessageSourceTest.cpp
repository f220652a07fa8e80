/*
 * Looks up error messages in XML files that the tests write themselves, and checks which file
 * answers, how parameters are filled in and what comes back on failure. The fixture points
 * ERRORMESSAGESPATH at a scratch folder, then builds a source and registers a base file name for
 * one component. A test writes its files and calls a Load helper, which returns the text as UTF-8
 * and the native error number through a reference. The last test switches the path to the shipped
 * messages instead.
 */
#include "Support/Messages/DSIMessageSource.h"

#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/SupportError.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/TalvoSettingReader.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

using namespace Talvo::Support;
using Talvo::DSI::DSIMessageSource;

namespace
{
    // Has to match the Component ID written by MessageFile, or the lookups find nothing.
    const talvo_int32 TEST_COMPONENT = 7;

    talvo_wstring W(const std::string& in_text)
    {
        return talvo_wstring(in_text.data(), static_cast<talvo_int32>(in_text.size()), ENC_UTF8);
    }

    std::string N(const talvo_wstring& in_text)
    {
        return in_text.GetAsAnsiString(ENC_UTF8);
    }

    std::string MessageFile(const std::string& in_messages)
    {
        return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<Messages>\n"
               "  <Component ID=\"7\" Name=\"Test\">\n" + in_messages + "  </Component>\n</Messages>\n";
    }

    // Message files in a scratch folder that "ErrorMessagesPath" points at.
    class DSIMessageSourceTest : public ::testing::Test
    {
    protected:
        void SetUp() override
        {
            char pattern[] = "/tmp/talvo-messages-XXXXXX";
            ASSERT_NE(nullptr, ::mkdtemp(pattern));
            m_dir = pattern;
            ::setenv("ERRORMESSAGESPATH", m_dir.c_str(), 1);
            // Built after the variable is set. The argument true asks for the vendor in front of
            // the text, as in [Talvo][Test].
            m_source = SharedPtr<DSIMessageSource>(new DSIMessageSource(true));
            m_source->RegisterMessages("TestMessages", TEST_COMPONENT);
        }

        void TearDown() override
        {
            ::unsetenv("ERRORMESSAGESPATH");
            TalvoSettingReader::Finalize();
            std::filesystem::remove_all(m_dir);
        }

        void Write(const std::string& in_relativePath, const std::string& in_content)
        {
            const std::filesystem::path path = std::filesystem::path(m_dir) / in_relativePath;
            // Locale folders such as fr-FR do not exist in the new scratch folder, and an ofstream
            // does not create them.
            std::filesystem::create_directories(path.parent_path());
            // The stream closes when the method returns, so the file is complete before the next
            // lookup; trunc lets a test replace an earlier version.
            std::ofstream out(path, std::ios::binary | std::ios::trunc);
            out << in_content;
        }

        std::string Load(const std::string& in_locale, const std::string& in_key, talvo_int32& out_native,
                         talvo_int32 in_component = TEST_COMPONENT)
        {
            talvo_wstring text;
            m_source->LoadMessage(in_locale, W(in_key), in_component, text, out_native);
            return N(text);
        }

        std::string Load(const std::string& in_locale, const std::string& in_key,
                         const std::vector<std::string>& in_parameters, talvo_int32& out_native)
        {
            std::vector<talvo_wstring> parameters;
            for (const std::string& parameter : in_parameters)
            {
                parameters.push_back(W(parameter));
            }
            talvo_wstring text;
            m_source->LoadMessage(in_locale, W(in_key), TEST_COMPONENT, parameters, text, out_native);
            return N(text);
        }

        std::string m_dir;
        SharedPtr<DSIMessageSource> m_source;
    };
}

TEST_F(DSIMessageSourceTest, LocaleFolderComesBeforeBaseUnderscoreLocale)
{
    // The key Both stands in all three files with the numbers 11, 12 and 14, so the number tells
    // which file answered. The other two keys stand in a single file and show the later steps of
    // the search.
    Write("fr-FR/TestMessages.xml",
          MessageFile("    <Message Key=\"Both\" NativeError=\"11\">depuis le dossier</Message>\n"));
    Write("TestMessages_fr-FR.xml",
          MessageFile("    <Message Key=\"Both\" NativeError=\"12\">from base_locale</Message>\n"
                      "    <Message Key=\"OnlyBase\" NativeError=\"13\">only in base_locale</Message>\n"));
    Write("en-US/TestMessages.xml",
          MessageFile("    <Message Key=\"Both\" NativeError=\"14\">english</Message>\n"
                      "    <Message Key=\"OnlyEnglish\" NativeError=\"15\">english only</Message>\n"));

    struct Case
    {
        const char* m_locale;
        const char* m_key;
        const char* m_text;
        talvo_int32 m_native;
    };
    // For fr-FR, Both is found in the locale folder (11) and OnlyBase one step later in the file
    // with the locale suffix (13). An empty locale acts like one without files and gets the en-US
    // text.
    const Case cases[] = {
        { "fr-FR", "Both", "[Talvo][Test] (11) depuis le dossier", 11 },
        { "fr-FR", "OnlyBase", "[Talvo][Test] (13) only in base_locale", 13 },
        // A key the locale lacks, and a locale without files, fall back to en-US.
        { "fr-FR", "OnlyEnglish", "[Talvo][Test] (15) english only", 15 },
        { "de-DE", "Both", "[Talvo][Test] (14) english", 14 },
        { "", "Both", "[Talvo][Test] (14) english", 14 },
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.m_locale) + " " + c.m_key);
        talvo_int32 native = 0;
        EXPECT_EQ(c.m_text, Load(c.m_locale, c.m_key, native));
        EXPECT_EQ(c.m_native, native);
    }
}

TEST_F(DSIMessageSourceTest, NumberedParametersAreFilledInAnyOrder)
{
    Write("en-US/TestMessages.xml",
          MessageFile("    <Message Key=\"Order\" NativeError=\"1\">%2% before %1%, %2% again; %3% stays; 5%% and %x%</Message>\n"
                      "    <Message Key=\"Escaped\" NativeError=\"2\">&lt;%1%&gt; &amp; done</Message>\n"));
    talvo_int32 native = 0;
    // %1% takes the first parameter, and a placeholder may be used twice. Two parameters are
    // given, so %3% has no value and stays, as do %% and %x%, which are not numbered placeholders.
    EXPECT_EQ("[Talvo][Test] (1) second before first, second again; %3% stays; 5%% and %x%",
              Load("en-US", "Order", { "first", "second" }, native));
    // Parameter text is never expanded again, even when it looks like a placeholder.
    EXPECT_EQ("[Talvo][Test] (1) %1% before 100%, %1% again; %3% stays; 5%% and %x%",
              Load("en-US", "Order", { "100%", "%1%" }, native));
    // The XML entities are decoded too, so the text has plain angle brackets and an ampersand.
    EXPECT_EQ("[Talvo][Test] (2) <x> & done", Load("en-US", "Escaped", { "x" }, native));
    // Without parameters the placeholders stay as written.
    EXPECT_EQ("[Talvo][Test] (2) <%1%> & done", Load("en-US", "Escaped", native));
}

TEST_F(DSIMessageSourceTest, MissingMessagesGiveTheFailureTextAndMinusOne)
{
    Write("en-US/TestMessages.xml", MessageFile("    <Message Key=\"Known\" NativeError=\"3\">known</Message>\n"));
    talvo_int32 native = 0;

    // An unknown key does not throw: the caller gets a readable text, and -1 as the number.
    const std::string missingKey = Load("en-US", "Unknown", native);
    EXPECT_EQ(-1, native);
    // Position 0 means that the text starts this way. The reason after the colon is left open, so
    // its wording may change without breaking the test.
    EXPECT_EQ(0u, missingKey.find("[Talvo][DSI] An error occurred while attempting to retrieve the error message "
                                  "for key 'Unknown' and component ID 7: ")) << missingKey;

    const std::string withParameters = Load("en-US", "Unknown", { "a", "b" }, native);
    EXPECT_EQ(-1, native);
    EXPECT_EQ(0u, withParameters.find("[Talvo][DSI] An error occurred while attempting to retrieve the error "
                                      "message for key 'Unknown' with message parameters [a, b] and component ID 7: "))
        << withParameters;

    // A component without a registered file.
    const std::string unregistered = Load("en-US", "Known", native, 99);
    EXPECT_EQ(-1, native);
    EXPECT_NE(std::string::npos, unregistered.find("for key 'Known' and component ID 99: ")) << unregistered;

    // A file that is not well-formed counts as missing.
    Write("en-US/TestMessages.xml", "<Messages><Component ID=\"7\" Name=\"Test\">");
    // A new source has read nothing of the well-formed version, so the lookup has to open the
    // broken file.
    SharedPtr<DSIMessageSource> fresh(new DSIMessageSource(true));
    fresh->RegisterMessages("TestMessages", TEST_COMPONENT);
    talvo_wstring text;
    fresh->LoadMessage("en-US", W("Known"), TEST_COMPONENT, text, native);
    EXPECT_EQ(-1, native);
}

TEST_F(DSIMessageSourceTest, VendorPrefixAndPathChanges)
{
    Write("en-US/TestMessages.xml", MessageFile("    <Message Key=\"Known\" NativeError=\"3\">known</Message>\n"));
    talvo_int32 native = 0;

    m_source->SetVendorName(W("Gravlin"));
    EXPECT_EQ("[Gravlin][Test] (3) known", Load("en-US", "Known", native));
    // Loaded again, and after the vendor changes: the text built before is not kept past it.
    native = 0;
    // The number was set back to 0 to show that a repeated lookup delivers it again and not just
    // the text.
    EXPECT_EQ("[Gravlin][Test] (3) known", Load("en-US", "Known", native));
    EXPECT_EQ(3, native);
    m_source->SetVendorName(W("Other"));
    EXPECT_EQ("[Other][Test] (3) known", Load("en-US", "Known", native));
    // Set back because the last check of this test expects Gravlin.
    m_source->SetVendorName(W("Gravlin"));

    // The argument false leaves the vendor out of both the normal and the failure text.
    SharedPtr<DSIMessageSource> plain(new DSIMessageSource(false));
    plain->RegisterMessages("TestMessages", TEST_COMPONENT);
    talvo_wstring text;
    plain->LoadMessage("en-US", W("Known"), TEST_COMPONENT, text, native);
    EXPECT_EQ("[Test] (3) known", N(text));
    plain->LoadMessage("en-US", W("Unknown"), TEST_COMPONENT, text, native);
    EXPECT_EQ(0u, N(text).find("[DSI] An error occurred")) << N(text);

    // A new messages path takes effect on the next lookup.
    const std::string other = m_dir + "/other";
    Write("other/en-US/TestMessages.xml", MessageFile("    <Message Key=\"Known\" NativeError=\"4\">moved</Message>\n"));
    ::setenv("ERRORMESSAGESPATH", other.c_str(), 1);
    // The same source has answered 3 for this key before, so 4 shows that a changed path overrides
    // what was loaded, while the vendor name is kept.
    EXPECT_EQ("[Gravlin][Test] (4) moved", Load("en-US", "Known", native));
}

TEST_F(DSIMessageSourceTest, ShippedFileCoversTheSupportLayer)
{
    const char* sourceDir = std::getenv("TALVO_TEST_SOURCE_DIR");
    if (nullptr == sourceDir)
    {
        GTEST_SKIP() << "TALVO_TEST_SOURCE_DIR is not set";
    }
    const std::string shipped = std::string(sourceDir) + "/Support/Messages/xml";
    ::setenv("ERRORMESSAGESPATH", shipped.c_str(), 1);
    // Built after the path change; the fixture's own source has TestMessages registered, not the
    // shipped file.
    SharedPtr<DSIMessageSource> source(new DSIMessageSource(true));
    // One file serves all three components, so the component number selects the texts and the name
    // shown in the second bracket.
    for (talvo_int32 component : { ODBC_ERROR, DSI_ERROR, SUPPORT_ERROR })
    {
        source->RegisterMessages("ODBCMessages", component);
    }

    talvo_int32 native = 0;
    talvo_wstring text;
    source->LoadMessage("en-US", W("IniParseError"), SUPPORT_ERROR, { W("/etc/x.ini"), W("3") }, text, native);
    EXPECT_EQ("[Talvo][Support] (3029) The configuration file \"/etc/x.ini\" could not be parsed at line 3.", N(text));
    source->LoadMessage("en-US", W("DSIReqSettingNotFound"), DSI_ERROR, { W("HOST") }, text, native);
    // Just the prefix is compared, so the shipped wording and number can change.
    EXPECT_EQ(0u, N(text).find("[Talvo][DSI] (")) << N(text);
    source->LoadMessage("en-US", W("InvalidStrOrBuffLen"), ODBC_ERROR, text, native);
    EXPECT_EQ(0u, N(text).find("[Talvo][ODBC] (")) << N(text);

    // Every key of the support error table has a text.
    for (talvo_int32 code = 0; code < SUPPORT_ERROR_COUNT; ++code)
    {
        // Codes are taken without gaps from 0 to SUPPORT_ERROR_COUNT - 1, so a code added to the
        // table fails here until the shipped file has its text.
        const char* key = SupportError::GetMessageKeyOf(static_cast<SupportErrorType>(code));
        SCOPED_TRACE(key);
        source->LoadMessage("en-US", W(key), SUPPORT_ERROR, text, native);
        // -1 marks a failed lookup, and the returned text is printed then because it names the key
        // and the component.
        EXPECT_NE(-1, native) << N(text);
    }
}
