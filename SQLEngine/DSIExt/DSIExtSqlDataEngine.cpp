/*
 * Supplies common behaviour of a data engine over a statement: defaults for optional features, the
 * property store, and the sort order of catalog results. Optional features are declined in two
 * ways, by the not-supported error or by an empty pointer. Properties live in a map that owns its
 * values; a cloned snapshot is built on demand and dropped by SetProperty, so a change does not
 * reach a snapshot already handed out. Catalog sorting reads a table indexed directly by catalog
 * id, whose order is checked at compile time.
 */
#include "SQLEngine/DSIExt/DSIExtSqlDataEngine.h"

#include "DSI/Core/DSIPropertyErrors.h"
#include "DSI/Core/IStatement.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtAggregateFunction.h"
#include "SQLEngine/DSIExt/DSIExtCustomBehaviorProvider.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/DSIExt/DSIExtOperationHandlerFactory.h"
#include "SQLEngine/DSIExt/DSIExtPassdownInformation.h"
#include "SQLEngine/DSIExt/DSIExtProcedure.h"
#include "SQLEngine/DSIExt/DSIExtResultSet.h"
#include "SQLEngine/DSIExt/DSIExtScalarFunction.h"
#include "SQLEngine/DSIExt/TableSpecification.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"
#include "Support/Logging/LogHelpers.h"
#include "Support/TypedDataWrapper/AttributeData.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using DSI::DSIMetadataTableID;
using DSI::DSIOutputMetadataColumnTag;
using Support::AttributeData;
using Support::talvo_wstring;

namespace
{
    constexpr const char* LOG_NAMESPACE = "Talvo::SQLEngine";
    constexpr const char* LOG_CLASS = "DSIExtSqlDataEngine";

    // Called in the initializer list, so a null statement is refused before the base class
    // constructor receives it.
    DSI::IStatement* CheckedStatement(DSI::IStatement* in_statement)
    {
        if (nullptr == in_statement)
        {
            SE_THROW_INVALID_ARG();
        }
        return in_statement;
    }

    // Sort keys of one catalog result: up to eight output columns, -1 ends the list.
    struct SortRow
    {
        DSIMetadataTableID id;
        talvo_int16 odbc[8];
        talvo_int16 oledb[8]; // oledb[0] == -2: same as the ODBC layout
    };

    // Kept apart from -1 because an empty OLE DB list is a valid entry: type info has {-1}, no
    // sort columns, while {SAME} means the ODBC ones. Lists shorter than eight need their -1, as
    // the remaining elements are filled with 0 and would read as column 0; the statistics row uses
    // all eight and ends with the array.
    constexpr talvo_int16 SAME = -2;

    // Ordered by id; id 7 (foreign keys) depends on the restrictions and is handled apart.
    constexpr SortRow SORT_TABLE[] = {
        {DSI::DSI_MT_TABLES, {3, 0, 1, 2, -1}, {SAME}},
        {DSI::DSI_MT_CATALOGS_ONLY, {0, -1}, {SAME}},
        {DSI::DSI_MT_SCHEMAS_ONLY, {1, -1}, {SAME}},
        {DSI::DSI_MT_TABLE_TYPES_ONLY, {3, -1}, {SAME}},
        {DSI::DSI_MT_TABLE_PRIVILEGES, {0, 1, 2, 5, 4, -1}, {0, 1, 2, 5, -1}},
        {DSI::DSI_MT_COLUMNS, {0, 1, 2, 16, -1}, {0, 1, 2, -1}},
        {DSI::DSI_MT_COLUMN_PRIVILEGES, {0, 1, 2, 3, 6, -1}, {2, 3, 4, 5, 6, 7, 8, -1}},
        {DSI::DSI_MT_FOREIGN_KEYS, {-1}, {4, 5, 6, -1}},
        {DSI::DSI_MT_PRIMARY_KEYS, {0, 1, 2, 4, -1}, {0, 1, 2, -1}},
        {DSI::DSI_MT_SPECIAL_COLUMNS, {0, -1}, {SAME}},
        {DSI::DSI_MT_STATISTICS, {0, 1, 2, 3, 6, 4, 5, 7}, {SAME}},
        {DSI::DSI_MT_PROCEDURES, {0, 1, 2, -1}, {SAME}},
        {DSI::DSI_MT_PROCEDURE_COLUMNS, {0, 1, 2, 19, 17, -1}, {0, 1, 2, -1}},
        {DSI::DSI_MT_TYPE_INFO, {1, 0, -1}, {-1}},
        {DSI::DSI_MT_CATALOG_SCHEMA_ONLY, {0, 1, -1}, {SAME}},
        {DSI::DSI_MT_FUNCTIONS, {0, 1, 2, 5, -1}, {SAME}},
        {DSI::DSI_MT_FUNCTION_COLUMNS, {0, 1, 2, 16, -1}, {SAME}},
        {DSI::DSI_MT_PSEUDO_COLUMNS, {0, 1, 2, 3, -1}, {SAME}},
        {DSI::DSI_MT_ATTRIBUTES, {0, 1, 2, 15, -1}, {SAME}},
        {DSI::DSI_MT_SUPERTABLES, {-1}, {SAME}},
        {DSI::DSI_MT_SUPERTYPES, {-1}, {SAME}},
        {DSI::DSI_MT_UDTS, {4, 0, 1, 2, -1}, {SAME}},
    };

    constexpr bool IsTableInIdOrder()
    {
        for (size_t i = 0; i < sizeof(SORT_TABLE) / sizeof(SORT_TABLE[0]); ++i)
        {
            if (static_cast<size_t>(SORT_TABLE[i].id) != i)
            {
                return false;
            }
        }
        return true;
    }
    static_assert(IsTableInIdOrder(), "one sort row per catalog id, in order");
    // Together with the order check this gives every id up to DSI_MT_LAST its own row at
    // SORT_TABLE[in_id]. A new id without a row, or a row in the wrong place, stops the build.
    static_assert(sizeof(SORT_TABLE) / sizeof(SORT_TABLE[0]) == DSI::DSI_MT_LAST + 1, "every catalog id");

    // Adds to io_specs without clearing it: {3, 0, 1, 2, -1} appends specs for columns 3, 0, 1 and
    // 2, in that order.
    void Append(const talvo_int16 (&in_columns)[8], std::vector<SESortSpec>& io_specs)
    {
        for (talvo_int16 column : in_columns)
        {
            // Tested before the cast, which would turn -1 into column 65535.
            if (column < 0)
            {
                break;
            }
            io_specs.emplace_back(static_cast<talvo_uint16>(column), true);
        }
    }

    // A tag present with a null text counts as not restricted, like a missing tag.
    bool HasRestriction(const std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
                        DSIOutputMetadataColumnTag in_tag)
    {
        const auto found = in_restrictions.find(in_tag);
        return (in_restrictions.end() != found) && !found->second.IsNull();
    }

}

// Without in_setDefaults the property map starts empty, and GetProperty raises an error for a key
// until SetProperty has stored it.
DSIExtSqlDataEngine::DSIExtSqlDataEngine(DSI::IStatement* in_statement, bool in_setDefaults)
    : DSI::DSIDataEngine(CheckedStatement(in_statement))
{
    if (in_setDefaults)
    {
        SetDefaultPropertyValues();
    }
}

// The map holds plain pointers, so the values must be deleted by hand. Snapshots are unaffected,
// as they hold clones.
DSIExtSqlDataEngine::~DSIExtSqlDataEngine()
{
    for (auto& entry : m_properties)
    {
        delete entry.second;
    }
}

bool DSIExtSqlDataEngine::DoesTableExist(const talvo_wstring& in_catalog, const talvo_wstring& in_schema,
                                         const talvo_wstring& in_table)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_statement->GetLog(), LOG_NAMESPACE, LOG_CLASS, "DoesTableExist");
    // Relies on OpenTable answering a missing table with null; an error it raises passes through
    // to the caller. The reference taken for the test is released on return.
    Support::SharedPtr<DSIExtResultSet> table = OpenTable(in_catalog, in_schema, in_table, TABLE_OPEN_READ_ONLY);
    return !table.IsNull();
}

void DSIExtSqlDataEngine::ThrowInvalidMetadataTableID(DSIMetadataTableID in_id)
{
    TALVO_THROW(DSI::DSIException(Support::LocalizableDiagnostic(
        Support::DSI_ERROR, L"InvalidMetadataTableID",
        Support::LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_id)).GetParameters())));
}

void DSIExtSqlDataEngine::OnBeginExecution(IExecutionContext&)
{
}

talvo_uint32 DSIExtSqlDataEngine::GetCallTimeOut(talvo_uint32 in_statementTimeOut)
{
    return in_statementTimeOut;
}

void DSIExtSqlDataEngine::OnExecutionComplete()
{
}

Support::AutoPtr<DSI::ITableTemplate> DSIExtSqlDataEngine::BeginCreateTable(Support::SharedPtr<TableSpecification>)
{
    DSI::ThrowFuncNotSupported();
}

void DSIExtSqlDataEngine::CreateTable(Support::SharedPtr<TableSpecification>)
{
    DSI::ThrowFuncNotSupported();
}

void DSIExtSqlDataEngine::DropTable(const talvo_wstring&, const talvo_wstring&, const talvo_wstring&,
                                    DSIExtTableDropOption)
{
    DSI::ThrowFuncNotSupported();
}

Support::AutoPtr<DSIExtOperationHandlerFactory> DSIExtSqlDataEngine::CreateOperationHandlerFactory()
{
    // Empty rather than an error, so the caller has to test the pointer, as with the procedure and
    // function lookups below.
    return Support::AutoPtr<DSIExtOperationHandlerFactory>();
}

Support::SharedPtr<DSIExtProcedure> DSIExtSqlDataEngine::OpenProcedure(const talvo_wstring&, const talvo_wstring&, const talvo_wstring&)
{
    return Support::SharedPtr<DSIExtProcedure>();
}

Support::SharedPtr<DSIExtNativeResultSet> DSIExtSqlDataEngine::CreateNativeResultSet(const talvo_wstring&,
                                                                                 const std::vector<talvo_wstring>&)
{
    DSI::ThrowFuncNotSupported();
}

Support::SharedPtr<DSIExtNativeValueExpression> DSIExtSqlDataEngine::CreateNativeValueExpression(
    const talvo_wstring&, const std::vector<talvo_wstring>&)
{
    DSI::ThrowFuncNotSupported();
}

Support::SharedPtr<DSIExtScalarFunction> DSIExtSqlDataEngine::OpenScalarFunction(const talvo_wstring&, size_t)
{
    return Support::SharedPtr<DSIExtScalarFunction>();
}

Support::SharedPtr<DSIExtAggregateFunction> DSIExtSqlDataEngine::OpenAggregateFunction(const talvo_wstring&,
                                                                                     SESetQuantifier, size_t)
{
    return Support::SharedPtr<DSIExtAggregateFunction>();
}

Support::AutoPtr<DSIExtPassdownInformation> DSIExtSqlDataEngine::CreatePassdownInformation()
{
    return Support::AutoPtr<DSIExtPassdownInformation>(new DSIExtPassdownInformation());
}

Support::AutoPtr<DSIExtCustomBehaviorProvider> DSIExtSqlDataEngine::CreateCustomBehaviorProvider()
{
    return Support::AutoPtr<DSIExtCustomBehaviorProvider>(new DSIExtCustomBehaviorProvider(*m_statement->GetParentConnection()));
}

void DSIExtSqlDataEngine::ForgetContext()
{
    m_context = Support::SharedPtr<DSIExtDataEngineContext>();
}

Support::SharedPtr<DSIExtDataEngineContext> DSIExtSqlDataEngine::GetContext()
{
    // Created on first use and then shared until ForgetContext, which drops only the engine's
    // reference: a context held elsewhere lives on, and the next call here builds a new one.
    if (m_context.IsNull())
    {
        m_context.Reset(new DSIExtDataEngineContext(m_statement, this));
    }
    return m_context;
}

const AttributeData* DSIExtSqlDataEngine::GetProperty(DSIExtDataEnginePropertyKey in_key)
{
    return FindProperty(m_properties, in_key);
}

// Takes the map as an argument, so a snapshot can be searched as well as the live map. The result
// still belongs to the map: a pointer from the live map dies when SetProperty replaces that key's
// value.
const AttributeData* DSIExtSqlDataEngine::FindProperty(const DataEnginePropertyMap& in_properties,
                                                       DSIExtDataEnginePropertyKey in_key)
{
    const auto found = in_properties.find(in_key);
    if (in_properties.end() == found)
    {
        TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_INVALID_DATAENGINE_PROP),
                                        {talvo_wstring(std::to_string(in_key).c_str())}));
    }
    return found->second;
}

const DataEnginePropertyMap& DSIExtSqlDataEngine::GetPropertyMap()
{
    return m_properties;
}

// Takes ownership of in_value, which must not be null because GetPropertySnapshot clones each
// entry through its pointer.
void DSIExtSqlDataEngine::SetProperty(DSIExtDataEnginePropertyKey in_key, AttributeData* in_value)
{
    // Dropped so that the next snapshot shows the change; holders of the old one keep it, with the
    // old values.
    m_propertySnapshot.reset();
    AttributeData*& slot = m_properties[in_key];
    // Storing the pointer already held must not delete it, or the map would keep a dangling
    // pointer. For a new key the slot starts null and the delete does nothing.
    if (slot != in_value)
    {
        delete slot;
        slot = in_value;
    }
}

std::shared_ptr<const DataEnginePropertyMap> DSIExtSqlDataEngine::GetPropertySnapshot()
{
    if (!m_propertySnapshot)
    {
        // Cloning the values (wide texts) cost about 11,000 instructions a statement when each
        // context made its own copies.
        const auto deleteMap = [](DataEnginePropertyMap* in_map) {
            for (auto& entry : *in_map)
            {
                delete entry.second;
            }
            delete in_map;
        };
        // The custom deleter frees the clones made so far if a later Clone or emplace throws.
        std::unique_ptr<DataEnginePropertyMap, decltype(deleteMap)> copy(new DataEnginePropertyMap(), deleteMap);
        for (const auto& entry : GetPropertyMap())
        {
            Support::AutoPtr<AttributeData> value = entry.second->Clone();
            copy->emplace(entry.first, value.Get());
            // Given up only after emplace has succeeded; until then value still frees the clone if
            // the insertion throws.
            value.Detach();
        }
        m_propertySnapshot = std::shared_ptr<const DataEnginePropertyMap>(copy.release(), deleteMap);
    }
    return m_propertySnapshot;
}

void DSIExtSqlDataEngine::SetDefaultPropertyValues()
{
    struct Default
    {
        DSIExtDataEnginePropertyKey key;
        const wchar_t* text; // null: the number below
        talvo_uint32 number;
    };
    static const Default DEFAULTS[] = {
        {DSIEXT_DATAENGINE_EMPTY_STRING_IS_NULL, L"N", 0},
        {DSIEXT_DATAENGINE_USE_RESULT_CACHE, L"N", 0},
        {DSIEXT_DATAENGINE_OPTIMIZE, L"Y", 0},
        {DSIEXT_DATAENGINE_LOG_AETREE, nullptr, 0},
        {DSIEXT_DATAENGINE_COLLAPSE_GROUP_BY, L"Y", 0},
        {DSIEXT_DATAENGINE_RELAX_PARSER_LIMITS, L"N", 0},
        {DSIEXT_DATAENGINE_LOG_PARSETREE, L"N", 0},
        {DSIEXT_DATAENGINE_LOG_ETREE, L"N", 0},
        {DSIEXT_DATAENGINE_USE_DSII_INDEXES, L"N", 0},
        {DSIEXT_DATAENGINE_FILTER_INDEXES, L"Y", 0},
        {DSIEXT_DATAENGINE_EXPAND_PARAM_SIZES, L"Y", 0},
        {DSIEXT_DATAENGINE_FRACTIONAL_POWER_EXPONENT, L"N", 0},
        {DSIEXT_DATAENGINE_PUSH_PARAMS_DURING_EXECUTE, L"N", 0},
    };
    // Going through SetProperty replaces a value already stored, so settings that differ from the
    // defaults must be made after this call.
    for (const Default& entry : DEFAULTS)
    {
        Support::AutoPtr<AttributeData> value = (nullptr == entry.text)
            ? AttributeData::MakeNewUInt32AttributeData(entry.number)
            : AttributeData::MakeNewWStringAttributeData(talvo_wstring(entry.text));
        SetProperty(entry.key, value.Detach());
    }
}

// Picks the columns by which a catalog result is sorted. For DSI_MT_COLUMNS the ODBC layout gives
// 0, 1, 2, 16 and the OLE DB one 0, 1, 2; for DSI_MT_TABLES both give 3, 0, 1, 2, since its OLE DB
// list is SAME.
void DSIExtSqlDataEngine::BuildMetadataSortSpecs(DSIMetadataTableID in_id,
                                                 const std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictions,
                                                 bool in_isOLEDB, std::vector<SESortSpec>& io_specs)
{
    if (DSI::DSI_MT_LAST < in_id)
    {
        ThrowInvalidMetadataTableID(in_id);
    }
    const SortRow& row = SORT_TABLE[in_id];
    // Comes before the foreign key case, so the OLE DB order 4, 5, 6 applies whatever the
    // restrictions are.
    if (in_isOLEDB && (SAME != row.oledb[0]))
    {
        Append(row.oledb, io_specs);
        return;
    }
    if (DSI::DSI_MT_FOREIGN_KEYS == in_id)
    {
        // With the primary key table fixed, the foreign key table's columns 4 to 6 lead the sort;
        // with only the foreign key table fixed, columns 0 to 2 do. If both are restricted this
        // branch wins; if neither is, no sort column is added.
        if (HasRestriction(in_restrictions, DSI::DSI_PKTABLE_NAME_COLUMN_TAG))
        {
            Append({4, 5, 6, 8, -1}, io_specs);
        }
        else if (HasRestriction(in_restrictions, DSI::DSI_FKTABLE_NAME_COLUMN_TAG))
        {
            Append({0, 1, 2, 8, -1}, io_specs);
        }
        return;
    }
    Append(row.odbc, io_specs);
}
}
}
