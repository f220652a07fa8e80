#pragma once
// The private keys that JWT assertions are signed with, made once per test process by
// tests/fixtures/make-jwt-keys.sh (within a ctest run, copied from the keys made for the run) and
// removed when the process ends.

#include "common/TempDirectory.h"

#include <cstdlib>
#include <string>

namespace TalvoTest
{
    class JwtTestKeys
    {
    public:
        /// The pass phrase of the encrypted key files.
        static constexpr const char* PASS_PHRASE = "jwt-pass";

        /// A file of the key folder (rsa-pkcs8.pem, rsa-pkcs8-encrypted.pem, rsa-traditional.pem,
        /// rsa-traditional-encrypted.pem, rsa-public.pem, ec.pem); empty when the keys could not be
        /// made.
        static std::string File(const std::string& in_name)
        {
            static JwtTestKeys s_keys;
            return s_keys.m_folder.empty() ? std::string() : s_keys.m_folder + "/" + in_name;
        }

    private:
        JwtTestKeys()
        {
            const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
            if ((nullptr == source) || m_directory.Path().empty())
            {
                return;
            }
            const std::string command =
                "bash '" + std::string(source) + "/tests/fixtures/make-jwt-keys.sh' '" + m_directory.Path() + "'";
            if (0 == std::system(command.c_str()))
            {
                m_folder = m_directory.Path();
            }
        }

        TempDirectory m_directory;
        std::string m_folder;
    };
}
