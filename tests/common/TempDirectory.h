#pragma once
// A private folder for one test, removed with everything in it when the test ends.

#include <gtest/gtest.h>

#include <cstdlib>
#include <ftw.h>
#include <string>
#include <unistd.h>

namespace TalvoTest
{
    class TempDirectory
    {
    public:
        TempDirectory()
        {
            std::string pattern = testing::TempDir() + "talvo_test_XXXXXX";
            if (nullptr != ::mkdtemp(&pattern[0]))
            {
                m_path = pattern;
            }
        }

        ~TempDirectory()
        {
            if (!m_path.empty())
            {
                ::nftw(m_path.c_str(), &RemoveEntry, 16, FTW_DEPTH | FTW_PHYS);
            }
        }

        TempDirectory(const TempDirectory&) = delete;
        TempDirectory& operator=(const TempDirectory&) = delete;

        /// The folder; empty when it could not be made.
        const std::string& Path() const { return m_path; }

        /// The folder joined with in_name.
        std::string File(const std::string& in_name) const { return m_path + "/" + in_name; }

    private:
        static int RemoveEntry(const char* in_path, const struct stat*, int, struct FTW*)
        {
            ::remove(in_path);
            return 0;
        }

        std::string m_path;
    };
}
