#pragma once
// The driver's metadata helper: the tables of the metadata cache catalog by catalog and schema
// by schema, catalogs and schemas filtered by the catalog function's arguments, and the
// server's functions as procedures. The cache fetches lazily as the walk advances, so only the
// catalogs and schemas that pass the filters are asked for. Table names are not filtered here.
//
// Written over the cache's type: CacheT gives GetCatalogs() and GetSchemas(catalog) as ordered
// name sets, GetTables(catalog, schema, TableSetT&) and GetFunctions() (names in byte order);
// TableSetT is an ordered set of table descriptions with m_tableName (UTF-8).

#include "SQLEngine/Metadata/DSIExtMetadataHelper.h"
#include "Support/Logging/LogHelpers.h"

#include <set>
#include <string>
#include <vector>

namespace Talvo
{
namespace Fenro
{
    /// The names of in_names that match: with in_isIdentifier the trimmed filter equals the
    /// name without regard to case, otherwise the name matches the LIKE pattern with
    /// in_escapeCharacter (may be null). out_names is emptied first.
    void FenroApplyFilterToSet(
        const std::set<std::string>& in_names,
        std::set<std::string>& out_names,
        const Support::talvo_wstring& in_trimmedFilter,
        const std::string& in_pattern,
        bool in_isIdentifier,
        const char* in_escapeCharacter);

    /// UTF-8 text as a wide string.
    Support::talvo_wstring FenroFromUtf8(const std::string& in_text);

    template <class CacheT, class TableSetT>
    class FenroMetadataHelperT : public SQLEngine::DSIExtMetadataHelper
    {
    public:
        /// A NULL filter filters nothing. The cache and the log must outlive the helper.
        FenroMetadataHelperT(
            Support::ILogger* in_log,
            CacheT& in_cache,
            const Support::talvo_wstring& in_catalogFilter,
            const Support::talvo_wstring& in_schemaFilter,
            const char* in_escapeCharacter,
            bool in_isCatalogFilterIdentifier,
            bool in_isSchemaFilterIdentifier,
            const std::string& in_currentCatalog) :
            m_log(in_log),
            m_metadataCache(in_cache),
            m_catalogFilter(in_catalogFilter),
            m_trimmedCatalogFilter(Trimmed(in_catalogFilter)),
            m_catalogPattern(Utf8(in_catalogFilter)),
            m_schemaFilter(in_schemaFilter),
            m_trimmedSchemaFilter(Trimmed(in_schemaFilter)),
            m_schemaPattern(Utf8(in_schemaFilter)),
            m_currentCatalog(in_currentCatalog),
            m_escapeText((nullptr == in_escapeCharacter) ? "" : in_escapeCharacter),
            m_hasEscapeCharacter(nullptr != in_escapeCharacter),
            m_isTablesInitialized(false),
            m_isProceduresInitialized(false),
            m_isCatalogFilterIdentifier(in_isCatalogFilterIdentifier),
            m_isSchemaFilterIdentifier(in_isSchemaFilterIdentifier)
        {
            Trace("GVMetadataHelper");
            m_catalogIt = m_catalogEnd = m_noNames.end();
            m_schemaIt = m_schemaEnd = m_noNames.end();
            m_tableIt = m_tableEnd = m_noTables.end();
        }

        /// Every function under the current catalog and an empty schema, in byte order.
        bool GetNextProcedure(_Identifier& out_identifier) override
        {
            Trace("GetNextProcedure");
            InitializeProcedures();
            if (m_procedureIt == m_procedureEnd)
            {
                return false;
            }
            out_identifier.m_catalog = FenroFromUtf8(m_currentCatalog);
            out_identifier.m_schema = Support::talvo_wstring::Empty();
            out_identifier.m_name = FenroFromUtf8(*m_procedureIt);
            ++m_procedureIt;
            return true;
        }

        /// Tables in byte order of catalog, schema and name.
        bool GetNextTable(_Identifier& out_identifier) override
        {
            Trace("GetNextTable");
            InitializeTablesMetadata();
            while (m_catalogIt != m_catalogEnd)
            {
                while (m_schemaIt != m_schemaEnd)
                {
                    if (m_tableIt != m_tableEnd)
                    {
                        out_identifier.m_catalog = FenroFromUtf8(*m_catalogIt);
                        out_identifier.m_schema = FenroFromUtf8(*m_schemaIt);
                        out_identifier.m_name = FenroFromUtf8(m_tableIt->m_tableName);
                        ++m_tableIt;
                        return true;
                    }
                    ++m_schemaIt;
                    FetchTablesForCurrentSchema();
                }
                ++m_catalogIt;
                FetchSchemasForCurrentCatalog();
            }
            return false;
        }

    private:
        typedef std::set<std::string> NameSet;

        static Support::talvo_wstring Trimmed(const Support::talvo_wstring& in_text)
        {
            Support::talvo_wstring trimmed(in_text);
            if (!trimmed.IsNull())
            {
                trimmed.RTrim();
            }
            return trimmed;
        }

        static std::string Utf8(const Support::talvo_wstring& in_text)
        {
            return in_text.IsNull() ? std::string() : in_text.GetAsAnsiString(Support::ENC_UTF8);
        }

        void Trace(const char* in_function)
        {
            TALVO_LOG_FUNCTION_ENTRANCE(m_log, "Talvo::Gravlin", "GVMetadataHelper", in_function);
        }

        const char* EscapeCharacter() const { return m_hasEscapeCharacter ? m_escapeText.c_str() : nullptr; }

        void InitializeTablesMetadata()
        {
            if (m_isTablesInitialized)
            {
                return;
            }
            Trace("InitializeTablesMetadata");
            m_isTablesInitialized = true;
            const NameSet& catalogs = m_metadataCache.GetCatalogs();
            if (m_catalogFilter.IsNull())
            {
                m_catalogIt = catalogs.begin();
                m_catalogEnd = catalogs.end();
            }
            else
            {
                Trace("ApplyFilterToSet");
                FenroApplyFilterToSet(catalogs, m_filteredCatalogs, m_trimmedCatalogFilter, m_catalogPattern,
                                      m_isCatalogFilterIdentifier, EscapeCharacter());
                m_catalogIt = m_filteredCatalogs.begin();
                m_catalogEnd = m_filteredCatalogs.end();
            }
            FetchSchemasForCurrentCatalog();
        }

        void FetchSchemasForCurrentCatalog()
        {
            Trace("FetchSchemasForCurrentCatalog");
            if (m_catalogIt == m_catalogEnd)
            {
                m_schemaIt = m_schemaEnd = m_noNames.end();
            }
            else
            {
                const NameSet& schemas = m_metadataCache.GetSchemas(*m_catalogIt);
                if (m_schemaFilter.IsNull())
                {
                    m_schemaIt = schemas.begin();
                    m_schemaEnd = schemas.end();
                }
                else
                {
                    Trace("ApplyFilterToSet");
                    FenroApplyFilterToSet(schemas, m_filteredSchemas, m_trimmedSchemaFilter, m_schemaPattern,
                                          m_isSchemaFilterIdentifier, EscapeCharacter());
                    m_schemaIt = m_filteredSchemas.begin();
                    m_schemaEnd = m_filteredSchemas.end();
                }
            }
            FetchTablesForCurrentSchema();
        }

        void FetchTablesForCurrentSchema()
        {
            Trace("FetchTablesForCurrentSchema");
            if (m_schemaIt == m_schemaEnd)
            {
                m_tableIt = m_tableEnd = m_noTables.end();
                return;
            }
            m_metadataCache.GetTables(*m_catalogIt, *m_schemaIt, m_tables);
            m_tableIt = m_tables.begin();
            m_tableEnd = m_tables.end();
        }

        void InitializeProcedures()
        {
            if (m_isProceduresInitialized)
            {
                return;
            }
            Trace("InitializeProcedures");
            m_isProceduresInitialized = true;
            const std::vector<std::string>& functions = m_metadataCache.GetFunctions();
            m_procedureIt = functions.begin();
            m_procedureEnd = functions.end();
        }

        NameSet m_filteredCatalogs;
        typename NameSet::const_iterator m_catalogIt;
        typename NameSet::const_iterator m_catalogEnd;
        NameSet m_filteredSchemas;
        typename NameSet::const_iterator m_schemaIt;
        typename NameSet::const_iterator m_schemaEnd;
        typename TableSetT::const_iterator m_tableIt;
        typename TableSetT::const_iterator m_tableEnd;
        std::vector<std::string>::const_iterator m_procedureIt;
        std::vector<std::string>::const_iterator m_procedureEnd;
        /// This helper's copy of the current schema's tables.
        TableSetT m_tables;
        Support::ILogger* m_log;
        CacheT& m_metadataCache;
        Support::talvo_wstring m_catalogFilter;
        Support::talvo_wstring m_trimmedCatalogFilter;
        std::string m_catalogPattern;
        Support::talvo_wstring m_schemaFilter;
        Support::talvo_wstring m_trimmedSchemaFilter;
        std::string m_schemaPattern;
        std::string m_currentCatalog;
        /// Copied, so that the caller's text may go away.
        std::string m_escapeText;
        bool m_hasEscapeCharacter;
        bool m_isTablesInitialized;
        bool m_isProceduresInitialized;
        bool m_isCatalogFilterIdentifier;
        bool m_isSchemaFilterIdentifier;
        /// What the positions stand on when nothing is left to walk.
        NameSet m_noNames;
        TableSetT m_noTables;
    };
}
}
