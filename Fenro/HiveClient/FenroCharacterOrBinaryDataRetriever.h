#pragma once
// Character and binary targets: text and bytes from the server pass through; other forms are
// rendered as text or as their bytes once, at offset 0, into the row set's scratch string.

#include "Fenro/HiveClient/FenroColumnSegmentFill.h"
#include "Fenro/HiveClient/FenroHS2DataAccess.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <charconv>
#include <cstring>

namespace Talvo
{
namespace Fenro
{
    /// A value as text.
    template <FenroCType S>
    struct ToStringConverter
    {
        template <typename V>
        static void Convert(V in_value, std::string& out_text)
        {
            if constexpr (FENRO_C_BOOL == S)
            {
                out_text.assign(in_value ? "true" : "false");
            }
            else if constexpr (FENRO_C_DOUBLE64 == S)
            {
                out_text = Support::NumberConverter::ConvertDouble64ToString(in_value);
            }
            else
            {
                // Integers are written in place: the scratch keeps its storage from row to row.
                char digits[24];
                const std::to_chars_result end = std::to_chars(digits, digits + sizeof(digits), in_value);
                out_text.assign(digits, end.ptr);
            }
        }
    };

    /// A value as its bytes in memory order; a boolean as one byte 1 or 0.
    template <FenroCType S>
    struct ToBinaryConverter
    {
        template <typename V>
        static void Convert(V in_value, std::string& out_bytes)
        {
            if constexpr (FENRO_C_BOOL == S)
            {
                out_bytes.assign(1, in_value ? '\x01' : '\x00');
            }
            else
            {
                out_bytes.assign(reinterpret_cast<const char*>(&in_value), sizeof(in_value));
            }
        }
    };

    template <FenroHS2TResultType L, FenroCType S, bool IsBinaryTarget>
    struct FenroCharacterOrBinaryDataRetriever
    {
        static bool RetrieveData(const FenroResultSetCurrentRowContext& in_context, Support::SqlData& io_data,
                                 unsigned long, talvo_uint16 in_column, long in_offset, long in_maxSize,
                                 const Support::SqlTypeMetadata&, Support::IWarningListener*)
        {
            if constexpr ((FENRO_C_STRING == S) || (FENRO_C_BINARY == S) || (FENRO_C_STRING_CELL_INFO == S))
            {
                return CopyPiece(FenroHS2TResultDataRetriever<L, S>::GetValue(in_context, in_column), io_data, in_offset,
                                 in_maxSize);
            }
            else
            {
                std::string& scratch = FenroHS2ConversionStringBufferRetriever<L, IsBinaryTarget ? FENRO_C_BINARY : FENRO_C_STRING>::GetBuffer(
                    in_context, in_column);
                if (0 == in_offset)
                {
                    const auto value = FenroHS2TResultDataRetriever<L, S>::GetValue(in_context, in_column);
                    if constexpr (IsBinaryTarget)
                    {
                        ToBinaryConverter<S>::Convert(value, scratch);
                    }
                    else
                    {
                        ToStringConverter<S>::Convert(value, scratch);
                    }
                }
                return CopyPiece(scratch, io_data, in_offset, in_maxSize);
            }
        }

        /// Rows of the sub-page as address-and-length pairs: text and bytes where they lie, other
        /// forms rendered as a cell renders them.
        static void FillSegment(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column,
                                talvo_uint64 in_first, talvo_uint64 in_count, unsigned long,
                                const Support::SqlTypeMetadata&, Support::IWarningListener*, FenroSegmentStore& io_store)
        {
            FenroSegmentReader<S>::Pairs(in_context, in_column, in_first, in_count, io_store,
                                         [](auto in_value, std::string& out_text) {
                                             if constexpr (IsBinaryTarget)
                                             {
                                                 ToBinaryConverter<S>::Convert(in_value, out_text);
                                             }
                                             else
                                             {
                                                 ToStringConverter<S>::Convert(in_value, out_text);
                                             }
                                         });
        }

        /// Text and bytes from the server, read by the caller, handed over as they are.
        static constexpr bool HAS_VALUE_FORM = (FENRO_C_STRING == S) || (FENRO_C_BINARY == S);
        static bool RetrieveValue(std::string_view in_value, Support::SqlData& io_data, long in_offset, long in_maxSize)
        {
            return CopyPiece(in_value, io_data, in_offset, in_maxSize);
        }

        /// Bytes of in_value from in_offset on, at most in_maxSize (-1: all). An offset at or
        /// past the end gives an empty piece.
        static bool CopyPiece(std::string_view in_value, Support::SqlData& io_data, long in_offset, long in_maxSize)
        {
            const size_t offset = (in_offset < 0) ? 0 : static_cast<size_t>(in_offset);
            const size_t remaining = (offset < in_value.size()) ? (in_value.size() - offset) : 0;
            size_t length = remaining;
            bool hasMore = false;
            if ((-1 != in_maxSize) && (static_cast<size_t>(in_maxSize) < remaining))
            {
                length = static_cast<size_t>(in_maxSize);
                hasMore = true;
            }
            // Result columns describe text and bytes with attached buffers: the value then points
            // into the row set or its batch, which outlive the cell's conversion: nothing is copied.
            if (Support::TDW_BUFFER_ATTACHED == io_data.GetMetadata()->GetBufferOwnership())
            {
                io_data.AttachBuffer(
                    reinterpret_cast<talvo_uint8*>(const_cast<char*>(in_value.data() + ((0 != length) ? offset : 0))),
                    static_cast<talvo_uint32>(length));
                return hasMore;
            }
            io_data.SetLength(static_cast<talvo_uint32>(length));
            if (0 != length)
            {
                std::memcpy(io_data.GetBuffer(), in_value.data() + offset, length);
            }
            return hasMore;
        }
    };
}
}
