// Feeds arbitrary bytes to the stream reader and reads every batch to the end or the first
// failure, touching every cell of each batch that reads. Input in an LZ4 frame is decompressed
// first.

#include "ArrowFuzzInput.h"

#include "ArrowIpc/ArrowReader.h"

#include <cstddef>
#include <cstdint>

using namespace Talvo::ArrowIpc;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* in_data, size_t in_size)
{
    std::vector<uint8_t> storage;
    const uint8_t* data = nullptr;
    size_t size = 0;
    if (!ArrowFuzz::InputBytes(in_data, in_size, storage, data, size))
    {
        return 0;
    }
    ArrowResult<std::unique_ptr<ArrowStreamReader>> reader = ArrowStreamReader::Open(data, size);
    if (!reader.IsOk())
    {
        return 0;
    }
    volatile uint64_t sink = 0;
    std::shared_ptr<ArrowRecordBatch> batch;
    while (reader.GetValue()->ReadNext(batch).IsOk() && batch)
    {
        for (int c = 0; c < batch->GetNumColumns(); ++c)
        {
            const ArrowArray& array = *batch->GetColumn(c);
            for (int64_t row = 0; row < array.GetLength(); ++row)
            {
                uint64_t cell = array.IsNull(row);
                if (IsVariableWidth(array.GetType()))
                {
                    const std::string_view view = array.GetView(row);
                    cell += view.empty() ? 0 : static_cast<uint8_t>(view.back());
                }
                else if (ArrowTypeId::Boolean == array.GetType())
                {
                    cell += array.GetBoolValue(row);
                }
                else
                {
                    // The last byte of the value: inside the values buffer only if all of it is.
                    cell += array.GetValues()[(row + 1) * GetByteWidth(array.GetType()) - 1];
                }
                sink = sink + cell;
            }
        }
    }
    return 0;
}
