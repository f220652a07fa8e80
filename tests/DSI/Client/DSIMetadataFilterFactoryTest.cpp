// Catalog filter lists and restriction maps: which filter each argument of each catalog function
// becomes (pattern, ordinary, identifier, table-type list, empty catalog or schema, integers) under
// the ODBC version, client API and metadata-id switches, what the data engine is told, and the
// errors for unknown kinds, missing arguments and null filters.

#include "DSI/Client/DSIMetadataFilterFactory.h"

#include "DSI/Client/DSIMetadataRestrictionGenerator.h"
#include "DSI/Client/IDMetadataFilter.h"
#include "DSI/Client/IntegerSetMetadataFilter.h"
#include "DSI/Client/IsNullOrEmptyMetadataFilter.h"
#include "DSI/Client/OAMetadataFilter.h"
#include "DSI/Client/PVMetadataFilter.h"
#include "DSI/Client/SmallIntMetadataFilter.h"
#include "DSI/Client/VLMetadataFilter.h"
#include "Support/Exceptions/ErrorException.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/Variant.h"
#include "CatalogFilterTestSupport.h"

#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <stdexcept>
#include <string>
#include <vector>

using namespace Talvo::DSI;
using namespace Talvo::Support;
using namespace TalvoTest;

namespace
{
// Keeps a null string apart from an empty one: the expected texts below show "PV:1=<NULL>" for a
// missing value but "IS:119=" for an empty one.
std::string Narrow(const talvo_wstring& in_text)
{
    return in_text.IsNull() ? "<NULL>" : in_text.GetAsAnsiString(ENC_UTF8);
}

// "kind:tag=value", kinds ID, OA, PV, VL, NE (null or empty), SI, IS.
std::string Describe(const DSIMetadataFilter& in_filter)
{
    // The tag is printed as its number, so an expected text such as "PV:2=ord%" depends on the
    // numeric values of the column tags.
    const std::string tag = std::to_string(in_filter.GetTag());
    talvo_wstring value;
    // The casts are tried in turn and the first that succeeds names the kind. A filter class
    // derived from another one in this chain would have to be tested before its base, or it would
    // be reported as the base.
    if (const IDMetadataFilter* f = dynamic_cast<const IDMetadataFilter*>(&in_filter))
    {
        f->GetStringFilterValue(value);
        return "ID:" + tag + "=" + Narrow(value);
    }
    if (const OAMetadataFilter* f = dynamic_cast<const OAMetadataFilter*>(&in_filter))
    {
        f->GetStringFilterValue(value);
        return "OA:" + tag + "=" + Narrow(value);
    }
    if (const PVMetadataFilter* f = dynamic_cast<const PVMetadataFilter*>(&in_filter))
    {
        f->GetStringFilterValue(value);
        return "PV:" + tag + "=" + Narrow(value);
    }
    if (const VLMetadataFilter* f = dynamic_cast<const VLMetadataFilter*>(&in_filter))
    {
        f->GetStringFilterValue(value);
        return "VL:" + tag + "=" + Narrow(value);
    }
    // This kind is described by its tag alone, as in "NE:0"; it stands for an empty argument and
    // has no value to show.
    if (dynamic_cast<const IsNullOrEmptyMetadataFilter*>(&in_filter))
    {
        return "NE:" + tag;
    }
    if (const SmallIntMetadataFilter* f = dynamic_cast<const SmallIntMetadataFilter*>(&in_filter))
    {
        return "SI:" + tag + "=" + std::to_string(f->GetInt16FilterValue());
    }
    if (const IntegerSetMetadataFilter* f = dynamic_cast<const IntegerSetMetadataFilter*>(&in_filter))
    {
        f->GetStringFilterValue(value);
        return "IS:" + tag + "=" + Narrow(value);
    }
    // A filter class missing from the chain gives "?:" and its tag, which matches none of the
    // expected lists, so the test fails instead of passing unnoticed.
    return "?:" + tag;
}

// std::map iterates by ascending tag, so the text does not depend on the order of insertion:
// entries for 2 and then 0 still read "0=c;2=t;".
std::string Describe(const std::map<DSIOutputMetadataColumnTag, talvo_wstring>& in_map)
{
    std::string text;
    for (const auto& entry : in_map)
    {
        text += std::to_string(entry.first) + "=" + Narrow(entry.second) + ";";
    }
    return text;
}

// A null pointer becomes a default-constructed talvo_wstring, which Narrow shows as "<NULL>"; ""
// becomes an empty string. The filter factory treats the two differently.
Variant S(const char* in_text)
{
    return Variant((nullptr == in_text) ? talvo_wstring() : talvo_wstring(in_text));
}

// The parameter type fixes the integer type the Variant is built from; a bare literal would arrive
// as an int.
Variant I16(talvo_int16 in_value)
{
    return Variant(in_value);
}

// Unsigned counterpart of I16, used for the flag-like arguments of special columns and statistics.
Variant U16(talvo_uint16 in_value)
{
    return Variant(in_value);
}

// Marks an argument that was not given. It differs from the empty string: for tables, S("") as
// catalog gives "NE:0", while S(NUL) as schema gives "PV:1=<NULL>".
const char* const NUL = nullptr;

// One call of a catalog function under given switches, with the two results expected from it: the
// filters built and the restrictions passed to the data engine.
struct Case
{
    const char* m_name;
    DSIMetadataTableID m_kind;
    // Arguments in the order of the catalog function's own parameters; the factory finds them by
    // position.
    std::vector<Variant> m_restrictions;
    // Together with m_api this decides how a catalog argument is read: "cat%" is ordinary text
    // (OA) under 2 and a pattern (PV) under 3 with API 0.
    talvo_int32 m_odbcVersion;
    talvo_int32 m_api;
    // When set, names become identifier filters (ID) in place of patterns or ordinary text. The
    // table-type list stays a VL filter.
    bool m_isMetadataId;
    // Handed to the restriction generator. In the tables rows, true keeps "ord%" and the type list
    // out of the map, while false lets both in as "2=ord%;3=TABLE,VIEW;". A NULL schema is left
    // out either way.
    bool m_performsFiltering;
    std::vector<std::string> m_filters;
    // Expected restriction map in the form of the second Describe, with an entry for each tag that
    // reaches the engine; empty when nothing does.
    std::string m_map;
};

// Adds a shorthand for calling the factory on the fixture's connection and a readable form of its
// errors.
class FilterListTest : public CatalogFilterTest
{
protected:
    // The vector returned holds raw pointers. The filters made by the call belong to the caller,
    // who has to move them into an owner, while those passed as in_existing keep the owner they
    // had.
    std::vector<DSIMetadataFilter*> Populate(
        const std::vector<Variant>& in_restrictions,
        DSIMetadataTableID in_kind,
        bool in_isMetadataId,
        std::vector<DSIMetadataFilter*> in_existing = std::vector<DSIMetadataFilter*>())
    {
        // Works on a copy, so the caller's list stays as it was and the new filters are appended
        // behind the existing ones.
        std::vector<DSIMetadataFilter*> filters(in_existing);
        DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
            in_restrictions, in_kind, "\\", "\"", in_isMetadataId, true, filters, &m_connection);
        return filters;
    }

    // Joins the message key and its parameters with "|", as in "InvalidMetadataTableID|22". An
    // error without parameters gives the key alone, so an unexpected parameter shows up as a
    // difference.
    static std::string ErrorText(const ErrorException& in_error)
    {
        std::string text = Narrow(in_error.GetMessageKeyOrText());
        for (const LocalizableString& parameter : in_error.GetMessageParams())
        {
            text += "|" + Narrow(parameter.GetText());
        }
        return text;
    }
};

TEST_F(FilterListTest, EveryCatalogFunction)
{
    // Filters are expected in argument order. In the rows with metadata-id off, a pattern holding
    // % or _ is missing from the map when m_performsFiltering is true, but the same characters
    // pass in ordinary text: for table privileges "c%" arrives as 0=c% while "s_" is dropped. An
    // identifier passes unchanged too, as in 10=col%. An NE filter reaches the engine as NULL, for
    // example "0=<NULL>;".
    const std::vector<Case> cases = {
        {"tables: empty catalog, NULL schema, pattern, type list", DSI_MT_TABLES, {S(""), S(NUL), S("ord%"), S("TABLE,VIEW")},
         3, 0, false, true, {"NE:0", "PV:1=<NULL>", "PV:2=ord%", "VL:3=TABLE,VIEW"}, "0=<NULL>;"},
        {"tables: the engine sees everything when it filters itself", DSI_MT_TABLES,
         {S(""), S(NUL), S("ord%"), S("TABLE,VIEW")}, 3, 0, false, false,
         {"NE:0", "PV:1=<NULL>", "PV:2=ord%", "VL:3=TABLE,VIEW"}, "0=<NULL>;2=ord%;3=TABLE,VIEW;"},
        {"tables: ODBC 2 catalog is ordinary", DSI_MT_TABLES, {S("cat%"), S("sch"), S("t_x"), S(NUL)}, 2, 0, false, true,
         {"OA:0=cat%", "PV:1=sch", "PV:2=t_x", "VL:3=<NULL>"}, "0=cat%;1=sch;"},
        {"tables: ODBC 3 catalog is a pattern", DSI_MT_TABLES, {S("cat%"), S("sch"), S("t"), S("%")}, 3, 0, false, true,
         {"PV:0=cat%", "PV:1=sch", "PV:2=t", "VL:3=%"}, "1=sch;2=t;"},
        {"tables: another client API's catalog is ordinary", DSI_MT_TABLES, {S("cat"), S("s"), S("t"), S(NUL)}, 3, 3,
         false, true, {"OA:0=cat", "PV:1=s", "PV:2=t", "VL:3=<NULL>"}, "0=cat;1=s;2=t;"},
        {"tables: identifiers, but the type list stays a list", DSI_MT_TABLES, {S("Cat"), S("Sch "), S("\"T \""), S("TABLE")},
         3, 0, true, true, {"ID:0=Cat", "ID:1=Sch", "ID:2=T ", "VL:3=TABLE"}, "0=Cat;1=Sch;2=T ;"},
        {"tables: empty catalog and schema with identifiers", DSI_MT_TABLES, {S(""), S(""), S("t"), S(NUL)}, 3, 0, true,
         true, {"NE:0", "NE:1", "ID:2=t", "VL:3=<NULL>"}, "0=<NULL>;1=<NULL>;2=t;"},
        {"catalogs only", DSI_MT_CATALOGS_ONLY, {}, 3, 0, false, true, {}, ""},
        {"schemas only: the catalog restriction goes to the engine", DSI_MT_SCHEMAS_ONLY, {S("current"), S(""), S("")}, 3,
         0, false, true, {}, "0=current;"},
        {"table types only", DSI_MT_TABLE_TYPES_ONLY, {}, 3, 0, false, true, {}, ""},
        {"table privileges", DSI_MT_TABLE_PRIVILEGES, {S("c%"), S("s_"), S("t")}, 3, 0, false, true,
         {"OA:0=c%", "PV:1=s_", "PV:2=t"}, "0=c%;2=t;"},
        {"columns", DSI_MT_COLUMNS, {S("c"), S("s"), S("t"), S("col%")}, 3, 0, false, true,
         {"OA:0=c", "PV:1=s", "PV:2=t", "PV:10=col%"}, "0=c;1=s;2=t;"},
        {"columns with identifiers", DSI_MT_COLUMNS, {S("c"), S("s"), S("t"), S("col%")}, 3, 0, true, true,
         {"ID:0=c", "ID:1=s", "ID:2=t", "ID:10=col%"}, "0=c;1=s;2=t;10=col%;"},
        {"pseudo columns", DSI_MT_PSEUDO_COLUMNS, {S("c"), S(""), S("t"), S("x")}, 3, 0, false, true,
         {"OA:0=c", "NE:1", "PV:2=t", "PV:10=x"}, "0=c;1=<NULL>;2=t;10=x;"},
        {"column privileges", DSI_MT_COLUMN_PRIVILEGES, {S("c"), S("s%"), S("t%"), S("x%")}, 3, 0, false, true,
         {"OA:0=c", "OA:1=s%", "OA:2=t%", "PV:10=x%"}, "0=c;1=s%;2=t%;"},
        {"foreign keys", DSI_MT_FOREIGN_KEYS, {S("pc"), S("ps"), S("pt"), S("fc"), S(""), S(NUL)}, 3, 0, false, true,
         {"OA:29=pc", "OA:30=ps", "OA:31=pt", "OA:34=fc", "NE:35", "OA:36=<NULL>"}, "29=pc;30=ps;31=pt;34=fc;35=<NULL>;"},
        {"primary keys, extra restrictions ignored", DSI_MT_PRIMARY_KEYS, {S("c"), S("s"), S("t"), S("extra")}, 3, 0, false,
         true, {"OA:29=c", "OA:30=s", "OA:31=t"}, "29=c;30=s;31=t;"},
        {"special columns", DSI_MT_SPECIAL_COLUMNS, {U16(1), S("c"), S("s"), S("t"), I16(2), U16(1)}, 3, 0, false, true,
         {"OA:0=c", "OA:1=s", "OA:2=t", "SI:65=2"}, "0=c;1=s;2=t;65=2;67=1;68=1;"},
        {"statistics", DSI_MT_STATISTICS, {S("c"), S("s"), S("t"), U16(0), U16(0)}, 3, 0, false, true,
         {"OA:0=c", "OA:1=s", "OA:2=t"}, "0=c;1=s;2=t;69=0;70=0;"},
        {"procedures", DSI_MT_PROCEDURES, {S("c"), S("s%"), S("p")}, 3, 0, false, true, {"OA:0=c", "PV:1=s%", "PV:5=p"},
         "0=c;5=p;"},
        {"functions", DSI_MT_FUNCTIONS, {S("c"), S("s"), S("f_")}, 3, 0, false, true, {"OA:0=c", "PV:1=s", "PV:5=f_"},
         "0=c;1=s;"},
        {"procedure columns", DSI_MT_PROCEDURE_COLUMNS, {S("c"), S("s"), S("p"), S("col")}, 3, 0, false, true,
         {"OA:0=c", "PV:1=s", "PV:5=p", "PV:10=col"}, "0=c;1=s;5=p;10=col;"},
        {"function columns", DSI_MT_FUNCTION_COLUMNS, {S("c"), S("s"), S("p"), S("c\\_1")}, 3, 0, false, true,
         {"OA:0=c", "PV:1=s", "PV:5=p", "PV:10=c\\_1"}, "0=c;1=s;5=p;"},
        {"type info, all types", DSI_MT_TYPE_INFO, {I16(0)}, 3, 0, false, true, {}, ""},
        {"type info, one type", DSI_MT_TYPE_INFO, {I16(-9)}, 3, 0, false, true, {"SI:15=-9"}, "15=-9;"},
        {"catalogs and schemas", DSI_MT_CATALOG_SCHEMA_ONLY, {S("c"), S("s%")}, 3, 0, false, true, {"OA:0=c", "PV:1=s%"},
         "0=c;"},
        {"attributes", DSI_MT_ATTRIBUTES, {S("c"), S("s"), S("t"), S("a")}, 3, 0, false, true,
         {"PV:113=c", "PV:114=s", "PV:115=t", "PV:122=a"}, "113=c;114=s;115=t;122=a;"},
        {"attributes, ODBC 2", DSI_MT_ATTRIBUTES, {S("c%"), S("s"), S("t"), S("a")}, 2, 0, false, true,
         {"OA:113=c%", "PV:114=s", "PV:115=t", "PV:122=a"}, "113=c%;114=s;115=t;122=a;"},
        {"super tables", DSI_MT_SUPERTABLES, {S("c"), S("s"), S("t")}, 3, 0, false, true, {"PV:0=c", "PV:1=s", "PV:2=t"},
         "0=c;1=s;2=t;"},
        {"super types", DSI_MT_SUPERTYPES, {S(""), S("s"), S("t")}, 3, 0, false, true, {"NE:113", "PV:114=s", "PV:115=t"},
         "113=<NULL>;114=s;115=t;"},
        {"user-defined types without data types", DSI_MT_UDTS, {S("c"), S("s"), S("t")}, 3, 0, false, true,
         {"PV:113=c", "PV:114=s", "PV:115=t", "IS:119="}, "113=c;114=s;115=t;119=;"},
        {"user-defined types with data types", DSI_MT_UDTS, {S("c"), S("s"), S("t"), S("4"), S("-9")}, 3, 0, false, true,
         {"PV:113=c", "PV:114=s", "PV:115=t", "IS:119=4,-9"}, "113=c;114=s;115=t;119=4,-9;"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Must come before Populate, since the same arguments give different filters under other
        // versions. Setting it for each case also keeps one case from leaking into the next.
        m_connection.m_environment.SetVersions(c.m_odbcVersion, c.m_api);
        // Owns the filters of this case and deletes them at the end of the iteration.
        AutoVector<DSIMetadataFilter> filters;
        for (DSIMetadataFilter* filter : Populate(c.m_restrictions, c.m_kind, c.m_isMetadataId))
        {
            filters.push_back(filter);
        }
        std::vector<std::string> described;
        // A borrowed view of the same filters, because the generator takes a plain vector of
        // pointers. It must not outlive the owning vector above.
        std::vector<DSIMetadataFilter*> plain;
        for (size_t i = 0; i < filters.size(); ++i)
        {
            described.push_back(Describe(*filters[i]));
            plain.push_back(filters[i]);
        }
        EXPECT_EQ(c.m_filters, described);

        std::map<DSIOutputMetadataColumnTag, talvo_wstring> restrictions;
        // The generator writes into the map it was given, so the map must be fresh for each case
        // or entries from an earlier one would remain.
        DSIMetadataRestrictionGenerator generator(restrictions, c.m_performsFiltering);
        // Both the raw arguments and the filters are needed. Special columns make no filter for
        // tags 67 and 68, yet the map has "67=1;68=1;", and the schemas-only kind yields
        // "0=current;" from an empty filter list.
        generator.PopulateDSIInputFilterMap(c.m_kind, c.m_restrictions, plain);
        EXPECT_EQ(c.m_map, Describe(restrictions));
    }
}

// SQLTables end to end over a few rows: the filters the arguments become, applied as a filtered
// result applies them (each filter reads its column; the first rejection ends the row).
TEST_F(FilterListTest, TablesOverRows)
{
    // One row of a tables result. Catalog and schema are RowValue so that they can be NULL; table
    // and type are plain text and always present.
    struct Row
    {
        RowValue m_catalog;
        RowValue m_schema;
        const char* m_table;
        const char* m_type;
    };
    const Row rows[] = {
        {Text("spark"), Text("default"), "orders", "TABLE"},
        {NULL_ROW, Text("default"), "orders_v", "VIEW"}, // the catalog buffer still holds "spark"
        {Text("spark"), NULL_ROW, "lonely", "TABLE"},
        {Text(""), Text("sales"), "items", "TABLE"},
        {Text("spark"), Text("Sales"), "ITEMS", "SYSTEM TABLE"},
    };
    // A set of SQLTables arguments and the names of the tables expected to pass, in row order,
    // each followed by a blank.
    struct Query
    {
        const char* m_name;
        std::vector<Variant> m_arguments;
        talvo_int32 m_odbcVersion;
        bool m_isMetadataId;
        std::string m_tables;
    } const queries[] = {
        {"one catalog, any schema", {S("spark"), S(NUL), S("%"), S(NUL)}, 3, false, "orders lonely ITEMS "},
        {"rows without a catalog", {S(""), S("%"), S("%"), S(NUL)}, 3, false, "orders_v items "},
        {"identifiers ignore case", {S("SPARK"), S("sales"), S("items"), S("%")}, 3, true, "ITEMS "},
        {"ODBC 2 ordinary catalog, pattern, type list", {S("spark"), S("def%"), S("ord_rs"), S("'TABLE', VIEW")}, 2,
         false, "orders "},
        {"table types", {S(NUL), S(NUL), S(NUL), S("view,system table")}, 3, false, "orders_v ITEMS "},
    };
    // Worked case: with identifiers "SPARK", "sales" and "items", the fourth row fails because its
    // catalog is empty, and the fifth passes because "spark", "Sales" and "ITEMS" match without
    // regard to case. In the ODBC 2 query the underscore of "ord_rs" stands for the "e" of
    // "orders", and the type list may mix quoted and bare names.
    for (const Query& q : queries)
    {
        SCOPED_TRACE(q.m_name);
        m_connection.m_environment.SetVersions(q.m_odbcVersion, 0);
        AutoVector<DSIMetadataFilter> filters;
        for (DSIMetadataFilter* filter : Populate(q.m_arguments, DSI_MT_TABLES, q.m_isMetadataId))
        {
            filters.push_back(filter);
        }
        std::string passed;
        for (const Row& row : rows)
        {
            bool passes = true;
            // Stops at the first rejection, so later filters get no value for that row and may
            // still hold one from an earlier row. They must not depend on seeing each row.
            for (size_t i = 0; passes && (i < filters.size()); ++i)
            {
                // The tag tells which column the filter reads. The default branch can stand for
                // the table type because the tables kind makes filters for tags 0 to 3, and the
                // first three have their own case.
                switch (filters[i]->GetTag())
                {
                    case DSI_CATALOG_NAME_COLUMN_TAG: WriteText(*filters[i], row.m_catalog); break;
                    case DSI_SCHEMA_NAME_COLUMN_TAG: WriteText(*filters[i], row.m_schema); break;
                    case DSI_TABLE_NAME_COLUMN_TAG: WriteText(*filters[i], Text(row.m_table)); break;
                    default: WriteText(*filters[i], Text(row.m_type)); break;
                }
                // Filter judges the value written just before, so the write has to come first.
                passes = filters[i]->Filter();
            }
            if (passes)
            {
                passed += std::string(row.m_table) + " ";
            }
        }
        EXPECT_EQ(q.m_tables, passed);
    }
}

TEST_F(FilterListTest, AppendsAfterExistingFilters)
{
    // Stays owned here while the factory sees only a raw pointer to it.
    AutoPtr<DSIMetadataFilter> existing(new IsNullOrEmptyMetadataFilter(&m_connection, DSI_CATALOG_NAME_COLUMN_TAG, true));
    std::vector<DSIMetadataFilter*> filters = Populate({S("c"), S("s"), S("t")}, DSI_MT_PRIMARY_KEYS, false, {existing.Get()});
    AutoVector<DSIMetadataFilter> made;
    // Starts at 1 because element 0 already belongs to the AutoPtr above; taking it again would
    // delete it twice.
    for (size_t i = 1; i < filters.size(); ++i)
    {
        made.push_back(filters[i]);
    }
    // Placed after the ownership loop, so a failed assertion still frees the new filters. One
    // existing filter plus catalog, schema and table make 4.
    ASSERT_EQ(4u, filters.size());
    EXPECT_EQ(existing.Get(), filters[0]);
}

TEST_F(FilterListTest, Errors)
{
    AutoPtr<DSIMetadataFilter> existing(new IsNullOrEmptyMetadataFilter(&m_connection, DSI_CATALOG_NAME_COLUMN_TAG, true));
    // A call that must fail, with the error expected in the form of ErrorText.
    struct ErrorCase
    {
        const char* m_name;
        DSIMetadataTableID m_kind;
        std::vector<Variant> m_restrictions;
        std::string m_error;
    } const cases[] = {
        {"unknown kind", static_cast<DSIMetadataTableID>(22), {S("c"), S("s"), S("t")}, "InvalidMetadataTableID|22"},
        {"special columns reads six", DSI_MT_SPECIAL_COLUMNS, {U16(1), S("c"), S("s"), S("t"), I16(2)}, "CatFnTooFewFilters"},
        {"statistics reads five", DSI_MT_STATISTICS, {S("c"), S("s"), S("t"), U16(0)}, "CatFnTooFewFilters"},
        {"tables reads four", DSI_MT_TABLES, {S("c"), S("s"), S("t")}, "CatFnTooFewFilters"},
        {"type info reads one", DSI_MT_TYPE_INFO, {}, "CatFnTooFewFilters"},
        {"bad table-type list after other filters", DSI_MT_TABLES, {S("c"), S("s"), S("t"), S(",")}, "InvalidFilterVal"},
    };
    for (const ErrorCase& c : cases)
    {
        SCOPED_TRACE(c.m_name);
        // Starts each case with one filter already in the list, so that a rollback can be told
        // apart from a list that was simply cleared.
        std::vector<DSIMetadataFilter*> filters = {existing.Get()};
        try
        {
            DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
                c.m_restrictions, c.m_kind, "\\", "\"", false, true, filters, &m_connection);
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(c.m_error, ErrorText(e));
            EXPECT_EQ(DSI_ERROR, e.GetComponentId());
            EXPECT_EQ(DIAG_GENERAL_ERROR, e.GetStateKey());
        }
        // A failure must leave nothing behind. In the last case three valid arguments come before
        // the bad list ",", and no filter made for them may stay in the vector.
        ASSERT_EQ(1u, filters.size()) << "the caller's vector is unchanged";
        EXPECT_EQ(existing.Get(), filters[0]);
    }

    std::vector<DSIMetadataFilter*> filters;
    // A null connection is reported as std::runtime_error, not checked for a message key like the
    // errors above.
    EXPECT_THROW(DSIMetadataFilterFactory::PopulateDSIMetadataFilterList(
                     {S("c"), S("s"), S("t")}, DSI_MT_PRIMARY_KEYS, "\\", "\"", false, true, filters, nullptr),
                 std::runtime_error);
    EXPECT_THROW(DSIDefaultMetadataFilterFactory(nullptr), std::runtime_error);
}

TEST_F(FilterListTest, GeneratorRefusesNullFilters)
{
    std::map<DSIOutputMetadataColumnTag, talvo_wstring> restrictions;
    DSIMetadataRestrictionGenerator generator(restrictions, true);
    const std::string key = "InvalidFilterInMetadataRestrictionGenerator";
    // The casts choose the Visit overload, since a bare nullptr would fit several. The lambdas
    // capture the generator by reference and run inside this test, while it still exists.
    const std::vector<std::function<void()>> calls = {
        [&] { generator.Visit(static_cast<const IDMetadataFilter*>(nullptr)); },
        [&] { generator.Visit(static_cast<const OAMetadataFilter*>(nullptr)); },
        [&] { generator.Visit(static_cast<const PVMetadataFilter*>(nullptr)); },
        [&] { generator.Visit(static_cast<const VLMetadataFilter*>(nullptr)); },
        [&] { generator.Visit(static_cast<const IsNullOrEmptyMetadataFilter*>(nullptr)); },
        [&] { generator.Visit(static_cast<const SmallIntMetadataFilter*>(nullptr)); },
        [&] { generator.Visit(static_cast<const IntegerSetMetadataFilter*>(nullptr)); },
        [&] { generator.PopulateDSIInputFilterMap(DSI_MT_TABLES, {}, {nullptr}); },
    };
    for (size_t i = 0; i < calls.size(); ++i)
    {
        SCOPED_TRACE(i);
        try
        {
            calls[i]();
            ADD_FAILURE() << "no error";
        }
        catch (const ErrorException& e)
        {
            EXPECT_EQ(key, ErrorText(e));
        }
    }
    // None of the refused calls may have written a restriction before it failed.
    EXPECT_TRUE(restrictions.empty());
}
}
