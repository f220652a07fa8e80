/*
 * Answers two yes-or-no questions from attribute codes and type metadata alone, keeping no state.
 */
#include "ODBC/Statement/StatementHooks.h"

#include "Support/TypedDataWrapper/SqlCTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"

#include <sqlext.h>

using namespace Talvo;
using namespace Talvo::Support;

bool ODBC::StatementHooks::IsSpecialAttrToSetOnStmt(talvo_int32 in_attribute)
{
    // Bits over attribute + 2 for -2, -1, 6, 7, 10 and 12.
    constexpr talvo_uint32 mask = (1u << (SQL_ATTR_CURSOR_SENSITIVITY + 2)) | (1u << (SQL_ATTR_CURSOR_SCROLLABLE + 2)) |
                                  (1u << (SQL_ATTR_CURSOR_TYPE + 2)) | (1u << (SQL_ATTR_CONCURRENCY + 2)) |
                                  (1u << (SQL_ATTR_SIMULATE_CURSOR + 2)) | (1u << (SQL_ATTR_USE_BOOKMARKS + 2));
    static_assert(0x5303 == mask, "the six cursor attributes");
    // The range test must come first: -3 would shift by -1, which is undefined. Within the range,
    // 7 tests bit 9, which is set, and 8 tests bit 10, which is clear.
    return (-2 <= in_attribute) && (in_attribute <= 12) && (0 != (mask & (1u << (in_attribute + 2))));
}

bool ODBC::StatementHooks::ShouldKivHandlePushedParamsFor(const SqlTypeMetadata& in_ipdType, const SqlCTypeMetadata& in_apdCType)
{
    const bool isSqlTextLike = in_ipdType.IsCharacterOrBinaryType();
    // An application that passes SQL_C_DEFAULT leaves the choice to the SQL type, so the C side
    // copies that answer.
    const bool isCTextLike = (SQL_C_DEFAULT == in_apdCType.GetCType()) ? isSqlTextLike : in_apdCType.IsCharacterOrBinaryType();
    return !(isCTextLike && isSqlTextLike);
}
