/*
 * Drives the materializer's expression entry points directly and checks the executor tree by its
 * dump, by the link each source node keeps to what was built from it, and by opening and
 * evaluating the result. The fixture starts a materializer context before each test, since no
 * whole statement is materialized to do so. Conditions are made from small owning helpers, so a
 * test that needs an inner node later keeps a raw pointer to it before the tree takes it over. Two
 * doubles play the data engine for native queries and native values and can answer in another type
 * than the declared one, which decides whether a conversion is put on top.
 */
#include "../AETree/ParameterTestSupport.h"
#include "../ETree/ETreeTestNodes.h"

#include "DSI/Client/DSIResultSetColumn.h"
#include "SQLEngine/AETree/Boolean/AEAnd.h"
#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/AEInvalidAetException.h"
#include "SQLEngine/AETree/Boolean/AENot.h"
#include "SQLEngine/AETree/Boolean/AENullPredicate.h"
#include "SQLEngine/AETree/Boolean/AEOr.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AENativeRelationalExpr.h"
#include "SQLEngine/AETree/Statement/AEQuery.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AENativeValueExpr.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AEParameter.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEValueSubQuery.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/DSIExtNativeResultSet.h"
#include "SQLEngine/DSIExt/DSIExtNativeValueExpression.h"
#include "SQLEngine/DSIExt/DSIExtParameterValues.h"
#include "SQLEngine/ETree/ETSatisfyWith.h"
#include "SQLEngine/Materializer/ETExecutionHandles.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETTreeLog.h"
#include "SQLEngine/ETree/Statement/ETQuery.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "SQLEngine/Materializer/ETMaterializerContext.h"
#include "SQLEngine/Materializer/ETTalvoMaterializer.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <stdexcept>

using namespace ETreeTest;

namespace
{
    typedef Support::AutoPtr<AEBooleanExpr> Condition;

    Condition True()
    {
        return Condition(new AEBooleanTrue());
    }

    // Both operands are moved into the new connective, so the caller's pointers are empty
    // afterwards and the left operand becomes child 0.
    template <typename ConnectiveT>
    Condition Connect(Condition in_left, Condition in_right)
    {
        return Condition(new ConnectiveT(std::move(in_left), std::move(in_right)));
    }

    // A native query of one INTEGER column whose data engine may deliver it as text;
    // it counts the refreshes of its parameter types.
    class ConvertingNativeQuery : public DSIExtNativeResultSet
    {
    public:
        // NativeQuery hands the node its columns ready made, so asking the data engine to describe
        // them would be a mistake, and the throw makes it show.
        Support::AutoPtr<DSI::DSIResultSetColumns> DescribeResultColumns(AEValueList*) override
        {
            throw std::logic_error("the node is given its columns");
        }
        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>&, bool in_isFirst) override
        {
            // Only calls after the first one count, so a query whose parameter types are set just
            // once reports 0.
            m_refreshes += in_isFirst ? 0 : 1;
        }
        bool UpdateColumnMetadata(const Support::SqlTypeMetadata* const*, size_t,
                                  Support::AutoVector<Support::SqlTypeMetadata>& io_expected) override
        {
            if (m_asText)
            {
                // The slot holds an owning raw pointer: the old type is detached and deleted, then
                // the new one is released from its own pointer into the same slot, so neither
                // leaks nor is freed twice.
                delete io_expected.Detach(0);
                *io_expected.begin() =
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_VARCHAR).Detach();
            }
            // Tells the caller whether the expected types were changed; on false they are as they
            // came in.
            return m_asText;
        }

        bool m_asText = false;
        int m_refreshes = 0;
    };

    Support::AutoPtr<AENativeRelationalExpr> NativeQuery(SharedPtr<DSIExtNativeResultSet> in_query, bool in_withPassing)
    {
        Support::SqlTypeMetadataFactory& types = *Support::SqlTypeMetadataFactorySingleton::GetInstance();
        // Remains null when nothing is passed, which is not the same as an empty list.
        Support::AutoPtr<AEValueList> passing;
        std::vector<Support::talvo_wstring> names;
        Support::AutoVector<Support::SqlTypeMetadata> passingTypes;
        if (in_withPassing)
        {
            // The value, its name and its type go into three parallel lists, so entry i of each
            // must describe the same parameter.
            passing.Attach(new AEValueList());
            passing->AddNode(SharedPtr<AEValueExpr>(new AENull(types.CreateNewSqlTypeMetadata(SQL_INTEGER))));
            names.push_back(Support::talvo_wstring("p"));
            passingTypes.push_back(types.CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
        }
        Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
        Support::AutoPtr<DSI::DSIColumnMetadata> metadata(new DSI::DSIColumnMetadata());
        metadata->m_name = Support::talvo_wstring("n");
        columns->AddColumn(new DSI::DSIResultSetColumn(types.CreateNewSqlTypeMetadata(SQL_INTEGER), std::move(metadata)));
        return Support::AutoPtr<AENativeRelationalExpr>(
            new AENativeRelationalExpr(in_query, std::move(passing), passingTypes, names, std::move(columns)));
    }

    class ETTalvoMaterializerTest : public ::testing::Test, protected ExecutorContextFixture
    {
    protected:
        // The executor context belongs to a base class, which is constructed before the members,
        // so its address can already be used here.
        ETTalvoMaterializerTest() : m_materializer(new ETTalvoMaterializer(&m_executorContext))
        {
            m_materializer->StartMaterializerContext();
        }

        std::string Dump(ETNode* in_node)
        {
            // The log needs a file name although only the string is wanted, so it gets the null
            // device.
            return ETTreeLog(Support::talvo_wstring("/dev/null")).DumpToString(in_node).GetAsAnsiString(Support::ENC_UTF8);
        }

        std::unique_ptr<ETTalvoMaterializer> m_materializer;
    };
}

TEST_F(ETTalvoMaterializerTest, ConnectivesAndTrueAreBuiltAndRecorded)
{
    // The tree takes ownership of this node below; the raw pointer remains usable as long as the
    // tree lives.
    AEBooleanTrue* inner = new AEBooleanTrue();
    Condition tree = Connect<AEOr>(Condition(new AENot(Condition(new AENot(Condition(inner))))), True());
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(tree.Get()));
    EXPECT_EQ("ETOr\n    ETNot\n        ETNot\n            ETBooleanTrue\n    ETBooleanTrue", Dump(built.Get()));
    EXPECT_EQ(built.Get(), tree->GetMaterializedExpr());
    // The link of a nested condition is passed through ETConditionOf before it is compared,
    // whereas the root's is compared as it stands.
    EXPECT_EQ(built->GetChild(0),
              ETConditionOf(static_cast<AEBooleanExpr*>(tree->GetChild(0))->GetMaterializedExpr()));
    // Goes down through both negations to the constant: neither NOT is folded away, and each level
    // keeps its own node.
    EXPECT_EQ(built->GetChild(0)->GetChild(0)->GetChild(0),
              ETConditionOf(inner->GetMaterializedExpr()));
    built->Open();
    EXPECT_EQ(ET_TRUE, built->Evaluate());
}

TEST_F(ETTalvoMaterializerTest, AndChainsAreBuiltFromTheFirstOperandAndRecorded)
{
    Condition inner = Connect<AEAnd>(True(), Condition(new AENot(True())));
    // Taken before the move below, which empties inner.
    AEBooleanExpr* innerNode = inner.Get();
    Condition tree = Connect<AEAnd>(std::move(inner), True());
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(tree.Get()));
    EXPECT_EQ("ETAnd\n    ETAnd\n        ETBooleanTrue\n        ETNot\n            ETBooleanTrue\n    ETBooleanTrue",
              Dump(built.Get()));
    EXPECT_EQ(built.Get(), tree->GetMaterializedExpr());
    EXPECT_EQ(built->GetChild(0), ETConditionOf(innerNode->GetMaterializedExpr()));
    built->Open();
    // (TRUE AND NOT TRUE) AND TRUE is false because of its middle operand, so the whole chain must
    // have been built for this answer.
    EXPECT_EQ(ET_FALSE, built->Evaluate());
}

TEST_F(ETTalvoMaterializerTest, OnlyTheSelectedConjunctsInTheirOrder)
{
    AEBooleanTrue* first = new AEBooleanTrue();
    AENot* second = new AENot(True());
    AEBooleanTrue* third = new AEBooleanTrue();
    Condition tree = Connect<AEAnd>(Connect<AEAnd>(Condition(first), Condition(second)), Condition(third));
    // The selection names nodes of the tree itself by address, and the ANDs in the result are made
    // anew to join them.
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(tree.Get(), {first, second, third}));
    // Joined down the left operands, in their order.
    EXPECT_EQ("ETAnd\n    ETAnd\n        ETBooleanTrue\n        ETNot\n            ETBooleanTrue\n    ETBooleanTrue",
              Dump(built.Get()));
    EXPECT_EQ(built->GetChild(0)->GetChild(0), ETConditionOf(first->GetMaterializedExpr()));
    EXPECT_EQ(built->GetChild(1), ETConditionOf(third->GetMaterializedExpr()));
    // The root AND was not among the selected nodes, so it has no link, although the result has
    // the same shape as the whole tree would have.
    EXPECT_EQ(nullptr, tree->GetMaterializedExpr());

    // A single conjunct comes back without an AND around it. It was built once already, and its
    // link now leads to the newer node.
    Support::AutoPtr<ETBooleanExpr> some(m_materializer->MaterializeBooleanExpr(tree.Get(), {third}));
    EXPECT_EQ("ETBooleanTrue", Dump(some.Get()));
    EXPECT_EQ(some.Get(), third->GetMaterializedExpr());
    // Selecting nothing gives TRUE, the neutral value of AND, rather than a null pointer.
    Support::AutoPtr<ETBooleanExpr> none(m_materializer->MaterializeBooleanExpr(tree.Get(), {}));
    EXPECT_EQ("ETBooleanTrue", Dump(none.Get()));
}

namespace
{
    // A native value that adds its passed values, each read as INTEGER. It answers in m_answers
    // (0: it keeps the declared type), as text for VARCHAR; it may leave the passed values
    // without a type.
    class AddingNativeValue : public DSIExtNativeValueExpression
    {
    public:
        class Sum : public DSIExtNativeValueResult
        {
        public:
            // Keeps the sum both as a number and as text; in_asText settles which of the two
            // RetrieveData delivers.
            Sum(talvo_int32 in_sum, bool in_asText) : m_sum(in_sum), m_text(std::to_string(in_sum)), m_asText(in_asText) {}

            bool RetrieveData(Support::DataRequest& io_request) override
            {
                if (m_asText)
                {
                    return SatisfyWith(io_request, m_text.data(), static_cast<unsigned>(m_text.size()));
                }
                // Copies the raw bytes of the number, so the request's buffer must be one for an
                // INTEGER.
                std::memcpy(io_request.GetSqlData()->GetBuffer(), &m_sum, sizeof(m_sum));
                return false;
            }

        private:
            talvo_int32 m_sum;
            std::string m_text;
            bool m_asText;
        };

        void SetParameterMetadata(Support::AutoVector<Support::SqlTypeMetadata>&, bool) override {}

        Support::AutoPtr<DSIExtNativeValueResult> Execute(std::vector<DSIExtNamedInputParameterValue>& in_parameters) override
        {
            talvo_int32 sum = 0;
            for (DSIExtNamedInputParameterValue& parameter : in_parameters)
            {
                Support::DataRequest& request = parameter.GetDataRequest();
                // Has to come before the buffer is read: it evaluates the passed expression and
                // puts its value into the parameter's own request.
                parameter.GetValueExpr()->RetrieveData(request);
                // Checks for each passed value that it arrives in the declared type, whatever type
                // its literal had. The sum below relies on it when it reads the buffer as a 32-bit
                // integer.
                EXPECT_EQ(SQL_INTEGER, request.GetMetadata()->GetSqlType());
                sum += *static_cast<const talvo_int32*>(request.GetSqlData()->GetBuffer());
            }
            return Support::AutoPtr<DSIExtNativeValueResult>(new Sum(sum, SQL_VARCHAR == m_answers));
        }

        bool UpdateReturningMetadata(const Support::SqlTypeMetadata&, Support::AutoPtr<Support::SqlTypeMetadata>& io_expected) override
        {
            // Leaves io_expected untouched, so the declared type stands.
            if (0 == m_answers)
            {
                return false;
            }
            io_expected = Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(m_answers);
            return true;
        }

        // Set before the node is materialized, since it steers both the type reported then and the
        // form of the result at execution.
        talvo_int16 m_answers = 0;
    };
}

// The passed values are read in their declared types, and the value in the declared INTEGER
// whatever type the data engine answers in.
TEST_F(ETTalvoMaterializerTest, ANativeValueAddsItsPassedValuesInTheTypeItDeclares)
{
    m_executorContext.SetWarningListener(&m_statement.m_listener);
    Support::SqlTypeMetadataFactory& types = *Support::SqlTypeMetadataFactorySingleton::GetInstance();
    const struct
    {
        talvo_int16 answers;
        bool typed;  // false: the second passed value has no type
        // The expected dump, or for the case that is refused the name of the refusing operation.
        const char* tree;
    } cases[] = {
        // 2 is a SMALLINT literal, passed as INTEGER; 40000 is passed in its own type.
        {0, true, "ETNativeValueExpr\n    ETConvert\n        ETFixedLiteral\n    ETFixedLiteral"},
        {SQL_INTEGER, true, "ETNativeValueExpr\n    ETConvert\n        ETFixedLiteral\n    ETFixedLiteral"},
        {SQL_VARCHAR, true, "ETConvert\n    ETNativeValueExpr\n        ETConvert\n            ETFixedLiteral\n        ETFixedLiteral"},
        {0, false, "ETTalvoMaterializer::MaterializeNativeValue"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.answers) + (c.typed ? "" : ", untyped"));
        // Owned by the shared pointer given to the node below; the raw pointer serves only to set
        // the answer type.
        AddingNativeValue* adding = new AddingNativeValue();
        adding->m_answers = c.answers;
        Support::AutoPtr<AEValueList> passed(new AEValueList());
        // Too large for a SMALLINT, whose limit is 32767, so its own type already is INTEGER and
        // it needs no ETConvert, unlike the 2.
        SharedPtr<AEValueExpr> large(new AELiteral(PS_LITERAL_USINT, Support::talvo_wstring("40000"), false, true));
        passed->AddNode(SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, Support::talvo_wstring("2"), false, true)));
        passed->AddNode(large);
        Support::AutoVector<Support::SqlTypeMetadata> passedTypes;
        passedTypes.push_back(types.CreateNewSqlTypeMetadata(SQL_INTEGER).Detach());
        // The vector owns its types, so the literal's metadata is cloned rather than shared. A
        // null entry stands for the missing type.
        passedTypes.push_back(c.typed ? large->GetMetadata()->Clone().Detach() : nullptr);
        Support::AutoPtr<Support::SqlTypeMetadata> declared = types.CreateNewSqlTypeMetadata(SQL_INTEGER);
        AENativeValueExpr node(SharedPtr<DSIExtNativeValueExpression>(adding), *declared, std::move(passed), passedTypes,
                               {Support::talvo_wstring("a"), Support::talvo_wstring("b")});
        SharedPtr<ETValueExpr> built;
        // Yields the name of the refused operation, or an empty string when the node was built.
        const std::string refused = RefusedOperation([&] { built = m_materializer->MaterializeValueExpr(&node); });
        if (!refused.empty())
        {
            // Serves as a check in both directions: a typed case that is refused fails here
            // against its dump, and an untyped case that is built fails at the dump comparison
            // below.
            EXPECT_EQ(c.tree, refused);
            continue;
        }
        ASSERT_FALSE(built.IsNull());
        EXPECT_EQ(c.tree, Dump(built.Get()));
        built->Open();
        // Asks for the declared INTEGER in each case. When the engine answers as VARCHAR, the
        // ETConvert on top turns the text "40002" back into the number.
        Support::DataRequest request(*declared, true);
        built->RetrieveData(request);
        EXPECT_FALSE(request.GetSqlData()->IsNull());
        EXPECT_EQ(40002, *static_cast<const talvo_int32*>(request.GetSqlData()->GetBuffer()));
        built->Close();
    }
}

TEST_F(ETTalvoMaterializerTest, NullLiteralsAndRenames)
{
    SharedPtr<AEValueExpr> null(new AENull());
    AEValueList list;
    // The rename adds no executor node: the list's first child is the NULL itself. The same AE
    // node also stands in the list a second time and is built for both places.
    list.AddNode(SharedPtr<AEValueExpr>(new AERename(null, Support::talvo_wstring("n"))));
    list.AddNode(null);
    Support::AutoPtr<ETValueList> built(m_materializer->MaterializeValueList(&list));
    ASSERT_EQ(2u, built->GetChildCount());
    EXPECT_EQ(ET_NT_NULL, built->GetChild(0)->GetNodeType());
    EXPECT_EQ(ET_NT_NULL, built->GetChild(1)->GetNodeType());
    AEValueList empty;
    // An empty list gives a list without children, not a null pointer.
    EXPECT_EQ(0u, Support::AutoPtr<ETValueList>(m_materializer->MaterializeValueList(&empty))->GetChildCount());
}

TEST_F(ETTalvoMaterializerTest, ContextsStartFreshAndMoveBetweenMaterializers)
{
    ETMaterializerContext* first = m_materializer->GetMaterializerContext();
    // Taking the context from itself must change nothing; a transfer that let go of the old
    // context before taking the new one would lose it here.
    m_materializer->TakeMaterializerContext(m_materializer.get());
    EXPECT_EQ(first, m_materializer->GetMaterializerContext());

    ETTalvoMaterializer borrower(&m_executorContext);
    borrower.TakeMaterializerContext(m_materializer.get());
    // The same address shows that the context itself changes hands and is not copied.
    EXPECT_EQ(first, borrower.GetMaterializerContext());
    // The lender is left without a context until it takes it back.
    EXPECT_EQ(nullptr, m_materializer->GetMaterializerContext());
    m_materializer->TakeMaterializerContext(&borrower);
    EXPECT_EQ(first, m_materializer->GetMaterializerContext());
    EXPECT_EQ(&m_statement.m_engineConnection, m_materializer->GetConnection());
}

TEST_F(ETTalvoMaterializerTest, OrAndAndNotChainsAtTheParsersDepthOnASmallStack)
{
    // Chains, results and their destruction all live inside this function, so building, evaluating
    // and freeing must each cope with the small stack. A recursion with one frame per operand
    // would go about 30,000 deep.
    TalvoTest::OnSmallStack([this] {
        Condition chain = True();
        // Starts at 1 because the chain already holds one operand: 29,989 ORs join 29,990
        // constants. Each new OR takes the chain as its left operand, so the depth is on the left
        // side.
        for (int i = 1; i < 29990; ++i)
        {
            chain = Connect<AEOr>(std::move(chain), True());
        }
        Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(chain.Get()));
        EXPECT_EQ(ET_NT_OR, built->GetNodeType());
        // Samples the link one level below the root, as the full dump of such a chain would be
        // unwieldy.
        EXPECT_EQ(built->GetChild(0),
                  ETConditionOf(static_cast<AEBooleanExpr*>(chain->GetChild(0))->GetMaterializedExpr()));

        Condition conjunctions = True();
        for (int i = 1; i < 29990; ++i)
        {
            conjunctions = Connect<AEAnd>(std::move(conjunctions), True());
        }
        Support::AutoPtr<ETBooleanExpr> joined(m_materializer->MaterializeBooleanExpr(conjunctions.Get()));
        EXPECT_EQ(ET_NT_AND, joined->GetNodeType());
        joined->Open();
        // An AND is true only if all its operands are, so evaluation has to reach the far end of
        // the chain.
        EXPECT_EQ(ET_TRUE, joined->Evaluate());

        Condition negations = True();
        // An even number of negations, so they cancel out and the result is TRUE again.
        for (int i = 0; i < 5000; ++i)
        {
            negations = Condition(new AENot(std::move(negations)));
        }
        Support::AutoPtr<ETBooleanExpr> negated(m_materializer->MaterializeBooleanExpr(negations.Get()));
        built->Open();
        EXPECT_EQ(ET_TRUE, built->Evaluate());
        negated->Open();
        EXPECT_EQ(ET_TRUE, negated->Evaluate());
    });
}

TEST_F(ETTalvoMaterializerTest, ParametersShareTheirDataAndDefaultsBecomeDefaultNodes)
{
    AEQuery query{Support::AutoPtr<AEQueryOperation>(new AEDummyTable())};
    // Normally Materialize records the statement; the value entry point is called directly here,
    // so the test records one itself.
    m_executorContext.SetCurrentlyMaterializingStatement(&query);
    Support::AutoPtr<AEParameter> first(TalvoTest::NewParameter(1));
    Support::AutoPtr<AEParameter> again(TalvoTest::NewParameter(1));
    Support::AutoPtr<AEParameter> second(TalvoTest::NewParameter(2));
    // The static default index together with the flag makes a parameter that stands for DEFAULT,
    // so it becomes a default node and not an ETParameter.
    Support::AutoPtr<AEParameter> placeholder(TalvoTest::NewParameter(AEParameter::STATIC_DEFAULT_INDEX, true));
    SharedPtr<ETValueExpr> one = m_materializer->MaterializeValueExpr(first.Get());
    SharedPtr<ETValueExpr> oneAgain = m_materializer->MaterializeValueExpr(again.Get());
    SharedPtr<ETValueExpr> two = m_materializer->MaterializeValueExpr(second.Get());
    // The casts are asserted because the checks below call through them.
    ASSERT_NE(nullptr, one->GetAsParameter());
    ASSERT_NE(nullptr, oneAgain->GetAsParameter());
    ASSERT_NE(nullptr, two->GetAsParameter());
    // Each parameter node gets its own executor node, even for an index that was seen before; only
    // the data behind them is shared.
    EXPECT_NE(one.Get(), oneAgain.Get());
    // Two nodes of one index read one data object; another index has its own.
    one->GetAsParameter()->SetIsDefaultValue(true);
    // The flag was set through the first node and is read through the second, which works only if
    // both refer to one data object. The node of index 2 must stay unaffected.
    EXPECT_TRUE(oneAgain->GetAsParameter()->IsDefaultValue());
    EXPECT_FALSE(two->GetAsParameter()->IsDefaultValue());

    EXPECT_EQ(ET_NT_DEFAULT, m_materializer->MaterializeValueExpr(placeholder.Get())->GetNodeType());
    AEDefault keyword;
    SharedPtr<ETValueExpr> defaulted = m_materializer->MaterializeValueExpr(&keyword);
    EXPECT_EQ(ET_NT_DEFAULT, defaulted->GetNodeType());
    // Value nodes keep a link to what was built from them too, under their own accessor.
    EXPECT_EQ(defaulted.Get(), keyword.GetMaterializedValueExpr());
}

TEST_F(ETTalvoMaterializerTest, IsNullTakesOneValueAndPredicatesServeAsValues)
{
    Support::AutoPtr<AEValueList> one(new AEValueList());
    one->AddNode(SharedPtr<AEValueExpr>(new AENull()));
    AENullPredicate isNull(std::move(one));
    Support::AutoPtr<ETBooleanExpr> built(m_materializer->MaterializeBooleanExpr(&isNull));
    EXPECT_EQ("ETNullPredicate\n    ETNull", Dump(built.Get()));
    built->Open();
    // NULL IS NULL is true and never unknown, so the predicate gives ET_TRUE for a null operand.
    EXPECT_EQ(ET_TRUE, built->Evaluate());

    // A row value of two columns is not supported.
    Support::AutoPtr<AEValueList> two(new AEValueList());
    two->AddNode(SharedPtr<AEValueExpr>(new AENull()));
    two->AddNode(SharedPtr<AEValueExpr>(new AENull()));
    AENullPredicate rowIsNull(std::move(two));
    // The pointer around the call would free the tree if the call returned after all.
    EXPECT_THROW(Support::AutoPtr<ETBooleanExpr>(m_materializer->MaterializeBooleanExpr(&rowIsNull)), AEInvalidAetException);

    // A condition used as a value is wrapped in a node of its own, and the condition is built
    // below it as usual.
    AEBooleanValueExpr value{Support::AutoPtr<AEBooleanExpr>(new AENot(True()))};
    SharedPtr<ETValueExpr> predicate = m_materializer->MaterializeValueExpr(&value);
    EXPECT_EQ("ETBooleanValueExpr: \n    ETNot\n        ETBooleanTrue", Dump(predicate.Get()));
}

TEST_F(ETTalvoMaterializerTest, NativeQueriesAreConvertedOnlyWhenTheDataEngineAsks)
{
    struct Case
    {
        bool withPassing;
        bool asText;
        const char* tree;
        // Parameter types are refreshed once when a value is passed, whether or not the result is
        // converted, and not at all when none is.
        int refreshes;
    };
    const Case cases[] = {
        {false, false, "ETNativeRelationalExpr", 0},
        {true, false, "ETNativeRelationalExpr\n    ETNull", 1},
        {true, true, "ETRelationalConvert\n    ETNativeRelationalExpr\n        ETNull", 1},
    };
    m_executorContext.SetWarningListener(&m_statement.m_listener);
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.tree);
        // A new query for each case, so the refresh count starts at 0.
        SharedPtr<DSIExtNativeResultSet> query(new ConvertingNativeQuery());
        // Has to be set before the tree is built, as the query is asked about its column types
        // while it is being materialized.
        static_cast<ConvertingNativeQuery*>(query.Get())->m_asText = c.asText;
        Support::AutoPtr<AENativeRelationalExpr> node = NativeQuery(query, c.withPassing);
        Support::AutoPtr<ETRelationalExpr> built(m_materializer->MaterializeRelationalExpr(node.Get(), nullptr));
        EXPECT_EQ(c.tree, Dump(built.Get()));
        EXPECT_EQ(c.refreshes, static_cast<ConvertingNativeQuery*>(query.Get())->m_refreshes);
        // The conversion reads the text the data engine delivers as the node's INTEGER column.
        EXPECT_EQ(SQL_INTEGER, built->GetColumn(0)->GetMetadata()->GetSqlType());
    }
}
