#ifndef TALVO_ARROWIPC_ARROWSCHEMA_H
#define TALVO_ARROWIPC_ARROWSCHEMA_H

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

namespace Talvo
{
namespace ArrowIpc
{
    /// The column types the reader decodes; every other Arrow type is refused.
    enum class ArrowTypeId
    {
        Boolean,
        Int8,
        Int16,
        Int32,
        Int64,
        Float32,
        Float64,
        Utf8,
        Binary,
        /// Days since 1970-01-01 as int32.
        Date32,
        /// Every value NULL; the array has no buffers.
        Null
    };

    /// Bytes per value of a fixed-width type; 0 for boolean (bits), null and the variable-width
    /// types.
    int GetByteWidth(ArrowTypeId in_type);

    /// True for utf8 and binary: 32-bit value offsets and a data buffer.
    inline bool IsVariableWidth(ArrowTypeId in_type)
    {
        return in_type == ArrowTypeId::Utf8 || in_type == ArrowTypeId::Binary;
    }

    /// Buffers an array of the type has in a record batch: none for null, validity and values for
    /// the fixed-width types and boolean, validity, offsets and data for utf8 and binary.
    inline int GetBufferCount(ArrowTypeId in_type)
    {
        return ArrowTypeId::Null == in_type ? 0 : (IsVariableWidth(in_type) ? 3 : 2);
    }

    /// The type's name, for messages ("int32", "utf8", ...).
    const char* GetTypeName(ArrowTypeId in_type);

    /// One top-level column of a schema.
    struct ArrowField
    {
        std::string m_name;
        ArrowTypeId m_type;
        bool m_isNullable;
    };

    /// The columns of a stream or of the batches read against it.
    class ArrowSchema
    {
    public:
        explicit ArrowSchema(std::vector<ArrowField> in_fields) : m_fields(std::move(in_fields)) {}

        int GetNumFields() const { return static_cast<int>(m_fields.size()); }
        const ArrowField& GetField(int in_index) const { return m_fields[in_index]; }
        const std::vector<ArrowField>& GetFields() const { return m_fields; }

    private:
        std::vector<ArrowField> m_fields;
    };
}
}

#endif
