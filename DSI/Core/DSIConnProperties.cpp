/*
 * Answers questions about connection properties from one table, DSI_CONN_PROPERTY_TABLE: which key
 * a code belongs to, what a key is called and which value it starts with. A compile-time check
 * ties each row's position to its key, so that names and defaults can be reached by index. Code
 * lookups go through two maps, which are built together with the name list on first use and stay
 * unchanged afterwards.
 */
#include "DSI/Core/DSIConnProperties.h"
#include "DSI/Core/DSIPropertyLiteral.h"

#include "DSI/Core/IDriver.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/NumberConverter.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <map>
#include <vector>

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Evaluated at compile time. A row out of place, say key 7 at index 6, stops the build;
    // otherwise indexing the table by key would pick the wrong row.
    constexpr bool IsOrderedByKey()
    {
        for (talvo_int32 i = 0; i < DSI_CONN_PROPERTY_ROWS; ++i)
        {
            if (DSI_CONN_PROPERTY_TABLE[i].m_key != i)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsOrderedByKey(), "DSI_CONN_PROPERTY_TABLE must hold every key once, in order");

    /// The maps and names, built from the table on first use.
    struct ConnPropertyMaps
    {
        std::map<talvo_int32, DSIConnPropertyKey> m_attrMap;
        std::map<talvo_int32, DSIConnPropertyKey> m_infoMap;
        std::vector<talvo_wstring> m_names;

        ConnPropertyMaps()
        {
            m_names.reserve(DSI_CONN_PROPERTY_ROWS);
            for (const DSIConnPropertyInfo& row : DSI_CONN_PROPERTY_TABLE)
            {
                // A row can carry either code, both or neither, so the two are tested separately.
                // emplace keeps an existing entry: if two rows shared a code, the earlier key
                // would win.
                if (DSI_CONN_NO_CODE != row.m_attrCode)
                {
                    m_attrMap.emplace(row.m_attrCode, row.m_key);
                }
                if (DSI_CONN_NO_CODE != row.m_infoCode)
                {
                    m_infoMap.emplace(row.m_infoCode, row.m_key);
                }
                // Added for every row, with or without codes, so that the position in m_names
                // equals the key.
                m_names.push_back(talvo_wstring(row.m_name));
            }
        }
    };

    const ConnPropertyMaps& GetMaps()
    {
        // A function-local static is initialised once even when several threads arrive together.
        // The maps are only read after that, so lookups take no lock.
        static const ConnPropertyMaps s_maps;
        return s_maps;
    }

    bool Find(const std::map<talvo_int32, DSIConnPropertyKey>& in_map, talvo_int32 in_code,
              DSIConnPropertyKey& out_key)
    {
        const auto found = in_map.find(in_code);
        if (found == in_map.end())
        {
            return false;
        }
        out_key = found->second;
        return true;
    }

    AutoPtr<AttributeData> MakeLiteral(const DSIConnPropertyInfo& in_row)
    {
        return MakePropertyLiteral(in_row.m_type, in_row.m_number, in_row.m_text, in_row.m_name);
    }
}

bool DSIConnProperties::MapConnAttrKeyToDSIConnPropKey(talvo_int32 in_attribute, DSIConnPropertyKey& out_key)
{
    return Find(GetMaps().m_attrMap, in_attribute, out_key);
}

bool DSIConnProperties::MapConnInfoKeyToDSIConnPropKey(talvo_int32 in_infoType, DSIConnPropertyKey& out_key)
{
    return Find(GetMaps().m_infoMap, in_infoType, out_key);
}

talvo_wstring DSIConnProperties::GetPropertyName(DSIConnPropertyKey in_key)
{
    // Both bounds are needed before indexing: -1 passes the upper test alone. It comes back as the
    // text "-1".
    if ((0 <= in_key) && (in_key < DSI_CONN_PROPERTY_ROWS))
    {
        return GetMaps().m_names[in_key];
    }
    return NumberConverter::ConvertInt32ToWString(in_key);
}

AutoPtr<AttributeData> DSIConnProperties::MakeDefaultPropertyValue(
    DSIConnPropertyKey in_key,
    const IDriver& in_driver,
    const talvo_wstring& in_collationSeq)
{
    TALVO_ASSERT_MSG((0 <= in_key) && (in_key < DSI_CONN_PROPERTY_ROWS), "Connection property %d is not a key",
                     in_key);
    const DSIConnPropertyInfo& row = DSI_CONN_PROPERTY_TABLE[in_key];
    switch (row.m_default)
    {
        case CONN_DEFAULT_LITERAL:
            return MakeLiteral(row);
        case CONN_DEFAULT_COLLATION_SEQ:
            return AttributeData::MakeNewWStringAttributeData(in_collationSeq);
        case CONN_DEFAULT_DRIVER_COPY:
            // The clone gives the caller a value of its own, separate from the one the driver
            // holds.
            return in_driver.GetProperty(row.m_driverKey)->Clone();
        case CONN_DEFAULT_APP_CHAR_ENCODING:
            return AttributeData::MakeNewInt16AttributeData(static_cast<talvo_int16>(talvo_wstring::s_appCharEncoding));
        case CONN_DEFAULT_NONE:
            break;
    }
    // Reached for CONN_DEFAULT_NONE, so a caller tests m_default first, as
    // DSIConnection::SetDefaultPropertyValues does.
    TALVO_ASSERT_MSG(false, "Connection property %s has no default", row.m_name);
    return AutoPtr<AttributeData>();
}
}
}
