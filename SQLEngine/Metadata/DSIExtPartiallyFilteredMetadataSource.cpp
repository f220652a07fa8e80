/*
 * Walks the tables or procedures that a metadata helper lists and stops only at those whose
 * catalog, schema and name pass the restrictions and filters. The constructor reads the
 * restrictions, PassdownFilters takes over the filters it can apply, and both are tested on each
 * identifier the helper writes into m_currentIdentifier. That shared identifier is what
 * GetIdentifierPart later reports, so it describes the current row only after an advance that
 * succeeded. Filters have to be passed down before the first advance, or entries already returned
 * will not have been tested against them.
 */
#include "SQLEngine/Metadata/DSIExtPartiallyFilteredMetadataSource.h"

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Core/DSITypeUtilities.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"
#include "SQLEngine/Metadata/DSIExtMetadataSupport.h"

#include <sqlext.h>

using namespace Talvo::Support;

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    /// A NULL part never equals a restriction.
    bool PassesRestriction(const talvo_wstring& in_restriction, const talvo_wstring& in_part)
    {
        // A NULL restriction lets everything pass, even a NULL part. Otherwise the whole part must
        // match without regard to case: "SALES" accepts "sales" but not "sales2".
        return in_restriction.IsNull() || (!in_part.IsNull() && in_restriction.IsEqual(in_part, false));
    }

    bool PassesFilter(DSI::DSIMetadataFilter* in_filter, const talvo_wstring& in_part)
    {
        // No filter was taken for this column, so there is nothing to test.
        if (nullptr == in_filter)
        {
            return true;
        }
        // The filter judges the value held in its own data buffer, so the part must be written
        // there before Filter() runs. Unlike a restriction, a NULL part is handed on for the
        // filter to decide.
        DSI::DSITypeUtilities::OutputWVarCharStringData(in_part, in_filter->GetSqlData(), 0, DSI::RETRIEVE_ALL_DATA);
        return in_filter->Filter();
    }
}

DSIExtPartiallyFilteredMetadataSource::DSIExtPartiallyFilteredMetadataSource(
    const std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIExtMetadataHelper> in_metadataHelper,
    DSI::DSIOutputMetadataColumnTag in_procedureOrTableColumnTag,
    bool in_isODBC2) :
    DSIMetadataSource(in_restrictions),
    m_metadataHelper(std::move(in_metadataHelper)),
    m_procedureOrTableColumnTag(in_procedureOrTableColumnTag),
    m_isODBC2(in_isODBC2)
{
    // Tests the member, because the argument has already been moved from.
    if (m_metadataHelper.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    TALVO_ASSERT((DSI::DSI_PROCEDURE_NAME_COLUMN_TAG == in_procedureOrTableColumnTag) ||
                 (DSI::DSI_TABLE_NAME_COLUMN_TAG == in_procedureOrTableColumnTag));
    m_catalogRestriction = DSIExtGetRestriction(in_restrictions, DSI::DSI_CATALOG_NAME_COLUMN_TAG);
    m_schemaRestriction = DSIExtGetRestriction(in_restrictions, DSI::DSI_SCHEMA_NAME_COLUMN_TAG);
    m_nameRestriction = DSIExtGetRestriction(in_restrictions, in_procedureOrTableColumnTag);
}

DSIExtPartiallyFilteredMetadataSource::~DSIExtPartiallyFilteredMetadataSource()
{
}

void DSIExtPartiallyFilteredMetadataSource::PassdownFilters(std::vector<DSI::DSIMetadataFilter*>& io_filters)
{
    // Filters that stay with the caller are collected here; a taken one must leave io_filters,
    // since this source owns it from then on.
    std::vector<DSI::DSIMetadataFilter*> kept;
    kept.reserve(io_filters.size());
    for (DSI::DSIMetadataFilter* filter : io_filters)
    {
        const DSI::DSIOutputMetadataColumnTag tag = filter->GetTag();
        if (DSI::DSI_CATALOG_NAME_COLUMN_TAG == tag)
        {
            m_catalogFilter = AutoPtr<DSI::DSIMetadataFilter>(filter);
        }
        else if (DSI::DSI_SCHEMA_NAME_COLUMN_TAG == tag)
        {
            m_schemaFilter = AutoPtr<DSI::DSIMetadataFilter>(filter);
        }
        else if (m_procedureOrTableColumnTag == tag)
        {
            m_nameFilter = AutoPtr<DSI::DSIMetadataFilter>(filter);
        }
        else
        {
            kept.push_back(filter);
        }
    }
    io_filters.swap(kept);
}

bool DSIExtPartiallyFilteredMetadataSource::GetNextProcedureOrTable()
{
    const bool isProcedure = (DSI::DSI_PROCEDURE_NAME_COLUMN_TAG == m_procedureOrTableColumnTag);
    for (;;)
    {
        const bool found = isProcedure ? m_metadataHelper->GetNextProcedure(m_currentIdentifier)
                                       : m_metadataHelper->GetNextTable(m_currentIdentifier);
        if (!found)
        {
            return false;
        }
        // Restrictions come first: the chain stops at the first failure, so filter buffers are
        // written only for identifiers that match every restriction.
        if (PassesRestriction(m_catalogRestriction, m_currentIdentifier.m_catalog) &&
            PassesRestriction(m_schemaRestriction, m_currentIdentifier.m_schema) &&
            PassesRestriction(m_nameRestriction, m_currentIdentifier.m_name) &&
            PassesFilter(m_catalogFilter.Get(), m_currentIdentifier.m_catalog) &&
            PassesFilter(m_schemaFilter.Get(), m_currentIdentifier.m_schema) &&
            PassesFilter(m_nameFilter.Get(), m_currentIdentifier.m_name))
        {
            return true;
        }
    }
}

SharedPtr<DSIExtProcedure> DSIExtPartiallyFilteredMetadataSource::OpenNextProcedure(DSIExtSqlDataEngine& in_dataEngine)
{
    // On success m_currentIdentifier still names the procedure returned, so identifier columns and
    // the opened object describe the same row.
    while (GetNextProcedureOrTable())
    {
        SharedPtr<DSIExtProcedure> procedure =
            in_dataEngine.OpenProcedure(m_currentIdentifier.m_catalog, m_currentIdentifier.m_schema, m_currentIdentifier.m_name);
        if (!procedure.IsNull())
        {
            return procedure;
        }
    }
    return SharedPtr<DSIExtProcedure>();
}

// The pointer refers into m_currentIdentifier, so its text changes with the next advance. A null
// pointer means the tag is not an identifier column, which differs from a part that is itself
// NULL.
const talvo_wstring* DSIExtPartiallyFilteredMetadataSource::GetIdentifierPart(DSI::DSIOutputMetadataColumnTag in_columnTag) const
{
    switch (in_columnTag)
    {
        case DSI::DSI_CATALOG_NAME_COLUMN_TAG:
            return &m_currentIdentifier.m_catalog;
        case DSI::DSI_SCHEMA_NAME_COLUMN_TAG:
            return &m_currentIdentifier.m_schema;
        default:
            // The name under the source's own tag: the table or the procedure name.
            return (m_procedureOrTableColumnTag == in_columnTag) ? &m_currentIdentifier.m_name : nullptr;
    }
}

// ODBC 2 and ODBC 3 use different codes for the same type, and either form may come in.
// SQL_TYPE_DATE (91) becomes SQL_DATE (9) for an ODBC 2 application, and 9 becomes 91 for an ODBC
// 3 one; other types pass unchanged.
talvo_int16 DSIExtPartiallyFilteredMetadataSource::NormalizeDatetimeType(talvo_int16 in_sqlType) const
{
    switch (in_sqlType)
    {
        case SQL_DATE:
        case SQL_TYPE_DATE:
            return m_isODBC2 ? SQL_DATE : SQL_TYPE_DATE;
        case SQL_TIME:
        case SQL_TYPE_TIME:
            return m_isODBC2 ? SQL_TIME : SQL_TYPE_TIME;
        case SQL_TIMESTAMP:
        case SQL_TYPE_TIMESTAMP:
            return m_isODBC2 ? SQL_TIMESTAMP : SQL_TYPE_TIMESTAMP;
        default:
            return in_sqlType;
    }
}
}
}
