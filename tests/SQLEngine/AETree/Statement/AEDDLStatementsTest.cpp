// CREATE and DROP of tables and indexes, CREATE TABLE AS: what each node carries, its kind, its
// children, its copies; the table description and index columns they hold.
#include "StatementTestSupport.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Relational/AECommonTableExpr.h"
#include "SQLEngine/AETree/Relational/AECommonTableExprScope.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEWithClause.h"
#include "SQLEngine/AETree/Statement/AECreateIndex.h"
#include "SQLEngine/AETree/Statement/AECreateTable.h"
#include "SQLEngine/AETree/Statement/AECreateTableAsSelect.h"
#include "SQLEngine/AETree/Statement/AEDropIndex.h"
#include "SQLEngine/AETree/Statement/AEDropTable.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/DSIExtIndexColumn.h"
#include "SQLEngine/DSIExt/TableSpecification.h"

#include <memory>
#include <stdexcept>

namespace
{
using namespace StatementTest;

/// An open table that only describes its columns.
class OpenTable : public DSIExtResultSet
{
public:
    explicit OpenTable(const std::vector<const char*>& in_columns)
    {
        for (const char* name : in_columns)
        {
            AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
            metadata->m_name = talvo_wstring(name);
            m_columns.AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER),
                std::move(metadata))));
        }
    }

    void CloseCursor() override {}
    void SetDataNeeded(talvo_uint16, bool) override {}
    bool GetDataNeeded(talvo_uint16) override { return false; }
    void MarkCell(talvo_uint16) override {}
    bool HasRowCount() override { return false; }
    DSI::IColumns* GetSelectColumns() override { return &m_columns; }
    void SetCursorType(DSI::DSICursorType) override {}
    bool Move(DSI::DSIDirection, talvo_int64) override { return false; }
    bool RetrieveData(talvo_uint16, Support::SqlData*, talvo_int64, talvo_int64) override { return false; }
    void GetCatalogName(talvo_wstring& out_name) override { out_name = talvo_wstring(L"c"); }
    const DSIExtIndexMetadataList& GetIndexes() const override { throw std::logic_error("not used"); }
    void GetSchemaName(talvo_wstring& out_name) override { out_name = talvo_wstring(L"s"); }
    void GetTableName(talvo_wstring& out_name) override { out_name = talvo_wstring(L"t"); }
    Talvo::Support::AutoPtr<DSIExtIndex> OpenIndex(const IUseableIndexMetadata*, bool, bool) override
    {
        return Talvo::Support::AutoPtr<DSIExtIndex>();
    }
    void Reset() override {}

    DSI::DSIResultSetColumns m_columns;
};

class AEDDLStatementsTest : public RelationalNodeTest
{
protected:
    SharedPtr<DSIExtResultSet> m_table{new OpenTable({"a", "b"})};

    std::vector<DSIExtIndexColumn> IndexColumns()
    {
        return {DSIExtIndexColumn(m_table->GetSelectColumns()->GetColumn(1), DSIEXT_SORT_DESCENDING),
                DSIExtIndexColumn(m_table->GetSelectColumns()->GetColumn(0), DSIEXT_SORT_ASCENDING)};
    }

    SharedPtr<TableSpecification> Specification()
    {
        Support::AutoVector<TableConstraint> constraints;
        constraints.push_back(new PrimaryKeyConstraint({0}));
        constraints.push_back(new UniqueConstraint({1, 0}));
        AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns());
        AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
        metadata->m_name = talvo_wstring(L"a");
        columns->AddColumn(AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
            Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER),
            std::move(metadata))));
        SharedPtr<TableSpecification> specification(new TableSpecification(
            talvo_wstring(L"cat"), talvo_wstring(L"sch"), talvo_wstring(L"new"), constraints,
            AutoPtr<DSI::IColumns>(columns.Detach())));
        EXPECT_EQ(0u, constraints.size()) << "taken over";
        return specification;
    }

    AutoPtr<AERelationalExpr> Query() { return AutoPtr<AERelationalExpr>(EngineTable("q", {{"x", SQL_INTEGER}})); }
};

/// Records the visit slot a node reached.
class SlotRecorder : public AENodeVisitor
{
public:
    void VisitCreateIndex(AECreateIndex*) override { m_slot = "CreateIndex"; }
    void VisitCreateTable(AECreateTable*) override { m_slot = "CreateTable"; }
    void VisitCreateTableAsSelect(AECreateTableAsSelect*) override { m_slot = "CreateTableAsSelect"; }
    void VisitDropIndex(AEDropIndex*) override { m_slot = "DropIndex"; }
    void VisitDropTable(AEDropTable*) override { m_slot = "DropTable"; }
    std::string m_slot;
};

TEST_F(AEDDLStatementsTest, EachNodeIsARowCountStatementOfItsKind)
{
    struct Case
    {
        std::shared_ptr<AEStatement> node;
        AENodeType type;
        const char* name;
        talvo_int16 functionCode;
        const char* functionText;
        size_t children;
        std::function<const AEStatement*(const AEStatement&)> ownCast;
    };
    const std::vector<Case> cases = {
        {std::make_shared<AECreateIndex>(talvo_wstring(L"i"), IndexColumns(), talvo_wstring(), false, m_table),
         AE_NT_STMT_CREATE_INDEX, "CreateIndex", -1, "CREATE INDEX", 0,
         [](const AEStatement& in_node) -> const AEStatement* { return in_node.GetAsCreateIndex(); }},
        {std::make_shared<AECreateTable>(Specification()), AE_NT_STMT_CREATE_TABLE, "CreateTable", 77, "CREATE TABLE", 0,
         [](const AEStatement& in_node) -> const AEStatement* { return in_node.GetAsCreateTable(); }},
        {std::make_shared<AECreateTableAsSelect>(talvo_wstring(L"s"), talvo_wstring(L"c"), talvo_wstring(L"n"),
                                                 std::vector<talvo_wstring>{}, Query()),
         AE_NT_STMT_CREATE_TABLE_AS_SELECT, "CreateTableAsSelect", 77, "CREATE TABLE", 1,
         [](const AEStatement& in_node) -> const AEStatement* { return in_node.GetAsCreateTableAsSelect(); }},
        {std::make_shared<AEDropIndex>(talvo_wstring(L"i"), m_table), AE_NT_STMT_DROP_INDEX, "DropIndex", -2,
         "DROP INDEX", 0, [](const AEStatement& in_node) -> const AEStatement* { return in_node.GetAsDropIndex(); }},
        {std::make_shared<AEDropTable>(talvo_wstring(L"c"), talvo_wstring(L"s"), talvo_wstring(L"t")),
         AE_NT_STMT_DROP_TABLE, "DropTable", 32, "DROP TABLE", 0,
         [](const AEStatement& in_node) -> const AEStatement* { return in_node.GetAsDropTable(); }},
    };
    for (const Case& c : cases)
    {
        AEStatement& node = *c.node;
        SCOPED_TRACE(c.name);
        EXPECT_EQ(c.type, node.GetNodeType());
        EXPECT_EQ(std::string("AE") + c.name, TextOf(node.GetLogString()));
        EXPECT_EQ(c.functionCode, node.GetExecutedSQLInfo().GetFunctionCode());
        EXPECT_EQ(c.functionText, TextOf(node.GetExecutedSQLInfo().GetFunctionText()));
        EXPECT_EQ(c.children, node.GetChildCount());
        EXPECT_EQ("InvalidArgument", Raised([&] { node.GetChild(c.children); }));
        EXPECT_EQ(&node, node.GetAsRowCountStatement());
        EXPECT_EQ(&node, c.ownCast(node));
        EXPECT_EQ("InvalidOperation", Raised([&] { node.GetAsQuery(); }));
        for (const Case& other : cases)
        {
            if (other.type != c.type)
            {
                EXPECT_EQ("InvalidOperation", Raised([&] { other.ownCast(node); })) << other.name;
            }
        }
        SlotRecorder recorder;
        node.AcceptVisitor(recorder);
        EXPECT_EQ(c.name, recorder.m_slot);
        AENodeVisitor plain;
        EXPECT_EQ("InvalidOperation", Raised([&] { node.AcceptVisitor(plain); })) << "through DefaultVisit";

        AEDummyTable holder;
        node.SetParent(&holder);
        AutoPtr<AENode> copy(node.Clone());
        node.SetParent(nullptr);
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(&node));
        EXPECT_EQ(c.type, copy->GetNodeType());
        copy->Validate();
    }
}

TEST_F(AEDDLStatementsTest, RequiredPartsAreChecked)
{
    EXPECT_EQ("InvalidArgument", Raised([&] {
                  AECreateIndex node(talvo_wstring(L"i"), IndexColumns(), talvo_wstring(), true, SharedPtr<DSIExtResultSet>());
              }));
    EXPECT_EQ("InvalidArgument", Raised([] { AEDropIndex node(talvo_wstring(L"i"), SharedPtr<DSIExtResultSet>()); }));
    EXPECT_EQ("Assertion", Raised([] { AECreateTable node{SharedPtr<TableSpecification>()}; }));
    const int before = LiveNodes::Count();
    EXPECT_EQ("InvalidArgument", Raised([] {
                  AECreateTableAsSelect node(talvo_wstring(L"s"), talvo_wstring(L"c"), talvo_wstring(L"t"), {},
                                             AutoPtr<AERelationalExpr>());
              }));
    EXPECT_EQ(before, LiveNodes::Count());
    EXPECT_EQ("Assertion", Raised([] { DSIExtIndexColumn column(nullptr, DSIEXT_SORT_ASCENDING); }));
}

TEST_F(AEDDLStatementsTest, CopiesShareTheTableAndTheDescriptionAndCopyTheRest)
{
    AutoPtr<AECreateIndex> index(new AECreateIndex(talvo_wstring(L"idx"), IndexColumns(), talvo_wstring(L"HASH"), true, m_table));
    AutoPtr<AECreateIndex> indexCopy(index->Clone());
    index.Clear();
    EXPECT_EQ(m_table.Get(), indexCopy->GetTable().Get());
    EXPECT_EQ("idx", TextOf(indexCopy->GetName()));
    EXPECT_EQ("HASH", TextOf(indexCopy->GetType()));
    EXPECT_TRUE(indexCopy->IsUnique());
    ASSERT_EQ(2u, indexCopy->GetColumns().size());
    EXPECT_EQ("b", NameOf(&indexCopy->GetColumns()[0]));
    EXPECT_EQ(DSIEXT_SORT_DESCENDING, indexCopy->GetColumns()[0].GetSortOrder());
    EXPECT_EQ(m_table->GetSelectColumns()->GetColumn(0), indexCopy->GetColumns()[1].GetColumn());

    AECreateIndex plain(talvo_wstring(L"i"), {}, talvo_wstring(L""), false, m_table);
    EXPECT_EQ("", TextOf(plain.GetType()));
    EXPECT_FALSE(plain.IsUnique());

    AEDropIndex drop(talvo_wstring(L"idx"), m_table);
    AutoPtr<AEDropIndex> dropCopy(drop.Clone());
    EXPECT_EQ(m_table.Get(), dropCopy->GetTable().Get());
    EXPECT_EQ("idx", TextOf(dropCopy->GetName()));

    SharedPtr<TableSpecification> specification = Specification();
    AutoPtr<AECreateTable> create(new AECreateTable(specification));
    AutoPtr<AECreateTable> createCopy(create->Clone());
    create.Clear();
    EXPECT_EQ(specification.Get(), createCopy->GetTableSpecification().Get());

    AEDropTable dropTable(talvo_wstring(L""), talvo_wstring(L""), talvo_wstring(L"t"));
    AutoPtr<AEDropTable> dropTableCopy(dropTable.Clone());
    EXPECT_EQ("", TextOf(dropTableCopy->GetCatalog()));
    EXPECT_EQ("", TextOf(dropTableCopy->GetSchema()));
    EXPECT_EQ("t", TextOf(dropTableCopy->GetTable()));
}

TEST_F(AEDDLStatementsTest, CreateTableAsSelectTakesTheSchemaFirstAndValidatesItsCopy)
{
    AutoPtr<AECreateTableAsSelect> node(new AECreateTableAsSelect(
        talvo_wstring(L"schema"), talvo_wstring(L"catalog"), talvo_wstring(L"t"),
        {talvo_wstring(L"x"), talvo_wstring(L"y")}, Query()));
    EXPECT_EQ("schema", TextOf(node->GetSchemaName()));
    EXPECT_EQ("catalog", TextOf(node->GetCatalogName()));
    EXPECT_EQ("t", TextOf(node->GetTableName()));
    ASSERT_EQ(2u, node->GetColumns().size());
    EXPECT_EQ("y", TextOf(node->GetColumns()[1]));
    EXPECT_EQ(node.Get(), node->GetOperand()->GetParent());
    std::vector<AENode*> dependencies;
    node->GetDirectDependencies(dependencies);
    EXPECT_EQ((std::vector<AENode*>{node->GetOperand()}), dependencies);

    // A query over a WITH clause: the copy's reference leads to the copied clause.
    AutoPtr<AEWithClause> with(new AEWithClause());
    with->AddCommonTableExpression(std::unique_ptr<AENamedRelationalExpr>(EngineTable("e", {{"a", SQL_INTEGER}})));
    AutoPtr<AERelationalExpr> reference(new AECommonTableExpr(AEWithClause::CTERef(with.Get(), 0)));
    AutoPtr<AERelationalExpr> scope(new AECommonTableExprScope(std::move(with), std::move(reference), 1));
    AutoPtr<AECreateTableAsSelect> withQuery(new AECreateTableAsSelect(talvo_wstring(L"s"), talvo_wstring(L"c"),
                                                                       talvo_wstring(L"t"), {}, std::move(scope)));
    AutoPtr<AECreateTableAsSelect> copy(withQuery->Clone());
    withQuery.Clear();
    AECommonTableExprScope* copiedScope = static_cast<AECommonTableExprScope*>(copy->GetOperand());
    EXPECT_EQ(copiedScope->GetLeftOperand(),
              static_cast<AECommonTableExpr*>(copiedScope->GetRightOperand())->GetCTERef().m_withClause);
    EXPECT_EQ("AECommonTableExpr: e (CTE=\"e\" Scope=1)", TextOf(copiedScope->GetRightOperand()->GetLogString()));

    // A reference to a clause outside the statement fails the copy, which is destroyed.
    AEWithClause outside;
    outside.AddCommonTableExpression(std::unique_ptr<AENamedRelationalExpr>(NamedTable("e", {{"a", SQL_INTEGER}})));
    AECreateTableAsSelect leaning(talvo_wstring(L"s"), talvo_wstring(L"c"), talvo_wstring(L"t"), {},
                                  AutoPtr<AERelationalExpr>(new AECommonTableExpr(AEWithClause::CTERef(&outside, 0))));
    const int before = LiveNodes::Count();
    EXPECT_EQ("LogicError", Raised([&] { AutoPtr<AECreateTableAsSelect> refused(leaning.Clone()); }));
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST_F(AEDDLStatementsTest, TheTableDescriptionKeepsItsNamesColumnsAndConstraints)
{
    SharedPtr<TableSpecification> specification = Specification();
    EXPECT_EQ("cat", TextOf(specification->GetCatalog()));
    EXPECT_EQ("sch", TextOf(specification->GetSchema()));
    EXPECT_EQ("new", TextOf(specification->GetName()));
    ASSERT_EQ(1, specification->GetColumns()->GetColumnCount());
    EXPECT_EQ("a", NameOf(specification->GetColumns()->GetColumn(0)));
    const Support::AutoVector<TableConstraint>& constraints = specification->GetConstraints();
    ASSERT_EQ(2u, constraints.size());
    EXPECT_EQ(CONSTRAINT_PRIMARY_KEY, constraints[0]->GetConstraintType());
    EXPECT_EQ(constraints[0], constraints[0]->GetAsPrimaryKeyConstraint());
    EXPECT_EQ("InvalidOperation", Raised([&] { constraints[0]->GetAsUniqueConstraint(); }));
    EXPECT_EQ(CONSTRAINT_UNIQUE, constraints[1]->GetConstraintType());
    EXPECT_EQ(constraints[1], constraints[1]->GetAsUniqueConstraint());
    EXPECT_EQ("InvalidOperation", Raised([&] { constraints[1]->GetAsPrimaryKeyConstraint(); }));
    AutoPtr<TableConstraint> copy = constraints[1]->Clone();
    EXPECT_EQ((std::vector<talvo_uint16>{1, 0}), copy->GetAsUniqueConstraint()->GetColumnIndexes());
    EXPECT_EQ(CONSTRAINT_UNIQUE, copy->GetConstraintType());
    EXPECT_NE(constraints[1], copy.Get());
    EXPECT_EQ("InvalidOperation", Raised([&] { copy->GetAsPrimaryKeyConstraint(); }));
}

TEST_F(AEDDLStatementsTest, TheTableDescriptionTakesTheConstraintsOver)
{
    Support::AutoVector<TableConstraint> constraints;
    constraints.push_back(new PrimaryKeyConstraint({0}));
    const TableConstraint* primaryKey = constraints[0];
    TableSpecification specification(talvo_wstring(), talvo_wstring(L"s"), talvo_wstring(L"t"), constraints,
                                     AutoPtr<DSI::IColumns>());
    EXPECT_TRUE(constraints.empty());
    ASSERT_EQ(1u, specification.GetConstraints().size());
    EXPECT_EQ(primaryKey, specification.GetConstraints()[0]);
    EXPECT_TRUE(specification.GetCatalog().IsNull());
}

TEST_F(AEDDLStatementsTest, AnIndexColumnAnswersAsItsTableColumn)
{
    DSI::IColumn* tableColumn = m_table->GetSelectColumns()->GetColumn(1);
    DSIExtIndexColumn column(tableColumn, DSIEXT_SORT_UNKNOWN);
    EXPECT_EQ(DSIEXT_SORT_UNKNOWN, column.GetSortOrder());
    EXPECT_EQ("b", NameOf(&column));
    EXPECT_EQ("b", TextOf(column.GetBaseName()));
    EXPECT_EQ(tableColumn->GetMetadata(), column.GetMetadata());
    EXPECT_EQ(tableColumn->GetColumnMetadata(), column.GetColumnMetadata());
    EXPECT_EQ(tableColumn->IsNullable(), column.IsNullable());
    DSIExtIndexColumn copy(column);
    EXPECT_EQ(tableColumn, copy.GetColumn());
    EXPECT_EQ(DSIEXT_SORT_UNKNOWN, copy.GetSortOrder());
}
}
