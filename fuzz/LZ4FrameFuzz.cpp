// Feeds arbitrary bytes to the unknown-size LZ4 frame decompression. Input it refuses must raise
// the driver's own error and leave the data untouched; output stays under a small bound.

#include "DriverSupport/Compression/DSLZ4Decompression.h"

#include "Support/Exceptions/ErrorException.h"
#include "Support/Logging/ILogger.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* in_data, std::size_t in_size)
{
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
