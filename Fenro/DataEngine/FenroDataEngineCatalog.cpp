// The catalog functions of the driver's data engine.

#include "Fenro/DataEngine/FenroDataEngine.h"

#include "DSI/Client/DSIMetadataFilter.h"
#include "DSI/Client/DSIMetadataFilterFactory.h"
#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Client/DSIMetadataSource.h"
#include "DSI/Core/DSIPatternUtilities.h"
#include "DriverSupport/DataEngine/Metadata/DSDSIExtMetadataSources.h"
#include "DriverSupport/DataEngine/Metadata/DSNameListMetadataSource.h"
#include "Fenro/Core/FenroStatement.h"
#include "Fenro/Core/IFenroHiveClient.h"
#include "Fenro/DataEngine/FenroCaseInsensitiveMetadataResult.h"
#include "Fenro/DataEngine/FenroMetadataHelperOverCache.h"
#include "Fenro/DataEngine/FenroPrimaryKeysForeignKeysResult.h"
#include "Fenro/DataEngine/FenroQueryExecutor.h"
#include "Fenro/DataEngine/FenroTypeInfoMetadataSource.h"
#include "Fenro/Utils/FenroSettings.h"
#include "Fenro/Utils/FenroText.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/Exceptions/IWarningListener.h"
#include "Support/Logging/LogHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace Fenro
{
namespace
{
    constexpr const char* ENGINE_CATALOG_LOG_NAMESPACE = "Talvo::Gravlin";
    constexpr const char* ENGINE_CATALOG_LOG_CLASS = "GVDataEngine";

    /// Requests whose first argument is a catalog: ids 0, 1, 4, 5, 6, 9, 10, 11, 12, 14 to 17.
    constexpr talvo_uint32 CATALOG_ARG_IDS = 0x3DE73;

    // Membership test on the bit mask. Id 4 gives 1 << 4 = 0x10, which is set in 0x3DE73, so true;
    // id 2 gives 0x4, which is clear, so false. A new id with a leading catalog argument needs its
    // bit in the mask, and one above 17 needs the bound raised as well.
    bool IsCatalogArgId(DSI::DSIMetadataTableID in_id)
    {
        // The range check has to come first: shifting a 32-bit value by 32 or more is undefined.
        return (in_id <= 17) && (0 != (CATALOG_ARG_IDS & (1u << static_cast<unsigned>(in_id))));
    }

    // An argument missing from a short list counts as null, so callers may ask for any position
    // without checking the size themselves.
    bool IsRestrictionNull(const std::vector<Variant>& in_restrictions, size_t in_index)
    {
        // The size test short-circuits, which keeps the index within the vector.
        return (in_index >= in_restrictions.size()) || in_restrictions[in_index].GetWStringValue().IsNull();
    }

    bool IsSyntheticCatalogName(const talvo_wstring& in_name)
    {
        // Compared without regard to letter case, because m_catalogName may already have been
        // lower-cased when it gets here. A null name is not the synthetic catalog.
        return !in_name.IsNull() && in_name.IsEqual(talvo_wstring(FENRO_CATALOG), false);
    }

    // A catalog for which the server has no keys to give.
    bool IsKeylessCatalog(const talvo_wstring& in_catalog)
    {
        // Null gives false here, so an absent catalog has to be tested separately, as the key
        // functions do before they call this. The empty string does count as keyless.
        return !in_catalog.IsNull() &&
            ((0 == in_catalog.GetLength()) || IsSyntheticCatalogName(in_catalog) ||
             in_catalog.IsEqual(talvo_wstring(L"hive_metastore"), false));
    }

    // For log lines: null is written as NULL, which keeps it apart from an empty argument.
    std::string CatalogArgText(const talvo_wstring& in_text)
    {
        return in_text.IsNull() ? std::string("NULL") : in_text.GetAsAnsiString(ENC_UTF8);
    }

    // The stored name argument: lower case unless the application's names keep their case.
    void CaptureCatalogArgument(talvo_wstring& io_name, const std::vector<Variant>& in_restrictions, size_t in_index,
                 bool in_isLowered)
    {
        // The first non-null value wins: a name that is already set is kept, and a null or missing
        // argument leaves it null for a later request to fill.
        if (!io_name.IsNull() || IsRestrictionNull(in_restrictions, in_index))
        {
            return;
        }
        io_name = in_restrictions[in_index].GetWStringValue();
        if (in_isLowered)
        {
            io_name.ToLower();
        }
    }
}

// The settings are kept by reference, so they must outlive the helper.
FenroCatalogFunctionHelper::FenroCatalogFunctionHelper(FenroSettings& in_settings, DSI::IConnection* in_connection) :
    DSI::CatalogFunctionHelper(in_connection), m_settings(in_settings)
{
}

talvo_uint16 FenroCatalogFunctionHelper::GetColumnSize(DSI::DSIOutputMetadataColumnTag in_tag,
                                                       DSI::DSIMetadataTableID in_kind) const
{
    // Read from the settings at each call; sizes of the other columns come from the base class.
    if (DSI::DSI_REMARKS_COLUMN_TAG == in_tag)
    {
        return m_settings.m_maxCommentLen;
    }
    return DSI::CatalogFunctionHelper::GetColumnSize(in_tag, in_kind);
}

const DSI::CatalogFunctionHelper& FenroDataEngine::GetCatalogFunctionHelper() const
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                                "GetCatalogFunctionHelper");
    return m_catalogFunctionHelper;
}

// Besides building the result, this records the names, the escape character and the identifier
// flags in members. MakeNewMetadataTable and CreateMetadataHelper take them from there and not
// from their own parameters, so a change to what is stored here changes the rows they produce.
AutoPtr<DSI::IResult> FenroDataEngine::MakeNewMetadataResult(DSI::DSIMetadataTableID in_id,
                                                             const std::vector<Variant>& in_restrictions,
                                                             const talvo_wstring& in_escapeChar,
                                                             const talvo_wstring& in_identifierQuoteChar,
                                                             bool in_isMetadataId)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                                "MakeNewMetadataResult");
    m_metadataRequested = true;
    // Catalog polling ends at the statement's query time-out (HYT00).
    m_statement.GetClient().SetStatementLimits(ReadStatementLimits(m_statement));

    // Key requests leave before any name is recorded, so they do not disturb m_catalogName,
    // m_schemaName or m_tableName.
    if ((DSI::DSI_MT_FOREIGN_KEYS == in_id) || (DSI::DSI_MT_PRIMARY_KEYS == in_id))
    {
        if (m_settings.m_enablePKFK)
        {
            return MakeNewMetadataResultForPrimaryandForeignKeys(in_id, in_restrictions, in_escapeChar,
                                                                 in_identifierQuoteChar, in_isMetadataId);
        }
        // With the key setting off the server is not asked for keys: the final true asks for an
        // empty result, the same flag that the key path computes as isEmpty.
        std::vector<DSI::DSIMetadataFilter*> noFilters;
        return AutoPtr<DSI::IResult>(new FenroPrimaryKeysForeignKeysResult(
            m_statement, m_settings, in_id, in_restrictions, noFilters, in_isMetadataId, true));
    }

    // A working copy, because the catalog argument may be replaced below while the caller's list
    // is const.
    m_restrictions = in_restrictions;
    // With mixed-case identifiers no case-insensitive result is built at the end, so the names are
    // adjusted here, before any of them is read out of m_restrictions.
    if (m_settings.m_mixedCaseIdentifier)
    {
        FenroCaseInsensitiveMetadataResult::LowerStoredNames(in_id, m_restrictions);
    }
    m_isMetadataId = in_isMetadataId;
    // A null escape leaves the one from an earlier request in place.
    if (!in_escapeChar.IsNull())
    {
        m_escapeCharacter.Attach(new std::string(in_escapeChar.GetAsAnsiString(ENC_UTF8)));
    }
    // Says whether the catalog argument is a plain name or a search pattern. For SQLTables under
    // ODBC 3 without SQL_ATTR_METADATA_ID it is a pattern; for SQLColumns, for ODBC 2 applications
    // and with the attribute on it is a name. Schema and table arguments follow m_isMetadataId
    // instead.
    m_argsAreIdentifiers = (DSI::DSI_MT_COLUMNS == in_id) || !IsODBCVersion3() || in_isMetadataId;

    const bool hasCatalogArg = IsCatalogArgId(in_id);
    const bool hasCatalogs = m_settings.m_isServerSupportsCatalogs;
    // Taken before the two rewrites below, so m_catalogName keeps what the application asked for
    // while m_restrictions[0] becomes what the result filters by. MakeNewMetadataTable relies on
    // this to recognise the synthetic catalog again.
    if (hasCatalogArg && m_catalogName.IsNull() && !IsRestrictionNull(m_restrictions, 0))
    {
        m_catalogName = m_restrictions[0].GetWStringValue();
        // The argument is matched in the case the result's own filters compare it with: that of
        // "SPARK" without server catalogs, that of the server's catalogs with them.
        if (!m_settings.m_mixedCaseIdentifier)
        {
            if (hasCatalogs)
            {
                m_catalogName.ToLower();
            }
            else
            {
                m_catalogName.ToUpper();
            }
        }
    }
    // The server has no catalog of the synthetic name, so filtering its rows by that name would
    // lose them all. The emptiness test protects the write to position 0.
    if (hasCatalogs && hasCatalogArg && m_settings.m_isConvertSyntheticCatalogFilterToNullFilter &&
        IsSyntheticCatalogName(m_catalogName) && !m_restrictions.empty())
    {
        // With "SPARK" passed and a current catalog of main, the filter becomes main when the
        // arguments are identifiers and the resolve setting is on; otherwise it becomes null,
        // which puts no limit on the catalog.
        m_restrictions[0] = (in_isMetadataId && m_settings.m_isResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue)
            ? Variant(FenroFromUtf8(m_currentCatalog))
            : Variant();
    }
    const bool isAnyWithQuery =
        m_settings.m_getSchemasWithQuery || m_settings.m_getTablesWithQuery || m_settings.m_isGetColumnsWithQuery;
    // Placed after the synthetic-catalog step so that it has the last word: whatever catalog was
    // passed, the result is limited to the current one. m_catalogName is left as it was.
    if (hasCatalogs && hasCatalogArg && isAnyWithQuery && m_settings.m_isGetMetadataWithQueryFromCurrentCatalogOnly &&
        !m_restrictions.empty())
    {
        const talvo_wstring current = FenroFromUtf8(m_currentCatalog);
        // Where the argument is read as a pattern the name is escaped, so that the underscore in a
        // catalog such as my_cat matches itself and not any character.
        m_restrictions[0] =
            Variant(m_argsAreIdentifiers ? current : FenroUtils::EscapeCatalogFunctionFilter(current, in_escapeChar));
    }

    // These two requests share the order catalog, schema, table, with the column at position 3 for
    // SQLColumns. Schema and table are stored in lower case whatever the settings say; the column
    // keeps its case when mixed-case identifiers are on.
    if ((DSI::DSI_MT_TABLES == in_id) || (DSI::DSI_MT_COLUMNS == in_id))
    {
        CaptureCatalogArgument(m_schemaName, m_restrictions, 1, true);
        CaptureCatalogArgument(m_tableName, m_restrictions, 2, true);
        if (DSI::DSI_MT_COLUMNS == in_id)
        {
            CaptureCatalogArgument(m_columnName, m_restrictions, 3, !m_settings.m_mixedCaseIdentifier);
        }
    }

    if (m_settings.m_mixedCaseIdentifier)
    {
        return DSIDataEngine::MakeNewMetadataResult(in_id, m_restrictions, in_escapeChar, in_identifierQuoteChar,
                                                    in_isMetadataId);
    }
    // The engine passes itself as the result maker, so that the wrapper can get plain results
    // through MakeNewCaseInsensitiveMetadataResult once it has adjusted the arguments.
    return AutoPtr<DSI::IResult>(new FenroCaseInsensitiveMetadataResult(
        in_id, m_restrictions, in_escapeChar, in_identifierQuoteChar, in_isMetadataId, hasCatalogs, *this, *m_log));
}

AutoPtr<DSI::IResult> FenroDataEngine::MakeNewCaseInsensitiveMetadataResult(
    DSI::DSIMetadataTableID in_id, const std::vector<Variant>& in_restrictions, const talvo_wstring& in_escapeChar,
    const talvo_wstring& in_identifierQuoteChar, bool in_isMetadataId)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                                "MakeNewCaseInsensitiveMetadataResult");
    // The qualified call to the base class is essential. This class's own MakeNewMetadataResult
    // would wrap the request in another case-insensitive result and rewrite the catalog argument a
    // second time.
    return DSIDataEngine::MakeNewMetadataResult(in_id, in_restrictions, in_escapeChar, in_identifierQuoteChar,
                                                in_isMetadataId);
}

// Runs the arguments through the usual filter pipeline, writes the values it yields back into
// m_restrictions, decides from the catalogs whether there can be keys at all, and then builds the
// result. Positions 0 to 2 name the primary-key table; positions 3 to 5, used for foreign keys,
// name the referencing table.
AutoPtr<DSI::IResult> FenroDataEngine::MakeNewMetadataResultForPrimaryandForeignKeys(
    DSI::DSIMetadataTableID in_id, const std::vector<Variant>& in_restrictions, const talvo_wstring& in_escapeChar,
    const talvo_wstring& in_identifierQuoteChar, bool in_isMetadataId)
{
    const bool isForeignKeys = DSI::DSI_MT_FOREIGN_KEYS == in_id;
    // Both catalogs are read from the caller's list, before lower-casing and before the pipeline.
    // The empty-result decision below therefore rests on what the application passed, and a null
    // string stands for an absent argument.
    const talvo_wstring pkCatalog = IsRestrictionNull(in_restrictions, 0) ? talvo_wstring() : in_restrictions[0].GetWStringValue();
    const talvo_wstring fkCatalog =
        (!isForeignKeys || IsRestrictionNull(in_restrictions, 3)) ? talvo_wstring() : in_restrictions[3].GetWStringValue();

    // Catalog arguments take the lower case of the server's own catalogs, as in the other
    // catalog functions: the server is asked for them and its rows are filtered by them.
    std::vector<Variant> restrictions(in_restrictions);
    if (m_settings.m_isServerSupportsCatalogs && !m_settings.m_mixedCaseIdentifier)
    {
        for (size_t position : {size_t(0), size_t(3)})
        {
            // Position 3 is a catalog in a foreign-key request alone, so a primary-key request
            // leaves it untouched.
            if (((0 == position) || isForeignKeys) && !IsRestrictionNull(restrictions, position))
            {
                talvo_wstring catalog = restrictions[position].GetWStringValue();
                catalog.ToLower();
                restrictions[position] = Variant(catalog);
            }
        }
    }

    struct OwnedFilters
    {
        // Frees the filters still in the list on every way out, exceptions included. The object
        // exists before the list is populated, so a failure halfway through does not leak them.
        ~OwnedFilters()
        {
            for (DSI::DSIMetadataFilter* filter : m_items)
            {
                delete filter;
            }
        }
        std::vector<DSI::DSIMetadataFilter*> m_items;
    } filters;
    DSI::DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
        restrictions, in_id, in_escapeChar, in_identifierQuoteChar, in_isMetadataId, IsODBCVersion3(),
        filters.m_items, m_statement.GetParentConnection());
    std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring> restrictionMap;
    DSI::DSIMetadataRestrictionGenerator generator(restrictionMap, ShouldPerformFiltering());
    // Needs the populated filter list; it fills restrictionMap, which the write-back below reads.
    generator.PopulateDSIInputFilterMap(in_id, restrictions, filters.m_items);

    // The server takes the key arguments as the pipeline read them (patterns made plain).
    m_restrictions = restrictions;
    // Copies the pipeline's value for one tag back to its argument position. A tag without an
    // entry sets the argument to null even if the application passed a value, and a position
    // beyond a short list is skipped.
    const auto setFromMap = [&](size_t in_index, int in_tag) {
        const auto found = restrictionMap.find(static_cast<DSI::DSIOutputMetadataColumnTag>(in_tag));
        if (in_index < m_restrictions.size())
        {
            m_restrictions[in_index] = (restrictionMap.end() == found) ? Variant() : Variant(found->second);
        }
    };
    setFromMap(0, 29);
    setFromMap(1, 30);
    setFromMap(2, 31);
    if (isForeignKeys)
    {
        setFromMap(3, 34);
        setFromMap(4, 35);
        setFromMap(5, 36);
    }

    // Starts from "ask the server"; the branches below turn it on for catalogs that cannot have
    // keys. Null is tested first in both cases because IsKeylessCatalog answers false for it.
    bool isEmpty = false;
    if (!isForeignKeys)
    {
        if (pkCatalog.IsNull())
        {
            isEmpty = true;
            TALVO_LOG_INFO(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                           "MakeNewMetadataResultForPrimaryandForeignKeys",
                           "SQLPrimaryKeys returns empty resultset due to CatalogName is NULL");
        }
        else if (IsKeylessCatalog(pkCatalog))
        {
            isEmpty = true;
            TALVO_LOG_INFO(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                           "MakeNewMetadataResultForPrimaryandForeignKeys",
                           "SQLPrimaryKeys returns empty resultset due to CatalogName is %s", CatalogArgText(pkCatalog).c_str());
        }
    }
    else if (pkCatalog.IsNull() && fkCatalog.IsNull())
    {
        // For foreign keys one catalog is enough, so the result is empty for this reason only when
        // both are null. A null primary catalog with a foreign catalog of main still goes to the
        // server.
        isEmpty = true;
        TALVO_LOG_INFO(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                       "MakeNewMetadataResultForPrimaryandForeignKeys",
                       "SQLForeignKeys returns empty resultset due to CatalogName is NULL");
    }
    else if (IsKeylessCatalog(pkCatalog) || IsKeylessCatalog(fkCatalog))
    {
        // One keyless side is enough: main with an empty string, or null with hive_metastore,
        // gives no rows.
        isEmpty = true;
        TALVO_LOG_INFO(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                       "MakeNewMetadataResultForPrimaryandForeignKeys",
                       "SQLForeignKeys returns empty resultset due to CatalogName is %s, %s",
                       CatalogArgText(pkCatalog).c_str(), CatalogArgText(fkCatalog).c_str());
    }

    // Must follow the write-back, since the check reads m_restrictions. It stands outside the try
    // block and does not look at isEmpty, so an unsupported request raises its error even where
    // the result would have been empty.
    if (m_settings.m_throwOnPKFKRestriction)
    {
        CheckUnsupportedRestrictionsForPrimaryandForeignKeys(in_id);
    }
    try
    {
        // Construction can raise the server's refusal of a key request, which is why it sits
        // inside the try block.
        return AutoPtr<DSI::IResult>(new FenroPrimaryKeysForeignKeysResult(
            m_statement, m_settings, in_id, m_restrictions, filters.m_items, in_isMetadataId, isEmpty));
    }
    catch (const ErrorException& e)
    {
        // Just this one message key is turned into an empty result; other errors reach the
        // application unchanged.
        if (!e.GetMessageKeyOrText().IsEqual(talvo_wstring(L"FenroUnknownThriftClientAPI"), true))
        {
            throw;
        }
        const std::string text = EnglishText(e);
        TALVO_LOG_DEBUG(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS,
                        "MakeNewMetadataResultForPrimaryandForeignKeys",
                        "Unknown Thrift Client API method error occurred. Error from Thrift client layer: %s",
                        text.c_str());
        // The application learns through a warning why there are no rows; without a listener the
        // debug log line is the remaining trace.
        if (IWarningListener* listener = m_statement.GetWarningListener())
        {
            listener->PostPreformattedWarning(DIAG_GENERAL_WARNING, 0, FenroFromUtf8(text), -1, -1);
        }
        // A server without the key requests has no keys: the columns and no rows.
        std::vector<DSI::DSIMetadataFilter*> noFilters;
        return AutoPtr<DSI::IResult>(new FenroPrimaryKeysForeignKeysResult(
            m_statement, m_settings, in_id, m_restrictions, noFilters, in_isMetadataId, true));
    }
}

void FenroDataEngine::CheckUnsupportedRestrictionsForPrimaryandForeignKeys(DSI::DSIMetadataTableID in_id)
{
    if (DSI::DSI_MT_FOREIGN_KEYS != in_id)
    {
        return;
    }
    // All three parts must be present. Catalog main, schema sales and table orders with positions
    // 3 to 5 null raises the error; leaving out the schema, or giving any part of the foreign
    // table, does not.
    const bool isPrimaryTableNamed = !IsRestrictionNull(m_restrictions, 0) && !IsRestrictionNull(m_restrictions, 1) && !IsRestrictionNull(m_restrictions, 2);
    const bool isForeignTableAbsent = IsRestrictionNull(m_restrictions, 3) && IsRestrictionNull(m_restrictions, 4) && IsRestrictionNull(m_restrictions, 5);
    if (isPrimaryTableNamed && isForeignTableAbsent)
    {
        TALVO_THROW(ErrorException(DIAG_GENERAL_ERROR, FENRO_ERROR, talvo_wstring(L"FenroRestrictionsOnPkFkNotSupported")));
    }
}

// Works from the names stored by MakeNewMetadataResult. For tables and columns it first derives
// the server filters, then fills the metadata cache, and last builds the row source over that
// cache.
AutoPtr<DSI::DSIMetadataSource> FenroDataEngine::MakeNewMetadataTable(
    DSI::DSIMetadataTableID in_id, std::map<DSI::DSIOutputMetadataColumnTag, talvo_wstring>& in_restrictionMap,
    const std::vector<DSI::DSIMetadataFilter*>& /*in_filters*/, const talvo_wstring& in_escapeChar,
    const talvo_wstring& /*in_identifierQuoteChar*/, bool in_isMetadataId)
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS, "MakeNewMetadataTable");
    switch (in_id)
    {
        case DSI::DSI_MT_TABLES:
        case DSI::DSI_MT_COLUMNS:
        {
            // These defaults serve a server without catalogs: the filter stays the synthetic name,
            // and catalogMatches alone carries whether the application's argument admits that
            // catalog.
            talvo_wstring catalogFilter(FENRO_CATALOG);
            bool catalogMatches = true;
            if (m_settings.m_isServerSupportsCatalogs)
            {
                // Repeats the decision made in MakeNewMetadataResult, which rewrote m_restrictions
                // but not m_catalogName. The two places must stay in step, or the prefetched rows
                // and the result's filter would speak of different catalogs.
                if (m_settings.m_isConvertSyntheticCatalogFilterToNullFilter && IsSyntheticCatalogName(m_catalogName))
                {
                    if (in_isMetadataId && m_settings.m_isResolveSyntheticCatalogToCurrentCatalogWhenMetadataIdTrue)
                    {
                        catalogFilter = FenroUtils::GenerateCatalogFunctionFilter(
                            FenroFromUtf8(m_currentCatalog), in_escapeChar, m_argsAreIdentifiers);
                        // The member is replaced as well because CreateMetadataHelper, called
                        // further down, hands it to the helper.
                        m_catalogName = FenroFromUtf8(m_currentCatalog);
                    }
                    else
                    {
                        // Covers all of the server's catalogs, matching the null restriction set
                        // for the same case.
                        catalogFilter = talvo_wstring(L"%");
                        m_catalogName = talvo_wstring::Empty();
                    }
                }
                else
                {
                    catalogFilter =
                        FenroUtils::GenerateCatalogFunctionFilter(m_catalogName, in_escapeChar, m_argsAreIdentifiers);
                }
            }
            else if (m_catalogName.IsNull())
            {
                // No catalog argument: every catalog, the synthetic one included.
            }
            else if (m_argsAreIdentifiers)
            {
                // Trailing blanks do not count in an identifier, so "SPARK " still matches.
                m_catalogName.RTrim();
                // With the metadata-id attribute on, letter case is ignored. Otherwise it counts,
                // though the name was already upper-cased on this path unless mixed-case
                // identifiers are on.
                catalogMatches = m_catalogName.IsEqual(talvo_wstring(FENRO_CATALOG), !in_isMetadataId);
            }
            else
            {
                // The pattern's escape is the search-pattern escape character.
                const std::string pattern = m_catalogName.GetAsAnsiString(ENC_UTF8);
                // The pattern is tried against the synthetic name itself: SP% matches, HIVE% does
                // not. A null escape means that no request has supplied one.
                catalogMatches = DSI::DSIPatternUtilities::LikeCompare(
                    FENRO_CATALOG, pattern.c_str(), m_escapeCharacter.IsNull() ? nullptr : m_escapeCharacter->c_str());
            }
            // Uses m_isMetadataId and not m_argsAreIdentifiers: in SQLColumns the catalog is a
            // plain name while a schema such as sal% is still a pattern.
            const talvo_wstring schemaFilter =
                FenroUtils::GenerateCatalogFunctionFilter(m_schemaName, in_escapeChar, m_isMetadataId);
            const talvo_wstring tableFilter =
                FenroUtils::GenerateCatalogFunctionFilter(m_tableName, in_escapeChar, m_isMetadataId);
            if (DSI::DSI_MT_TABLES == in_id)
            {
                // The cache is filled before the source and its helper are created, because both
                // are built over it.
                m_metadataCache->PrefetchTablesMetadata(catalogFilter, schemaFilter, tableFilter, catalogMatches);
                return AutoPtr<DSI::DSIMetadataSource>(new DriverSupport::DSDSIExtTablesMetadataSource(
                    in_restrictionMap, CreateMetadataHelper(), *m_metadataCache, *m_metadataCache, this, *m_log));
            }
            // Every column of the matching tables: ORDINAL_POSITION counts a column's place in its
            // table, which a list cut by the column pattern would lose. The pattern still
            // applies, as a restriction on the rows.
            m_metadataCache->PrefetchColumnsMetadata(catalogFilter, schemaFilter, tableFilter, talvo_wstring(),
                                                     catalogMatches);
            return AutoPtr<DSI::DSIMetadataSource>(new DriverSupport::DSDSIExtColumnMetadataSource(
                in_restrictionMap, CreateMetadataHelper(), *m_metadataCache, this, *m_log));
        }
        case DSI::DSI_MT_CATALOGS_ONLY:
            // The lists of catalogs and schemas come straight from the cache, with no use of the
            // stored names or the filters computed for tables and columns.
            return AutoPtr<DSI::DSIMetadataSource>(new DriverSupport::DSCatalogOnlyMetadataSource(
                in_restrictionMap, m_metadataCache->GetCatalogsForSQLTablesCatalogOnly()));
        case DSI::DSI_MT_SCHEMAS_ONLY:
            return AutoPtr<DSI::DSIMetadataSource>(new DriverSupport::DSSchemaOnlyMetadataSource(
                in_restrictionMap, m_metadataCache->GetSchemasForSQLTablesSchemaOnly()));
        case DSI::DSI_MT_TYPE_INFO:
            // Built from the settings and the ODBC version; the metadata cache takes no part.
            return AutoPtr<DSI::DSIMetadataSource>(
                new FenroTypeInfoMetadataSource(in_restrictionMap, *m_log, m_settings, IsODBCVersion3()));
        default:
            return AutoPtr<DSI::DSIMetadataSource>();
    }
}

// Passes on the stored names as they stand at the moment of the call, so any change to
// m_catalogName has to be made before it, as MakeNewMetadataTable does.
AutoPtr<SQLEngine::DSIExtMetadataHelper> FenroDataEngine::CreateMetadataHelper()
{
    TALVO_LOG_FUNCTION_ENTRANCE(m_log, ENGINE_CATALOG_LOG_NAMESPACE, ENGINE_CATALOG_LOG_CLASS, "CreateMetadataHelper");
    return AutoPtr<SQLEngine::DSIExtMetadataHelper>(new FenroMetadataHelper(
        m_log, *m_metadataCache, m_catalogName, m_schemaName,
        m_escapeCharacter.IsNull() ? nullptr : m_escapeCharacter->c_str(), m_argsAreIdentifiers, m_isMetadataId,
        m_currentCatalog));
}
}
}
