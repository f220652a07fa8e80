// Feeds arbitrary bytes to the stream reader and reads every batch to the end or the first
// failure, touching every cell of each batch that reads. Input in an LZ4 frame is decompressed
// first.

#include "ArrowFuzzInput.h"
#include "ArrowFuzzRead.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    std::vector<uint8_t> storage;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (ArrowFuzz::InputBytes(in_data, in_size, storage, data, size))
    {
        ArrowFuzz::ReadAsStream(data, size);
    }
    return 0;
}
