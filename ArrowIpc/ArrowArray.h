#ifndef TALVO_ARROWIPC_ARROWARRAY_H
#define TALVO_ARROWIPC_ARROWARRAY_H

#include "ArrowIpc/ArrowSchema.h"

#include <cstring>
#include <memory>
#include <string_view>
#include <vector>

namespace Talvo
{
namespace ArrowIpc
{
    /// One column of a record batch. It points into the message bytes it was read from, which
    /// must outlive it. Every buffer it exposes was checked against its length when read, so the
    /// accessors below stay inside the bytes for indexes below GetLength(). The bytes need not be
    /// aligned: values are read with memcpy.
    class ArrowArray
    {
    public:
        ArrowTypeId GetType() const { return m_type; }
        int64_t GetLength() const { return m_length; }

        /// Index of the array's first value in its buffers.
        int64_t GetOffset() const { return m_offset; }
        int64_t GetNullCount() const { return m_nullCount; }

        /// The validity bitmap (bit set = value present); null when the null count is 0, and for
        /// the null type, whose values are all NULL without one.
        const uint8_t* GetNullBitmap() const { return m_nullBitmap; }
        int64_t GetNullBitmapSize() const { return m_nullBitmapSize; }

        bool IsNull(int64_t in_index) const
        {
            return m_nullBitmap ? !GetBit(m_nullBitmap, m_offset + in_index) : ArrowTypeId::Null == m_type;
        }

        /// Fixed-width values, or the value bitmap of a boolean array.
        const uint8_t* GetValues() const { return m_values; }
        int64_t GetValuesSize() const { return m_valuesSize; }

        /// Value in_index of a fixed-width array of T.
        template <typename T>
        T GetValue(int64_t in_index) const
        {
            T value;
            std::memcpy(&value, m_values + (m_offset + in_index) * sizeof(T), sizeof(T));
            return value;
        }

        bool GetBoolValue(int64_t in_index) const { return GetBit(m_values, m_offset + in_index); }

        /// The 32-bit value offsets of a utf8 or binary array (GetLength() + 1 of them from
        /// GetOffset(), or none when the array is empty).
        const uint8_t* GetValueOffsets() const { return m_values; }

        int32_t GetValueOffset(int64_t in_index) const
        {
            int32_t offset;
            std::memcpy(&offset, m_values + (m_offset + in_index) * sizeof(int32_t), sizeof(offset));
            return offset;
        }

        /// The data buffer of a utf8 or binary array.
        const uint8_t* GetData() const { return m_data; }
        int64_t GetDataSize() const { return m_dataSize; }

        /// The bytes of value in_index of a utf8 or binary array.
        std::string_view GetView(int64_t in_index) const
        {
            const int32_t begin = GetValueOffset(in_index);
            const int32_t end = GetValueOffset(in_index + 1);
            return std::string_view(reinterpret_cast<const char*>(m_data) + begin, static_cast<size_t>(end - begin));
        }

    private:
        friend class ArrowBatchDecoder;

        static bool GetBit(const uint8_t* in_bits, int64_t in_index)
        {
            return (in_bits[in_index >> 3] >> (in_index & 7)) & 1;
        }

        ArrowTypeId m_type = ArrowTypeId::Int32;
        int64_t m_length = 0;
        int64_t m_offset = 0;
        int64_t m_nullCount = 0;
        const uint8_t* m_nullBitmap = nullptr;
        int64_t m_nullBitmapSize = 0;
        const uint8_t* m_values = nullptr;
        int64_t m_valuesSize = 0;
        const uint8_t* m_data = nullptr;
        int64_t m_dataSize = 0;
    };

    /// Equal-length columns read from one record-batch message, against a schema.
    class ArrowRecordBatch
    {
    public:
        ArrowRecordBatch(std::shared_ptr<const ArrowSchema> in_schema, int64_t in_numRows,
                         std::vector<ArrowArray> in_columns)
            : m_schema(std::move(in_schema)), m_numRows(in_numRows), m_columns(std::move(in_columns))
        {
        }

        const std::shared_ptr<const ArrowSchema>& GetSchema() const { return m_schema; }
        int64_t GetNumRows() const { return m_numRows; }
        int GetNumColumns() const { return static_cast<int>(m_columns.size()); }

        /// Column in_index, or null when the batch has no such column.
        const ArrowArray* GetColumn(int in_index) const
        {
            return (in_index >= 0 && in_index < GetNumColumns()) ? &m_columns[in_index] : nullptr;
        }

    private:
        std::shared_ptr<const ArrowSchema> m_schema;
        int64_t m_numRows;
        std::vector<ArrowArray> m_columns;
    };
}
}

#endif
