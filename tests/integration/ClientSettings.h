#pragma once
// The driver-wide settings file the integration clients give the test driver: logs and message
// files, in a scratch folder removed by the caller.

#include <cstdlib>
#include <fstream>
#include <string>

namespace TalvoTest
{
    /// Writes talvo.ini into in_folder and points TALVOINI at it.
    inline void WriteClientSettings(const std::string& in_folder, const char* in_managerEncoding)
    {
        const char* source = std::getenv("TALVO_TEST_SOURCE_DIR");
        const std::string messages = std::string((nullptr != source) ? source : ".") + "/Support/Messages/xml";
        const std::string file = in_folder + "/talvo.ini";
        std::ofstream(file) << "[Driver]\nLogLevel=2\nLogPath=" << in_folder << "\nErrorMessagesPath=" << messages
                            << "\nDriverManagerEncoding=" << in_managerEncoding << "\n";
        ::setenv("TALVOINI", file.c_str(), 1);
    }
}
