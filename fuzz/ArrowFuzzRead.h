#pragma once
// What the Arrow fuzz targets do with the bytes they read: the single-message reader (as a schema
// message, and as a record batch against a schema of every type) and the stream reader, touching
// every cell of each batch that reads, so a read outside the bytes is caught.

#include "ArrowIpc/ArrowReader.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string_view>
#include <vector>

namespace ArrowFuzz
{
    using namespace Talvo::ArrowIpc;

    inline std::shared_ptr<const ArrowSchema> EveryType()
    {
        std::vector<ArrowField> fields;
        for (ArrowTypeId type :
             {ArrowTypeId::Boolean, ArrowTypeId::Int8, ArrowTypeId::Int16, ArrowTypeId::Int32, ArrowTypeId::Int64,
              ArrowTypeId::Float32, ArrowTypeId::Float64, ArrowTypeId::Utf8, ArrowTypeId::Binary, ArrowTypeId::Date32,
              ArrowTypeId::Null})
        {
            fields.push_back(ArrowField{GetTypeName(type), type, true});
        }
        return std::make_shared<ArrowSchema>(std::move(fields));
    }

    /// Reads every cell; the sum keeps the reads from being optimised away.
    inline uint64_t Touch(const ArrowRecordBatch& in_batch)
    {
        uint64_t sum = 0;
        for (int c = 0; c < in_batch.GetNumColumns(); ++c)
        {
            const ArrowArray& array = *in_batch.GetColumn(c);
            for (int64_t row = 0; row < array.GetLength(); ++row)
            {
                sum += array.IsNull(row) ? 1 : 0;
                switch (array.GetType())
                {
                    case ArrowTypeId::Boolean: sum += array.GetBoolValue(row); break;
                    case ArrowTypeId::Int8: sum += array.GetValue<uint8_t>(row); break;
                    case ArrowTypeId::Int16: sum += array.GetValue<uint16_t>(row); break;
                    case ArrowTypeId::Int32:
                    case ArrowTypeId::Float32:
                    case ArrowTypeId::Date32: sum += array.GetValue<uint32_t>(row); break;
                    case ArrowTypeId::Int64:
                    case ArrowTypeId::Float64: sum += array.GetValue<uint64_t>(row); break;
                    case ArrowTypeId::Utf8:
                    case ArrowTypeId::Binary:
                        for (char ch : array.GetView(row))
                        {
                            sum += static_cast<uint8_t>(ch);
                        }
                        break;
                    case ArrowTypeId::Null: break;
                }
            }
        }
        return sum;
    }

    /// The bytes as a schema message and as a record-batch message.
    inline void ReadAsMessage(const uint8_t* in_data, size_t in_size)
    {
        static const std::shared_ptr<const ArrowSchema> schema = EveryType();
        volatile uint64_t sink = 0;
        (void)ReadSchema(in_data, in_size);
        ArrowResult<std::shared_ptr<ArrowRecordBatch>> batch = ReadRecordBatch(in_data, in_size, schema);
        if (batch.IsOk())
        {
            if (batch.GetValue()->GetNumColumns() != schema->GetNumFields())
            {
                std::abort();
            }
            sink = sink + Touch(*batch.GetValue());
        }
    }

    /// The bytes as a stream, read to its end or its first failure.
    inline void ReadAsStream(const uint8_t* in_data, size_t in_size)
    {
        ArrowResult<std::unique_ptr<ArrowStreamReader>> reader = ArrowStreamReader::Open(in_data, in_size);
        if (!reader.IsOk())
        {
            return;
        }
        volatile uint64_t sink = 0;
        std::shared_ptr<ArrowRecordBatch> batch;
        while (reader.GetValue()->ReadNext(batch).IsOk() && batch)
        {
            sink = sink + Touch(*batch);
        }
    }
}
