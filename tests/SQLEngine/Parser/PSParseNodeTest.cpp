// The parse-node model: node texts and log strings, children, iteration, walking, visiting,
// and cloning (shared nodes, and trees far deeper than a small stack allows recursion for).

#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/Parser/PSParseNodes.h"
#include "SQLEngine/Parser/PSParser.h"

#include "ParseNodePool.h"
#include "common/SmallStack.h"

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <new>
#include <stdexcept>
#include <string>
#include <vector>

namespace
{
using namespace Talvo::SQLEngine;
using Talvo::Support::talvo_wstring;

// Node texts are wide strings while the expected texts in the tests are narrow literals;
// converting to UTF-8 keeps characters outside ASCII, such as those in "Größe", comparable byte
// for byte.
std::string Utf8(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// The value of a call as text, or the kind of exception it threw.
std::string Outcome(const std::function<std::string()>& in_call)
{
    // A returned text and an exception end up in the same kind of string, so one expected column
    // can hold either. Only the three types below are translated; an exception of another type
    // leaves this function and fails the test that called it.
    try
    {
        return in_call();
    }
    catch (const SEInvalidArgumentException&)
    {
        return "throws SEInvalidArgumentException";
    }
    catch (const SEInvalidOperationException&)
    {
        return "throws SEInvalidOperationException";
    }
    catch (const std::out_of_range&)
    {
        return "throws std::out_of_range";
    }
}

// Make<T>(args...) builds and keeps a node.
class Pool : public TalvoTest::ParseNodePool
{
public:
    using ParseNodePool::Make;

    // The caller names the node type and gives just its constructor arguments. The new node goes
    // straight into the pool, so a test must not delete what it gets from here, and the pointer is
    // good only as long as the pool lives.
    template <typename T, typename... Args>
    T* Make(Args&&... in_args)
    {
        return ParseNodePool::Make(new T(std::forward<Args>(in_args)...));
    }
};

// A row is run against a pool of its own, and its result is compared as text. For a failure, the
// expected text is the "throws ..." wording that Outcome produces, so the two must be changed
// together.
struct NodeCase
{
    const char* what;
    std::function<std::string(Pool&)> call;
    // Compared by content, not by address, because Outcome returns a std::string.
    const char* expected;
};

// Rows that expect an exception return an empty string after the call under test. If that call
// stops throwing, the outcome is "" and does not match the "throws ..." text, so the row fails
// instead of passing unnoticed.
const NodeCase NODE_CASES[] = {
    {"AddChildren skips null nodes",
     [](Pool& p) {
         // The null node stands between two real ones. A count of 2 with "1" at index 1 shows both
         // that the null was dropped and that it left no gap behind.
         PSNonTerminalParseNode* from = p.Parent(PS_NT_VALUE_LIST, {p.Id("a"), p.Make<PSNullParseNode>(),
                                                                    p.Make<PSLiteralParseNode>(talvo_wstring("1"), PS_LITERAL_USINT)});
         PSNonTerminalParseNode* to = p.Make<PSNonTerminalParseNode>(PS_NT_VALUE_LIST);
         to->AddChildren(from);
         return std::to_string(to->GetChildCount()) + " " + Utf8(to->GetChild(0)->ToString()) + " " +
                Utf8(to->GetChild(1)->ToString());
     },
     "2 a 1"},
    {"AddChild of null", [](Pool& p) { p.Make<PSNonTerminalParseNode>(PS_NT_AND)->AddChild(nullptr); return std::string(); },
     "throws SEInvalidArgumentException"},
    {"AddChildren of null",
     [](Pool& p) { p.Make<PSNonTerminalParseNode>(PS_NT_AND)->AddChildren(nullptr); return std::string(); },
     "throws SEInvalidArgumentException"},
    {"GetChild past the end",
     [](Pool& p) { p.Parent(PS_NT_AND, {p.Id("a")})->GetChild(1); return std::string(); },
     "throws SEInvalidArgumentException"},
    {"SetChild past the end",
     [](Pool& p) { p.Parent(PS_NT_AND, {p.Id("a")})->SetChild(1, p.Id("b")); return std::string(); },
     "throws SEInvalidArgumentException"},
    {"SetChild replaces the pointer",
     [](Pool& p) {
         PSNonTerminalParseNode* n = p.Parent(PS_NT_AND, {p.Id("a"), p.Id("b")});
         n->SetChild(0, p.Id("c"));
         return Utf8(n->GetChild(0)->ToString()) + Utf8(n->GetChild(1)->ToString());
     },
     "cb"},
    {"TakeChild removes the child",
     [](Pool& p) {
         // Taking index 0 hands out "a" and moves "b" down to index 0, with one child left: "a",
         // then "1", then "b".
         PSNonTerminalParseNode* n = p.Parent(PS_NT_AND, {p.Id("a"), p.Id("b")});
         // One statement each: the operands of + may be evaluated in any order.
         std::string out = Utf8(n->TakeChild(0)->ToString());
         out += std::to_string(n->GetChildCount());
         return out + Utf8(n->GetChild(0)->ToString());
     },
     "a1b"},
    {"TakeChild past the end", [](Pool& p) { p.Parent(PS_NT_AND, {})->TakeChild(0); return std::string(); },
     "throws std::out_of_range"},
    // Past the few children a node holds in itself they move out, in order.
    {"many children keep their order through TakeChild and SetChild",
     [](Pool& p) {
         PSNonTerminalParseNode* n = p.Parent(PS_NT_VALUE_LIST, {p.Id("a"), p.Id("b"), p.Id("c"), p.Id("d"), p.Id("e"),
                                                                 p.Id("f"), p.Id("g"), p.Id("h"), p.Id("i")});
         // Nine children a to i lose "c" here, which leaves a b d e f g h i, eight in all. The
         // nodes behind the taken one must each move down by one place without changing their
         // order.
         std::string out = Utf8(n->TakeChild(2)->ToString());
         // Index 7 is the last valid one now that the count is 8. It holds "i", so the text ends
         // in "z": "c8 abdefghz".
         n->SetChild(7, p.Id("z"));
         out += std::to_string(n->GetChildCount()) + " ";
         for (size_t i = 0; i < n->GetChildCount(); ++i)
         {
             out += Utf8(n->GetChild(i)->ToString());
         }
         return out;
     },
     "c8 abdefghz"},
    {"AddChildren of a node itself appends each child once",
     [](Pool& p) {
         PSNonTerminalParseNode* n = p.Parent(PS_NT_VALUE_LIST, {p.Id("a"), p.Id("b"), p.Id("c")});
         // Source and target are the same list, which grows while it is being read. The number of
         // children to append has to be settled before the first append, or the loop would chase
         // its own end; three children must become six and no more.
         n->AddChildren(n);
         std::string out;
         for (size_t i = 0; i < n->GetChildCount(); ++i)
         {
             out += Utf8(n->GetChild(i)->ToString());
         }
         return out;
     },
     "abcabc"},
    {"a right outer join logs under another name",
     [](Pool& p) { return Utf8(p.Make<PSNonTerminalParseNode>(PS_NT_RIGHT_OUTER_JOIN)->GetLogString()); },
     "PS_NT_OUTER_JOIN"},
    {"a right outer join's SQL",
     [](Pool& p) { return Utf8(p.Make<PSNonTerminalParseNode>(PS_NT_RIGHT_OUTER_JOIN)->ToString()); }, "RIGHT OUTER JOIN"},
    {"concatenation's SQL", [](Pool& p) { return Utf8(p.Make<PSNonTerminalParseNode>(PS_NT_CONCAT_SIGN)->ToString()); },
     "+"},
    {"a date literal's log name",
     [](Pool& p) { return Utf8(p.Make<PSNonTerminalParseNode>(PS_NT_DATE_LITERAL)->GetLogString()); },
     "PS_NT_DATE_LITERAL_STR"},
    {"a non-terminal without SQL text gives its name",
     [](Pool& p) { return Utf8(p.Make<PSNonTerminalParseNode>(PS_NT_SET_QUANTIFIER_OPT)->ToString()); },
     "PS_NT_SET_QUANTIFIER"},
    {"the last non-terminal type", [](Pool& p) { return Utf8(p.Make<PSNonTerminalParseNode>(PS_NT_CYCLE_CLAUSE)->ToString()); },
     "PS_NT_CYCLE_CLAUSE"},
    {"a type past the last", [](Pool& p) { p.Make<PSNonTerminalParseNode>(static_cast<PSNonTerminalType>(177)); return std::string(); },
     "throws SEInvalidArgumentException"},
    {"a flag without text",
     [](Pool& p) { return Utf8(p.Make<PSFlagParseNode>(PS_NT_DROP_BEHAVIOR, PS_FLAG_CASCADE)->ToString()); },
     "throws SEInvalidArgumentException"},
    {"a flag without text still logs",
     [](Pool& p) { return Utf8(p.Make<PSFlagParseNode>(PS_NT_DROP_BEHAVIOR, PS_FLAG_CASCADE)->GetLogString()); },
     "PS_DT_FLAG: PS_FLAG_CASCADE"},
    {"the return-value flag",
     [](Pool& p) { return Utf8(p.Make<PSFlagParseNode>(PS_NT_PROCEDURE, PS_FLAG_RETURNVAL)->ToString()); }, "? = "},
    {"a flag's log string",
     [](Pool& p) { return Utf8(p.Make<PSFlagParseNode>(PS_NT_IS_OR_IS_NOT, PS_FLAG_NOT_NULL)->GetLogString()); },
     "PS_DT_FLAG: NOT NULL"},
    {"an unused flag value",
     [](Pool& p) { return Utf8(p.Make<PSFlagParseNode>(PS_NT_IS_OR_IS_NOT, static_cast<PSFlagValue>(20))->ToString()); },
     "throws SEInvalidArgumentException"},
    {"a flag value above 31",
     [](Pool& p) { return Utf8(p.Make<PSFlagParseNode>(PS_NT_IS_OR_IS_NOT, static_cast<PSFlagValue>(32))->ToString()); },
     "throws SEInvalidArgumentException"},
    {"a default parameter logs its index",
     [](Pool& p) { return Utf8(p.Make<PSParameterParseNode>(65535, true)->GetLogString()); }, "PS_DT_PARAMETER: 65535"},
    {"a parameter's text", [](Pool& p) { return Utf8(p.Make<PSParameterParseNode>(1, false)->ToString()); }, "?"},
    {"an identifier logs its text",
     [](Pool& p) { return Utf8(p.Make<PSIdentifierParseNode>(talvo_wstring("Größe"), true)->GetLogString()); },
     "PS_DT_IDENTIFIER: Größe"},
    {"a literal logs its text",
     [](Pool& p) { return Utf8(p.Make<PSLiteralParseNode>(talvo_wstring("'x'"), PS_LITERAL_CHARSTR)->GetLogString()); },
     "PS_DT_LITERAL: 'x'"},
    {"a null node", [](Pool& p) { return Utf8(p.Make<PSNullParseNode>()->ToString()) + "/" + Utf8(p.Make<PSNullParseNode>()->GetLogString()); },
     "NULL/PS_DT_NULL"},
    {"a function name",
     [](Pool& p) { return Utf8(p.Make<PSScalarOrAggrFnParseNode>(talvo_wstring("UCASE"))->GetLogString()); },
     "PS_DT_SCALARORAGGRFN: UCASE"},
    {"an interval literal logs its type",
     [](Pool& p) {
         return Utf8(p.Make<PSIntervalLiteralParseNode>(PS_LITERAL_INTERVAL_DAY_TO_SECOND, talvo_wstring("-1 02:03:04"), 2, 6)
                         ->GetLogString());
     },
     "PS_DT_INTERVAL_LITERAL: -1 02:03:04; Day-Second Interval"},
    {"an interval literal of another type",
     [](Pool& p) {
         // The type is not an interval type, so nothing follows the separator; the log string
         // still ends in "; ".
         return Utf8(p.Make<PSIntervalLiteralParseNode>(PS_LITERAL_CHARSTR, talvo_wstring("1"), 2, 6)->GetLogString());
     },
     "PS_DT_INTERVAL_LITERAL: 1; "},
    {"an interval type with a trailing seconds field",
     [](Pool& p) {
         // Both precisions show in the full text, the leading one after DAY and the fractional one
         // after SECOND. The plain type string leaves both out.
         PSIntervalDataTypeParseNode* n = p.Make<PSIntervalDataTypeParseNode>(PS_INTERVAL_DAY_TO_SECOND, 9, 9);
         return Utf8(n->ToString()) + "/" + Utf8(n->GetPlainTypeString()) + "/" + std::to_string(n->GetSqlType());
     },
     "INTERVAL DAY(9) TO SECOND(9)/INTERVAL DAY TO SECOND/110"},
    {"an interval type of seconds shows the fractional precision",
     [](Pool& p) {
         // The leading precision 2 and the fractional precision 6 differ, so the text tells which
         // one is printed: for a type of seconds alone it is the 6, and the 2 does not appear.
         PSIntervalDataTypeParseNode* n = p.Make<PSIntervalDataTypeParseNode>(PS_INTERVAL_SECOND, 2, 6);
         return Utf8(n->ToString()) + "/" + Utf8(n->GetLogString()) + "/" + std::to_string(n->GetSqlType());
     },
     "INTERVAL SECOND(6)/PS_DT_INTERVAL_DATATYPE: INTERVAL SECOND(6); /106"},
    {"an interval type with a trailing field without seconds",
     [](Pool& p) {
         // The 3 is printed after the leading field HOUR. The 9 is dropped, because MINUTE has no
         // fraction to which it could apply.
         PSIntervalDataTypeParseNode* n = p.Make<PSIntervalDataTypeParseNode>(PS_INTERVAL_HOUR_TO_MINUTE, 3, 9);
         return Utf8(n->ToString()) + "/" + Utf8(n->GetPlainTypeString()) + "/" + std::to_string(n->GetSqlType());
     },
     "INTERVAL HOUR(3) TO MINUTE/INTERVAL HOUR TO MINUTE/111"},
    {"a leaf has no children", [](Pool& p) { return std::to_string(p.Id("a")->GetChildCount()); }, "0"},
    {"a leaf's first child", [](Pool& p) { p.Id("a")->GetChild(0); return std::string(); },
     "throws SEInvalidOperationException"},
    {"a leaf takes no child", [](Pool& p) { p.Id("a")->AddChild(p.Id("b")); return std::string(); },
     "throws SEInvalidOperationException"},
    {"a leaf has no non-terminal type", [](Pool& p) { p.Id("a")->GetNonTerminalType(); return std::string(); },
     "throws SEInvalidOperationException"},
    {"a literal has no flag", [](Pool& p) { p.Make<PSLiteralParseNode>(talvo_wstring("1"), PS_LITERAL_USINT)->GetFlagValue(); return std::string(); },
     "throws SEInvalidOperationException"},
    {"a flag's construct", [](Pool& p) { return std::to_string(p.Make<PSFlagParseNode>(PS_NT_QUANTIFIER, PS_FLAG_ANY)->GetNonTerminalType()); },
     "110"},
    {"an iterator over null", [](Pool&) { PSNodeIterator it(nullptr); return std::string(); },
     "throws SEInvalidArgumentException"},
    {"an iterator past the end",
     [](Pool& p) {
         PSNodeIterator it = p.Parent(PS_NT_AND, {p.Id("a")})->GetChildren();
         std::string seen = Utf8(it.GetNext()->ToString());
         seen += it.HasMore() ? "more" : "done";
         // This second step is past the only child and must throw, so the return below is not
         // reached. If it did not throw, the collected text would come back and be shown as the
         // mismatch.
         it.GetNext();
         return seen;
     },
     "throws SEInvalidOperationException"},
    {"an iterator sees a child added meanwhile",
     [](Pool& p) {
         PSNonTerminalParseNode* n = p.Parent(PS_NT_AND, {p.Id("a")});
         PSNodeIterator it(n);
         it.GetNext();
         // The iterator has already passed the one child that existed when it was made. It can
         // reach "b" only if it asks the node for its child count at each step instead of keeping
         // the count from construction.
         n->AddChild(p.Id("b"));
         return Utf8(it.GetNext()->ToString());
     },
     "b"},
    {"a walker over null", [](Pool&) { PSTreeWalker walker(nullptr); return std::string(); },
     "throws SEInvalidArgumentException"},
};

TEST(PSParseNodeTest, NodeCases)
{
    for (const NodeCase& c : NODE_CASES)
    {
        SCOPED_TRACE(c.what);
        // A new pool for each row keeps the rows apart. It is declared before the call so that the
        // nodes a row builds stay alive until its text has been made.
        Pool pool;
        EXPECT_EQ(c.expected, Outcome([&] { return c.call(pool); }));
    }
}

// Gives the text of each node in walking order, a space after each, and then the outcome of one
// more GetNext. That last call must throw; if it returned a node, the result would end after the
// last space. The root must not be null, since the walker's constructor refuses it.
std::string Walk(PSParseNode* in_root)
{
    std::string seen;
    PSTreeWalker walker(in_root);
    while (walker.HasMore())
    {
        seen += Utf8(walker.GetNext()->ToString()) + " ";
    }
    return seen + Outcome([&] { walker.GetNext(); return std::string(); });
}

TEST(PSParseNodeTest, WalkerGoesDepthFirstInOrder)
{
    Pool p;
    // The inner OR node comes first under the root, so its children x and y have to appear before
    // its sibling B. A walk by levels would give AND OR B x y instead.
    PSNonTerminalParseNode* a = p.Parent(PS_NT_OR, {p.Id("x"), p.Id("y")});
    PSNonTerminalParseNode* root = p.Parent(PS_NT_AND, {a, p.Id("B")});
    EXPECT_EQ("AND OR x y B throws SEInvalidOperationException", Walk(root));
    EXPECT_EQ("x throws SEInvalidOperationException", Walk(p.Id("x")));
    // An empty non-terminal is a node without children, not an end.
    EXPECT_EQ("AND OR B throws SEInvalidOperationException",
              Walk(p.Parent(PS_NT_AND, {p.Parent(PS_NT_OR, {}), p.Id("B")})));
}

// Names the visitor operation each node kind calls.
class RecordingVisitor : public IParseTreeVisitor
{
public:
    void VisitNonTerminalParseNode(PSNonTerminalParseNode*) override { m_seen += "NonTerminal "; }
    void VisitNullParseNode(PSNullParseNode*) override { m_seen += "Null "; }
    void VisitFlagParseNode(PSFlagParseNode*) override { m_seen += "Flag "; }
    void VisitIdentifierParseNode(PSIdentifierParseNode*) override { m_seen += "Identifier "; }
    void VisitParameterParseNode(PSParameterParseNode*) override { m_seen += "Parameter "; }
    void VisitLiteralParseNode(PSLiteralParseNode*) override { m_seen += "Literal "; }
    void VisitIntervalLiteralParseNode(PSIntervalLiteralParseNode*) override { m_seen += "IntervalLiteral "; }
    void VisitIntervalDataTypeParseNode(PSIntervalDataTypeParseNode*) override { m_seen += "IntervalDataType "; }
    void VisitScalarOrAggrFnParseNode(PSScalarOrAggrFnParseNode*) override { m_seen += "ScalarOrAggrFn "; }
    void VisitLiteralListParseNode(PSLiteralListParseNode*) override { m_seen += "LiteralList "; }

    // The names stand in the order of the calls, so comparing this one string checks both which
    // operation was called and when.
    std::string m_seen;
};

// One node of every kind under one parent.
PSNonTerminalParseNode* EveryKind(Pool& p)
{
    // The order of the children is fixed by the expected text in EachKindCallsItsVisitorOperation.
    // The numbers within a node differ, such as 2 and 3 for the interval literal, so a copy that
    // swapped them would be described differently by Describe.
    return p.Parent(PS_NT_VALUE_LIST,
                    {p.Make<PSNullParseNode>(), p.Make<PSFlagParseNode>(PS_NT_QUANTIFIER, PS_FLAG_ALL), p.Id("c"),
                     p.Make<PSParameterParseNode>(3, false), p.Make<PSLiteralParseNode>(talvo_wstring("'s'"), PS_LITERAL_CHARSTR),
                     p.Make<PSIntervalLiteralParseNode>(PS_LITERAL_INTERVAL_SECOND, talvo_wstring("1.5"), 2, 3),
                     p.Make<PSIntervalDataTypeParseNode>(PS_INTERVAL_MINUTE, 4, 0),
                     p.Make<PSScalarOrAggrFnParseNode>(talvo_wstring("ABS"))});
}

TEST(PSParseNodeTest, EachKindCallsItsVisitorOperation)
{
    Pool p;
    RecordingVisitor visitor;
    PSTreeWalker walker(EveryKind(p));
    while (walker.HasMore())
    {
        // The call goes through the base pointer the walker gives, so the node's own type decides
        // which visitor operation runs. The parent is walked first, which puts NonTerminal at the
        // front of the expected text.
        walker.GetNext()->AcceptVisitor(visitor);
    }
    EXPECT_EQ("NonTerminal Null Flag Identifier Parameter Literal IntervalLiteral IntervalDataType ScalarOrAggrFn ",
              visitor.m_seen);
}

// Everything a reader of a node can see, one node per line.
std::string Describe(PSParseNode* in_root)
{
    // Nodes are listed parent first, each with its number of children. Together these determine
    // the shape of the tree, so two equal descriptions mean the same structure as well as the same
    // node contents.
    std::string out;
    PSTreeWalker walker(in_root);
    while (walker.HasMore())
    {
        PSParseNode* node = walker.GetNext();
        out += std::to_string(node->GetDataType()) + " " + Utf8(node->GetLogString()) + " " +
               std::to_string(node->GetChildCount()) + (node->IsQuoted() ? " quoted" : "");
        // Adds the state that the log string does not show, such as the precisions of an interval
        // literal or the default mark of a parameter. The data type checked here is what makes the
        // casts below valid. A kind with further hidden state needs a case here, or a clone that
        // loses that state goes unnoticed.
        switch (node->GetDataType())
        {
            case PS_DT_INTERVAL_LITERAL:
            {
                auto* literal = static_cast<PSIntervalLiteralParseNode*>(node);
                out += " " + std::to_string(literal->GetLeadingFieldPrecision()) + " " +
                       std::to_string(literal->GetFractionalSecondsPrecision());
                break;
            }
            case PS_DT_INTERVAL_DATATYPE:
            {
                auto* type = static_cast<PSIntervalDataTypeParseNode*>(node);
                out += " " + Utf8(type->GetPlainTypeString());
                break;
            }
            case PS_DT_PARAMETER:
            {
                auto* parameter = static_cast<PSParameterParseNode*>(node);
                out += parameter->IsDefaultValue() ? " default" : "";
                break;
            }
            default:
                break;
        }
        out += "\n";
    }
    return out;
}

TEST(PSParseNodeTest, CloneCopiesEveryKind)
{
    Pool p;
    // EveryKind has an unquoted identifier and an ordinary parameter. The quoted identifier and
    // the default parameter added here cover the other value of each flag.
    PSNonTerminalParseNode* root = p.Parent(PS_NT_AND, {EveryKind(p), p.Make<PSIdentifierParseNode>(talvo_wstring("q"), true),
                                                        p.Make<PSParameterParseNode>(65535, true)});
    root->SetString(talvo_wstring("kept"));
    PSParseNode* copy = root->Clone();
    EXPECT_EQ(Describe(root), Describe(copy));
    // The qualified name switches off virtual dispatch, so this reads the text kept in the base
    // class by SetString, not what an override would return for the AND node.
    EXPECT_EQ("kept", Utf8(static_cast<PSParseNode*>(copy)->PSParseNode::ToString()));
    // The copy shares no node with the original.
    PSTreeWalker original(root);
    PSTreeWalker copied(copy);
    // The two walkers advance together and compare the nodes at equal positions. This relies on
    // both trees having the same number of nodes, as the descriptions compared above; a shorter
    // copy would make the second walker throw.
    while (original.HasMore())
    {
        EXPECT_NE(original.GetNext(), copied.GetNext());
    }
    // The copy was not made through the pool, so the test owns it and has to free the whole tree
    // itself.
    PSDeleteTree(copy);
}

TEST(PSParseNodeTest, CloneOfASharedNodeKeepsItShared)
{
    Pool p;
    PSIdentifierParseNode* shared = p.Id("s");
    PSNonTerminalParseNode* inner = p.Parent(PS_NT_OR, {shared, p.Id("t")});
    // Written out as a tree this has eight positions: the root, OR s t, then s, then OR s t again.
    // Only four distinct nodes fill them, and the copy has to consist of four as well.
    PSNonTerminalParseNode* root = p.Parent(PS_NT_AND, {inner, shared, inner});
    PSParseNode* copy = root->Clone();
    EXPECT_EQ(Describe(root), Describe(copy));
    // Equal descriptions alone would also fit a copy that had split the shared nodes. These
    // pointer comparisons show that the sharing itself was kept, both between siblings and between
    // different levels.
    EXPECT_EQ(copy->GetChild(0), copy->GetChild(2));
    EXPECT_EQ(copy->GetChild(1), copy->GetChild(0)->GetChild(0));
    EXPECT_NE(static_cast<PSParseNode*>(shared), copy->GetChild(1));
    // Freed once each: LeakSanitizer and AddressSanitizer catch a leak or a second delete.
    PSDeleteTree(copy);
}

// A chain as deep as a long OR chain makes, built and freed without recursion.
struct Chain
{
    // Builds from the bottom up: the leaf first, then in_depth NOT nodes, each the parent of the
    // node before it. A depth of 3 gives four nodes, with the leaf at index 0 and the root at
    // index 3.
    explicit Chain(size_t in_depth)
    {
        // Space for the leaf and all its parents is taken once. No emplace_back below then has to
        // grow the vector, a step that could fail and lose the raw pointer just allocated.
        m_nodes.reserve(in_depth + 1);
        m_nodes.emplace_back(new PSIdentifierParseNode(talvo_wstring("leaf"), false));
        for (size_t i = 0; i < in_depth; ++i)
        {
            PSNonTerminalParseNode* parent = new PSNonTerminalParseNode(PS_NT_NOT);
            m_nodes.emplace_back(parent);
            // The parent is already the last element, so the node it must hold is the one before
            // it, at size() - 2.
            parent->AddChild(m_nodes[m_nodes.size() - 2].get());
        }
    }

    // The node added last is the top of the chain. The leaf is there even for a depth of 0, so the
    // vector is not empty.
    PSParseNode* Root() { return m_nodes.back().get(); }

    // Owns the nodes one by one. A node does not delete its children, so clearing the vector
    // deletes each node once and without descending the chain.
    std::vector<std::unique_ptr<PSParseNode>> m_nodes;
};

TEST(PSParseNodeTest, CloneOfADeepTreeNeedsNoDeepStack)
{
    // The deepest tree the parser returns: a leaf under depth - 1 non-terminals.
    constexpr size_t depth = PS_MAX_PARSE_TREE_DEPTH - 1;
    // PS_MAX_PARSE_TREE_DEPTH - 1 non-terminals plus the leaf give a path of exactly
    // PS_MAX_PARSE_TREE_DEPTH nodes, which the measurement below confirms before the chain is
    // used.
    Chain chain(depth);
    ASSERT_EQ(PS_MAX_PARSE_TREE_DEPTH, PSMeasureTreeDepth(chain.Root(), PS_MAX_PARSE_TREE_DEPTH + 1));
    size_t copiedDepth = 0;
    bool leafCopied = false;
    // Cloning, walking and freeing all happen inside this call, so recursion over the depth in any
    // of them would run out of stack. The results are written to variables outside and checked
    // after the call.
    TalvoTest::OnSmallStack([&] {
        PSParseNode* copy = chain.Root()->Clone();
        PSParseNode* node = copy;
        while (0 < node->GetChildCount())
        {
            node = node->GetChild(0);
            // Counts the steps down from the root, one less than the number of nodes. That is why
            // this is compared with depth, and the walker's count with depth + 1.
            ++copiedDepth;
        }
        leafCopied = ("leaf" == Utf8(node->ToString()));
        size_t walked = 0;
        PSTreeWalker walker(copy);
        while (walker.HasMore())
        {
            walker.GetNext();
            ++walked;
        }
        EXPECT_EQ(depth + 1, walked);
        PSDeleteTree(copy);
    });
    EXPECT_EQ(depth, copiedDepth);
    EXPECT_TRUE(leafCopied);
}

// A leaf whose copy fails, as an allocation failure would.
class FailingLeaf : public PSNullParseNode
{
public:
    // Only copying differs from an ordinary null node, so the tree can be built and freed as usual
    // and the failure comes up in the middle of cloning.
    PSParseNode* Clone() const override { throw std::bad_alloc(); }
};

TEST(PSParseNodeTest, CloneThatFailsFreesWhatItCopied)
{
    Pool p;
    // The failing leaf has a subtree on one side and a leaf on the other. Whether children are
    // copied from the front or from the back, some copies already exist when it throws, and no
    // pointer to them reaches the caller.
    PSNonTerminalParseNode* root =
        p.Parent(PS_NT_AND, {p.Parent(PS_NT_OR, {p.Id("a"), p.Id("b")}), p.Make<FailingLeaf>(), p.Id("c")});
    // LeakSanitizer reports the copies made before the failure if they are not freed.
    EXPECT_THROW(root->Clone(), std::bad_alloc);
}
}
