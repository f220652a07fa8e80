// Feeds arbitrary bytes to the unknown-size LZ4 frame decompression, and to the known-size one
// (result files) with an expected size taken from the first two bytes. Input they refuse must
// raise the driver's own error and leave the data untouched; output stays under a small bound,
// and a known-size result has exactly the expected size.

#include "DriverSupport/Compression/DSLZ4Decompression.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace
{
    void KnownSize(const std::uint8_t* in_data, std::size_t in_size)
    {
        if (in_size < 2)
        {
            return;
        }
        const size_t expected = (static_cast<size_t>(in_data[0]) << 8) | in_data[1];
        try
        {
            const std::string result = Talvo::DriverSupport::DSLZ4FDcompress(
                Talvo::Support::ILogger::GetGlobalLogger(), reinterpret_cast<const char*>(in_data + 2), in_size - 2,
                expected, "File fuzz: ");
            if (result.size() != expected)
            {
                std::fprintf(stderr, "A known-size result of another size\n");
                std::abort();
            }
        }
        catch (const Talvo::Support::ErrorException&)
        {
        }
    }
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
    KnownSize(in_data, in_size);
    const std::string input(reinterpret_cast<const char*>(in_data), in_size);
    std::string data = input;
    const size_t bound = 16 * 1024 * 1024;
    try
    {
        Talvo::DriverSupport::DSLZ4FDcompress(data, data.size(), Talvo::Support::ILogger::GetGlobalLogger(), "",
                                             bound);
    }
    catch (const Talvo::Support::ErrorException&)
    {
        if (data != input)
        {
            std::fprintf(stderr, "A refused input changed the data\n");
            std::abort();
        }
        return 0;
    }
    if (data.size() > bound)
    {
        std::fprintf(stderr, "Output above the bound\n");
        std::abort();
    }
    return 0;
}
