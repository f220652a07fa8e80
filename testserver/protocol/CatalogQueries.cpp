#include "testserver/protocol/CatalogQueries.h"

#include "testserver/storage/SessionTables.h"
#include "testserver/protocol/ValuesQuery.h"

using namespace apache::hive::service::cli::thrift;

namespace Talvo
{
namespace TestServer
{
namespace
{
    // Tables and views of every attached schema (not temp, not SQLite's own nor the fixtures' hs2_
    // tables), the session's tables among them.
    const std::string TABLES_FROM =
        std::string(" FROM ") + LISTED_TABLES +
        " t WHERE t.dname <> 'temp' AND t.type IN ('table', 'view') AND t.name NOT LIKE 'sqlite\\_%' ESCAPE '\\'"
        " AND t.name NOT LIKE 'hs2\\_%' ESCAPE '\\'";
    // The same with the session's temporary views and tables, whose schema is the empty name.
    const std::string TABLES_AND_TEMP_VIEWS_FROM =
        std::string(" FROM ") + LISTED_TABLES +
        " t WHERE (t.dname <> 'temp' OR t.type = 'view' OR t.rawname <> t.name) AND t.type IN ('table', 'view')"
        " AND t.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND t.name NOT LIKE 'hs2\\_%' ESCAPE '\\'";

    // The same with the session's temporary views, whose columns GetColumns lists too.
    const std::string TABLES_AND_VIEWS_FROM =
        std::string(" FROM ") + LISTED_TABLES +
        " t WHERE (t.dname <> 'temp' OR t.type = 'view') AND t.type IN ('table', 'view')"
        " AND t.name NOT LIKE 'sqlite\\_%' ESCAPE '\\' AND t.name NOT LIKE 'hs2\\_%' ESCAPE '\\'";

    // The catalog name is a pattern (with "\" as escape) on the catalog of the row; NULL or empty
    // matches every catalog, and so does any name where rows have no catalog (an empty expression).
    std::string CatalogCondition(const std::string& in_expression, bool in_present, const std::string& in_name,
                                 QuerySpec& io_query)
    {
        // Returns before anything is bound, so no parameter is left without a use in the SQL. The
        // numbers of later conditions shift accordingly: in MakeTablesQuery the schema pattern is
        // ?2 with a catalog filter and ?1 without.
        if (in_expression.empty())
        {
            return std::string();
        }
        io_query.m_binds.push_back(BindValue::OptionalText(in_present, in_name));
        // The size is read after the push because SQLite numbers parameters from 1: the first
        // value bound is ?1. A numbered parameter can appear several times in the condition and
        // still needs just one bind.
        const std::string n = "?" + std::to_string(io_query.m_binds.size());
        return " AND (" + n + " IS NULL OR " + n + " = '' OR hs2_like_nocase(" + in_expression + ", " + n + ", '\\'))";
    }

    // A pattern filter; NULL restricts nothing.
    std::string PatternCondition(const std::string& in_expression, bool in_present, const std::string& in_pattern,
                                 QuerySpec& io_query)
    {
        io_query.m_binds.push_back(BindValue::OptionalText(in_present, in_pattern));
        const std::string n = "?" + std::to_string(io_query.m_binds.size());
        return " AND (" + n + " IS NULL OR hs2_like_nocase(" + in_expression + ", " + n + ", '\\'))";
    }

    // A schema, table (in_isColumn false) or column pattern as Spark reads it (hs2_catalog_pattern);
    // NULL restricts nothing.
    std::string SparkPatternCondition(const std::string& in_expression, bool in_present, const std::string& in_pattern,
                                      bool in_isColumn, QuerySpec& io_query)
    {
        // Unlike the catalog and exact-name filters, this one has no test for an empty string, so
        // an empty pattern reaches hs2_catalog_pattern and is judged there.
        io_query.m_binds.push_back(BindValue::OptionalText(in_present, in_pattern));
        const std::string n = "?" + std::to_string(io_query.m_binds.size());
        return " AND (" + n + " IS NULL OR hs2_catalog_pattern(" + in_expression + ", " + n + ", " +
               (in_isColumn ? "1" : "0") + "))";
    }

    // An exact-name filter; NULL or empty restricts nothing.
    std::string NameCondition(const std::string& in_expression, bool in_present, const std::string& in_name,
                              QuerySpec& io_query)
    {
        // Compared with "=", so "%" and "_" are ordinary characters here: my_table does not also
        // select myXtable.
        io_query.m_binds.push_back(BindValue::OptionalText(in_present, in_name));
        const std::string n = "?" + std::to_string(io_query.m_binds.size());
        return " AND (" + n + " IS NULL OR " + n + " = '' OR " + in_expression + " = " + n + ")";
    }

    // The catalog a listing's row reports and filters on: its database's where the session has
    // catalogs, else Spark's constant (in_none) and no filter.
    struct RowCatalog
    {
        // SQL text for the select list: an expression over the row or a quoted constant, never a
        // bare value.
        std::string m_value;
        // SQL text handed to CatalogCondition; empty switches the catalog filter off.
        std::string m_filter;
    };

    RowCatalog CatalogOf(bool in_isCatalogs, const std::string& in_expression, const char* in_none)
    {
        return in_isCatalogs ? RowCatalog{in_expression, in_expression} : RowCatalog{in_none, std::string()};
    }

    // A temporary view's schema: empty where the session has catalogs, NULL as on Spark's server.
    std::string SchemaOf(bool in_isCatalogs)
    {
        // NULLIF changes only the empty name to NULL; other schema names pass through in both
        // cases.
        return in_isCatalogs ? "hs2_schema(t.schema)" : "NULLIF(hs2_schema(t.schema), '')";
    }

    // Takes (name, type) pairs in result order.
    std::vector<ResultColumn> Columns(std::initializer_list<std::pair<const char*, const char*>> in_columns)
    {
        std::vector<ResultColumn> columns;
        for (const auto& column : in_columns)
        {
            columns.push_back(MakeColumn(column.first, column.second));
        }
        return columns;
    }
}

    // Without catalogs the loop adds no row, and the result is empty but still has its TABLE_CAT
    // column.
    QuerySpec MakeCatalogsQuery(bool in_isCatalogs, const std::vector<std::string>& in_catalogs)
    {
        std::vector<std::vector<BindValue>> rows;
        for (const std::string& catalog : in_catalogs)
        {
            if (in_isCatalogs)
            {
                rows.push_back({BindValue::Text(catalog)});
            }
        }
        return MakeValuesQuery(Columns({{"TABLE_CAT", "STRING"}}), rows);
    }

    QuerySpec MakeSchemasQuery(bool in_isCatalogs, const TGetSchemasReq& in_request)
    {
        QuerySpec query;
        query.m_columns = Columns({{"TABLE_SCHEM", "STRING"}, {"TABLE_CATALOG", "STRING"}});
        // "c" is the alias the inner SELECT below gives to hs2_catalog. That SELECT adds a
        // global_temp row only when no database is attached under that name in any letter case, so
        // the schema is not listed twice.
        const RowCatalog catalog = CatalogOf(in_isCatalogs, "c", "''");
        // The schema of the global temporary views comes after the others, as on the server.
        query.m_sql = "SELECT s, " + catalog.m_value + " FROM (SELECT hs2_schema(d.name) AS s, hs2_catalog(d.name) AS c"
                      " FROM pragma_database_list d WHERE d.name <> 'temp'"
                      " UNION ALL SELECT 'global_temp', hs2_catalog('main') WHERE NOT EXISTS (SELECT 1 FROM"
                      " pragma_database_list WHERE name = 'global_temp' COLLATE NOCASE)) WHERE 1 = 1";
        // Every condition starts with " AND", which is why the SQL above ends in WHERE 1 = 1.
        query.m_sql += CatalogCondition(catalog.m_filter, in_request.__isset.catalogName, in_request.catalogName, query);
        query.m_sql += SparkPatternCondition("s", in_request.__isset.schemaName, in_request.schemaName, false, query);
        // The comparison yields 0 or 1, which puts global_temp last within its catalog: default,
        // sales, global_temp. The inner "c" is sorted on even where the row reports the constant.
        query.m_sql += " ORDER BY c, s = 'global_temp' COLLATE NOCASE, s";
        return query;
    }

    QuerySpec MakeTablesQuery(bool in_isCatalogs, const TGetTablesReq& in_request)
    {
        QuerySpec query;
        const RowCatalog catalog = CatalogOf(in_isCatalogs, "hs2_catalog(t.schema)", "''");
        query.m_columns = Columns({{"TABLE_CAT", "STRING"}, {"TABLE_SCHEM", "STRING"}, {"TABLE_NAME", "STRING"},
                                   {"TABLE_TYPE", "STRING"}, {"REMARKS", "STRING"}, {"TYPE_CAT", "STRING"},
                                   {"TYPE_SCHEM", "STRING"}, {"TYPE_NAME", "STRING"},
                                   {"SELF_REFERENCING_COL_NAME", "STRING"}, {"REF_GENERATION", "STRING"}});
        // The five NULLs fill TYPE_CAT to REF_GENERATION. The CASE that names the type is repeated
        // in the table-type filter below, and the two must agree or a client could not filter by
        // the type it was shown.
        query.m_sql = "SELECT " + catalog.m_value + ", " + SchemaOf(in_isCatalogs) + ", t.name,"
                      " CASE t.type WHEN 'view' THEN 'VIEW' ELSE 'TABLE' END, hs2_table_comment(t.schema, t.name),"
                      " NULL, NULL, NULL, NULL, NULL" +
                      TABLES_AND_TEMP_VIEWS_FROM;
        // In the schema condition that follows, the "1" gives the helper's leading " AND" a left
        // operand inside the OR group: (t.dname = 'temp' OR (1 AND (...))).
        query.m_sql += CatalogCondition(catalog.m_filter, in_request.__isset.catalogName, in_request.catalogName, query);
        // The session's temporary views match every schema pattern, as on the server.
        query.m_sql += " AND (t.dname = 'temp' OR (1" +
                       SparkPatternCondition("hs2_schema(t.schema)", in_request.__isset.schemaName,
                                             in_request.schemaName, false, query) +
                       "))";
        query.m_sql += SparkPatternCondition("t.name", in_request.__isset.tableName, in_request.tableName, false, query);
        // An absent list means no filter, but a list that is present and empty leaves IN (NULL),
        // which is true for no row, so nothing is returned. The leading NULL also lets each type
        // be added as ", ?N" without treating the first one apart. With a catalog filter, binds 1
        // to 3 are taken and the types TABLE and VIEW give IN (NULL, ?4, ?5).
        if (in_request.__isset.tableTypes)
        {
            query.m_sql += " AND CASE t.type WHEN 'view' THEN 'VIEW' ELSE 'TABLE' END IN (NULL";
            for (const std::string& type : in_request.tableTypes)
            {
                query.m_binds.push_back(BindValue::Text(type));
                query.m_sql += ", ?" + std::to_string(query.m_binds.size());
            }
            query.m_sql += ")";
        }
        // Type comes first, so tables precede views; then catalog, schema and name.
        query.m_sql += " ORDER BY 4, 1, 2, 3";
        return query;
    }

    // Lists the same two names that MakeTablesQuery reports and filters on.
    QuerySpec MakeTableTypesQuery()
    {
        return MakeValuesQuery(Columns({{"TABLE_TYPE", "STRING"}}),
                               {{BindValue::Text("TABLE")}, {BindValue::Text("VIEW")}});
    }

    QuerySpec MakeColumnsQuery(bool in_isCatalogs, SparkRelease in_release, const TGetColumnsReq& in_request)
    {
        QuerySpec query;
        // The catalog constant is NULL here, while the schema, table and function listings use the
        // empty string.
        const RowCatalog catalog = CatalogOf(in_isCatalogs, "hs2_catalog(t.schema)", "NULL");
        query.m_columns = Columns(
            {{"TABLE_CAT", "STRING"}, {"TABLE_SCHEM", "STRING"}, {"TABLE_NAME", "STRING"}, {"COLUMN_NAME", "STRING"},
             {"DATA_TYPE", "INT"}, {"TYPE_NAME", "STRING"}, {"COLUMN_SIZE", "INT"}, {"BUFFER_LENGTH", "TINYINT"},
             {"DECIMAL_DIGITS", "INT"}, {"NUM_PREC_RADIX", "INT"}, {"NULLABLE", "INT"}, {"REMARKS", "STRING"},
             {"COLUMN_DEF", "STRING"}, {"SQL_DATA_TYPE", "INT"}, {"SQL_DATETIME_SUB", "INT"},
             {"CHAR_OCTET_LENGTH", "INT"}, {"ORDINAL_POSITION", "INT"}, {"IS_NULLABLE", "STRING"},
             {"SCOPE_CATALOG", "STRING"}, {"SCOPE_SCHEMA", "STRING"}, {"SCOPE_TABLE", "STRING"},
             {"SOURCE_DATA_TYPE", "SMALLINT"}, {"IS_AUTO_INCREMENT", "STRING"}});
        // A view's computed column has the type its CREATE recorded.
        const std::string type = "hs2_column_type(t.rawschema, t.rawname, c.cid, c.type)";
        // 3.5 counts positions from 0 and says "YES" to IS_NULLABLE whatever NULLABLE says; 4.3
        // counts from 1 and follows NULLABLE. Neither reports a default value.
        const bool is35 = SparkRelease::SPARK_3_5 == in_release;
        // Example: a NOT NULL column in third place has cid 2 and NULLABLE 0. For 3.5 it gets
        // ORDINAL_POSITION 2 and IS_NULLABLE 'YES'; otherwise it gets 3 and 'NO'. The type
        // expression is pasted in as SQL text five times, once for each attribute derived from it.
        // TABLES_AND_VIEWS_FROM has to come last, since the join is inserted at its WHERE and the
        // filters are appended after it.
        query.m_sql = "SELECT " + catalog.m_value + ", " + SchemaOf(in_isCatalogs) + ", t.name, c.name, hs2_jdbc_type(" + type + "), hs2_columns_type_name(" + type + "),"
                      " hs2_column_size(" + type + "), NULL, hs2_decimal_digits(" + type + "), hs2_radix(" + type + "),"
                      " CASE WHEN c.\"notnull\" THEN 0 ELSE 1 END, hs2_column_comment(t.schema, t.name, c.name), NULL, NULL, NULL, NULL," +
                      std::string(is35 ? " c.cid, 'YES'," : " c.cid + 1, CASE WHEN c.\"notnull\" THEN 'NO' ELSE 'YES' END,") +
                      " NULL, NULL, NULL, NULL, 'NO'" + TABLES_AND_VIEWS_FROM;
        // The column list joins after the filters on tables, so pragma_table_info runs per table.
        query.m_sql.replace(query.m_sql.find(" WHERE (t.dname"), 0, " JOIN pragma_table_info(t.rawname, t.rawschema) c");
        query.m_sql += CatalogCondition(catalog.m_filter, in_request.__isset.catalogName, in_request.catalogName, query);
        // The session's temporary views match every schema pattern, as on the server.
        query.m_sql += " AND (t.dname = 'temp' OR (1" +
                       SparkPatternCondition("hs2_schema(t.schema)", in_request.__isset.schemaName,
                                             in_request.schemaName, false, query) +
                       "))";
        query.m_sql += SparkPatternCondition("t.name", in_request.__isset.tableName, in_request.tableName, false, query);
        // The true flag becomes the 1 that tells hs2_catalog_pattern it is matching a column name.
        query.m_sql += SparkPatternCondition("c.name", in_request.__isset.columnName, in_request.columnName, true, query);
        // Position 17 is ORDINAL_POSITION, which keeps the columns of a table in their declared
        // order.
        query.m_sql += " ORDER BY 1, 2, 3, 17";
        return query;
    }

    QuerySpec MakeFunctionsQuery(bool in_isCatalogs, const std::string& in_catalog, const TGetFunctionsReq& in_request)
    {
        // The catalog expression is itself a parameter, so the row's catalog and the filter both
        // read the value bound as ?1 below.
        const RowCatalog catalog = CatalogOf(in_isCatalogs, "?1", "''");
        QuerySpec query;
        query.m_columns = Columns({{"FUNCTION_CAT", "STRING"}, {"FUNCTION_SCHEM", "STRING"},
                                   {"FUNCTION_NAME", "STRING"}, {"REMARKS", "STRING"}, {"FUNCTION_TYPE", "INT"},
                                   {"SPECIFIC_NAME", "STRING"}});
        // Must be the first bind, because the SQL names ?1 literally. It is needed without
        // catalogs too, since the schema subquery compares hs2_catalog with it in either case. The
        // conditions that follow start at ?2.
        query.m_binds.push_back(BindValue::Text(in_catalog));
        // Each function once per schema of the catalog, of unknown result type, as on the server.
        query.m_sql = "SELECT DISTINCT " + catalog.m_value + ", s.name, f.name, '', 0, f.name FROM (SELECT hs2_schema(d.name) AS name"
                      " FROM pragma_database_list d WHERE d.name <> 'temp' AND hs2_catalog(d.name) = ?1) s,"
                      " pragma_function_list f WHERE f.name NOT LIKE 'hs2\\_%' ESCAPE '\\'";
        // The filter tests one bound value against another, so it keeps all rows or drops all. The
        // DISTINCT above matters because SQLite lists a function once for each argument count it
        // is registered with.
        query.m_sql += CatalogCondition(catalog.m_filter, in_request.__isset.catalogName, in_request.catalogName, query);
        query.m_sql += PatternCondition("s.name", in_request.__isset.schemaName, in_request.schemaName, query);
        query.m_sql += PatternCondition("f.name", in_request.__isset.functionName, in_request.functionName, query);
        // All rows carry the same catalog, so schema and name are enough to order them.
        query.m_sql += " ORDER BY 2, 3";
        return query;
    }

    QuerySpec MakeTypeInfoQuery()
    {
        const std::vector<ResultColumn> columns = Columns(
            {{"TYPE_NAME", "STRING"}, {"DATA_TYPE", "INT"}, {"PRECISION", "INT"}, {"LITERAL_PREFIX", "STRING"},
             {"LITERAL_SUFFIX", "STRING"}, {"CREATE_PARAMS", "STRING"}, {"NULLABLE", "SMALLINT"},
             {"CASE_SENSITIVE", "BOOLEAN"}, {"SEARCHABLE", "SMALLINT"}, {"UNSIGNED_ATTRIBUTE", "BOOLEAN"},
             {"FIXED_PREC_SCALE", "BOOLEAN"}, {"AUTO_INCREMENT", "BOOLEAN"}, {"LOCAL_TYPE_NAME", "STRING"},
             {"MINIMUM_SCALE", "SMALLINT"}, {"MAXIMUM_SCALE", "SMALLINT"}, {"SQL_DATA_TYPE", "INT"},
             {"SQL_DATETIME_SUB", "INT"}, {"NUM_PREC_RADIX", "INT"}});
        // Spark's list, in its order: a number has its precision, radix 10 and no unsigned
        // attribute; only STRING is case sensitive; the complex types cannot be searched.
        struct Type
        {
            const char* m_name;
            int m_jdbcType;
            // Zero marks a type that is not a number, and the row builder below relies on that; a
            // numeric type added here needs a nonzero precision.
            int m_precision;
        };
        static const Type TYPES[] = {
            {"VOID", 0, 0},         {"BOOLEAN", 16, 0},     {"STRING", 12, 0},
            {"BINARY", -2, 0},      {"TINYINT", -6, 3},     {"SMALLINT", 5, 5},
            {"INT", 4, 10},         {"BIGINT", -5, 19},     {"FLOAT", 6, 7},
            {"DOUBLE", 8, 15},      {"DECIMAL", 3, 38},     {"DATE", 91, 0},
            {"TIMESTAMP", 93, 0},   {"ARRAY", 2003, 0},     {"MAP", 2000, 0},
            {"STRUCT", 2002, 0},    {"CHAR", 1, 0},         {"VARCHAR", 12, 0},
            {"INTERVAL_YEAR_MONTH", 1111, 0}, {"INTERVAL_DAY_TIME", 1111, 0},
        };
        std::vector<std::vector<BindValue>> rows;
        for (const Type& type : TYPES)
        {
            const bool isNumber = 0 != type.m_precision;
            // The range takes in MAP (2000), STRUCT (2002) and ARRAY (2003), and no other entry of
            // the table.
            const bool isComplex = type.m_jdbcType >= 2000 && type.m_jdbcType <= 2003;
            const BindValue number = isNumber ? BindValue::Integer(type.m_precision) : BindValue::Null();
            // INT gives precision 10, SEARCHABLE 3, UNSIGNED_ATTRIBUTE 0 and radix 10; ARRAY gives
            // NULL, 0, 1 and NULL. Case sensitivity is decided by name because VARCHAR has the
            // same code, 12, as STRING, and the std::string makes the test compare characters
            // instead of pointers. The values must stay in the order of the 18 columns above.
            rows.push_back({BindValue::Text(type.m_name), BindValue::Integer(type.m_jdbcType), number,
                            BindValue::Null(), BindValue::Null(), BindValue::Null(), BindValue::Integer(1),
                            BindValue::Integer(std::string("STRING") == type.m_name ? 1 : 0),
                            BindValue::Integer(isComplex ? 0 : 3), BindValue::Integer(isNumber ? 0 : 1),
                            BindValue::Integer(0), BindValue::Integer(0), BindValue::Null(), BindValue::Integer(0),
                            BindValue::Integer(0), BindValue::Null(), BindValue::Null(),
                            isNumber ? BindValue::Integer(10) : BindValue::Null()});
        }
        return MakeValuesQuery(columns, rows);
    }

    // Takes no catalog switch: the row's own catalog is reported and filtered on in every session.
    // The names are exact, not patterns.
    QuerySpec MakePrimaryKeysQuery(const TGetPrimaryKeysReq& in_request)
    {
        QuerySpec query;
        query.m_columns = Columns({{"TABLE_CAT", "STRING"}, {"TABLE_SCHEM", "STRING"}, {"TABLE_NAME", "STRING"},
                                   {"COLUMN_NAME", "STRING"}, {"KEY_SEQ", "INT"}, {"PK_NAME", "STRING"}});
        // SQLite sets pk to 0 for a column outside the key and otherwise to its place in the key,
        // from 1, so the value serves both as the filter and as KEY_SEQ. The alias "c" exists only
        // once the next statement has inserted its join.
        query.m_sql = "SELECT hs2_catalog(t.schema), hs2_schema(t.schema), t.name, c.name, c.pk, NULL" +
                      TABLES_FROM + " AND c.pk > 0";
        // A replace of length 0 is an insertion. It relies on TABLES_FROM containing exactly "
        // WHERE t.dname": if that text changes, find returns npos and replace throws
        // std::out_of_range.
        query.m_sql.replace(query.m_sql.find(" WHERE t.dname"), 0, " JOIN pragma_table_info(t.rawname, t.rawschema) c");
        query.m_sql += CatalogCondition("hs2_catalog(t.schema)", in_request.__isset.catalogName,
                                        in_request.catalogName, query);
        query.m_sql += NameCondition("hs2_schema(t.schema)", in_request.__isset.schemaName, in_request.schemaName, query);
        query.m_sql += NameCondition("t.name", in_request.__isset.tableName, in_request.tableName, query);
        // Orders the columns by their place in the key, not in the table: PRIMARY KEY (b, a) lists
        // b, then a.
        query.m_sql += " ORDER BY 1, 2, 3, 5";
        return query;
    }

    QuerySpec MakeCrossReferenceQuery(const TGetCrossReferenceReq& in_request)
    {
        QuerySpec query;
        query.m_columns = Columns({{"PKTABLE_CAT", "STRING"}, {"PKTABLE_SCHEM", "STRING"}, {"PKTABLE_NAME", "STRING"},
                                   {"PKCOLUMN_NAME", "STRING"}, {"FKTABLE_CAT", "STRING"}, {"FKTABLE_SCHEM", "STRING"},
                                   {"FKTABLE_NAME", "STRING"}, {"FKCOLUMN_NAME", "STRING"}, {"KEY_SEQ", "INT"},
                                   {"UPDATE_RULE", "SMALLINT"}, {"DELETE_RULE", "SMALLINT"}, {"FK_NAME", "STRING"},
                                   {"PK_NAME", "STRING"}, {"DEFERRABILITY", "SMALLINT"}});
        // Used for both the parent and the child side, as the schema expression is, because a
        // SQLite foreign key cannot refer to a table in another database.
        const std::string catalog = "hs2_catalog(t.schema)";
        // Completes a CASE begun with f.on_update or f.on_delete. NO ACTION, SQLite's default,
        // falls to the ELSE and gives 3.
        const char* const rule = " WHEN 'CASCADE' THEN 0 WHEN 'RESTRICT' THEN 1 WHEN 'SET NULL' THEN 2"
                                 " WHEN 'SET DEFAULT' THEN 4 ELSE 3 END";
        // A foreign key that names no parent column refers to the parent's primary key.
        query.m_sql = "SELECT " + catalog + ", hs2_schema(t.schema), f.\"table\", COALESCE(f.\"to\", (SELECT p.name"
                      " FROM pragma_table_info(f.\"table\", t.schema) p WHERE p.pk = f.seq + 1)), " + catalog +
                      ", hs2_schema(t.schema), t.name, f.\"from\", f.seq + 1, CASE f.on_update" + rule +
                      ", CASE f.on_delete" + rule + ", NULL, NULL, 7" + TABLES_FROM;
        // The search text includes t.dname because the select list has a WHERE of its own, in the
        // subquery that finds the parent's key column. That subquery adds 1 since seq counts from
        // 0 and pk from 1: the second column of a foreign key, seq 1, pairs with pk 2 and is
        // reported as KEY_SEQ 2.
        query.m_sql.replace(query.m_sql.find(" WHERE t.dname"), 0, " JOIN pragma_foreign_key_list(t.rawname, t.rawschema) f");
        query.m_sql += CatalogCondition(catalog, in_request.__isset.parentCatalogName, in_request.parentCatalogName,
                                        query);
        query.m_sql += CatalogCondition(catalog, in_request.__isset.foreignCatalogName, in_request.foreignCatalogName,
                                        query);
        // Parent and foreign schema are tested against the same expression, here and below, so a
        // request that gives two different schemas finds no rows.
        query.m_sql += NameCondition("hs2_schema(t.schema)", in_request.__isset.parentSchemaName,
                                     in_request.parentSchemaName, query);
        // The name is quoted, like "to" and "from" above, because it is an SQL keyword.
        query.m_sql += NameCondition("f.\"table\"", in_request.__isset.parentTableName, in_request.parentTableName,
                                     query);
        query.m_sql += NameCondition("hs2_schema(t.schema)", in_request.__isset.foreignSchemaName,
                                     in_request.foreignSchemaName, query);
        query.m_sql += NameCondition("t.name", in_request.__isset.foreignTableName, in_request.foreignTableName, query);
        // Sorts by the child table's catalog, schema and name, then by KEY_SEQ.
        query.m_sql += " ORDER BY 5, 6, 7, 9";
        return query;
    }
}
}
