// The value nodes, the subquery and set-operation bases, the scope and exception of the builder,
// and the visitor: each class reaches its own slot and the default visit throws.

#include "SQLEngine/AETree/ParameterTestSupport.h"
#include "AETreeTestNodes.h"
#include "Value/ValueTestSupport.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AESetOperation.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace AETreeTest
{
namespace
{
    // Turns a column's name into a UTF-8 std::string, so the expectations can compare it with a
    // plain literal. GetName fills an out parameter, which is why a local string is needed.
    std::string Name(const DSI::IColumn* in_column)
    {
        Support::talvo_wstring name;
        in_column->GetName(name);
        return name.GetAsAnsiString(Support::ENC_UTF8);
    }

    // Returns a shared leaf value of the given SQL type and name. The tests use it wherever a
    // value node needs an operand whose type and name can be checked from outside.
    SharedPtr<AEValueExpr> MakeValue(talvo_int16 in_type, const char* in_name)
    {
        return SharedPtr<AEValueExpr>(new Value(in_type, in_name));
    }

    AutoPtr<AERelationalExpr> MakeTable(const Cols& in_types)
    {
        return AutoPtr<AERelationalExpr>(new Table(in_types));
    }

    // Gives the set-operation base the column methods it needs with empty answers. Tests on it can
    // look at the operands, the flag and the cloning, but must not expect columns from it.
    class SetOperationBase : public AESetOperation
    {
    public:
        using AESetOperation::AESetOperation;
        // A using-declaration does not inherit the base's copy constructor, so copying is spelled
        // out here and hands the whole state, the ALL flag included, to the base.
        SetOperationBase(const SetOperationBase& in_other) : AESetOperation(in_other) {}
        talvo_uint16 GetColumnCount() const override { return 0; }
        DSI::IColumn* GetColumn(talvo_uint16) override { return nullptr; }
        void SetDataNeeded(talvo_uint16, bool) override {}
    };
    typedef Counted<SetOperationBase, AE_NT_RX_EXCEPT> SetOperation;
}

TEST(AEValueNodesTest, ValuesKeepTheirMetadataThroughClones)
{
    SharedPtr<AEValueExpr> literal(new TypedLiteral(PS_LITERAL_CHARSTR, Support::talvo_wstring("abc"),
                                                 Types().CreateNewSqlTypeMetadata(SQL_CHAR)));
    // Clone returns a raw pointer that the caller owns, so each result goes straight into a smart
    // pointer.
    AutoPtr<AEValueExpr> copy(literal->Clone());
    EXPECT_EQ(PS_LITERAL_CHARSTR, copy->GetAsLiteral()->GetLiteralType());
    EXPECT_EQ(Support::talvo_wstring("abc"), copy->GetAsLiteral()->GetLiteralValue());
    EXPECT_EQ(SQL_CHAR, copy->GetMetadata()->GetSqlType());
    EXPECT_NE(literal->GetMetadata(), copy->GetMetadata()) << "the copy owns its metadata";
    EXPECT_TRUE(copy->IsEquivalent(literal.Get()));
    // Literal kind and SQL type equal those of the first literal. The last letter of the text
    // alone, d against c, has to make the two differ.
    TypedLiteral other(PS_LITERAL_CHARSTR, Support::talvo_wstring("abd"), Types().CreateNewSqlTypeMetadata(SQL_CHAR));
    EXPECT_FALSE(other.IsEquivalent(literal.Get()));
    // The GetAs casts throw for the wrong kind of node instead of returning null.
    EXPECT_THROW(literal->GetAsColumn(), SEInvalidOperationException);
    EXPECT_THROW(literal->GetAsUnaryValueExpr(), SEInvalidOperationException);

    AERename rename(MakeValue(SQL_INTEGER, "x"), Support::talvo_wstring("alias"));
    // The rename answers with its alias, while the operand underneath keeps its own name and
    // supplies the type.
    EXPECT_EQ("alias", Name(&rename));
    EXPECT_EQ("x", Name(rename.GetOperand()));
    EXPECT_EQ(SQL_INTEGER, rename.GetMetadata()->GetSqlType());
    EXPECT_FALSE(rename.IsUnnamed());
    // Both renames have an equal operand, so the alias alone tells them apart.
    AERename otherName(MakeValue(SQL_INTEGER, "x"), Support::talvo_wstring("beta"));
    EXPECT_FALSE(otherName.IsEquivalent(&rename));
    EXPECT_THROW(AERename(SharedPtr<AEValueExpr>(), Support::talvo_wstring("a")), SEInvalidArgumentException);

    AENull null(Types().CreateNewSqlTypeMetadata(SQL_CHAR));
    EXPECT_EQ(SQL_CHAR, null.GetMetadata()->GetSqlType());
    EXPECT_TRUE(null.IsAlwaysNull());
    EXPECT_EQ(AE_NT_VX_NULL, AutoPtr<AEValueExpr>(null.Clone())->GetNodeType());
    AutoPtr<AEParameter> parameter(TalvoTest::NewParameter(1, true));
    EXPECT_TRUE(AutoPtr<AEParameter>(parameter->Clone())->UseDefaultValue());
}

TEST(AEValueNodesTest, ColumnsCompareByRelationAndNumber)
{
    SharedPtr<AEQueryScope> scope(new AEQueryScope(nullptr));
    // The clause is set to a known value so that it can be read back through the clone's scope
    // below.
    scope->SetCurrentClause(AE_QS_WHERE);
    // Columns register with their relation: it must be a real one.
    AutoPtr<NamedColumns> table = MakeNamedColumns("t", {"a", "b", "c", "d"});
    AENamedRelationalExpr* relation = table.Get();
    // Positions count from 0, so the four names of the table allow 2 here and 3 for the other
    // column.
    AEColumn column(relation, 2, scope);
    AutoPtr<AEValueExpr> copy(column.Clone());
    EXPECT_EQ(relation, copy->GetAsColumn()->GetNamedRelationalExpr());
    EXPECT_EQ(2, copy->GetAsColumn()->GetColumnNum());
    EXPECT_EQ(AE_QS_WHERE, copy->GetAsColumn()->GetQueryScopeResolved()->GetCurrentClause());
    EXPECT_TRUE(copy->IsEquivalent(&column));
    AEColumn another(relation, 3, scope);
    EXPECT_FALSE(another.IsEquivalent(&column));

    AEProxyColumn proxy(MakeValue(SQL_DOUBLE, "sum"), scope, relation, 1);
    EXPECT_EQ(scope, AutoPtr<AEValueExpr>(proxy.Clone())->GetAsProxyColumn()->GetQueryScopeResolved());
    // Operand, scope and relation match those of the first proxy. The position, 0 against 1, is
    // the one difference.
    AEProxyColumn otherPosition(MakeValue(SQL_DOUBLE, "sum"), scope, relation, 0);
    EXPECT_FALSE(otherPosition.IsEquivalent(&proxy));
}

TEST(AEValueNodesTest, SharedOperandsAtTheParsersDepth)
{
    // Counted before anything is built and compared after the lambda has returned. By then its
    // locals are destroyed, so a node still alive would be a leak.
    const int before = LiveNodes::Count();
    // Cloning, comparing, validating and destroying must cope with the deepest tree the parser
    // permits even when little stack is available.
    TalvoTest::OnSmallStack([] {
        SharedPtr<AEValueExpr> chain = MakeValue(SQL_INTEGER, "x");
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            // The new node holds the previous chain as its operand, so the loop ends with
            // PS_MAX_PARSE_TREE_DEPTH renames above one INTEGER value.
            chain = SharedPtr<AEValueExpr>(new AERename(chain, Support::talvo_wstring("r")));
        }
        SharedPtr<AEValueExpr> copy(chain->Clone());
        EXPECT_TRUE(copy->IsEquivalent(chain.Get()));
        copy->Validate();
        // The source chain is released before the copy is asked for its type, so the copy must not
        // depend on the source staying alive.
        chain.Reset();
        EXPECT_EQ(SQL_INTEGER, copy->GetMetadata()->GetSqlType());
    });
    EXPECT_EQ(before, LiveNodes::Count());
}

TEST(AEValueNodesTest, AValueListIsAlsoItsColumns)
{
    AEValueList list;
    list.AddNode(MakeValue(SQL_INTEGER, "a"));
    list.AddNode(MakeValue(SQL_VARCHAR, "b"));
    EXPECT_EQ(2, list.GetColumnCount());
    EXPECT_EQ("b", Name(list.GetColumn(1)));
    EXPECT_EQ(&list, list.GetAsValueList());
    AutoPtr<AEValueList> copy(list.Clone());
    EXPECT_TRUE(copy->IsEquivalent(&list));
    // The clone is deep: its children are new nodes, and their parent is the copy, not the source
    // list.
    EXPECT_NE(list.GetChild(0), copy->GetChild(0));
    EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
    EXPECT_EQ(SQL_VARCHAR, copy->GetColumn(1)->GetMetadata()->GetSqlType());
}

TEST(AEValueNodesTest, SubqueriesPresentTheirQuerysColumns)
{
    AESubQuery subquery(MakeTable(Cols{SQL_INTEGER, SQL_CHAR}));
    EXPECT_EQ(2, subquery.GetColumnCount());
    EXPECT_EQ(SQL_CHAR, subquery.GetColumn(1)->GetMetadata()->GetSqlType());
    // The subquery passes the request on to its operand under the same column number, where the
    // table records it.
    subquery.SetDataNeeded(1, true);
    EXPECT_TRUE(static_cast<Table*>(subquery.GetOperand())->m_needed[1]);
    EXPECT_EQ(subquery.GetOperand(), subquery.GetChild(0)->GetAsRelationalExpr());
    EXPECT_THROW(AESubQuery(AutoPtr<AERelationalExpr>()), SEInvalidArgumentException);

    // A scalar subquery has the type of its query's column, here DOUBLE, and a clone must report
    // the same.
    AEValueSubQuery scalar(MakeTable(Cols{SQL_DOUBLE}), false);
    EXPECT_EQ(SQL_DOUBLE, scalar.GetMetadata()->GetSqlType());
    AutoPtr<AEValueExpr> copy(scalar.Clone());
    EXPECT_EQ(SQL_DOUBLE, copy->GetMetadata()->GetSqlType());
    EXPECT_EQ(copy.Get(), copy->GetChild(0)->GetParent());
}

TEST(AEValueNodesTest, ASubqueryIsANamedRelationOverAnOperandItMayLose)
{
    AESubQuery subquery(MakeTable(Cols{SQL_INTEGER, SQL_CHAR}));
    EXPECT_TRUE(subquery.IsNamed());
    // Although a subquery holds one operand, it does not count as a unary relational expression,
    // and the matching cast throws.
    EXPECT_FALSE(subquery.IsUnaryRelationalExpr());
    EXPECT_THROW(subquery.GetAsUnaryRelationalExpr(), SEInvalidOperationException);

    // Taking the operand leaves the subquery empty but alive. Until SetOperand is called, the
    // column methods below report an invalid tree.
    AutoPtr<AERelationalExpr> query = subquery.TakeOperand();
    EXPECT_THROW(subquery.GetColumnCount(), AEInvalidAetException);
    EXPECT_THROW(subquery.SetDataNeeded(0, true), AEInvalidAetException);
    EXPECT_THROW(subquery.GetBaseColumn(0), AEInvalidAetException);
    subquery.SetOperand(std::move(query));
    EXPECT_EQ(2, subquery.GetColumnCount());
}

TEST(AEValueNodesTest, AValueListCountsItsColumnsIn16Bits)
{
    AEValueList list;
    // 65535 is the largest value 16 bits can hold, so a list of this size can still be counted.
    for (int i = 0; i < 65535; ++i)
    {
        list.AddNode(MakeValue(SQL_INTEGER, "a"));
    }
    EXPECT_EQ(65535, list.GetColumnCount());
    // Adding the extra node succeeds; the error comes when the count is asked for.
    list.AddNode(MakeValue(SQL_INTEGER, "a"));
    // 65536 columns would count as 0.
    try
    {
        list.GetColumnCount();
        FAIL();
    }
    catch (const Support::ErrorException& e)
    {
        EXPECT_EQ(Support::talvo_wstring("NumberCastError"), e.GetMessageKeyOrText());
    }
}

TEST(AEValueNodesTest, SetOperationsCopyTheirAllFlag)
{
    SetOperation except(MakeTable(Cols{SQL_INTEGER}), MakeTable(Cols{SQL_INTEGER}), true);
    EXPECT_TRUE(except.IsAllOptPresent());
    EXPECT_TRUE(except.IsBinaryRelationalExpr());
    AutoPtr<AERelationalExpr> copy(except.Clone());
    // The clone has the same class as its source, which makes the static_cast valid.
    EXPECT_TRUE(static_cast<SetOperation*>(copy.Get())->IsAllOptPresent());
    except.SetAllOptPresent(false);
    EXPECT_FALSE(except.IsAllOptPresent());
}

TEST(AEValueNodesTest, AnInvalidTreeNamesItsKey)
{
    try
    {
        AE_THROW_INVALID_AET();
        FAIL();
    }
    catch (const AEInvalidAetException& e)
    {
        EXPECT_EQ(Support::talvo_wstring("InvalidAET"), e.GetMessageKeyOrText());
    }
}

namespace
{
    // Records the slot each node reached.
    class SlotRecorder : public AENodeVisitor
    {
    public:
        void VisitSubQuery(AESubQuery*) override { m_slot = "SubQuery"; }
        void VisitValueList(AEValueList*) override { m_slot = "ValueList"; }
        void VisitLiteral(AELiteral*) override { m_slot = "Literal"; }
        void VisitColumn(AEColumn*) override { m_slot = "Column"; }
        void VisitProxyColumn(AEProxyColumn*) override { m_slot = "ProxyColumn"; }
        void VisitRename(AERename*) override { m_slot = "Rename"; }
        void VisitParameter(AEParameter*) override { m_slot = "Parameter"; }
        void VisitNull(AENull*) override { m_slot = "Null"; }
        void VisitValueSubQuery(AEValueSubQuery*) override { m_slot = "ValueSubQuery"; }
        // A node that lands here instead of in its own slot records "Default", which matches no
        // name in the test's table.
        void DefaultVisit(AENode*) override { m_slot = "Default"; }

        std::string m_slot;
    };

    // Sees every node through DefaultVisit.
    class CommonTreatment : public AENodeVisitor
    {
    public:
        // Overriding this one method is enough, because the specific visits of the base class end
        // up in DefaultVisit.
        void DefaultVisit(AENode* in_node) override { m_seen = in_node; }

        AENode* m_seen = nullptr;
    };
}

TEST(AENodeVisitorTest, EveryClassReachesItsOwnSlot)
{
    SharedPtr<AEQueryScope> scope(new AEQueryScope(nullptr));
    std::vector<std::pair<std::string, std::shared_ptr<AENode>>> nodes;
    // Takes ownership of the raw node and stores it beside the name of the slot it should reach.
    auto add = [&nodes](const char* in_slot, AENode* in_node) { nodes.emplace_back(in_slot, std::shared_ptr<AENode>(in_node)); };
    add("SubQuery", new AESubQuery(MakeTable(Cols{SQL_INTEGER})));
    add("ValueList", new AEValueList());
    add("Literal", new TypedLiteral(PS_LITERAL_USINT, Support::talvo_wstring("1"), {}));
    AutoPtr<NamedColumns> table = MakeNamedColumns("t", {"a"});
    add("Column", new AEColumn(table.Get(), 0, scope));
    add("ProxyColumn", new AEProxyColumn(MakeValue(SQL_INTEGER, "x"), scope, nullptr, 0));
    add("Rename", new AERename(MakeValue(SQL_INTEGER, "x"), Support::talvo_wstring("r")));
    add("Parameter", TalvoTest::NewParameter());
    add("Null", new AENull(Types().CreateNewSqlTypeMetadata(SQL_WCHAR)));
    add("ValueSubQuery", new AEValueSubQuery(MakeTable(Cols{SQL_INTEGER}), false));
    for (auto& entry : nodes)
    {
        // A fresh recorder for every node keeps the slot of an earlier one from satisfying the
        // check.
        SlotRecorder recorder;
        entry.second->AcceptVisitor(recorder);
        EXPECT_EQ(entry.first, recorder.m_slot);

        // The base visitor can be used as it is: with nothing overridden, a visit ends in the
        // throwing DefaultVisit.
        AENodeVisitor plain;
        EXPECT_THROW(entry.second->AcceptVisitor(plain), SEInvalidOperationException) << entry.first;

        CommonTreatment common;
        entry.second->AcceptVisitor(common);
        // The default visit must receive the very node that accepted the visitor, so the addresses
        // are compared.
        EXPECT_EQ(entry.second.get(), common.m_seen) << entry.first;
    }
}
}
