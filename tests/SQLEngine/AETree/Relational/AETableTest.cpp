// Table references over the data engine's result sets, and the rows of VALUES lists: names and
// log strings, equality by the tables' own names, exchanging the result set under kept holders,
// the statement marks, copies over cloned result sets, and the row's columns.

#include "SQLEngine/AETree/Relational/RelationalTestNodes.h"

#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"

#include <gtest/gtest.h>

namespace RelationalTest
{
namespace
{
    using TalvoTest::TableDescription;
    using TalvoTest::TableResultSetDouble;
    // A default-constructed one holds nothing, which is how the tests pass a null result set to
    // the constructor and to SetTable.
    typedef SharedPtr<DSIExtResultSet> TblResultSet;

    class AETableTest : public WithTypeSingletons
    {
    };

    // Returned by value, so a test can change its copy without touching another's. The two columns
    // differ in type, so a mix-up of column 0 and column 1 shows in the metadata.
    TableDescription TblOrders()
    {
        return TableDescription{"shop", "sales", "orders", {{"id", SQL_INTEGER}, {"note", SQL_VARCHAR}}};
    }

    // Keeps the two columns of TblOrders, so tables built from it differ in their names alone.
    TableDescription TblDescribed(const char* in_catalog, const char* in_schema, const char* in_table)
    {
        TableDescription description = TblOrders();
        description.catalog = in_catalog;
        description.schema = in_schema;
        description.table = in_table;
        return description;
    }

    // A null in_corName leaves SetCorName uncalled, while "" calls it with an empty name. The two
    // are separate cases in NamesAndLogStrings, so don't fold them together.
    AutoPtr<AETable> TblOver(const TableDescription& in_description, const char* in_corName = nullptr)
    {
        AutoPtr<AETable> table(new AETable(TableResultSetDouble::Make(in_description)));
        if (nullptr != in_corName)
        {
            table->SetCorName(Support::talvo_wstring(in_corName));
        }
        return table;
    }

    // The downcast is unchecked: pass only a table whose result set is a TableResultSetDouble. The
    // reference is into the result set the table holds, so don't use it after that set is
    // exchanged or the table destroyed.
    TableResultSetDouble& TblDouble(const AETable& in_table)
    {
        return *static_cast<TableResultSetDouble*>(in_table.GetTable().Get());
    }

    // The bars keep empty parts visible: a table with no catalog reads "|sales|orders", and one
    // under the correlation name o reads "||o".
    std::string TblNames(AETable& in_table)
    {
        Support::talvo_wstring catalog;
        Support::talvo_wstring schema;
        Support::talvo_wstring table;
        in_table.GetCatalogName(catalog);
        in_table.GetSchemaName(schema);
        in_table.GetTableName(table);
        return TextOf(catalog) + "|" + TextOf(schema) + "|" + TextOf(table);
    }

    // Asks the relation's own GetColumn, so overridden column names appear here in place of the
    // result set's.
    Names TblColumnNames(AERelationalExpr& in_relation)
    {
        Names names;
        for (talvo_uint16 i = 0; i < in_relation.GetColumnCount(); ++i)
        {
            names.push_back(NameOf(in_relation.GetColumn(i)));
        }
        return names;
    }

    // Remembers the last slot reached. The slots it doesn't override keep the base visitor's
    // behaviour, which EachClassReachesItsOwnSlot shows to be an exception, so a node sent to a
    // wrong slot can't pass unnoticed.
    class TblSlots : public AENodeVisitor
    {
    public:
        void VisitTable(AETable*) override { m_slot = "VisitTable"; }
        void VisitTableConstructor(AETableConstructor*) override { m_slot = "VisitTableConstructor"; }
        std::string m_slot;
    };
}

TEST_F(AETableTest, ColumnsAreHoldersOverTheResultSetsColumns)
{
    AutoPtr<AETable> table = TblOver(TblOrders());
    EXPECT_EQ(AE_NT_RX_TABLE, table->GetNodeType());
    EXPECT_EQ(0u, table->GetChildCount());
    EXPECT_THROW(table->GetChild(0), SEInvalidArgumentException);
    ASSERT_EQ(2, table->GetColumnCount());
    EXPECT_EQ((Names{"id", "note"}), TblColumnNames(*table));
    EXPECT_EQ(SQL_VARCHAR, table->GetColumn(1)->GetMetadata()->GetSqlType());
    DSI::IColumns* columns = table->GetTable()->GetSelectColumns();
    // Holders of the node's own, answering with the result set's columns.
    EXPECT_NE(columns->GetColumn(1), table->GetColumn(1));
    // Pointers are compared, not contents: the holder must hand on the result set's metadata
    // object itself, not an equal copy.
    EXPECT_EQ(columns->GetColumn(1)->GetMetadata(), table->GetColumn(1)->GetMetadata());
    // No column names are overridden here, and both accessors give the same holder.
    EXPECT_EQ(table->GetColumn(0), table->GetBaseColumn(0));
    // Two columns make 0 and 1 valid, so 2 is the first index past the end.
    EXPECT_EQ("InvalidColumnNum", KeyOf([&] { table->GetBaseColumn(2); }));
    EXPECT_EQ(&TblDouble(*table).GetIndexes(), table->GetIndexes());

    // The call must pass through to the result set. Comparing the whole map also proves that
    // column 0 was left alone.
    table->SetDataNeeded(1, true);
    EXPECT_EQ((std::map<talvo_uint16, bool>{{1, true}}), TblDouble(*table).m_dataNeeded);

    // A result set with zero columns makes a valid table, but one that has no column collection at
    // all is refused below.
    TableDescription empty = TblOrders();
    empty.columns.clear();
    EXPECT_EQ(0, TblOver(empty)->GetColumnCount());
    TableDescription noColumns = TblOrders();
    noColumns.hasNoSelectColumns = true;
    // Two different failures: a result set without select columns is an invalid tree, a null
    // result set is an invalid argument.
    EXPECT_THROW(TblOver(noColumns), AEInvalidAetException);
    EXPECT_THROW(AETable{TblResultSet()}, SEInvalidArgumentException);
}

TEST_F(AETableTest, NamesAndLogStrings)
{
    struct Case
    {
        const char* catalog;
        const char* schema;
        const char* table;
        const char* corName;
        // Catalog, schema and table as TblNames joins them.
        const char* names;
        const char* log;
    };
    // The log string drops an empty qualifier together with its dot, so an empty schema gives
    // "shop.orders" and not "shop..orders". A correlation name replaces all three parts: catalog
    // and schema then come back empty, and the log string shows the alias alone.
    const Case cases[] = {
        {"shop", "sales", "orders", nullptr, "shop|sales|orders", "AETable: shop.sales.orders"},
        {"", "sales", "orders", nullptr, "|sales|orders", "AETable: sales.orders"},
        {"shop", "", "orders", nullptr, "shop||orders", "AETable: shop.orders"},
        {"", "", "orders", nullptr, "||orders", "AETable: orders"},
        {"shop", "sales", "orders", "o", "||o", "AETable: o"},
        // An empty correlation name is none.
        {"shop", "sales", "orders", "", "shop|sales|orders", "AETable: shop.sales.orders"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.log);
        AutoPtr<AETable> table = TblOver(TblDescribed(c.catalog, c.schema, c.table), c.corName);
        EXPECT_EQ(c.names, TblNames(*table));
        EXPECT_EQ(c.log, TextOf(table->GetLogString()));
    }
    // With neither a table name nor a correlation name there is nothing to log, and GetLogString
    // asserts.
    EXPECT_TRUE(FailsAssertion([] { TblOver(TblDescribed("shop", "sales", ""))->GetLogString(); }));
}

TEST_F(AETableTest, EqualityComparesTheTablesOwnNamesAndTheCorrelationNames)
{
    struct Case
    {
        const char* name;
        TableDescription left;
        const char* leftCorName;
        TableDescription right;
        const char* rightCorName;
        // Expected of IsEqual and IsEquivalent: the same underlying table under the same
        // correlation name.
        bool isEqual;
        // Expected of IsEqualComprehensive, which looks past the correlation names. For orders as
        // x against orders as y, isEqual is false and this is true; for orders and lines both as
        // x, both are false.
        bool isEqualComprehensive;
    };
    // In the case of the alias that is the other's name, both sides answer "t" as their table
    // name, one by its own name and one by its alias. They must still differ, because the tables
    // below are t and u. A comparison of GetTableName results alone would get this wrong.
    const Case cases[] = {
        {"one table", TblOrders(), nullptr, TblOrders(), nullptr, true, true},
        {"one table, one alias", TblOrders(), "x", TblOrders(), "x", true, true},
        // Two tables under one alias are not one table.
        {"two tables, one alias", TblOrders(), "x", TblDescribed("shop", "sales", "lines"), "x", false, false},
        {"one table, two aliases", TblOrders(), "x", TblOrders(), "y", false, true},
        {"one table, aliased once", TblOrders(), "x", TblOrders(), nullptr, false, true},
        {"an alias that is the other's name", TblDescribed("shop", "sales", "t"), nullptr,
         TblDescribed("shop", "sales", "u"), "t", false, false},
        {"another schema", TblOrders(), nullptr, TblDescribed("shop", "archive", "orders"), nullptr, false, false},
        {"another catalog", TblOrders(), nullptr, TblDescribed("depot", "sales", "orders"), nullptr, false, false},
        {"names differing in case", TblOrders(), nullptr, TblDescribed("shop", "sales", "ORDERS"), nullptr, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AETable> left = TblOver(c.left, c.leftCorName);
        AutoPtr<AETable> right = TblOver(c.right, c.rightCorName);
        EXPECT_EQ(c.isEqual, left->IsEqual(right.Get()));
        // Asked in both directions, because a comparison that looked at only one side's
        // correlation name could pass one way and fail the other.
        EXPECT_EQ(c.isEqual, right->IsEqual(left.Get()));
        EXPECT_EQ(c.isEqual, left->IsEquivalent(right.Get()));
        EXPECT_EQ(c.isEqualComprehensive, left->IsEqualComprehensive(right.Get()));
    }
    // Nodes of other classes compare unequal without an exception, whereas a null argument, tested
    // last, fails an assertion.
    AEDummyTable dummy;
    EXPECT_FALSE(TblOver(TblOrders())->IsEqual(&dummy));
    // A relation of the table's node type that is no table reference.
    Table other(Cols{SQL_INTEGER, SQL_VARCHAR});
    EXPECT_FALSE(TblOver(TblOrders())->IsEqual(&other));
    EXPECT_TRUE(FailsAssertion([] { TblOver(TblOrders())->IsEqual(nullptr); }));
}

TEST_F(AETableTest, ExchangingTheResultSetKeepsTheHolders)
{
    AutoPtr<AETable> table = TblOver(TblOrders());
    // Taken before the exchange and used after it: whoever keeps a column pointer must not have to
    // fetch it again.
    DSI::IColumn* holder = table->GetColumn(1);
    TableDescription renamed = TblOrders();
    // The same number of columns, but with new names and types, so answers left over from the old
    // result set would be noticed.
    renamed.columns = {{"key", SQL_BIGINT}, {"text", SQL_WVARCHAR}};
    TblResultSet replacement = TableResultSetDouble::Make(renamed);
    table->SetTable(replacement);
    EXPECT_EQ(replacement.Get(), table->GetTable().Get());
    // The holder object stays and only what it refers to changes; its type below goes from
    // SQL_VARCHAR to SQL_WVARCHAR.
    EXPECT_EQ(holder, table->GetColumn(1));
    EXPECT_EQ((Names{"key", "text"}), TblColumnNames(*table));
    EXPECT_EQ(SQL_WVARCHAR, holder->GetMetadata()->GetSqlType());

    // One column where the table has two: the holder for column 1 would have nothing to answer
    // from, so the exchange is refused.
    TableDescription narrower = TblOrders();
    narrower.columns.pop_back();
    EXPECT_THROW(table->SetTable(TableResultSetDouble::Make(narrower)), SEInvalidArgumentException);
    EXPECT_THROW(table->SetTable(TblResultSet()), SEInvalidArgumentException);
    // Both refused calls must leave the table as it was, with the earlier replacement and its
    // names still in place.
    EXPECT_EQ(replacement.Get(), table->GetTable().Get());
    EXPECT_EQ((Names{"key", "text"}), TblColumnNames(*table));
}

TEST_F(AETableTest, StatementMarksAndUpdatedColumns)
{
    struct Case
    {
        const char* name;
        // Applied to a fresh table, so marks don't carry over from one case to the next.
        std::function<void(AETable&)> mark;
        bool isUpdate;
        bool isDelete;
        bool isUpsert;
        // True for UPDATE and UPSERT. An unmarked table and a DELETE refuse a set of updated
        // columns.
        bool takesUpdatedColumns;
    };
    // The last case shows that the marks exclude each other and the later one wins: after
    // SetIsUpdate and then SetIsDelete, IsUpdate is false again, and updated columns are refused
    // as for a plain DELETE.
    const Case cases[] = {
        {"none", [](AETable&) {}, false, false, false, false},
        {"UPDATE", [](AETable& t) { t.SetIsUpdate(); }, true, false, false, true},
        {"DELETE", [](AETable& t) { t.SetIsDelete(); }, false, true, false, false},
        {"UPSERT", [](AETable& t) { t.SetIsUpsert(); }, false, false, true, true},
        {"UPDATE, then DELETE", [](AETable& t) { t.SetIsUpdate(); t.SetIsDelete(); }, false, true, false, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AETable> table = TblOver(TblOrders());
        c.mark(*table);
        EXPECT_EQ(c.isUpdate, table->IsUpdate());
        EXPECT_EQ(c.isDelete, table->IsDelete());
        EXPECT_EQ(c.isUpsert, table->IsUpsert());
        const std::set<talvo_uint16> updated{1};
        if (c.takesUpdatedColumns)
        {
            table->SetUpdatedColumnIndexes(updated);
            EXPECT_EQ(updated, table->GetUpdatedColumnIndexes());
        }
        else
        {
            EXPECT_THROW(table->SetUpdatedColumnIndexes(updated), SEInvalidArgumentException);
            // A refused set must not be stored in part.
            EXPECT_TRUE(table->GetUpdatedColumnIndexes().empty());
        }
    }
}

TEST_F(AETableTest, ATableInPlaceOfAnotherTakesItsCorrelationSpec)
{
    AutoPtr<AETable> replaced = TblOver(TblOrders(), "o");
    // One name for each column, in column order.
    replaced->OverrideColumnNames({Support::talvo_wstring("a"), Support::talvo_wstring("b")});
    TableDescription passedDown = TblDescribed("", "", "result");
    // Column 1 is an integer here and a VARCHAR in the replaced table, so the types of the two
    // tables needn't agree for the names to be taken over.
    passedDown.columns = {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}};
    // The new table reads from its own result set but answers to the replaced table's names: "o",
    // "a" and "b" hide "result", "x" and "y". The sort information comes from the last argument
    // and not from the replaced table.
    AETable table(TableResultSetDouble::Make(passedDown), replaced.Get(), SESortInfo(7, {{1, false}}));
    EXPECT_EQ("||o", TblNames(table));
    EXPECT_EQ((Names{"a", "b"}), TblColumnNames(table));
    EXPECT_EQ(7, table.GetSortInfo().m_sortCode);
    ASSERT_EQ(1u, table.GetSortInfo().m_sortSpecs.size());
    EXPECT_EQ(1, table.GetSortInfo().m_sortSpecs[0].m_column);
    // A table built without sort information reports the code -1.
    EXPECT_EQ(-1, TblOver(TblOrders())->GetSortInfo().m_sortCode);
    EXPECT_THROW(AETable(TableResultSetDouble::Make(passedDown), nullptr, SESortInfo()), SEInvalidArgumentException);
}

TEST_F(AETableTest, ACopyStandsOnAClonedResultSet)
{
    AutoPtr<AETable> source = TblOver(TblOrders(), "o");
    source->OverrideColumnNames({Support::talvo_wstring("a"), Support::talvo_wstring("b")});
    source->SetIsUpsert();
    source->SetUpdatedColumnIndexes({0});
    source->SetCanUseCache(true);
    // Takes "o", "a" and "b" from source, and adds the sort information that the copy must carry
    // too.
    AETable sorted(TableResultSetDouble::Make(TblOrders()), source.Get(), SESortInfo(3, {{0, true}}));
    sorted.SetIsUpsert();
    sorted.SetUpdatedColumnIndexes({0});

    AutoPtr<AETable> copy(sorted.Clone());
    // Exactly one clone of the result set per copied table.
    EXPECT_EQ(1, TblDouble(sorted).m_cloneCalls);
    EXPECT_NE(sorted.GetTable().Get(), copy->GetTable().Get());
    // The copy starts outside any tree, and its origin points back at the node it was cloned from.
    EXPECT_EQ(nullptr, copy->GetParent());
    EXPECT_EQ(&sorted, copy->GetOrigin());
    EXPECT_TRUE(copy->IsEquivalent(&sorted));
    EXPECT_TRUE(copy->IsUpsert());
    EXPECT_EQ((std::set<talvo_uint16>{0}), copy->GetUpdatedColumnIndexes());
    EXPECT_EQ(3, copy->GetSortInfo().m_sortCode);
    EXPECT_EQ(1u, copy->GetSortInfo().m_sortSpecs.size());
    // Equal in content but separate objects; a holder shared with the source would dangle once the
    // source is destroyed.
    EXPECT_NE(sorted.GetColumn(0), copy->GetColumn(0));
    EXPECT_NE(sorted.GetBaseColumn(0), copy->GetBaseColumn(0));

    // The copy reads only what it owns once the source is gone.
    AutoPtr<AETable> alone(copy->Clone());
    // Destroys the node that alone was cloned from, so a pointer left into it would be read by the
    // checks that follow.
    copy.Clear();
    EXPECT_EQ("||o", TblNames(*alone));
    EXPECT_EQ((Names{"a", "b"}), TblColumnNames(*alone));
    EXPECT_EQ(SQL_VARCHAR, alone->GetColumn(1)->GetMetadata()->GetSqlType());
    EXPECT_EQ("AETable: o", TextOf(alone->GetLogString()));

    TableDescription unclonable = TblOrders();
    unclonable.isClonable = false;
    AutoPtr<AETable> fixed = TblOver(unclonable);
    // The exception names the class and source file that refused; the third parameter is counted
    // but not compared.
    const std::vector<std::string> params = ParamsOf([&] { fixed->Clone(); });
    ASSERT_EQ(3u, params.size());
    EXPECT_EQ("AETable", params[0]);
    EXPECT_EQ("AETable.cpp", params[1]);
    EXPECT_THROW(fixed->Clone(), SEInvalidOperationException);

    // Deep in a tree, the copy fails whole and what it had copied is destroyed.
    const int before = LiveNodes::Count();
    // Put beside the table in the project, so that Clone has more than the failing table to copy.
    AutoPtr<AEValueList> list(new AEValueList());
    list->AddNode(SharedPtr<AEValueExpr>(new Value(SQL_INTEGER, "v")));
    // Detach hands the table to the project, so fixed must not be used from here on.
    AEProject project(Relation(fixed.Detach()), std::move(list));
    EXPECT_THROW(project.Clone(), SEInvalidOperationException);
    // The one extra node is the Value in the original list. A copied Value left behind by the
    // failed Clone would make it before + 2.
    EXPECT_EQ(before + 1, LiveNodes::Count());
}

TEST_F(AETableTest, ARowOfValuesIsARelation)
{
    // The inner block ends the life of the row, its copy and the taken operand before the final
    // count is compared with this one.
    const int before = LiveNodes::Count();
    {
        AutoPtr<AEValueList> row(new AEValueList());
        row->AddNode(SharedPtr<AEValueExpr>(new Value(SQL_INTEGER, "1")));
        row->AddNode(SharedPtr<AEValueExpr>(new Value(SQL_CHAR, "'a'")));
        SharedPtr<AEValueExpr> null(new Value(SQL_INTEGER, "NULL"));
        row->AddNode(null);
        // Kept because row is empty after the move, and the checks need the list's address.
        AEValueList* values = row.Get();
        AETableConstructor constructor(std::move(row));
        EXPECT_EQ(AE_NT_RX_TABLE_CONSTRUCTOR, constructor.GetNodeType());
        EXPECT_EQ("AETableConstructor", TextOf(constructor.GetLogString()));
        EXPECT_EQ(1u, constructor.GetChildCount());
        EXPECT_EQ(values, constructor.GetChild(0));
        EXPECT_EQ(&constructor, values->GetParent());
        ASSERT_EQ(3, constructor.GetColumnCount());
        // A column of the row is the value expression itself, not a holder around it as in
        // AETable.
        EXPECT_EQ(null.Get(), constructor.GetColumn(2));
        EXPECT_THROW(constructor.GetColumn(3), SEInvalidArgumentException);
        // Nothing is asserted about this call or Validate; they pass by not throwing.
        constructor.SetDataNeeded(0, true);
        constructor.Validate();

        AutoPtr<AETableConstructor> copy(constructor.Clone());
        EXPECT_TRUE(copy->IsEquivalent(&constructor));
        EXPECT_NE(values, copy->GetChild(0));
        // The cloned list must point to the copy as its parent, not to the constructor it came
        // from.
        EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
        EXPECT_NE(constructor.GetColumn(0), copy->GetColumn(0));

        // Without its operand the node stays alive but is an invalid tree, so questions about
        // columns throw instead of answering 0.
        AutoPtr<AEValueList> taken = constructor.TakeOperand();
        EXPECT_THROW(constructor.GetColumnCount(), AEInvalidAetException);
        EXPECT_THROW(constructor.GetColumn(0), AEInvalidAetException);
        EXPECT_THROW(AETableConstructor(AutoPtr<AEValueList>()), SEInvalidArgumentException);
    }
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AETableTest, EachClassReachesItsOwnSlot)
{
    AutoPtr<AETable> table = TblOver(TblOrders());
    // An empty list is accepted; it is the null list that the constructor refuses.
    AETableConstructor row(AutoPtr<AEValueList>(new AEValueList()));
    const std::vector<std::pair<AENode*, const char*>> nodes{{table.Get(), "VisitTable"},
                                                              {&row, "VisitTableConstructor"}};
    for (const auto& node : nodes)
    {
        // New for each node, so a slot recorded for the table can't satisfy the check for the row.
        TblSlots slots;
        node.first->AcceptVisitor(slots);
        EXPECT_EQ(node.second, slots.m_slot);
        // An unmodified visitor handles neither class: the call throws, with "DefaultVisit" as the
        // first parameter.
        AENodeVisitor plain;
        EXPECT_EQ("DefaultVisit", ParamsOf([&] { node.first->AcceptVisitor(plain); }).at(0));
    }
    EXPECT_EQ(table.Get(), table->GetAsTable());
    EXPECT_EQ(&row, row.GetAsTableConstructor());
    // The conversions throw on the wrong class and don't return null, so callers can't use them as
    // a type test.
    EXPECT_THROW(table->GetAsTableConstructor(), SEInvalidOperationException);
    EXPECT_THROW(row.GetAsTable(), SEInvalidOperationException);
}
}
