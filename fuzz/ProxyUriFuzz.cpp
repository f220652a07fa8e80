// Feeds arbitrary bytes to the proxy address parser and the User-Agent entry check, both of which
// read connection settings. Beyond crashes and sanitizer reports it checks that a proxy that
// parses has a host and prints an address that can be read again, and that an accepted entry
// holds no byte that could break an HTTP header.

#include "DriverSupport/Core/DSConnectionUtils.h"
#include "DriverSupport/Network/Uri.h"
#include "Support/Exceptions/ErrorException.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <stdexcept>
#include <string>

using Talvo::DriverSupport::DSConnectionUtils;
using Talvo::DriverSupport::DSUidPwdSettings;
using Talvo::DriverSupport::Proxy;

namespace
{
    void Check(bool in_ok, const char* in_what)
    {
        if (!in_ok)
        {
            std::fprintf(stderr, "Proxy or user-agent invariant broken: %s\n", in_what);
            std::abort();
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    const std::string text(reinterpret_cast<const char*>(in_data), in_size);
    try
    {
        const Proxy proxy(text, 8080, DSUidPwdSettings());
        Check(!proxy.GetHost().empty(), "a parsed proxy has a host");
        // The printed address may read differently (a host text may hold "#" or "?"), but it
        // must read without crashing.
        const Proxy again(proxy.PrettyPrint(false), 8080, DSUidPwdSettings());
        Check(!again.GetHost().empty(), "the printed address has a host");
    }
    catch (const std::exception&)
    {
        // Parse errors and bad port digits are expected for most inputs.
    }
    try
    {
        DSConnectionUtils::ValidateUserAgentEntry(text);
        for (char c : text)
        {
            Check(('\r' != c) && ('\n' != c) && ('\0' != c), "an accepted entry has no line break or NUL");
        }
    }
    catch (const Talvo::Support::ErrorException&)
    {
    }
    return 0;
}
