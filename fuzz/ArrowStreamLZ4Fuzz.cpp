// The stream reader behind the driver's LZ4 decompression: every input is framed first
// (ArrowLZ4Frame.h), then read as ArrowStreamFuzz reads it.

#include "ArrowFuzzRead.h"
#include "ArrowLZ4Frame.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    std::vector<uint8_t> storage;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (ArrowFuzz::FramedInput(in_data, in_size, storage, data, size))
    {
        ArrowFuzz::ReadAsStream(data, size);
    }
    return 0;
}
