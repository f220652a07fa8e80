// Feeds arbitrary bytes, read as UTF-8, to the connection-string parser. Beyond crashes and
// sanitizer reports it checks that whatever parses survives writing and parsing again.

#include "DSI/Client/ConnectionSettingParser.h"

#include "Support/Exceptions/SupportException.h"
#include "Support/PlatformAbstraction/EncodingType.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>

using Talvo::DSI::ConnectionSettingParser;
using Talvo::DSI::ConnSettingMap;
using Talvo::Support::talvo_wstring;
using Talvo::Support::Variant;

namespace
{
    // Aborts instead of returning, so that the fuzzer records the input as a crash.
    void Check(bool in_ok, const char* in_what)
    {
        if (!in_ok)
        {
            std::fprintf(stderr, "Connection-string invariant broken: %s\n", in_what);
            std::abort();
        }
    }

    // Compares keys and wide-string values pair by pair in iteration order.
    bool SameSettings(const ConnSettingMap& in_left, const ConnSettingMap& in_right)
    {
        if (in_left.size() != in_right.size())
        {
            return false;
        }
        // Only the left end is tested; the size check above keeps the right iterator from running
        // past its own.
        for (ConnSettingMap::const_iterator l = in_left.begin(), r = in_right.begin(); l != in_left.end(); ++l, ++r)
        {
            if ((l->first != r->first) || (l->second.GetWStringValue() != r->second.GetWStringValue()))
            {
                return false;
            }
        }
        return true;
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    // Keep inputs within what one connection string plausibly holds.
    if (in_size > 65536)
    {
        return 0;
    }
    // The size limit above keeps this cast within range, and the explicit length carries embedded
    // zero bytes into the text.
    const talvo_wstring text(in_data, static_cast<talvo_int32>(in_size), Talvo::Support::ENC_UTF8);

    ConnSettingMap settings;
    ConnSettingMap raw;
    bool isDriver = false;
    try
    {
        isDriver = ConnectionSettingParser::ParseConnectionString(text, settings, raw);
    }
    catch (const Talvo::Support::SupportException&)
    {
        // Rejected strings are expected; any other exception escapes and is reported.
        return 0;
    }
    Check(settings.size() == raw.size(), "every stored pair has its raw text");

    const talvo_wstring built = ConnectionSettingParser::BuildConnectionString(settings, isDriver);
    ConnSettingMap again;
    ConnSettingMap againRaw;
    // Outside the try block on purpose of the check: a built string that the parser refuses
    // escapes as an exception and counts as a finding.
    Check(isDriver == ConnectionSettingParser::ParseConnectionString(built, again, againRaw),
          "DRIVER/DSN order survives building");
    Check(SameSettings(settings, again), "built string parses back to the same settings");

    // Takes each value through formatting alone, under a throwaway key, so a quoting error shows
    // without the other pairs. A value such as a;b must come back as one setting, not be split at
    // the semicolon.
    for (const auto& entry : settings)
    {
        ConnSettingMap one;
        ConnSettingMap oneRaw;
        ConnectionSettingParser::ParseConnectionString(
            talvo_wstring("K=") + ConnectionSettingParser::FormatAttrValue(entry.second.GetWStringValue()), one, oneRaw);
        // The count is tested first, so begin is not dereferenced on an empty map.
        Check((1 == one.size()) && (one.begin()->second.GetWStringValue() == entry.second.GetWStringValue()),
              "formatted value parses back to itself");
    }
    return 0;
}
