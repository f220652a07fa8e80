// Feeds arbitrary bytes to the single-message reader: as a schema message, and as a record-batch
// message against a schema of every type the reader decodes. A batch that reads must have every
// cell readable inside the input. Input in an LZ4 frame is decompressed first.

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
        ArrowFuzz::ReadAsMessage(data, size);
    }
    return 0;
}
