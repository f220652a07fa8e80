#pragma once
// The result SQL type of an operator on two operand types, read from fixed 36 by 36 tables.

#include "Support/PlatformAbstraction/talvo_wstring.h"
#include "SQLEngine/Core/SEDefinitions.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    /// Selects the table of a lookup and names the operation in messages.
    enum AELookupTableCode : talvo_int32
    {
        AE_LTC_PLUS = 0,
        AE_LTC_MINUS = 1,
        AE_LTC_DIVIDE = 2,
        AE_LTC_MULTIPLY = 3,
        AE_LTC_BOOLEAN = 4,
        AE_LTC_UNION = 5,
        AE_LTC_EXCEPT = 6,
        AE_LTC_INTERSECT = 7
    };

    /// Stateless; the tables are constant data.
    class AESqlTypesLookupTable
    {
    public:
        /// The result type of left in_type1 and right in_type2. Exactly one unsigned operand is
        /// widened one step first. Throws SE_ERR_INVALID_SQL_TYPE for a type outside the tables,
        /// SEInvalidArgumentException for a code outside 0 to 7 and
        /// SE_ERR_INCOMP_BINARY_OPERAND_TYPES for a pair without a result.
        static talvo_int16 GetEntry(
            AELookupTableCode in_code,
            talvo_int16 in_type1,
            bool in_isUnsigned1,
            talvo_int16 in_type2,
            bool in_isUnsigned2);

        /// The same for the SQL types and signs of two type descriptions.
        static talvo_int16 GetEntry(
            AELookupTableCode in_code,
            const Support::SqlTypeMetadata& in_left,
            const Support::SqlTypeMetadata& in_right);

        /// The operator of an arithmetic or set-operation code; AE_LTC_BOOLEAN and codes outside
        /// 0 to 7 throw SEInvalidArgumentException.
        static SEOperatorID LUTCodeToOperatorID(AELookupTableCode in_code);

        /// The operation's name in messages ("binary plus", "union", ...); a code outside 0 to 7
        /// throws SEInvalidArgumentException.
        static Support::talvo_wstring GetStringForLUTCode(AELookupTableCode in_code);
    };
}
}
