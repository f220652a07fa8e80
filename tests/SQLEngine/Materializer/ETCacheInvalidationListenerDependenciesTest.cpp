/*
 * Checks which events make a cache listener invalid: a move of an operator behind another
 * relation's column, or new input data for a parameter. Dependencies links AETree nodes to
 * execution objects, ETDependencyCollector walks a value list and registers the listener with
 * those objects, and the test then moves an operator or sets data and reads IsInvalidated. The
 * links must be in place before registration. The relation passed beside the list is the values'
 * own, and its columns register nothing.
 */
#include "../AETree/ParameterTestSupport.h"
#include "../AETree/Value/ValueTestSupport.h"
#include "../ETree/ETreeTestNodes.h"

#include "SQLEngine/AETree/AEQueryScope.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEProxyColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"
#include "SQLEngine/ETree/ETCacheInvalidationListener.h"
#include "SQLEngine/ETree/Value/ETParameter.h"
#include "SQLEngine/Materializer/ETDependencyCollector.h"

#include <gtest/gtest.h>

using namespace AETreeTest;

namespace
{
    class Listener : public ETCacheInvalidationListener
    {
    public:
        Listener() : ETCacheInvalidationListener(false) {}
    };

    SharedPtr<AEQueryScope> Scope()
    {
        return SharedPtr<AEQueryScope>(new AEQueryScope(nullptr));
    }

    // Two tables, each with its execution operator, a parameter with its execution parameter,
    // and a value list to put references to them in.
    struct Dependencies
    {
        Dependencies()
        {
            own->SetMaterializedExpr(&ownScan);
            other->SetMaterializedExpr(&otherScan);
            parameter->SetMaterializedValueExpr(etParameter.Get());
        }

        // Takes ownership of a new node. The parameter already has a SharedPtr, so tests add it
        // through list.AddNode, which shares that owner instead of creating a second one.
        void Add(AEValueExpr* in_value) { list.AddNode(SharedPtr<AEValueExpr>(in_value)); }

        ETreeTest::ScriptedRelation ownScan;
        ETreeTest::ScriptedRelation otherScan;
        AutoPtr<NamedColumns> own = MakeNamedColumns("OWN", {"a", "b"});
        AutoPtr<NamedColumns> other = MakeNamedColumns("OTHER", {"c"});
        SharedPtr<AEParameter> parameter{TalvoTest::NewParameter(1)};
        // The execution parameter is built on this shared data, so a test that calls SetInputData
        // here reaches the listener registered through the parameter.
        SharedPtr<ETParameterData> data{new ETParameterData("1", 1, false, nullptr)};
        SharedPtr<ETValueExpr> etParameter{new ETParameter(data)};
        AEValueList list;
    };
}

TEST(ETCacheInvalidationListenerTest, AColumnOfItsOwnRelationAndAParameterRegistersWithTheParameterOnly)
{
    Dependencies tree;
    tree.Add(new AEColumn(tree.own.Get(), 0, Scope()));
    tree.list.AddNode(tree.parameter);
    Listener listener;
    ETDependencyCollector::RegisterDependencies(listener, &tree.list, tree.own.Get());

    // The scan has no rows, so Move returns false, but it is still a move; the listener stays
    // valid because the column's own relation was left out.
    EXPECT_FALSE(tree.ownScan.Move(ETMoveRequest()));
    EXPECT_FALSE(listener.IsInvalidated());
    tree.data->SetInputData("2", 1);
    EXPECT_TRUE(listener.IsInvalidated());
}

TEST(ETCacheInvalidationListenerTest, OtherRelationsRegisterThroughTheirOperators)
{
    Dependencies tree;
    ETreeTest::ScriptedRelation joinOutput;
    AEColumn* viaJoin = new AEColumn(tree.other.Get(), 0, Scope());
    // The link on the column takes precedence over the one on its table: this column registers
    // with joinOutput, and the plain column added next falls back to the table's otherScan.
    viaJoin->SetMaterializedRelationalExpr(&joinOutput);
    tree.Add(viaJoin);
    tree.Add(new AEColumn(tree.other.Get(), 0, Scope()));
    // A proxy standing for its own relation adds nothing.
    tree.Add(new AEProxyColumn(SharedPtr<AEValueExpr>(new AEColumn(tree.own.Get(), 1, Scope())), Scope(),
                               tree.own.Get(), 1));

    std::set<AERelationalExpr*> relations;
    std::set<AEParameter*> parameters;
    ETDependencyCollector::ExtractDependencies(&tree.list, tree.own.Get(), relations, parameters);
    // Both columns name the same table, so the set holds it once, although registration below
    // reaches two operators.
    EXPECT_EQ(std::set<AERelationalExpr*>({tree.other.Get()}), relations);
    EXPECT_TRUE(parameters.empty());

    Listener listener;
    ETDependencyCollector::RegisterDependencies(listener, &tree.list, tree.own.Get());
    for (ETreeTest::ScriptedRelation* scan : {&joinOutput, &tree.otherScan})
    {
        // Cleared before each move so that both operators have to invalidate the listener by
        // themselves; otherwise the first would hide a missing registration with the second.
        listener.SetInvalidated(false);
        scan->Move(ETMoveRequest());
        EXPECT_TRUE(listener.IsInvalidated());
    }
}

TEST(ETCacheInvalidationListenerTest, AParameterWithoutItsExecutionParameterFailsAnAssertion)
{
    Dependencies tree;
    // Undoes the link made by the Dependencies constructor. Registration needs the execution
    // parameter and must fail an assertion that names it, whereas ExtractDependencies gathers
    // AETree nodes only and still finds the parameter.
    tree.parameter->SetMaterializedValueExpr(nullptr);
    tree.list.AddNode(tree.parameter);
    Listener listener;
    try
    {
        ETDependencyCollector::RegisterDependencies(listener, &tree.list, nullptr);
        ADD_FAILURE() << "registered without an execution parameter";
    }
    catch (const std::runtime_error& e)
    {
        EXPECT_NE(std::string::npos, std::string(e.what()).find("etParam")) << e.what();
    }
    std::set<AERelationalExpr*> relations;
    std::set<AEParameter*> parameters;
    ETDependencyCollector::ExtractDependencies(&tree.list, nullptr, relations, parameters);
    EXPECT_EQ(std::set<AEParameter*>({tree.parameter.Get()}), parameters);
}
