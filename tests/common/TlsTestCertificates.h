#pragma once
// The TLS certificates of the transport tests, made once per test process by
// tests/fixtures/make-tls-certs.sh (within a ctest run, copied from the set made for the run) and
// removed when the process ends.

#include "common/TempDirectory.h"

#include <cstdlib>
#include <string>

namespace TalvoTest
{
    class TlsTestCertificates
    {
    public:
        /// The folder holding ca.pem, int.pem, <kind>.pem and <kind>.key for every server kind, and
        /// client.pem with client.key (pass phrase "client-pass"); empty when they could not be made.
        static const std::string& Folder()
        {
            static TlsTestCertificates s_certificates;
            return s_certificates.m_folder;
        }

        /// A file of the folder.
        static std::string File(const std::string& in_name) { return Folder() + "/" + in_name; }

    private:
        TlsTestCertificates()
        {
            const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
            if ((nullptr == source) || m_directory.Path().empty())
            {
                return;
            }
            const std::string command = "bash '" + std::string(source) + "/tests/fixtures/make-tls-certs.sh' '" +
                                        m_directory.Path() + "'";
            if (0 == std::system(command.c_str()))
            {
                m_folder = m_directory.Path();
            }
        }

        TempDirectory m_directory;
        std::string m_folder;
    };
}
