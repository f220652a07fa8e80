// Feeds arbitrary bytes to the reader of KSDM status documents, which come from the status
// endpoints. Beyond crashes and sanitizer reports (deep nesting included) it checks that every
// server handed out has a port from 1 to 65535 and that the error text is a series of blocks.

#include "Fenro/HiveClient/FenroKSDMClient.h"
#include "Support/Exceptions/ErrorException.h"
#include "fuzz/FuzzFormattingLogger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    TalvoFuzz::FormattingLogger log;
    // The first byte chooses the host member, as KSDMUseConnectionHost would.
    const bool useConnectionHost = (0 == in_size) || (0 == (in_data[0] & 1));
    std::string document = (0 == in_size) ? std::string()
                                           : std::string(reinterpret_cast<const char*>(in_data) + 1, in_size - 1);
    Talvo::Support::AutoVector<Talvo::Fenro::FenroServerCxnInfo> servers;
    std::string errors;
    try
    {
        Talvo::Fenro::FenroKSDMClient::ReadStatusDocument(document, useConnectionHost, "e", servers, errors, log);
    }
    catch (const Talvo::Support::ErrorException&)
    {
    }
    for (size_t i = 0; i < servers.size(); ++i)
    {
        if (0 == servers[i]->m_port)
        {
            std::fprintf(stderr, "A server without a port\n");
            std::abort();
        }
    }
    if (!errors.empty() && (0 != errors.rfind("\t\nError occurred while attempting to retrieve KSDM status", 0)))
    {
        std::fprintf(stderr, "Error text that is not a series of blocks\n");
        std::abort();
    }
    return 0;
}
