#pragma once
// Dialect choices of the SQL generator, switched for the whole statement or for one query scope.

#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace SQLizer
{
    enum SQLizerProperty : talvo_int32
    {
        /// "AS " before the correlation name of a base table.
        SQLIZER_PROP_AS_BEFORE_TABLE_CORR_NAME = 0,
        /// "AS " before the correlation name of a subquery or synthetic scope.
        SQLIZER_PROP_AS_BEFORE_SUBQUERY_CORR_NAME = 1,
        /// A table with a catalog or schema name also gets a correlation name.
        SQLIZER_PROP_CORR_NAME_FOR_QUALIFIED_TABLES = 2,
        /// Every derived column without an alias gets a generated one.
        SQLIZER_PROP_GENERATE_DERIVED_COLUMN_ALIASES = 3,
        /// DISTINCT is not written in the scope.
        SQLIZER_PROP_SUPPRESS_DISTINCT_KEYWORD = 4,
        /// Columns linked across the branches of a set operation share one alias.
        SQLIZER_PROP_SHARE_LINKED_COLUMN_ALIASES = 5
    };

    class SQLizerQueryScopeManager;

    class SQLizerPropertyManager
    {
    public:
        /// The global set starts as {0, 1}; in_scopes (not owned) gives the current scope.
        explicit SQLizerPropertyManager(SQLizerQueryScopeManager* in_scopes);

        void SetGlobalProperty(SQLizerProperty in_property);
        void RemoveGlobalProperty(SQLizerProperty in_property);

        /// Adds in_property to the current scope's own set; nothing outside generation.
        void SetScopeProperty(SQLizerProperty in_property);

        /// Held by the current scope's own set, else by the global set.
        bool IsPropertyApplied(SQLizerProperty in_property) const;

    private:
        static talvo_uint32 Bit(SQLizerProperty in_property) { return talvo_uint32(1) << in_property; }

        // One bit a property: the global set is switched a few times for every statement.
        talvo_uint32 m_globalProperties;
        SQLizerQueryScopeManager* m_scopes;
    };
}
}
