// INSERT, UPDATE, DELETE, UPSERT, MERGE, modified rows and procedure calls: their children, their
// checks and error rows, the types their literals and DEFAULT values take from the target columns,
// whether an INSERT reads its own table, and copies that outlive their source.

#include "StatementTestSupport.h"

#include "DSI/Client/DSIResults.h"
#include "SQLEngine/AETree/AETreeWalker.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEInsertDefaults.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEModifiedRows.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AESearchedDelete.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace AEDataModificationTestScope
{
namespace
{
using namespace StatementTest;
using TalvoTest::TableDescription;
using TalvoTest::TableResultSetDouble;

/// A procedure without declared parameters, giving one row count.
class PlainProcedure : public DSIExtProcedure
{
public:
    PlainProcedure() : DSIExtProcedure(talvo_wstring("c"), talvo_wstring("s"), talvo_wstring("p")) {}

    // The tests here build, copy, validate and visit a procedure call without running it, so an
    // empty body is enough.
    void Execute(std::vector<DSIExtParameterValue>*) override {}
    // Null metadata goes with the empty AutoPtr that the tests pass to AEProcedure as its argument
    // list: nothing is declared and nothing is supplied.
    const std::vector<DSIExtParameterMetadata*>* GetParameters() override { return nullptr; }

protected:
    DSI::IResults* DoGetResults() override { return nullptr; }
};

/// Which visit slot a node reached.
class SlotRecorder : public AENodeVisitor
{
public:
    // The overrides store a name and do not call the base, so a node that lands in one of them
    // stays clear of DefaultVisit. EveryClassReachesItsSlot compares these strings literally, so a
    // renamed string has to change there too.
    void VisitInsert(AEInsert*) override { m_slot = "Insert"; }
    void VisitInsertDefaults(AEInsertDefaults*) override { m_slot = "InsertDefaults"; }
    void VisitMerge(AEMerge*) override { m_slot = "Merge"; }
    void VisitModifiedRows(AEModifiedRows*) override { m_slot = "ModifiedRows"; }
    void VisitProcedureCall(AEProcedureCall*) override { m_slot = "ProcedureCall"; }
    void VisitSearchedDelete(AESearchedDelete*) override { m_slot = "SearchedDelete"; }
    void VisitSearchedUpdate(AESearchedUpdate*) override { m_slot = "SearchedUpdate"; }
    void VisitSearchedUpsert(AESearchedUpsert*) override { m_slot = "SearchedUpsert"; }
    void VisitSetClause(AESetClause*) override { m_slot = "SetClause"; }
    void VisitSetClauseList(AESetClauseList*) override { m_slot = "SetClauseList"; }

    // Stays empty until one of the overrides runs.
    std::string m_slot;
};

// The position in this vector is the column index that the tests pass around.
typedef std::vector<TableDescription::Column> Columns;

// Turns plain column indexes and values into statement trees. The helpers return owning AutoPtrs,
// and a statement built from them takes over the table, lists and condition it is given. Column
// references are bound to one particular table object, so a list of columns or SET clauses has to
// be built from the same table that goes into the statement.
class AEDataModificationTest : public RelationalNodeTest
{
protected:
    /// Table t of catalog c and schema s: a, b, c INTEGER, A INTEGER, d DECIMAL, r DOUBLE.
    static Columns Wide()
    {
        // Tests address these by index, 0 to 5, so the order matters. Index 0 and index 3 differ
        // only in letter case, which lets the duplicate checks show that a and A are two columns.
        // Index 4 is the DECIMAL target and index 5 the DOUBLE one.
        return {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_INTEGER},
                {"A", SQL_INTEGER}, {"d", SQL_DECIMAL}, {"r", SQL_DOUBLE}};
    }

    static AutoPtr<AETable> Table(const char* in_name, const Columns& in_columns = {{"a", SQL_INTEGER},
                                                                                   {"b", SQL_INTEGER},
                                                                                   {"c", SQL_INTEGER}},
                                  const char* in_corName = nullptr)
    {
        AutoPtr<AETable> table(new AETable(TableResultSetDouble::Make(TableDescription{"c", "s", in_name, in_columns})));
        // Without in_corName no correlation name is set at all. The recursion test depends on the
        // difference between a table's own name and the name it is given in a query.
        if (nullptr != in_corName)
        {
            table->SetCorName(talvo_wstring(in_corName));
        }
        return table;
    }

    // Gives a new node at each call. A node has a single parent, and a literal may be retyped by
    // the statement it goes into, so one literal must not be used for two statements.
    static SharedPtr<AEValueExpr> Number(const char* in_text)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, talvo_wstring(in_text), false, true));
    }

    // A character literal keeps SQL_CHAR even when its target column is numeric, unlike the result
    // of Number.
    static SharedPtr<AEValueExpr> Text(const char* in_text)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(in_text), false, true));
    }

    // The value has no target yet; the SET clause or statement that receives it points its
    // metadata at the matching column.
    static SharedPtr<AEValueExpr> Default() { return SharedPtr<AEValueExpr>(new AEDefault()); }

    // An empty vector gives an empty list, not a null one. The statements tell these apart: an
    // empty insert column list means that no columns were named, while a null list raises
    // InvalidArgument.
    static AutoPtr<AEValueList> List(const std::vector<SharedPtr<AEValueExpr>>& in_values)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (const SharedPtr<AEValueExpr>& value : in_values)
        {
            list->AddNode(value);
        }
        return list;
    }

    /// References to columns of in_table.
    static AutoPtr<AEValueList> ColumnsOf(AETable& in_table, const std::vector<talvo_uint16>& in_indexes)
    {
        // The references point at the AETable object itself. Moving its AutoPtr into a statement
        // leaves the object at its address, so the list can be built first and stays valid once
        // the statement owns the table.
        AutoPtr<AEValueList> list(new AEValueList());
        for (talvo_uint16 index : in_indexes)
        {
            list->AddNode(ColumnOf(in_table, index));
        }
        return list;
    }

    static AutoPtr<AERelationalExpr> Row(const std::vector<SharedPtr<AEValueExpr>>& in_values)
    {
        // The value list becomes child 0 of the constructor, so value i of an INSERT is found at
        // GetRightOperand()->GetChild(0)->GetChild(i).
        return AutoPtr<AERelationalExpr>(new AETableConstructor(List(in_values)));
    }

    static AutoPtr<AEBooleanExpr> True() { return AutoPtr<AEBooleanExpr>(new AEBooleanTrue()); }

    /// SET column i = value, for each pair of in_table.
    static AutoPtr<AESetClauseList> Sets(AETable& in_table,
                                         const std::vector<std::pair<talvo_uint16, SharedPtr<AEValueExpr>>>& in_sets)
    {
        // In each resulting clause the value is child 1, which is where the tests look for the
        // type it was given.
        return SetsOf(in_table, in_sets);
    }

    AutoPtr<AEInsert> Insert(AutoPtr<AETable> in_table, const std::vector<talvo_uint16>& in_columns,
                             AutoPtr<AERelationalExpr> in_source)
    {
        // Needs a statement of its own before in_table is moved. Inside one argument list the
        // order of the move and the dereference would not be fixed, and *in_table could be read
        // from an emptied pointer.
        AutoPtr<AEValueList> columns = ColumnsOf(*in_table, in_columns);
        return AutoPtr<AEInsert>(new AEInsert(std::move(in_table), std::move(columns), std::move(in_source), m_context.Get()));
    }

    // Builds a MERGE into in_table from a fixed one-column source with a condition that is true.
    // An empty in_sets leaves out the WHEN MATCHED part, and empty in_columns together with empty
    // in_values leaves out the insert part.
    AutoPtr<AEMerge> Merge(AutoPtr<AETable> in_table, AutoPtr<AESetClauseList> in_sets,
                           const std::vector<talvo_uint16>& in_columns, const std::vector<SharedPtr<AEValueExpr>>& in_values)
    {
        // As in Insert, the columns are resolved while in_table still holds the table.
        AutoPtr<AEValueList> columns = ColumnsOf(*in_table, in_columns);
        AutoPtr<AERelationalExpr> source(EngineTable("src", {{"x", SQL_INTEGER}}));
        return AutoPtr<AEMerge>(new AEMerge(std::move(in_table), std::move(source), True(), std::move(in_sets),
                                            std::move(columns), List(in_values), m_conversions));
    }

    AutoPtr<AEMerge> Merge(const std::vector<talvo_uint16>& in_columns, const std::vector<SharedPtr<AEValueExpr>>& in_values)
    {
        // The SET list is present but empty, so the insert part is the sole action of this MERGE,
        // and a literal or DEFAULT in it is typed by the insert path alone.
        return Merge(Table("t", Wide()), AutoPtr<AESetClauseList>(new AESetClauseList()), in_columns, in_values);
    }

    AutoPtr<AESearchedUpdate> Update(const std::vector<std::pair<talvo_uint16, SharedPtr<AEValueExpr>>>& in_sets)
    {
        AutoPtr<AETable> table = Table("t", Wide());
        // The clauses refer to the table that the next line moves into the statement, so they have
        // to be made first.
        AutoPtr<AESetClauseList> sets = Sets(*table, in_sets);
        return AutoPtr<AESearchedUpdate>(new AESearchedUpdate(std::move(table), std::move(sets), True()));
    }

    // AEMerge is given the conversions directly, where AEInsert is given the context. Both use
    // them to decide whether a source type may go into a column.
    DSIExtSupportedConversions m_conversions;
};

/// The type the value in_index of in_list has.
talvo_int16 TypeOf(AENode& in_list, size_t in_index)
{
    // Reads the metadata of the child that is in the list now, after the statement was built, so a
    // literal that was retyped or replaced during construction shows its new type. The child has
    // to be a value expression.
    return in_list.GetChild(in_index)->GetAsValueExpr()->GetMetadata()->GetSqlType();
}

// A numeric literal takes its numeric target column's type, in SET, in VALUES and in MERGE; other
// literals keep theirs.
TEST_F(AEDataModificationTest, LiteralsTakeTheirNumericTargetsType)
{
    struct Case
    {
        const char* name;
        talvo_uint16 column; // of Wide()
        // A factory and not a node, because each case builds an UPDATE, an INSERT and a MERGE, and
        // each of them needs an untouched literal.
        std::function<SharedPtr<AEValueExpr>()> literal;
        talvo_int16 expected;
    };
    const std::vector<Case> cases = {
        {"a number into DECIMAL", 4, [] { return Number("1"); }, SQL_DECIMAL},
        {"a number into DOUBLE", 5, [] { return Number("1"); }, SQL_DOUBLE},
        {"a number into INTEGER", 0, [] { return Number("1"); }, SQL_INTEGER},
        // The comparison table's type for the pair, not the column's.
        {"a decimal into INTEGER", 0,
         [] { return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_DECIMAL, talvo_wstring("1.5"), false, true)); },
         SQL_DECIMAL},
        {"a string into INTEGER", 0, [] { return Text("x"); }, SQL_CHAR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // For the first case this is SET d = 1: column 4 is DECIMAL, so child 1 of the first
        // clause, created as an integer literal, must now report SQL_DECIMAL.
        AutoPtr<AESearchedUpdate> update = Update({{c.column, c.literal()}});
        EXPECT_EQ(c.expected, TypeOf(*update->GetSecondOperand()->GetChild(0), 1));

        AutoPtr<AETable> table = Table("t", Wide());
        // The same literal through a named insert column. The row has one value, so the value is
        // at index 0 whatever the column's index in the table is.
        AutoPtr<AEInsert> insert = Insert(std::move(table), {c.column}, Row({c.literal()}));
        EXPECT_EQ(c.expected, TypeOf(*insert->GetRightOperand()->GetChild(0), 0));

        // MERGE keeps its insert values in the fifth operand, as a plain list without a table
        // constructor around it.
        AutoPtr<AEMerge> merge = Merge({c.column}, {c.literal()});
        EXPECT_EQ(c.expected, TypeOf(*merge->GetFifthOperand(), 0));
    }
}

// A literal that cannot take its column's type fails the statement, and a SET clause that fails
// lets go of its column and value.
TEST_F(AEDataModificationTest, RetypingThatFails)
{
    // An approximate literal is a DOUBLE to begin with, and 1E200 fits that type. Column 4 is
    // DECIMAL, and the value exceeds the precision it can be given there, so the retyping itself
    // raises the error.
    const auto huge = [] {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_APPROXNUM, talvo_wstring("1E200"), false, true));
    };
    AutoPtr<AETable> table = Table("t", Wide());
    // Column and value are held here by shared pointers so that they survive the failed clause and
    // can be examined afterwards.
    SharedPtr<AEColumn> column(new AEColumn(table.Get(), 4));
    SharedPtr<AEValueExpr> value = huge();
    // An object whose constructor throws does not get its own destructor run. The parent links
    // must therefore be undone by the time the exception leaves, or column and value would point
    // at a clause that no longer exists.
    const std::string raised = Raised([&] { AESetClause(column, value); });
    EXPECT_EQ("MaxPrecisionExceeded 1E200 134", raised);
    EXPECT_EQ(nullptr, column->GetParent());
    EXPECT_EQ(nullptr, value->GetParent());
    EXPECT_EQ(SQL_DOUBLE, value->GetMetadata()->GetSqlType()) << "the literal stays as it was";
    // INSERT and MERGE must report exactly what the SET clause reported, with the same parameters,
    // so the first message serves as the expected value.
    EXPECT_EQ(raised, Raised([&] { Insert(Table("t", Wide()), {4}, Row({huge()})); }));
    EXPECT_EQ(raised, Raised([&] { Merge({4}, {huge()}); }));
}

// A DEFAULT takes its target column's type: the table's own column object, in every statement.
TEST_F(AEDataModificationTest, DefaultsPointAtTheirTargetColumns)
{
    AutoPtr<AESearchedUpdate> update = Update({{4, Default()}});
    // This compares addresses, not types: the DEFAULT shares the metadata object of the table's
    // column. It is therefore valid only as long as that table lives, and a copied statement has
    // to point its DEFAULTs at the copied table.
    EXPECT_EQ(update->GetFirstOperand()->GetColumn(4)->GetMetadata(),
              update->GetSecondOperand()->GetChild(0)->GetChild(1)->GetAsValueExpr()->GetMetadata());

    AutoPtr<AETable> upsertTable = Table("t", Wide());
    AutoPtr<AESetClauseList> sets = Sets(*upsertTable, {{5, Default()}});
    AESearchedUpsert upsert(std::move(upsertTable), std::move(sets), True());
    EXPECT_EQ(upsert.GetFirstOperand()->GetColumn(5)->GetMetadata(),
              upsert.GetSecondOperand()->GetChild(0)->GetChild(1)->GetAsValueExpr()->GetMetadata());

    // Named, and unnamed: every column of the table in order.
    AutoPtr<AEInsert> named = Insert(Table("t", Wide()), {2}, Row({Default()}));
    // The value's position and the column's index differ here: value 0 of the row belongs to
    // column 2, because the insert column list names that column first.
    EXPECT_EQ(named->GetLeftOperand()->GetColumn(2)->GetMetadata(),
              named->GetRightOperand()->GetChild(0)->GetChild(0)->GetAsValueExpr()->GetMetadata());
    AutoPtr<AEInsert> unnamed = Insert(Table("t"), {}, Row({Number("1"), Default(), Number("3")}));
    // With no columns named, position decides: value 1 of the row takes the metadata of column 1,
    // which is b.
    EXPECT_EQ(unnamed->GetLeftOperand()->GetColumn(1)->GetMetadata(),
              unnamed->GetRightOperand()->GetChild(0)->GetChild(1)->GetAsValueExpr()->GetMetadata());

    // A DATE column takes a DEFAULT without a conversion check.
    AutoPtr<AEMerge> merge = Merge(Table("t", {{"a", SQL_INTEGER}, {"when", SQL_TYPE_DATE}}),
                                   AutoPtr<AESetClauseList>(new AESetClauseList()), {1}, {Default()});
    // Column 1 is the insert list's sole entry, so its DEFAULT is value 0 of the fifth operand.
    EXPECT_EQ(merge->GetFirstOperand()->GetColumn(1)->GetMetadata(),
              merge->GetFifthOperand()->GetChild(0)->GetAsValueExpr()->GetMetadata());
}

// Counts and child order of every statement, with and without insert columns.
TEST_F(AEDataModificationTest, ChildrenInTheirOrder)
{
    struct Case
    {
        const char* name;
        std::function<AutoPtr<AEStatement>()> make;
        // The expected node types by child index; the length of this vector is also the expected
        // child count.
        std::vector<AENodeType> children;
        AENodeType type;
        const char* log;
        talvo_int16 code;
        // Null means that the statement's function text is a null string, which is checked
        // separately from an empty one.
        const char* text;
        // False for modified rows and for a procedure call: GetAsRowCountStatement raises
        // InvalidOperation on them.
        bool isRowCount;
    };
    // Takes ownership of a raw pointer. The helpers return AutoPtrs of the concrete class, so the
    // cases release those with Detach and hand them over here, which gives all cases one return
    // type.
    const auto statement = [](AEStatement* in_statement) { return AutoPtr<AEStatement>(in_statement); };
    const std::vector<Case> cases = {
        {"DELETE without WHERE",
         [&] { return statement(new AESearchedDelete(Table("t"), True())); },
         {AE_NT_RX_TABLE, AE_NT_BX_BOOLEAN_TRUE}, AE_NT_STMT_SEARCHEDDELETE, "AESearchedDelete",
         DSI::ExecutedSQLInfo::DELETE_WHERE.GetFunctionCode(), "DELETE WHERE", true},
        {"UPDATE",
         [&] { return statement(Update({{0, Number("1")}}).Detach()); },
         {AE_NT_RX_TABLE, AE_NT_SET_CLAUSE_LIST, AE_NT_BX_BOOLEAN_TRUE}, AE_NT_STMT_SEARCHEDUPDATE, "AESearchedUpdate", 82,
         "UPDATE WHERE", true},
        {"UPSERT",
         [&] {
             AutoPtr<AETable> table = Table("t");
             AutoPtr<AESetClauseList> sets = Sets(*table, {{0, Number("1")}});
             return statement(new AESearchedUpsert(std::move(table), std::move(sets), True()));
         },
         {AE_NT_RX_TABLE, AE_NT_SET_CLAUSE_LIST, AE_NT_BX_BOOLEAN_TRUE}, AE_NT_STMT_SEARCHEDUPSERT, "AESearchedUpsert", 82, "UPSERT",
         true},
        {"INSERT with columns",
         [&] { return statement(Insert(Table("t"), {0}, Row({Number("1")})).Detach()); },
         {AE_NT_RX_TABLE, AE_NT_RX_TABLE_CONSTRUCTOR, AE_NT_VALUELIST}, AE_NT_STMT_INSERT, "AEInsert",
         DSI::ExecutedSQLInfo::INSERT.GetFunctionCode(), "INSERT", true},
        {"INSERT without columns",
         [&] { return statement(Insert(Table("t"), {}, Row({Number("1"), Number("2"), Number("3")})).Detach()); },
         {AE_NT_RX_TABLE, AE_NT_RX_TABLE_CONSTRUCTOR}, AE_NT_STMT_INSERT, "AEInsert",
         DSI::ExecutedSQLInfo::INSERT.GetFunctionCode(), "INSERT", true},
        {"INSERT DEFAULT VALUES",
         [&] { return statement(new AEInsertDefaults(Table("t"))); },
         {AE_NT_RX_TABLE}, AE_NT_STMT_INSERT_DEFAULTS, "AEInsertDefaults", DSI::ExecutedSQLInfo::INSERT.GetFunctionCode(),
         "INSERT", true},
        {"modified rows",
         [&] {
             // The INSERT is first held by its own class because GetOperand is needed to reach its
             // table. The column list is made from that table before the statement is detached and
             // handed on.
             AutoPtr<AEInsertDefaults> insert(new AEInsertDefaults(Table("t")));
             AutoPtr<AEValueList> columns = ColumnsOf(*insert->GetOperand(), {0});
             return statement(new AEModifiedRows(std::move(columns), AutoPtr<AERowCountStatement>(insert.Detach())));
         },
         {AE_NT_VALUELIST, AE_NT_STMT_INSERT_DEFAULTS}, AE_NT_STMT_MODIFIED_ROWS, "AEModifiedRows", 0, nullptr, false},
        {"procedure call",
         [&] {
             AutoPtr<AEProcedure> procedure(
                 new AEProcedure(SharedPtr<DSIExtProcedure>(new PlainProcedure()), AutoPtr<AEValueList>(), false));
             return statement(new AEProcedureCall(std::move(procedure)));
         },
         {AE_NT_RX_PROCEDURE}, AE_NT_STMT_PROCEDURE_CALL, "AEProcedureCall", DSI::ExecutedSQLInfo::CALL.GetFunctionCode(),
         "CALL", false},
        {"MERGE with insert columns",
         [&] { return statement(Merge({0}, {Number("1")}).Detach()); },
         {AE_NT_RX_TABLE, AE_NT_RX_TABLE, AE_NT_BX_BOOLEAN_TRUE, AE_NT_SET_CLAUSE_LIST, AE_NT_VALUELIST, AE_NT_VALUELIST},
         AE_NT_STMT_MERGE, "AEMerge", 0, nullptr, true},
        {"MERGE, WHEN MATCHED only",
         [&] {
             // Without insert columns the child for them is missing altogether, not empty, while
             // the empty value list still counts. That gives five children here against six in the
             // case above.
             AutoPtr<AETable> table = Table("t");
             AutoPtr<AESetClauseList> sets = Sets(*table, {{0, Number("1")}});
             return statement(Merge(std::move(table), std::move(sets), {}, {}).Detach());
         },
         {AE_NT_RX_TABLE, AE_NT_RX_TABLE, AE_NT_BX_BOOLEAN_TRUE, AE_NT_SET_CLAUSE_LIST, AE_NT_VALUELIST}, AE_NT_STMT_MERGE, "AEMerge",
         0, nullptr, true},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AEStatement> node = c.make();
        EXPECT_EQ(c.type, node->GetNodeType());
        EXPECT_EQ(c.log, TextOf(node->GetLogString()));
        EXPECT_EQ(c.code, node->GetExecutedSQLInfo().GetFunctionCode());
        EXPECT_EQ(nullptr == c.text, node->GetExecutedSQLInfo().GetFunctionText().IsNull());
        // The text is read only where one is expected, since TextOf would otherwise be given a
        // null string.
        if (nullptr != c.text)
        {
            EXPECT_EQ(c.text, TextOf(node->GetExecutedSQLInfo().GetFunctionText()));
        }
        // An ASSERT, because the loop below indexes the children by the expected count and could
        // not go on with a different one.
        ASSERT_EQ(c.children.size(), node->GetChildCount());
        for (size_t i = 0; i < c.children.size(); ++i)
        {
            EXPECT_EQ(c.children[i], node->GetChild(i)->GetNodeType()) << "child " << i;
            // The constructor must have made the statement itself the parent of what it was given,
            // including children that came from another tree.
            EXPECT_EQ(node.Get(), node->GetChild(i)->GetParent()) << "child " << i;
        }
        // The child count is the first index out of range. For a DELETE with two children this
        // asks for child 2.
        EXPECT_EQ("InvalidArgument", Raised([&] { node->GetChild(c.children.size()); }));
        // Raised gives an empty string when nothing is thrown, so "" stands for a cast that
        // succeeds.
        EXPECT_EQ(c.isRowCount ? "" : "InvalidOperation", Raised([&] { node->GetAsRowCountStatement(); }));
    }
}

// The last child of a MERGE is its insert values, after the insert columns when there are any.
TEST_F(AEDataModificationTest, MergeInsertValuesComeLast)
{
    AutoPtr<AEMerge> named = Merge({0, 1}, {Number("1"), Number("2")});
    // Children 0 to 3 are target, source, condition and SET list. With insert columns present,
    // these take index 4 and push the values to index 5.
    EXPECT_EQ(named->GetInsertColumnList(), named->GetChild(4));
    EXPECT_EQ(named->GetFifthOperand(), named->GetChild(5));
    // No columns are named, so there must be one value for each of the six columns of Wide(), and
    // the values move up to index 4.
    AutoPtr<AEMerge> unnamed = Merge({}, {Number("1"), Number("2"), Number("3"), Number("4"), Number("5"), Number("6")});
    EXPECT_EQ(unnamed->GetFifthOperand(), unnamed->GetChild(4));
    // The columns can be set once. On the same statement a null list raises InvalidArgument
    // instead, so the argument is checked before the question whether columns are already there.
    EXPECT_EQ("InvalidOperation", Raised([&] { named->SetInsertColumnList(AutoPtr<AEValueList>(new AEValueList())); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { named->SetInsertColumnList(AutoPtr<AEValueList>()); }));
}

// All these checks happen while the INSERT is constructed. In InvalidNumberInsertValues the number
// of source columns comes first and the number of target columns second: VALUES (1, 2) into a, b,
// c gives "2 3". With columns named, their number is the target count, not the table's.
TEST_F(AEDataModificationTest, InsertChecks)
{
    struct Case
    {
        const char* name;
        // Discards the statement it builds; what matters is whether construction raises.
        std::function<void()> build;
        std::string raised;
    };
    // Names are compared with regard to case: indexes 0 and 0 are a duplicate, indexes 0 and 3 are
    // a and A and pass. The null column list is paired with a row that is also too short, and the
    // expected InvalidArgument shows that null arguments are rejected before anything is counted.
    const std::vector<Case> cases = {
        {"VALUES (1, 2) into three columns", [&] { Insert(Table("t"), {}, Row({Number("1"), Number("2")})); },
         "InvalidNumberInsertValues 2 3"},
        {"(a, b) SELECT x, y, z",
         [&] {
             // A query source is counted by its columns: x, y and z make three, against the two
             // named columns a and b.
             Insert(Table("t"), {0, 1},
                    AutoPtr<AERelationalExpr>(NamedTable("s", {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}, {"z", SQL_INTEGER}})));
         },
         "InvalidNumberInsertValues 3 2"},
        {"(a, a)", [&] { Insert(Table("t"), {0, 0}, Row({Number("1"), Number("2")})); }, "DuplicateInsertColumn a"},
        {"(a, A), two columns", [&] { Insert(Table("t", Wide()), {0, 3}, Row({Number("1"), Number("2")})); }, ""},
        {"a DATE into INTEGER",
         [&] { Insert(Table("t"), {0}, AutoPtr<AERelationalExpr>(NamedTable("s", {{"x", SQL_TYPE_DATE}}))); },
         "IncompatibleInsertType SQL_INTEGER SQL_TYPE_DATE"},
        {"a DATE into INTEGER, no columns",
         [&] {
             // Without a column list the types are still checked, by position, so x is compared
             // with column a.
             Insert(Table("t", {{"a", SQL_INTEGER}}), {}, AutoPtr<AERelationalExpr>(NamedTable("s", {{"x", SQL_TYPE_DATE}})));
         },
         "IncompatibleInsertType SQL_INTEGER SQL_TYPE_DATE"},
        {"a string into INTEGER: no retyping, the conversion is allowed", [&] { Insert(Table("t"), {0}, Row({Text("x")})); },
         ""},
        {"no column list",
         [&] { AEInsert(Table("t"), AutoPtr<AEValueList>(), Row({Number("1")}), m_context.Get()); }, "InvalidArgument"},
        {"no context", [&] { AEInsert(Table("t"), List({}), Row({Number("1"), Number("2"), Number("3")}), nullptr); },
         "InvalidArgument"},
        {"no source", [&] { AEInsert(Table("t"), List({}), AutoPtr<AERelationalExpr>(), m_context.Get()); },
         "InvalidArgument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.raised, Raised(c.build));
    }
}

// Once built, a later Validate checks the types again but not the counts.
TEST_F(AEDataModificationTest, InsertRevalidatesTypesOnly)
{
    AutoPtr<AEInsert> insert = Insert(Table("t"), {0}, Row({Number("1")}));
    AutoPtr<AERelationalExpr> wider(NamedTable("s", {{"x", SQL_INTEGER}, {"y", SQL_INTEGER}}));
    // The operand is taken out before a new one is set, and the old source stays owned by this
    // variable until the test ends.
    AutoPtr<AERelationalExpr> old = insert->TakeRightOperand();
    // The INSERT names one column and the new source has two, x and y. Construction would raise
    // "InvalidNumberInsertValues 2 1", but Validate lets it pass because x fits column a.
    insert->SetRightOperand(std::move(wider));
    EXPECT_EQ("", Raised([&] { insert->Validate(); }));
    insert->TakeRightOperand();
    insert->SetRightOperand(AutoPtr<AERelationalExpr>(NamedTable("s", {{"x", SQL_TYPE_DATE}})));
    // One DATE column against one INTEGER column: the count fits and the type does not, so this
    // error can come only from the type check.
    EXPECT_EQ("IncompatibleInsertType SQL_INTEGER SQL_TYPE_DATE", Raised([&] { insert->Validate(); }));
    // Columns were already given at construction, so setting them again is refused, even with an
    // empty list.
    EXPECT_EQ("InvalidOperation", Raised([&] { insert->SetInsertColumns(List({})); }));
}

// Duplicate and missing assignments are found by Validate, not by the constructor. Null operands,
// checked at the end, are refused at construction.
TEST_F(AEDataModificationTest, SetListChecks)
{
    struct Case
    {
        const char* name;
        std::vector<talvo_uint16> columns; // of Wide()
        std::string raised;
    };
    const std::vector<Case> cases = {
        {"a = 1, a = 2", {0, 0}, "DuplicatedUpdateColumnName a"},
        {"a = 1, A = 2, two columns", {0, 3}, ""},
        {"a = 1, b = 2", {0, 1}, ""},
        {"no assignment", {}, "Assertion"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        std::vector<std::pair<talvo_uint16, SharedPtr<AEValueExpr>>> sets;
        for (talvo_uint16 column : c.columns)
        {
            // Each assignment gets a literal of its own, since a value can belong to one clause
            // only.
            sets.emplace_back(column, Number("1"));
        }
        // Built outside Raised on purpose: an UPDATE with a duplicated column or an empty SET list
        // has to be constructible, and an exception here would fail the test.
        AutoPtr<AESearchedUpdate> update = Update(sets);
        EXPECT_EQ(c.raised, Raised([&] { update->Validate(); }));
    }
    EXPECT_EQ("InvalidArgument", Raised([] { AESetClause(SharedPtr<AEColumn>(), Number("1")); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { AESearchedDelete(Table("t"), AutoPtr<AEBooleanExpr>()); }));
    EXPECT_EQ("InvalidArgument",
              Raised([&] { AESearchedUpdate(Table("t"), AutoPtr<AESetClauseList>(), True()); }));
}

// Unlike the SET list checks above, these run during construction, so the cases build the MERGE
// and do nothing more. The count error gives the number of values and then the number of named
// insert columns, so two values without a column list read "2 0", although the table has three
// columns.
TEST_F(AEDataModificationTest, MergeChecks)
{
    struct Case
    {
        const char* name;
        std::function<void()> build;
        std::string raised;
    };
    const std::vector<Case> cases = {
        {"neither WHEN part",
         [&] { Merge(Table("t"), AutoPtr<AESetClauseList>(new AESetClauseList()), {}, {}); },
         "NoMergeOperationSpecified"},
        {"WHEN MATCHED only",
         [&] {
             // A SET list with one clause is enough for a valid MERGE, even with no insert columns
             // and no values.
             AutoPtr<AETable> table = Table("t");
             AutoPtr<AESetClauseList> sets = Sets(*table, {{0, Number("1")}});
             Merge(std::move(table), std::move(sets), {}, {});
         },
         ""},
        {"INSERT (a, b) VALUES (1, 2, 3)", [&] { Merge({0, 1}, {Number("1"), Number("2"), Number("3")}); },
         "InvalidNumberInsertValues 3 2"},
        {"INSERT VALUES (1, 2) into three columns",
         [&] { Merge(Table("t"), AutoPtr<AESetClauseList>(new AESetClauseList()), {}, {Number("1"), Number("2")}); },
         "InvalidNumberInsertValues 2 0"},
        {"more values than table columns",
         [&] {
             // Two columns and two values agree with each other, but the table has just one
             // column. The count error is raised first, before the repeated column a would be
             // reported as a duplicate.
             Merge(Table("t", {{"a", SQL_INTEGER}}), AutoPtr<AESetClauseList>(new AESetClauseList()), {0, 0},
                   {Number("1"), Number("2")});
         },
         "InvalidNumberInsertValues 2 2"},
        {"INSERT (a, a)", [&] { Merge({0, 0}, {Number("1"), Number("2")}); }, "DuplicateInsertColumn a"},
        {"INSERT (a, A), two columns", [&] { Merge({0, 3}, {Number("1"), Number("2")}); }, ""},
        {"a DATE value into INTEGER",
         [&] { Merge({0}, {SharedPtr<AEValueExpr>(new LeafValue(SQL_TYPE_DATE, "v"))}); },
         "IncompatibleInsertType SQL_INTEGER SQL_TYPE_DATE"},
        {"a DATE literal into INTEGER: no conversion check for literals",
         [&] { Merge({0}, {SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_DATE, talvo_wstring("2020-01-02"), false, true))}); },
         ""},
        {"no insert column list",
         [&] {
             // The list of insert columns is null here, not empty as in the WHEN MATCHED case, and
             // that alone makes the call invalid.
             AEMerge(Table("t"), AutoPtr<AERelationalExpr>(NamedTable("src", {{"x", SQL_INTEGER}})), True(),
                     AutoPtr<AESetClauseList>(new AESetClauseList()), AutoPtr<AEValueList>(), List({Number("1")}),
                     m_conversions);
         },
         "InvalidArgument"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.raised, Raised(c.build));
    }
}

// The source reads the target by the tables' own names, under whatever correlation name, directly
// or through a common table expression.
TEST_F(AEDataModificationTest, RecursiveInsertReadsItsOwnTable)
{
    struct Case
    {
        const char* name;
        std::function<AutoPtr<AERelationalExpr>()> source;
        bool isRecursive;
    };
    // Gives the table the same three INTEGER columns as the INSERT's target, so count and types
    // fit and nothing but the names decides the result.
    const auto table = [](const char* in_name, const char* in_corName) {
        return AutoPtr<AERelationalExpr>(Table(in_name, {{"a", SQL_INTEGER}, {"b", SQL_INTEGER}, {"c", SQL_INTEGER}}, in_corName)
                                             .Detach());
    };
    // Builds WITH w AS (the table in_name) and a reference to w. The table then sits inside the
    // clause's definition, not directly under the INSERT's source, so finding it requires a search
    // that includes the definitions.
    const auto throughCte = [table](const char* in_name) {
        AutoPtr<AEWithClause> with(new AEWithClause());
        AutoPtr<AERelationalExpr> definition(new AESubQuery(table(in_name, nullptr), talvo_wstring("w"), false, AE_QS_FROM));
        // Ownership passes from the AutoPtr to the unique_ptr through Detach, so there is one
        // owner at a time. The downcast is valid because the object was created as an AESubQuery
        // on the line before.
        with->AddCommonTableExpression(
            std::unique_ptr<AENamedRelationalExpr>(static_cast<AENamedRelationalExpr*>(definition.Detach())));
        // Refers to expression 0 of the clause, so it is made after that expression was added and
        // before the clause is moved into the scope on the next line.
        AutoPtr<AERelationalExpr> reference(new AECommonTableExpr(AEWithClause::CTERef(with.Get(), 0)));
        return AutoPtr<AERelationalExpr>(new AECommonTableExprScope(std::move(with), std::move(reference), 1));
    };
    const std::vector<Case> cases = {
        {"FROM t", [&] { return table("t", nullptr); }, true},
        {"FROM t AS x", [&] { return table("t", "x"); }, true},
        {"FROM u AS t", [&] { return table("u", "t"); }, false},
        {"FROM u", [&] { return table("u", nullptr); }, false},
        {"WITH w AS (SELECT * FROM t) ... FROM w", [&] { return throughCte("t"); }, true},
        {"WITH w AS (SELECT * FROM u) ... FROM w", [&] { return throughCte("u"); }, false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        // The target is c.s.t in all cases. The source "u AS t" shows that a correlation name
        // equal to the target's name does not count, and "t AS x" that another one does not hide
        // it.
        AutoPtr<AEInsert> insert = Insert(Table("t"), {}, c.source());
        EXPECT_EQ(c.isRecursive, insert->IsRecursive());
        // Asked a second time on the same statement, since asking must not change the answer.
        EXPECT_EQ(c.isRecursive, insert->IsRecursive());
        // The copy has to come to the same answer from its own tree.
        EXPECT_EQ(c.isRecursive, AutoPtr<AEInsert>(insert->Clone())->IsRecursive());
    }
}

TEST_F(AEDataModificationTest, ModifiedRowsOverEachStatement)
{
    struct Case
    {
        const char* name;
        std::function<AutoPtr<AERowCountStatement>()> make;
    };
    const std::vector<Case> cases = {
        {"INSERT", [&] { return AutoPtr<AERowCountStatement>(Insert(Table("t"), {0}, Row({Number("1")})).Detach()); }},
        {"INSERT DEFAULT VALUES", [&] { return AutoPtr<AERowCountStatement>(new AEInsertDefaults(Table("t"))); }},
        {"DELETE", [&] { return AutoPtr<AERowCountStatement>(new AESearchedDelete(Table("t"), True())); }},
        {"UPDATE", [&] { return AutoPtr<AERowCountStatement>(Update({{0, Number("1")}}).Detach()); }},
        {"UPSERT",
         [&] {
             AutoPtr<AETable> table = Table("t");
             AutoPtr<AESetClauseList> sets = Sets(*table, {{0, Number("1")}});
             return AutoPtr<AERowCountStatement>(new AESearchedUpsert(std::move(table), std::move(sets), True()));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AERowCountStatement> statement = c.make();
        // Child 0 of each of these statements is the target table. The raw pointer stays usable
        // after the statement is moved into rows below, because the move passes on ownership and
        // leaves the node where it is.
        AETable* target = statement->GetChild(0)->GetAsRelationalExpr()->GetAsTable();
        // Deliberately not in ascending order, so that the expected indexes {2, 0} show that
        // ColumnsToIndices keeps the order of the list and does not sort.
        AutoPtr<AEValueList> columns = ColumnsOf(*target, {2, 0});
        AEModifiedRows rows(std::move(columns), std::move(statement));
        EXPECT_EQ(target->GetTable().Get(), rows.GetTargetTable().Get());
        EXPECT_EQ((std::vector<talvo_uint16>{2, 0}), AEModifiedRows::ColumnsToIndices(*rows.GetLeftOperand()));
    }
    // A MERGE converts to AERowCountStatement, so the compiler accepts it here; the refusal has to
    // come from the AEModifiedRows constructor at run time.
    AutoPtr<AERowCountStatement> merge(Merge({0}, {Number("1")}).Detach());
    EXPECT_EQ("InvalidArgument", Raised([&] { AEModifiedRows(List({}), std::move(merge)); }));
    EXPECT_EQ("InvalidArgument", Raised([&] { AEModifiedRows(List({}), AutoPtr<AERowCountStatement>()); }));
    // Turning an empty list into indexes is an assertion failure, so callers need at least one
    // column.
    AEValueList empty;
    EXPECT_EQ("Assertion", Raised([&] { AEModifiedRows::ColumnsToIndices(empty); }));
}

/// The log strings and child counts of the tree under in_root, in pre-order. Column references
/// of a copy name the copied tables, so IsEquivalent does not compare a copy with its source.
std::vector<std::string> Shape(AENode* in_root)
{
    // An INSERT with named columns starts with "AEInsert/3". Names in pre-order alone would not
    // fix the nesting; with the child counts the list describes one tree, so equal lists mean the
    // same structure.
    std::vector<std::string> shape;
    for (AETreeWalker walker(in_root); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        shape.push_back(TextOf(node->GetLogString()) + "/" + std::to_string(node->GetChildCount()));
    }
    return shape;
}

/// Whether every node under in_copy has its parent inside the copy, every column reference a
/// relation inside it, and every DEFAULT the type of a column of a table inside it.
::testing::AssertionResult SelfContained(AENode* in_copy)
{
    // Works in two passes. The first collects all nodes and column types, the second checks
    // against them, because a reference can come before its target: in AEModifiedRows the column
    // list is child 0 and the table is further down in child 1.
    std::vector<AENode*> nodes;
    // Pointers are only looked up in this set, not followed, so a link that still leads to a
    // destroyed source can be tested for membership.
    std::set<const AENode*> inCopy;
    std::set<const Support::SqlTypeMetadata*> tableTypes;
    for (AETreeWalker walker(in_copy); walker.HasMore();)
    {
        AENode* node = walker.GetNext();
        nodes.push_back(node);
        inCopy.insert(node);
        if (AE_NT_RX_TABLE == node->GetNodeType())
        {
            AERelationalExpr& table = *node->GetAsRelationalExpr();
            for (talvo_uint16 i = 0; i < table.GetColumnCount(); ++i)
            {
                // DEFAULTs share the metadata object of their target column, so the addresses are
                // collected and a merely equal type from elsewhere does not pass.
                tableTypes.insert(table.GetColumn(i)->GetMetadata());
            }
        }
    }
    const auto inside = [&](const AENode* in_node) { return 0 < inCopy.count(in_node); };
    // The root is the one node that must have no parent; a copy that kept the link of its source
    // would be tied to a foreign tree.
    if (nullptr != in_copy->GetParent())
    {
        return ::testing::AssertionFailure() << "the copy has a parent";
    }
    for (AENode* node : nodes)
    {
        if ((node != in_copy) && !inside(node->GetParent()))
        {
            return ::testing::AssertionFailure() << TextOf(node->GetLogString()) << " has a parent outside";
        }
        // A column reference holds its relation by pointer and not as a child, so the walk over
        // children does not cover it and it needs a check of its own.
        if ((AE_NT_VX_COLUMN == node->GetNodeType()) &&
            !inside(node->GetAsValueExpr()->GetAsColumn()->GetNamedRelationalExpr()))
        {
            return ::testing::AssertionFailure() << TextOf(node->GetLogString()) << " reads a relation outside";
        }
        // This catches a DEFAULT that was copied together with its old metadata pointer and not
        // pointed at the copied table.
        if ((AE_NT_VX_DEFAULT == node->GetNodeType()) &&
            (0 == tableTypes.count(node->GetAsValueExpr()->GetMetadata())))
        {
            return ::testing::AssertionFailure() << "a DEFAULT has a type outside";
        }
    }
    return ::testing::AssertionSuccess();
}

// Each copy equals its source, then, once the source is gone, is self-contained, validates and
// copies again.
TEST_F(AEDataModificationTest, CopiesOutliveTheirSource)
{
    struct Case
    {
        const char* name;
        std::function<AutoPtr<AEStatement>()> make;
    };
    const std::vector<Case> cases = {
        {"DELETE", [&] { return AutoPtr<AEStatement>(new AESearchedDelete(Table("t"), True())); }},
        {"UPDATE SET d = DEFAULT, a = 1", [&] { return AutoPtr<AEStatement>(Update({{4, Default()}, {0, Number("1")}}).Detach()); }},
        {"UPSERT SET c = DEFAULT",
         [&] {
             AutoPtr<AETable> table = Table("t");
             AutoPtr<AESetClauseList> sets = Sets(*table, {{2, Default()}});
             return AutoPtr<AEStatement>(new AESearchedUpsert(std::move(table), std::move(sets), True()));
         }},
        {"INSERT (b, c) VALUES (DEFAULT, 1)",
         [&] { return AutoPtr<AEStatement>(Insert(Table("t"), {1, 2}, Row({Default(), Number("1")})).Detach()); }},
        {"INSERT VALUES (DEFAULT, DEFAULT, 3)",
         [&] { return AutoPtr<AEStatement>(Insert(Table("t"), {}, Row({Default(), Default(), Number("3")})).Detach()); }},
        {"INSERT DEFAULT VALUES", [&] { return AutoPtr<AEStatement>(new AEInsertDefaults(Table("t"))); }},
        // The DEFAULT of WHEN MATCHED takes its column's type too.
        {"MERGE ... SET b = DEFAULT ... INSERT (d, a) VALUES (DEFAULT, 2)",
         [&] {
             // Puts a DEFAULT into both parts: b in the SET list, and d, which is column 4, as
             // value 0 of the insert values. Copying has to redirect each of them to the copied
             // target.
             AutoPtr<AETable> table = Table("t", Wide());
             AutoPtr<AESetClauseList> sets = Sets(*table, {{1, Default()}});
             return AutoPtr<AEStatement>(Merge(std::move(table), std::move(sets), {4, 0}, {Default(), Number("2")}).Detach());
         }},
        {"modified rows of UPDATE",
         [&] {
             AutoPtr<AESearchedUpdate> update = Update({{0, Default()}});
             // The list refers to the table inside the UPDATE, which ends up in the other child of
             // the AEModifiedRows. A copy must therefore connect its copied column references with
             // the table in its copied statement.
             AutoPtr<AEValueList> columns = ColumnsOf(*update->GetFirstOperand(), {1, 0});
             return AutoPtr<AEStatement>(
                 new AEModifiedRows(std::move(columns), AutoPtr<AERowCountStatement>(update.Detach())));
         }},
        {"modified rows of UPSERT",
         [&] {
             AutoPtr<AETable> table = Table("t");
             AutoPtr<AESetClauseList> sets = Sets(*table, {{2, Default()}});
             AutoPtr<AERowCountStatement> upsert(new AESearchedUpsert(std::move(table), std::move(sets), True()));
             // The statement is held by its base class here, so the target table is reached as
             // child 0.
             AutoPtr<AEValueList> columns = ColumnsOf(*upsert->GetChild(0)->GetAsRelationalExpr()->GetAsTable(), {2});
             return AutoPtr<AEStatement>(new AEModifiedRows(std::move(columns), std::move(upsert)));
         }},
        {"procedure call",
         [&] {
             AutoPtr<AEProcedure> procedure(new AEProcedure(SharedPtr<DSIExtProcedure>(new PlainProcedure()),
                                                            AutoPtr<AEValueList>(), false));
             return AutoPtr<AEStatement>(new AEProcedureCall(std::move(procedure)));
         }},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        AutoPtr<AEStatement> source = c.make();
        AutoPtr<AEStatement> copy(source->Clone()->GetAsStatement());
        // Kept as strings, so the source's structure can still be compared after both the source
        // and the first copy are gone.
        const std::vector<std::string> shape = Shape(source.Get());
        EXPECT_EQ(shape, Shape(copy.Get()));
        // Destroys the source. Everything below must work from the copy alone, so a pointer left
        // into the source would now dangle.
        source.Attach(nullptr);
        EXPECT_TRUE(SelfContained(copy.Get()));
        EXPECT_EQ("", Raised([&] { copy->Validate(); }));
        // The strings are dropped. Building them makes each node read what it refers to while the
        // source no longer exists.
        for (AETreeWalker walker(copy.Get()); walker.HasMore();)
        {
            walker.GetNext()->GetLogString();
        }
        // Copying a copy shows that the first one holds all that Clone needs, and the second must
        // in turn stand alone after the first is destroyed.
        AutoPtr<AEStatement> second(copy->Clone()->GetAsStatement());
        EXPECT_EQ(shape, Shape(second.Get()));
        copy.Attach(nullptr);
        EXPECT_TRUE(SelfContained(second.Get()));
    }
}

// A copy of a procedure call is a tree of its own, over the same data-engine procedure.
TEST_F(AEDataModificationTest, ProcedureCallCopyIsSeparate)
{
    AutoPtr<AEProcedure> procedure(
        new AEProcedure(SharedPtr<DSIExtProcedure>(new PlainProcedure()), AutoPtr<AEValueList>(), false));
    // The source stays alive through this test, so the nodes of both trees can be compared
    // directly.
    AEProcedureCall call(std::move(procedure));
    AutoPtr<AEProcedureCall> copy(call.Clone());
    EXPECT_EQ(copy.Get(), copy->GetOperand()->GetParent());
    // The AEProcedure node is duplicated, since a node has one parent, while the data-engine
    // procedure under it is shared: the line below expects the same object in both.
    EXPECT_NE(call.GetOperand(), copy->GetOperand());
    EXPECT_EQ(call.GetOperand()->GetProcedure(), copy->GetOperand()->GetProcedure());
    EXPECT_EQ("InvalidArgument", Raised([] { AEProcedureCall(AutoPtr<AEProcedure>()); }));
}

TEST_F(AEDataModificationTest, EveryClassReachesItsSlot)
{
    // The first member is the string that SlotRecorder stores for the class, without the AE
    // prefix.
    std::vector<std::pair<std::string, AutoPtr<AENode>>> nodes;
    nodes.emplace_back("SearchedDelete", AutoPtr<AENode>(new AESearchedDelete(Table("t"), True())));
    nodes.emplace_back("SearchedUpdate", AutoPtr<AENode>(Update({{0, Number("1")}}).Detach()));
    {
        AutoPtr<AETable> table = Table("t");
        AutoPtr<AESetClauseList> sets = Sets(*table, {{0, Number("1")}});
        // The clause and the list are cloned while sets still owns them; the upsert below takes
        // over the originals.
        nodes.emplace_back("SetClause", AutoPtr<AENode>(sets->GetChild(0)->Clone()));
        nodes.emplace_back("SetClauseList", AutoPtr<AENode>(sets->Clone()));
        nodes.emplace_back("SearchedUpsert", AutoPtr<AENode>(new AESearchedUpsert(std::move(table), std::move(sets), True())));
    }
    nodes.emplace_back("Insert", AutoPtr<AENode>(Insert(Table("t"), {0}, Row({Number("1")})).Detach()));
    nodes.emplace_back("InsertDefaults", AutoPtr<AENode>(new AEInsertDefaults(Table("t"))));
    {
        AutoPtr<AERowCountStatement> insert(new AEInsertDefaults(Table("t")));
        // The column list needs the INSERT's table, so it is made before the statement is moved
        // into the AEModifiedRows.
        AutoPtr<AEValueList> columns = ColumnsOf(*insert->GetChild(0)->GetAsRelationalExpr()->GetAsTable(), {0});
        nodes.emplace_back("ModifiedRows", AutoPtr<AENode>(new AEModifiedRows(std::move(columns), std::move(insert))));
    }
    nodes.emplace_back("Merge", AutoPtr<AENode>(Merge({0}, {Number("1")}).Detach()));
    nodes.emplace_back("ProcedureCall",
                       AutoPtr<AENode>(new AEProcedureCall(AutoPtr<AEProcedure>(new AEProcedure(
                           SharedPtr<DSIExtProcedure>(new PlainProcedure()), AutoPtr<AEValueList>(), false)))));
    for (auto& entry : nodes)
    {
        // A new recorder for each node, so a name left over from the node before cannot make a
        // missed slot look right.
        SlotRecorder recorder;
        entry.second->AcceptVisitor(recorder);
        EXPECT_EQ(entry.first, recorder.m_slot);
        // The base's slot hands the node on to DefaultVisit.
        AENodeVisitor plain;
        // The base visitor is expected to throw for these classes, so coming back normally from
        // AcceptVisitor is the failure.
        try
        {
            entry.second->AcceptVisitor(plain);
            ADD_FAILURE() << entry.first << " reached no DefaultVisit";
        }
        catch (const SEInvalidOperationException& e)
        {
            // The first message parameter names the function that raised the error. Checking it
            // tells DefaultVisit apart from any other invalid operation.
            EXPECT_EQ("DefaultVisit", TextOf(e.GetMessageParams().at(0).GetText())) << entry.first;
        }
    }
}

// Values as deep as the parser makes them are walked for IsRecursive and the DEFAULT step, and
// validated, copied and destroyed on a small stack.
TEST_F(AEDataModificationTest, StatementsAtTheParsersDepth)
{
    // Recursion that uses a stack frame per tree level could exhaust a small stack at this depth.
    // Building, copying, checking and destroying all take place inside the lambda, so all of them
    // are held to that limit.
    TalvoTest::OnSmallStack([this] {
        const auto deep = [] {
            // Ends as PS_MAX_PARSE_TREE_DEPTH negations around the literal 1; each round makes the
            // tree so far the operand of a new node.
            SharedPtr<AEValueExpr> value = Number("1");
            for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
            {
                value = SharedPtr<AEValueExpr>(new AENegate(value));
            }
            return value;
        };
        std::vector<AutoPtr<AEStatement>> statements;
        // The deep value goes to c and the DEFAULT to a. Since the DEFAULT comes after the deep
        // value in the row, a search for it has to get past the whole chain first.
        statements.emplace_back(Insert(Table("t"), {2, 0}, Row({deep(), Default()})).Detach());
        statements.emplace_back(Update({{0, deep()}, {1, Default()}}).Detach());
        statements.emplace_back(Merge({0, 4}, {deep(), Default()}).Detach());
        // The source contains no table, so the answer false is reached only after the deep value
        // has been searched to its end.
        EXPECT_FALSE(statements[0]->GetAsInsert()->IsRecursive());
        for (AutoPtr<AEStatement>& statement : statements)
        {
            SCOPED_TRACE(TextOf(statement->GetLogString()));
            AutoPtr<AEStatement> copy(statement->Clone()->GetAsStatement());
            // Destroys the original deep tree while still on the small stack, and leaves the copy
            // to be validated on its own.
            statement.Attach(nullptr);
            copy->Validate();
            EXPECT_TRUE(SelfContained(copy.Get()));
        }
    });
}
}
}
