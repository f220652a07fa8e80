#pragma once
// In-memory layout of one value of a standard SQL type: typed fields at byte offsets.

#include "Tools/TalvoTypes.h"

#include <cstddef>
#include <vector>

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace DSI
{
    /// Describes a value's bytes as a list of typed fields plus the size of the whole value and an
    /// optional check of a complete value. A plain value: copying copies the field list; the
    /// validation context is borrowed.
    struct TypeDescriptor
    {
        /// Kind of one field. The 8-byte floating-point kind comes before the 4-byte one.
        enum FieldType : talvo_int32
        {
            FIELD_INT8 = 0,
            FIELD_UINT8 = 1,
            FIELD_INT16 = 2,
            FIELD_UINT16 = 3,
            FIELD_INT32 = 4,
            FIELD_UINT32 = 5,
            FIELD_INT64 = 6,
            FIELD_UINT64 = 7,
            FIELD_DOUBLE = 8,
            FIELD_FLOAT = 9,
            /// Fixed-length byte string.
            FIELD_BYTES = 10,
            /// Variable-length byte string; only the highest-offset field may have this kind.
            FIELD_VAR_BYTES = 11
        };

        /// One field of a value.
        struct Field
        {
            FieldType m_type;
            /// Byte offset inside the value.
            talvo_uint32 m_offset;
            /// Length in bytes.
            talvo_uint32 m_length;
        };

        /// Checks a whole value (context, value bytes, length); throws when it is not valid.
        typedef void (*ValidateFunction)(const void* in_context, const void* in_data, unsigned int in_length);

        /// A descriptor of one field. Throws std::runtime_error when in_typeSize is non-zero and
        /// smaller than the field's end.
        TypeDescriptor(
            const Field& in_field,
            size_t in_typeSize,
            ValidateFunction in_validate,
            const void* in_validateContext);

        /// A descriptor over in_fields, kept in the given order. Throws std::runtime_error for an
        /// empty list, overlapping fields, a variable-length field below the highest offset, or a
        /// non-zero in_typeSize smaller than the end of the highest-offset field.
        TypeDescriptor(
            std::vector<Field> in_fields,
            size_t in_typeSize,
            ValidateFunction in_validate,
            const void* in_validateContext);

        /// The exact-numeric layout; used once to initialise s_exactNumericTypeDesc.
        static TypeDescriptor InitExactNumericDesc();

        /// A copy of the descriptor of the standard SQL type in_metadata describes. Throws
        /// std::runtime_error for a data store's own type or a type that is not an SQL type.
        static TypeDescriptor GetDescriptorForStandardType(const Support::SqlTypeMetadata& in_metadata);

        static const TypeDescriptor s_exactNumericTypeDesc;

        /// Fields in the order the creator gave them; never empty.
        std::vector<Field> m_fields;
        /// Size of the whole value in bytes; 0 for variable-length types.
        talvo_uint64 m_typeSize;
        /// May be null.
        ValidateFunction m_validate;
        /// Handed back to m_validate; borrowed, may be null.
        const void* m_validateContext;

    private:
        // For the variable-length descriptors, which need none of the constructor checks.
        TypeDescriptor();
    };
}
}
