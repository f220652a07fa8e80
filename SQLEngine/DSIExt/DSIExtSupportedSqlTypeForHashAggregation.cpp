/*
 * Judges a group key by its type code alone, ruling out custom types before the built-in ones.
 */
#include "SQLEngine/DSIExt/DSIExtSupportedSqlTypeForHashAggregation.h"

#include "DSI/Core/IConnection.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"

#include <sqlext.h>

namespace Talvo
{
namespace SQLEngine
{
bool DSIExtSupportedSqlTypeForHashAggregation::IsSupportedForHashAggregation(talvo_int16 in_sqlType) const
{
    const Support::SqlDataTypeUtilities& utilities = (nullptr != m_connection)
        ? m_connection->GetSqlDataTypeUtilities()
        : *Support::SqlDataTypeUtilitiesSingleton::GetInstance();
    if (utilities.IsSupportedCustomType(in_sqlType))
    {
        return false;
    }
    // 0.0 and -0.0 compare equal but differ in bits, so hashing their bytes could split one group.
    return (SQL_FLOAT != in_sqlType) && (SQL_DOUBLE != in_sqlType);
}
}
}
