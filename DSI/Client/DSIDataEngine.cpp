/*
 * Turns a catalog request into a result: restrictions become filters and a restriction map, a
 * source is requested with them, output columns are made to go with it, and a filtering result
 * joins these, inside an OLE DB adapter when needed. MakeNewMetadataResult runs the steps in a
 * fixed order, because later ones use what earlier ones produced. The API type and ODBC version
 * are read at construction and steer type-code mapping and adaptation. Filters and columns travel
 * as plain pointers, and a local guard deletes those that no step has taken.
 */
#include "DSI/Client/DSIDataEngine.h"

#include "DSI/Client/DSIEmptyMetadataSource.h"
#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataFilterFactory.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Client/DSIOutputMetadataColumn.h"
#include "DSI/Client/DSIOutputMetadataColumnFactory.h"
#include "DSI/Client/FilteredMetadataResult.h"
#include "DSI/Client/OLEDB/ColumnPrivilegesResultAdapter.h"
#include "DSI/Client/OLEDB/ColumnsSchemaResultAdapter.h"
#include "DSI/Client/OLEDB/ForeignKeysResultAdapter.h"
#include "DSI/Client/OLEDB/PrimaryKeysResultAdapter.h"
#include "DSI/Client/OLEDB/ProcedureColumnsResultAdapter.h"
#include "DSI/Client/OLEDB/ProceduresResultAdapter.h"
#include "DSI/Client/OLEDB/ProviderTypesResultAdapter.h"
#include "DSI/Client/OLEDB/SchemaResultAdapter.h"
#include "DSI/Client/OLEDB/TablePrivilegesResultAdapter.h"
#include "DSI/Core/DSIDriverPropertyKey.h"
#include "DSI/Core/DSIEnvPropertyKey.h"
#include "DSI/Core/IConnection.h"
#include "DSI/Core/IDriver.h"
#include "DSI/Core/IEnvironment.h"
#include "DSI/Core/IStatement.h"
#include "Support/Exceptions/AssertHelpers.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "Support/TypedDataWrapper/AttributeData.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    /// Data-access API values of the environment property.
    constexpr talvo_int32 API_ODBC = 0;
    constexpr talvo_int32 API_OLEDB = 3;

    constexpr talvo_int32 ODBC_VERSION_2 = 2;

    /// ODBC 2 and ODBC 3 codes of DATE, TIME and TIMESTAMP differ by this much (9 -> 91 ...).
    constexpr talvo_int16 DATETIME_CODE_SHIFT = 82;
    constexpr talvo_int16 ODBC2_DATE = 9;
    constexpr talvo_int16 ODBC2_TIMESTAMP = 11;
    constexpr talvo_int16 ODBC3_DATE = 91;
    constexpr talvo_int16 ODBC3_TIMESTAMP = 93;

    /// Deletes on scope exit whatever pointers are still in the vector; the steps of the
    /// pipeline take them out as they take ownership.
    template <typename T>
    class OwnedPointers
    {
    public:
        // Has to be written out: declaring the copy constructor, even as deleted, removes the
        // implicit default one.
        OwnedPointers() {}

        ~OwnedPointers()
        {
            for (T* item : m_items)
            {
                // Runs on a normal exit and also when a step throws. A step that takes a pointer
                // must remove or null its entry, or the object is deleted twice.
                delete item;
            }
        }

        std::vector<T*> m_items;

    private:
        OwnedPointers(const OwnedPointers&) = delete;
        OwnedPointers& operator=(const OwnedPointers&) = delete;
    };

    /// Whether restriction in_index exists and is not NULL.
    bool IsGiven(const std::vector<Variant>& in_restrictions, talvo_size_t in_index)
    {
        // The size test comes first, so a short list is not read past its end: with one
        // restriction, index 1 counts as not given.
        return (in_index < in_restrictions.size()) && (Variant::TYPE_NULL != in_restrictions[in_index].GetValueType());
    }

    IEnvironment* EnvironmentOf(IStatement* in_statement)
    {
        TALVO_ASSERT(in_statement);
        return in_statement->GetParentConnection()->GetParentEnvironment();
    }
}

// Any version other than 2 counts as ODBC 3. Both properties are read once, so a later change in
// the environment does not reach this engine.
DSIDataEngine::DSIDataEngine(IStatement* in_statement) :
    m_statement(in_statement),
    m_isDirectExecute(false),
    m_apiType(EnvironmentOf(in_statement)->GetProperty(DSI_ENV_DATA_ACCESS_API)->GetInt32Value()),
    m_isODBCVersion3(ODBC_VERSION_2 != EnvironmentOf(in_statement)->GetProperty(DSI_ENV_ODBC_VERSION)->GetInt32Value()),
    m_catalogFunctionHelper(in_statement->GetParentConnection())
{
}

DSIDataEngine::~DSIDataEngine()
{
}

AutoPtr<IResult> DSIDataEngine::MakeNewMetadataResult(
    DSIMetadataTableID in_metadataTableID,
    const std::vector<Variant>& in_restrictions,
    const talvo_wstring& in_escapeChar,
    const talvo_wstring& in_identifierQuoteChar,
    bool in_isMetadataID)
{
    // Only an identifier-mode request from an OLE DB client is adapted for OLE DB.
    const talvo_int32 api = in_isMetadataID ? m_apiType : API_ODBC;

    // Declared outside the if because restrictions may point to it for the rest of the method.
    std::vector<Variant> mappedRestrictions;
    const std::vector<Variant>* restrictions = &in_restrictions;
    if (DSI_MT_TYPE_INFO == in_metadataTableID)
    {
        mappedRestrictions = MapTypeValuesIfNecessary(in_restrictions, api);
        restrictions = &mappedRestrictions;
    }

    OwnedPointers<DSIMetadataFilter> filters;
    OwnedPointers<DSIOutputMetadataColumn> columns;

    DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
        *restrictions,
        in_metadataTableID,
        in_escapeChar,
        in_identifierQuoteChar,
        in_isMetadataID,
        m_isODBCVersion3,
        filters.m_items,
        m_statement->GetParentConnection());

    std::map<DSIOutputMetadataColumnTag, talvo_wstring> restrictionMap;
    DSIMetadataRestrictionGenerator generator(restrictionMap, ShouldPerformFiltering());
    // Has to run before MakeNewMetadataTable, which is given both the map and the filters.
    generator.PopulateDSIInputFilterMap(in_metadataTableID, *restrictions, filters.m_items);

    AutoPtr<DSIMetadataSource> source = MakeNewMetadataTable(
        in_metadataTableID, restrictionMap, filters.m_items, in_escapeChar, in_identifierQuoteChar, in_isMetadataID);

    // The source may be null here. It is lent as a plain pointer, so this call has to come before
    // the std::move below, which empties source.
    DSIOutputMetadataColumnFactory::PopulateDSIOutputMetadataColumnList(
        m_statement,
        in_metadataTableID,
        API_OLEDB == m_apiType,
        IsODBCVersion3(),
        columns.m_items,
        GetCatalogFunctionHelper(),
        source.Get());

    AutoPtr<IResult> result = GetMetadataResultImplementation(
        in_metadataTableID, restrictionMap, std::move(source), columns.m_items, filters.m_items);

    // Passes the restrictions as the caller gave them, not the mapped ones: for an OLE DB type
    // request the mapped list is the single value 0, and the data type and best-match flag would
    // be lost.
    return AdaptResultForAPI(static_cast<talvo_uint32>(api), in_metadataTableID, in_restrictions, std::move(result));
}

void DSIDataEngine::SetDirectExecute()
{
    m_isDirectExecute = true;
}

const DSIDataEngine::CatalogFunctionHelper& DSIDataEngine::GetCatalogFunctionHelper() const
{
    return m_catalogFunctionHelper;
}

AutoPtr<IResult> DSIDataEngine::GetMetadataResultImplementation(
    DSIMetadataTableID /* in_metadataTableID */,
    std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
    AutoPtr<DSIMetadataSource> in_source,
    std::vector<DSIOutputMetadataColumn*>& io_outputColumns,
    std::vector<DSIMetadataFilter*>& io_filters)
{
    const bool hasSource = !in_source.IsNull();
    if (!hasSource)
    {
        in_source.Attach(new DSIEmptyMetadataSource(in_restrictions));
    }
    // The stand-in has no rows, so there is nothing to filter.
    const bool performFiltering = hasSource && ShouldPerformFiltering();
    return AutoPtr<IResult>(
        new FilteredMetadataResult(std::move(in_source), io_outputColumns, io_filters, GetLog(), performFiltering));
}

bool DSIDataEngine::IsODBCVersion3() const
{
    return m_isODBCVersion3;
}

ILogger* DSIDataEngine::GetLog()
{
    return m_statement->GetLog();
}

std::vector<Variant> DSIDataEngine::MapTypeValuesIfNecessary(const std::vector<Variant>& in_restrictions, talvo_int32 in_api)
{
    std::vector<Variant> mapped;
    // Has to come before the loop, whose assertion accepts only signed 16-bit values:
    // AdaptResultForAPI reads an OLE DB list as an unsigned data type and a boolean.
    if (API_OLEDB == in_api)
    {
        // The OLE DB adapter picks the rows itself; ask for every type.
        mapped.push_back(Variant(static_cast<talvo_int16>(0)));
        return mapped;
    }
    const bool isODBC3 = IsODBCVersion3();
    mapped.reserve(in_restrictions.size());
    for (const Variant& filterValue : in_restrictions)
    {
        // A NULL restriction fails here too.
        TALVO_ASSERT(Variant::TYPE_INT16 == filterValue.GetValueType());
        talvo_int16 value = filterValue.GetInt16Value();
        // For ODBC 3 the codes 9, 10 and 11 become 91, 92 and 93; for ODBC 2 it is the reverse, so
        // 93 becomes 11. Codes outside the range tested, such as 4, pass unchanged.
        if (isODBC3 && (ODBC2_DATE <= value) && (value <= ODBC2_TIMESTAMP))
        {
            value = static_cast<talvo_int16>(value + DATETIME_CODE_SHIFT);
        }
        else if (!isODBC3 && (ODBC3_DATE <= value) && (value <= ODBC3_TIMESTAMP))
        {
            value = static_cast<talvo_int16>(value - DATETIME_CODE_SHIFT);
        }
        mapped.push_back(Variant(value));
    }
    return mapped;
}

bool DSIDataEngine::ShouldPerformFiltering() const
{
    // Read from the driver on each call, unlike the API type. One request asks twice, for the
    // restriction generator and for the result, and the two agree only while the property stays
    // the same.
    return 1 ==
        EnvironmentOf(m_statement)->GetParentDriver()->GetProperty(DSI_DRIVER_PASSDOWN_METADATA_FILTERS)->GetUInt32Value();
}

bool DSIDataEngine::IsOLEDB() const
{
    return API_OLEDB == m_apiType;
}

AutoPtr<IResult> DSIDataEngine::AdaptResultForAPI(
    talvo_uint32 in_api,
    DSIMetadataTableID in_metadataTableID,
    const std::vector<Variant>& in_restrictions,
    AutoPtr<IResult> in_result)
{
    // MakeNewMetadataResult passes the ODBC value unless the request is in identifier mode, so an
    // OLE DB client can also get its result back unadapted.
    if (static_cast<talvo_uint32>(API_OLEDB) != in_api)
    {
        return in_result;
    }
    AutoPtr<SchemaResultAdapter> adapter;
    switch (in_metadataTableID)
    {
        case DSI_MT_TABLE_PRIVILEGES:
            adapter.Attach(new TablePrivilegesResultAdapter());
            break;
        case DSI_MT_COLUMNS:
            adapter.Attach(new ColumnsSchemaResultAdapter());
            break;
        case DSI_MT_COLUMN_PRIVILEGES:
            adapter.Attach(new ColumnPrivilegesResultAdapter());
            break;
        case DSI_MT_FOREIGN_KEYS:
            adapter.Attach(new ForeignKeysResultAdapter());
            break;
        case DSI_MT_PRIMARY_KEYS:
            adapter.Attach(new PrimaryKeysResultAdapter());
            break;
        case DSI_MT_PROCEDURES:
            adapter.Attach(new ProceduresResultAdapter());
            break;
        case DSI_MT_PROCEDURE_COLUMNS:
            adapter.Attach(new ProcedureColumnsResultAdapter());
            break;
        case DSI_MT_TYPE_INFO:
        {
            // Restriction 0 is the data type, 1 the best-match flag; a missing one counts as
            // NULL.
            const bool hasDataType = IsGiven(in_restrictions, 0);
            const bool hasBestMatch = IsGiven(in_restrictions, 1);
            // The flags go along with the values so that a missing data type, passed as 0, differs
            // from a given 0. The conditional and the && keep a missing entry from being read.
            adapter.Attach(new ProviderTypesResultAdapter(
                hasDataType,
                hasDataType ? in_restrictions[0].GetUInt16Value() : static_cast<talvo_uint16>(0),
                hasBestMatch,
                hasBestMatch && in_restrictions[1].GetBoolValue()));
            break;
        }
        default:
            // Tables without an adapter return here with the result unchanged; adapter is still
            // null, so going on to TakeResult would dereference null.
            return in_result;
    }
    // The result moves into the adapter first, and then the adapter itself moves to the caller as
    // an IResult.
    adapter->TakeResult(std::move(in_result));
    return AutoPtr<IResult>(std::move(adapter));
}
}
}
