// The GSS-API wrapper over stand-in libraries: loading once under concurrent first calls, a
// library that lacks an entry point, loading again after a failure, and the error texts.

#include "Support/Security/GSSAPIWrapper.h"

#include "Support/Exceptions/ErrorException.h"
#include "common/TempDirectory.h"

#include <gtest/gtest.h>

#include <dlfcn.h>
#include <thread>
#include <unistd.h>

using Talvo::Support::GSSAPIWrapper;

namespace
{
std::string Narrow(const Talvo::Support::talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

/// The message key and parameter of the error in_call raises, or "no error".
template <typename F>
std::string ErrorOf(F in_call)
{
    // Joins key and parameters with "|", so one string comparison covers the whole error. Another
    // exception type passes through and fails the test.
    try
    {
        in_call();
    }
    catch (const Talvo::Support::ErrorException& e)
    {
        std::string text = Narrow(e.GetMessageKeyOrText());
        for (const auto& parameter : e.GetMessageParams())
        {
            text += "|" + Narrow(parameter.GetText());
        }
        return text;
    }
    return "no error";
}

TEST(GSSAPIWrapperTest, EightConcurrentFirstCallsOpenTheLibraryOnce)
{
    GSSAPIWrapper wrapper({ TALVO_GSSAPI_STUB });
    std::vector<std::thread> threads;
    for (int i = 0; i < 8; ++i)
    {
        threads.emplace_back([&] { wrapper.CheckDelayLoad(); });
    }
    for (std::thread& thread : threads)
    {
        thread.join();
    }
    EXPECT_TRUE(wrapper.IsLoaded());
    // One open, so one close leaves no reference behind.
    wrapper.Unload();
    EXPECT_FALSE(wrapper.IsLoaded());
    // RTLD_NOLOAD returns a handle only if the library is still in memory. dlopen counts its
    // opens, so a second open by a racing thread would survive the single Unload and show up here.
    EXPECT_EQ(nullptr, dlopen(TALVO_GSSAPI_STUB, RTLD_NOW | RTLD_NOLOAD));
}

TEST(GSSAPIWrapperTest, IncompleteLibraryFailsAndTheNextCallTriesAgain)
{
    TalvoTest::TempDirectory dir;
    // A link keeps the path fixed while its target changes, so the same wrapper can fail first and
    // succeed later.
    const std::string link = dir.File("libgss.so");
    ASSERT_EQ(0, ::symlink(TALVO_GSSAPI_STUB_INCOMPLETE, link.c_str()));
    // The first name cannot be opened and the second lacks an entry point; the error lists both,
    // in the order given.
    GSSAPIWrapper wrapper({ "no-such-gssapi.so", link });
    EXPECT_EQ("GSSAPILoadFailed|no-such-gssapi.so, " + link, ErrorOf([&] { wrapper.CheckDelayLoad(); }));
    EXPECT_FALSE(wrapper.IsLoaded());
    // The forwarding calls load too.
    OM_uint32 minor = 0;
    EXPECT_EQ("GSSAPILoadFailed|no-such-gssapi.so, " + link,
              ErrorOf([&] { wrapper.gss_release_name(&minor, nullptr); }));
    ::unlink(link.c_str());
    // The old link has to be removed first, because symlink fails on an existing path.
    ASSERT_EQ(0, ::symlink(TALVO_GSSAPI_STUB, link.c_str()));
    EXPECT_EQ("no error", ErrorOf([&] { wrapper.CheckDelayLoad(); }));
    EXPECT_TRUE(wrapper.IsLoaded());
}

TEST(GSSAPIWrapperTest, ErrorMessages)
{
    struct Case
    {
        OM_uint32 m_major;
        OM_uint32 m_minor;
        const char* m_text;
    };
    // The major status holds the calling error in its top byte, the routine error in the next and
    // supplementary bits in the low 16. 0x010D0002 therefore splits into 0x01000000, 0x000D0000
    // and 2. The parts are printed in hex and the closing totals in decimal. Status 0x00050000
    // yields two messages, and 0x00070000 has a fixed text in place of one.
    const Case cases[] = {
        { 0, 0, "Major: 0 Minor: 0" },
        { 0x000D0000, 0, "Routine Error: \ngss d0000\nMajor: 851968 Minor: 0" },
        { 0x01000000, 0, "Calling Error: \ngss 1000000\nMajor: 16777216 Minor: 0" },
        { 0x00000001, 0, "Supplementary Info: \ngss 1\nMajor: 1 Minor: 0" },
        { 0, 42, "Mechanism Info: \nmech 2a\nMajor: 0 Minor: 42" },
        { 0x010D0002, 7, "Routine Error: \ngss d0000\nCalling Error: \ngss 1000000\nSupplementary Info: \ngss 2\n"
                         "Mechanism Info: \nmech 7\nMajor: 17629186 Minor: 7" },
        { 0x00050000, 0, "Routine Error: \nfirst of 50000\ngss 50000\nMajor: 327680 Minor: 0" },
        { 0x00070000, 0, "Routine Error: \nError retrieving GSS error message.\nMajor: 458752 Minor: 0" },
    };
    GSSAPIWrapper wrapper({ TALVO_GSSAPI_STUB });
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_major);
        EXPECT_EQ(c.m_text, Narrow(wrapper.GetErrorMessage(c.m_major, c.m_minor)));
    }
}

TEST(GSSAPIWrapperTest, ForwardsToTheLibrary)
{
    GSSAPIWrapper wrapper({ TALVO_GSSAPI_STUB });
    // Starts at 1, so the zero checked below has to come from the call.
    OM_uint32 minor = 1;
    // No CheckDelayLoad comes before this, so the call itself has to load the library.
    EXPECT_EQ(static_cast<OM_uint32>(GSS_S_UNAVAILABLE), wrapper.gss_release_name(&minor, nullptr));
    EXPECT_EQ(0u, minor);
    EXPECT_TRUE(wrapper.IsLoaded());
}
}
