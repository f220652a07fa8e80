#pragma once
// The browser stand-in of tests/fixtures/browser, since no browser runs in the tests.

#include "common/FileText.h"
#include "common/TempDirectory.h"

#include <cstdlib>
#include <string>

namespace TalvoTest
{
    /// Puts the stand-in (or, with in_isMissing, an empty folder) alone on PATH with the mode, and
    /// restores the environment after.
    class BrowserStandIn
    {
    public:
        BrowserStandIn(const std::string& in_mode, bool in_isMissing = false) : m_path(Saved("PATH"))
        {
            const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
            const std::string folder = in_isMissing ? m_folder.Path() : std::string(source) + "/tests/fixtures/browser";
            // The stand-in needs the shell's tools behind it; a missing opener needs them not.
            ::setenv("PATH", in_isMissing ? folder.c_str() : (folder + ":/usr/bin:/bin").c_str(), 1);
            ::setenv("TALVO_BROWSER_MODE", in_mode.c_str(), 1);
            ::setenv("TALVO_BROWSER_LOG", LogFile().c_str(), 1);
        }

        ~BrowserStandIn()
        {
            ::setenv("PATH", m_path.c_str(), 1);
            ::unsetenv("TALVO_BROWSER_MODE");
            ::unsetenv("TALVO_BROWSER_LOG");
            ::unsetenv("TALVO_BROWSER_CA");
            ::unsetenv("TALVO_BROWSER_LINGER");
        }

        std::string LogFile() const { return m_folder.File("opened.txt"); }

        /// The addresses the stand-in was given, one a line.
        std::string Opened() const { return ReadFileText(LogFile()); }

    private:
        static std::string Saved(const char* in_name)
        {
            const char* value = std::getenv(in_name);
            return (nullptr == value) ? std::string() : std::string(value);
        }

        TempDirectory m_folder;
        std::string m_path;
    };

}
