#pragma once
// Cell access and NULL test of HiveServer1 results: each cell is a pointer and a length into the
// current row's text, set by the client's row splitting. The retriever kinds read it as the
// source form "string cell info".

#include "Fenro/HiveClient/FenroHS2DataAccess.h"

#include <cstring>
#include <string>
#include <string_view>

namespace Talvo
{
namespace Fenro
{
    /// The cell of a column of the current row, in place.
    struct FenroHS1TResultDataRetriever
    {
        typedef std::string_view Result;

        static Result GetValue(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column)
        {
            if (in_column >= in_context.m_hs1Cells.size())
            {
                FenroThrowMissingCell(in_column, in_context.m_currentRowIdx);
            }
            const std::pair<const char*, size_t>& cell = in_context.m_hs1Cells[in_column];
            return std::string_view(cell.first, cell.second);
        }
    };

    /// A cell is SQL NULL when it is exactly the four letters NULL.
    struct FenroHS1NullChecker
    {
        static constexpr FenroHS2TResultType LAYOUT = FENRO_HS2_ROW_BASED;
        static constexpr FenroCType SOURCE = FENRO_C_STRING_CELL_INFO;

        static bool IsNull(const FenroResultSetCurrentRowContext& in_context, talvo_uint16 in_column)
        {
            const std::string_view cell = FenroHS1TResultDataRetriever::GetValue(in_context, in_column);
            return (4 == cell.size()) && (0 == std::memcmp(cell.data(), "NULL", 4));
        }
    };

    /// The kinds read text cells through the accessor of their source form.
    template <>
    struct FenroHS2Source<FENRO_C_STRING_CELL_INFO>
    {
        typedef std::string ValueType;
    };

    template <FenroHS2TResultType L>
    struct FenroHS2TResultDataRetriever<L, FENRO_C_STRING_CELL_INFO> : FenroHS1TResultDataRetriever
    {
    };
}
}
