/*
 * Derives three lookups from DSI_STMT_PROPERTY_TABLE: attribute to property key, property key to
 * its limit keys, and property key to default value. They are built together on first use and only
 * read after that. DSIStatement copies the defaults into its own map and uses the limit keys to
 * find the limits there.
 */
#include "DSI/Core/DSIStmtProperties.h"
#include "DSI/Core/DSIPropertyLiteral.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <map>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Runs at compile time. Comparing with >= rejects duplicates as well as wrong order:
    // neighbouring keys 3, 3 fail just like 4, 3.
    constexpr bool IsOrderedByKey()
    {
        for (talvo_int32 i = 1; i < DSI_STMT_PROPERTY_ROWS; ++i)
        {
            if (DSI_STMT_PROPERTY_TABLE[i - 1].m_key >= DSI_STMT_PROPERTY_TABLE[i].m_key)
            {
                return false;
            }
        }
        // The first key has to lie above DSI_STMT_ALL; given the ascending order, the others then
        // do too.
        return DSI_STMT_ALL < DSI_STMT_PROPERTY_TABLE[0].m_key;
    }
    static_assert(IsOrderedByKey(), "DSI_STMT_PROPERTY_TABLE must hold every key once, in ascending order");

    AutoPtr<AttributeData> MakeDefault(const DSIStmtPropertyInfo& in_row)
    {
        // No text is passed, so the rows need integer kinds.
        return MakePropertyLiteral(in_row.m_type, in_row.m_default, nullptr, in_row.m_name);
    }

    struct StmtPropertyTables
    {
        std::map<talvo_int32, DSIStmtPropertyKey> m_attrMap;
        std::map<DSIStmtPropertyKey, DSIStmtPropertyLimitKeys> m_limitMap;
        DSIStmtPropertyMap m_defaults;

        StmtPropertyTables()
        {
            for (const DSIStmtPropertyInfo& row : DSI_STMT_PROPERTY_TABLE)
            {
                if (DSI_STMT_NO_ATTRIBUTE != row.m_attribute)
                {
                    // If two rows name the same attribute, emplace keeps the first.
                    m_attrMap.emplace(row.m_attribute, row.m_key);
                }
                // The maximum key alone decides whether a row has limits; the minimum key is
                // stored as it stands.
                if (DSI_STMT_NO_LIMIT != row.m_maxLimitKey)
                {
                    m_limitMap.emplace(row.m_key, DSIStmtPropertyLimitKeys{ row.m_maxLimitKey, row.m_minLimitKey });
                }
                m_defaults.InsertOrUpdate(row.m_key, MakeDefault(row));
            }
        }
    };

    const StmtPropertyTables& GetTables()
    {
        // A function-local static is initialised once even when threads race to the first call; if
        // the constructor throws, the next call tries again.
        static const StmtPropertyTables s_tables;
        return s_tables;
    }
}

bool DSIStmtProperties::MapStmtAttrKeyToDSIStmtPropKey(talvo_int32 in_attribute, DSIStmtPropertyKey& out_key)
{
    const auto& map = GetTables().m_attrMap;
    const auto found = map.find(in_attribute);
    if (found == map.end())
    {
        // out_key keeps its old value when the attribute is unknown, so test the result before
        // using it.
        return false;
    }
    out_key = found->second;
    return true;
}

bool DSIStmtProperties::MapDSIStmtPropKeyToDSIStmtPropLimitations(DSIStmtPropertyKey in_key,
                                                                  DSIStmtPropertyLimitKeys& out_limits)
{
    const auto& map = GetTables().m_limitMap;
    const auto found = map.find(in_key);
    if (found == map.end())
    {
        return false;
    }
    out_limits = found->second;
    return true;
}

const DSIStmtPropertyMap& DSIStmtProperties::GetDefaultStatementProperties()
{
    // The map is const and shared, so callers clone the values they want to own.
    return GetTables().m_defaults;
}
}
}
