// Column lookup by name and result-set columns of query operations, and the two column wrappers:
// the holder that forwards everything and the renamed column that keeps its own names.

#include "AETreeTestNodes.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/AERenamedColumn.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/AEColumnHolder.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <stdexcept>
#include <string>
#include <vector>

namespace AEQueryOperationTestScope
{
using namespace AETreeTest;
using Support::talvo_wstring;

namespace
{
    /// A relation of named INTEGER columns.
    AutoPtr<Table> Columns(const std::vector<const char*>& in_names)
    {
        // Creates one column per name; an empty list gives a relation without columns, which the
        // lookup and result-set tests use as an edge case.
        AutoPtr<Table> table(new Table(Cols(in_names.size(), SQL_INTEGER)));
        for (size_t i = 0; i < in_names.size(); ++i)
        {
            table->m_columns[i]->GetColumnMetadata()->m_name = talvo_wstring(in_names[i]);
        }
        return table;
    }

    /// A column whose every attribute differs from the defaults and from the others, so a
    /// forward to the wrong operation shows.
    SharedPtr<AEValueExpr> DistinctColumn()
    {
        SharedPtr<AEValueExpr> column(new Value(SQL_VARCHAR, "name"));
        // A reference into the metadata that the column hands out, so each assignment below
        // changes the column itself.
        DSI::DSIColumnMetadata& metadata = *column->GetColumnMetadata();
        metadata.m_collation = SharedPtr<DSI::ICollation>(new DSI::DSIBinaryCollation());
        metadata.m_label = talvo_wstring("label");
        metadata.m_baseColumnName = talvo_wstring("baseName");
        metadata.m_baseTableName = talvo_wstring("baseTable");
        metadata.m_tableName = talvo_wstring("table");
        metadata.m_schemaName = talvo_wstring("schema");
        metadata.m_catalogName = talvo_wstring("catalog");
        metadata.m_nullable = DSI::DSI_NO_NULLS;
        metadata.m_searchable = 1;
        metadata.m_updatable = 1;
        metadata.m_collatingCoercibility = 2;
        metadata.m_autoUnique = true;
        metadata.m_caseSensitive = true;
        // Marked as unnamed although it has a name. The two wrappers can then be told apart: the
        // holder must repeat the true, the renamed column must answer false.
        metadata.m_unnamed = true;
        metadata.m_sortable = false;
        return column;
    }

    /// Every answer of a column but its names and column metadata, as text.
    std::string Properties(const DSI::IColumn& in_column)
    {
        // The collation and the type metadata enter the text as addresses, so two columns compare
        // equal only when they hand out the very same objects, not equal copies. The text is meant
        // for comparing within one run.
        talvo_wstring table;
        talvo_wstring schema;
        talvo_wstring catalog;
        in_column.GetTableName(table);
        in_column.GetSchemaName(schema);
        in_column.GetCatalogName(catalog);
        return TextOf(table) + "|" + TextOf(schema) + "|" + TextOf(catalog) + "|" +
               std::to_string(in_column.GetSearchable()) + std::to_string(in_column.GetUpdatable()) +
               std::to_string(in_column.IsNullable()) + std::to_string(in_column.GetCollatingCoercibility()) +
               std::to_string(in_column.IsAutoUnique()) + std::to_string(in_column.IsCaseSensitive()) +
               std::to_string(in_column.IsSortable()) + "|" +
               std::to_string(reinterpret_cast<uintptr_t>(in_column.GetCollation().Get())) + "|" +
               std::to_string(reinterpret_cast<uintptr_t>(in_column.GetMetadata()));
    }

    // Joins name, label, base name, base table name and the unnamed flag in this order, the flag
    // as 1 or 0. These are the answers in which a renamed column may differ from its base.
    std::string Names(const DSI::IColumn& in_column)
    {
        talvo_wstring label;
        in_column.GetLabel(label);
        return NameOf(&in_column) + "|" + TextOf(label) + "|" + TextOf(in_column.GetBaseName()) + "|" +
               TextOf(in_column.GetBaseTableName()) + "|" + std::to_string(in_column.IsUnnamed());
    }
}

TEST(AEQueryOperationTest, FindColumnByName)
{
    struct Case
    {
        std::vector<const char*> columns;
        const char* name;
        bool caseSensitive;
        bool found;
        talvo_uint16 index; // 99: left untouched
        const char* error;
        const char* errorParam;
    } cases[] = {
        {{"a", "abc", "b"}, "ABC", false, true, 1, "", ""},
        {{"a", "abc", "b"}, "ABC", true, false, 99, "", ""},
        {{"a", "abc", "b"}, "abc", true, true, 1, "", ""},
        {{"a", "b"}, "c", false, false, 99, "", ""},
        {{}, "c", false, false, 99, "", ""},
        // The second match raises the error, its index already given; the name is the column's.
        {{"x", "y", "X"}, "x", false, true, 2, "NonUniqueColRef", "X"},
        {{"x", "y", "X"}, "x", true, true, 0, "", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.name) + (c.caseSensitive ? " case-sensitive" : ""));
        AutoPtr<Table> table = Columns(c.columns);
        // 99 lies beyond the columns of every case, so it still being there afterwards proves that
        // a failed lookup wrote nothing.
        talvo_uint16 index = 99;
        std::string error;
        std::string param;
        bool found = false;
        try
        {
            found = table->FindColumn(talvo_wstring(c.name), index, c.caseSensitive);
        }
        catch (const SESqlErrorException& e)
        {
            // The exception replaces the return value, so a row that expects an error also lists
            // found as true. For x, y, X and the name "x" without case, position 0 matches first,
            // then position 2 raises the error, leaving index 2 and the parameter "X".
            found = true;
            error = TextOf(e.GetMessageKeyOrText());
            param = TextOf(e.GetMessageParams().at(0).GetText());
        }
        EXPECT_EQ(c.found, found);
        EXPECT_EQ(c.index, index);
        EXPECT_EQ(c.error, error);
        EXPECT_EQ(c.errorParam, param);
    }
    AutoPtr<Table> table = Columns({"a"});
    talvo_uint16 index = 0;
    // An empty name is refused as an argument instead of being reported as not found, even though
    // the relation has a column.
    EXPECT_THROW(table->FindColumn(talvo_wstring(""), index, false), SEInvalidArgumentException);
    EXPECT_THROW(table->FindColumn(talvo_wstring(), index, false), SEInvalidArgumentException);
}

TEST(AEQueryOperationTest, ResultSetColumnsHoldTheNodesColumns)
{
    AutoPtr<Table> table = Columns({"a", "b", "c"});
    // Without a list of indexes every column is taken, in the order of the relation.
    AutoPtr<DSI::DSIResultSetColumns> all = table->CreateResultSetColumns();
    ASSERT_EQ(3, all->GetColumnCount());
    for (talvo_uint16 i = 0; i < 3; ++i)
    {
        EXPECT_EQ(NameOf(table->GetColumn(i)), NameOf(all->GetColumn(i)));
        EXPECT_NE(table->GetColumn(i), all->GetColumn(i)) << "a holder, not the column itself";
    }

    // The list decides both selection and order: {2, 0} puts column c at 0 and column a at 1.
    AutoPtr<DSI::DSIResultSetColumns> some = table->CreateResultSetColumns(std::vector<talvo_uint16>{2, 0});
    ASSERT_EQ(2, some->GetColumnCount());
    EXPECT_EQ("c", NameOf(some->GetColumn(0)));
    EXPECT_EQ("a", NameOf(some->GetColumn(1)));
    // Holders see later changes of the tree's columns and leave them alone when destroyed.
    table->m_columns[2]->GetColumnMetadata()->m_name = talvo_wstring("renamed");
    EXPECT_EQ("renamed", NameOf(some->GetColumn(0)));
    // Both sets are destroyed before the table is read again, so the last name check would touch
    // freed memory if a holder owned its column.
    some.Clear();
    all.Clear();
    EXPECT_EQ("renamed", NameOf(table->GetColumn(2)));

    // An empty list selects nothing; it does not fall back to all columns as the call without a
    // list does.
    EXPECT_EQ(0, table->CreateResultSetColumns(std::vector<talvo_uint16>{})->GetColumnCount());
    // Index 3 equals the column count and is refused, although the index before it is valid: the
    // whole call fails instead of returning a shorter set.
    EXPECT_THROW(table->CreateResultSetColumns(std::vector<talvo_uint16>{0, 3}), SEInvalidArgumentException);
    EXPECT_EQ(0, Columns({})->CreateResultSetColumns()->GetColumnCount());
}

TEST(AEColumnWrappersTest, AHolderForwardsEveryAnswer)
{
    SharedPtr<AEValueExpr> column = DistinctColumn();
    // The holder is given a plain pointer, so column has to outlive it.
    AEColumnHolder holder(column.Get());
    EXPECT_EQ(Properties(*column), Properties(holder));
    EXPECT_EQ(Names(*column), Names(holder));
    // The literal is needed beside the two comparisons: these would also pass if both sides gave
    // the same wrong text, for example a label in place of the name.
    EXPECT_EQ("name|label|baseName|baseTable|1", Names(holder));
    EXPECT_EQ(column->GetColumnMetadata(), holder.GetColumnMetadata());
    EXPECT_THROW(AEColumnHolder(nullptr), std::runtime_error);
}

TEST(AEColumnWrappersTest, ARenamedColumnHasItsOwnNamesAndTheBaseColumnsProperties)
{
    SharedPtr<AEValueExpr> column = DistinctColumn();
    AERenamedColumn renamed(column.Get(), talvo_wstring("alias"));
    EXPECT_EQ(column.Get(), renamed.GetBaseColumn());
    // Since Properties contains the address of the type metadata, this also shows that the type is
    // shared with the base column and not copied.
    EXPECT_EQ(Properties(*column), Properties(renamed));
    // Never unnamed; the base name is the new name and the base table the table name.
    EXPECT_EQ("alias|alias|alias|table|0", Names(renamed));
    // The renamed column has column metadata of its own. Had it written its names into the base
    // column's object, the base column would have been renamed too, which the last check of this
    // block rules out.
    DSI::DSIColumnMetadata* own = renamed.GetColumnMetadata();
    ASSERT_NE(column->GetColumnMetadata(), own);
    EXPECT_EQ("alias", TextOf(own->m_name));
    EXPECT_EQ("alias", TextOf(own->m_label));
    EXPECT_FALSE(own->m_unnamed);
    EXPECT_EQ(DSI::DSI_NO_NULLS, own->m_nullable) << "the rest of the metadata is the base column's";
    // The separate metadata still points to the same collation object, so the collation is shared
    // while the names are not.
    EXPECT_EQ(column->GetColumnMetadata()->m_collation.Get(), own->m_collation.Get());
    EXPECT_EQ("name", NameOf(column.Get())) << "the base column keeps its name";

    AutoPtr<DSI::DSIColumnMetadata> given(new DSI::DSIColumnMetadata());
    given->m_name = talvo_wstring("given");
    // The address is noted before the move, because given no longer owns the object afterwards.
    // The comparison shows that the column adopts the object itself and makes no copy.
    DSI::DSIColumnMetadata* givenAddress = given.Get();
    AERenamedColumn withMetadata(column.Get(), std::move(given));
    EXPECT_EQ(givenAddress, withMetadata.GetColumnMetadata());
    // In this form no name is passed, so the column's name comes from the metadata it was given.
    EXPECT_EQ("given", NameOf(&withMetadata));
    EXPECT_THROW(AERenamedColumn(nullptr, talvo_wstring("x")), std::runtime_error);
}
}
