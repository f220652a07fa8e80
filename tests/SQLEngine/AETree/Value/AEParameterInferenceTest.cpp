// Dynamic parameters typed by where they stand: one table of contexts (operators, comparisons and
// predicates, negations and renames, select lists, TOP, aggregates, functions and CAST, CASE),
// the widening to the connection's literal lengths, procedure arguments with and without a
// return-value placeholder, the columns INSERT, UPDATE, UPSERT and MERGE write to, the refusals,
// and a parameter under the parser's depth of negations.

#include "../ParameterTestSupport.h"
#include "FunctionTestSupport.h"
#include "ValueNodeTestSupport.h"
#include "common/SmallStack.h"

#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Boolean/AEComparison.h"
#include "SQLEngine/AETree/Boolean/AEInPredicate.h"
#include "SQLEngine/AETree/Boolean/AELikePredicate.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/Relational/AEDummyTable.h"
#include "SQLEngine/AETree/Relational/AEInsertionTable.h"
#include "SQLEngine/AETree/Relational/AEProcedure.h"
#include "SQLEngine/AETree/Relational/AEProject.h"
#include "SQLEngine/AETree/Relational/AESubQuery.h"
#include "SQLEngine/AETree/Relational/AETable.h"
#include "SQLEngine/AETree/Relational/AETableConstructor.h"
#include "SQLEngine/AETree/Relational/AETop.h"
#include "SQLEngine/AETree/Relational/AETopNSort.h"
#include "SQLEngine/AETree/Statement/AEInsert.h"
#include "SQLEngine/AETree/Statement/AEMerge.h"
#include "SQLEngine/AETree/Statement/AEProcedureCall.h"
#include "SQLEngine/AETree/Statement/AESearchedUpdate.h"
#include "SQLEngine/AETree/Statement/AESearchedUpsert.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEAggrFunction.h"
#include "SQLEngine/AETree/Value/AECastFn.h"
#include "SQLEngine/AETree/Value/AECustomScalarFn.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AEScalarFn.h"
#include "SQLEngine/AETree/Value/AESearchedCase.h"
#include "SQLEngine/AETree/Value/AESearchedWhenClause.h"
#include "SQLEngine/AETree/Value/AESimpleCase.h"
#include "SQLEngine/AETree/Value/AESimpleWhenClause.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/DSIExt/DSIExtSupportedConversions.h"
#include "SQLEngine/DSIExt/TableResultSetDouble.h"
#include "SQLEngine/Parser/PSParser.h"

#include <memory>

namespace ParameterInferenceTest
{
using namespace FunctionTest;
using DSI::DSINullable;

namespace
{
    /// What a parameter ends with.
    struct Inferred
    {
        talvo_int16 sqlType;
        /// Read for numeric types only.
        bool isUnsigned = false;
        // The defaults here describe a parameter whose context gave a type but nothing about
        // nullability or case: unknown nullability, case sensitive, input. A row such as
        // {SQL_BIGINT, true} in the tables below therefore also checks those three values.
        DSINullable nullable = DSI::DSI_NULLABLE_UNKNOWN;
        bool caseSensitive = true;
        talvo_int32 direction = SQL_PARAM_INPUT;
    };

    /// A column-like operand of a type, nullability and case sensitivity.
    SharedPtr<AEValueExpr> Operand(talvo_int16 in_sqlType, DSINullable in_nullable = DSI::DSI_NO_NULLS,
                                   bool in_caseSensitive = false, talvo_uint64 in_length = 0)
    {
        // DECIMAL and NUMERIC operands get precision 12 and scale 2, other types get 0 for both.
        // The widening test relies on this when it expects 12 and 2 to arrive at a parameter
        // beside a DECIMAL operand.
        const bool exact = (SQL_DECIMAL == in_sqlType) || (SQL_NUMERIC == in_sqlType);
        ValueNodeTest::TypedValue* value =
            new ValueNodeTest::TypedValue(in_sqlType, exact ? 12 : 0, exact ? 2 : 0, in_length);
        // Nullability and case sensitivity are set on the column metadata after construction,
        // through the concrete type; the pointer is handed to its shared owner in the return
        // statement.
        value->Column().m_nullable = in_nullable;
        value->Column().m_caseSensitive = in_caseSensitive;
        return SharedPtr<AEValueExpr>(value);
    }

    /// The DECIMAL(12,2) column the table compares with: not nullable, not case sensitive.
    SharedPtr<AEValueExpr> Col()
    {
        return Operand(SQL_DECIMAL);
    }
    // Must mirror the defaults of Operand, which Col uses: DSI_NO_NULLS and not case sensitive. A
    // parameter that takes its type from Col is expected to take both of these as well, so a
    // change to either default has to be made here too.
    const Inferred kCol{SQL_DECIMAL, false, DSI::DSI_NO_NULLS, false};
    // Expected where the context offers no type, as in "? = ?" or a select list: a signed INTEGER
    // with the default nullability and case sensitivity.
    const Inferred kInteger{SQL_INTEGER};

    SharedPtr<AEValueExpr> Number(const char* in_text)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_USINT, talvo_wstring(in_text), false, true));
    }
    // What a parameter gets from a literal such as 1: an unsigned SMALLINT. Unlike a column
    // operand, the literal is expected to leave the nullability unknown and the parameter case
    // sensitive.
    const Inferred kSmallLiteral{SQL_SMALLINT, true};

    SharedPtr<AEValueExpr> Text(const char* in_text)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(PS_LITERAL_CHARSTR, talvo_wstring(in_text), false, true));
    }
    const Inferred kTextLiteral{SQL_CHAR};

    /// A tree under construction and the parameters in it, in the order they were made.
    class Tree
    {
    public:
        explicit Tree(DSIExtDataEngineContext* in_context) : m_context(in_context) {}

        // Makes the next parameter, numbered from 1, and records its address while the returned
        // pointer owns it. The checks match expectations to parameters by creation order. Where
        // that order matters, create them in separate statements or inside one braced list, which
        // C++ evaluates left to right; plain call arguments have no fixed order.
        SharedPtr<AEValueExpr> Param(const TalvoTest::ParameterSettings& in_settings = TalvoTest::ParameterSettings())
        {
            AEParameter* parameter =
                TalvoTest::NewParameter(static_cast<talvo_uint16>(m_parameters.size() + 1), false, in_settings);
            m_parameters.push_back(parameter);
            return SharedPtr<AEValueExpr>(parameter);
        }

        // Takes whole rows, so that a parameter can have both siblings in its own row and members
        // in the row it is compared with.
        AENode* Compare(AutoPtr<AEValueList> in_left, AutoPtr<AEValueList> in_right)
        {
            return new AEComparison(m_context, SE_COMP_EQ, std::move(in_left), std::move(in_right));
        }

        // Each single value is wrapped in a list of one, so a parameter here has no sibling on its
        // own side and has to find its type on the other.
        AENode* Compare(SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right)
        {
            return Compare(ListOf({in_left}), ListOf({in_right}));
        }

        // The candidates are a plain node because they may be a value list or a subquery. Callers
        // with a list detach it and wrap it again to change the pointer's type.
        AENode* In(SharedPtr<AEValueExpr> in_value, AutoPtr<AENode> in_candidates)
        {
            return new AEInPredicate(*m_context, ListOf({in_value}), std::move(in_candidates));
        }

        // A null escape stands for a LIKE without an ESCAPE clause.
        AENode* Like(SharedPtr<AEValueExpr> in_value, SharedPtr<AEValueExpr> in_pattern,
                     SharedPtr<AEValueExpr> in_escape = SharedPtr<AEValueExpr>())
        {
            return new AELikePredicate(m_context, in_value, in_pattern, in_escape);
        }

        AENode* Project(AutoPtr<AEValueList> in_list)
        {
            return new AEProject(AutoPtr<AERelationalExpr>(new AEDummyTable()), std::move(in_list));
        }

        // Each pair is the WHEN value and its THEN result. The two take their types from different
        // places: a WHEN value goes by the operand, a result by the other results. A null in_else
        // means that the CASE has no ELSE.
        SharedPtr<AEValueExpr> Simple(SharedPtr<AEValueExpr> in_operand,
                                      const std::vector<std::pair<SharedPtr<AEValueExpr>, SharedPtr<AEValueExpr>>>& in_whens,
                                      SharedPtr<AEValueExpr> in_else = SharedPtr<AEValueExpr>())
        {
            AutoPtr<AEValueList> clauses(new AEValueList());
            for (const auto& when : in_whens)
            {
                clauses->AddNode(SharedPtr<AEValueExpr>(new AESimpleWhenClause(when.first, when.second)));
            }
            return SharedPtr<AEValueExpr>(new AESimpleCase(in_operand, std::move(clauses), in_else, &m_handler));
        }

        // The conditions are all TRUE, because these cases look at how the results type each other
        // and not at which branch is chosen.
        SharedPtr<AEValueExpr> Searched(const std::vector<SharedPtr<AEValueExpr>>& in_thens,
                                        SharedPtr<AEValueExpr> in_else = SharedPtr<AEValueExpr>())
        {
            AutoPtr<AEValueList> clauses(new AEValueList());
            for (const SharedPtr<AEValueExpr>& then : in_thens)
            {
                clauses->AddNode(SharedPtr<AEValueExpr>(
                    new AESearchedWhenClause(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), then)));
            }
            return SharedPtr<AEValueExpr>(new AESearchedCase(std::move(clauses), in_else, &m_handler));
        }

        /// A scalar function whose arguments are expected in the given types.
        SharedPtr<AEValueExpr> Function(const std::vector<SharedPtr<AEValueExpr>>& in_arguments,
                                        const std::vector<TypeSpec>& in_expected, bool in_isCast = false)
        {
            // The constructors below take a vector of plain pointers, so each type is detached
            // from the holder that MakeType returns; nothing in this helper deletes them.
            std::vector<SqlTypeMetadata*> expected;
            for (const TypeSpec& type : in_expected)
            {
                expected.push_back(MakeType(type).Detach());
            }
            // CAST has a node class of its own. Both classes get the expected types as a vector
            // with one entry per argument position, and a test may pass fewer entries than
            // arguments to provoke a refusal.
            if (in_isCast)
            {
                return SharedPtr<AEValueExpr>(new AECastFn(talvo_wstring("CAST"), SE_FN_CAST, MakeType({SQL_DOUBLE}),
                                                           AutoPtr<DSIColumnMetadata>(), ListOf(in_arguments), expected,
                                                           talvo_wstring()));
            }
            return SharedPtr<AEValueExpr>(new AEScalarFn(talvo_wstring("LENGTH"), SE_FN_LENGTH, MakeType({SQL_INTEGER}),
                                                         AutoPtr<DSIColumnMetadata>(), ListOf(in_arguments), expected));
        }

        /// A parameter that names in_parent as its parent without being its child.
        AEParameter* Stray(AENode* in_parent)
        {
            // The link goes one way: the parameter knows its parent, but the parent does not list
            // it among its children. A search that climbs to the parent and then looks for the
            // parameter's position there finds none. m_values keeps the parameter alive, since
            // in_parent does not own it.
            m_values.push_back(Param());
            m_values.back()->SetParent(in_parent);
            return m_parameters.back();
        }

        /// Keeps a value expression as the root; the build then returns null.
        AENode* Keep(SharedPtr<AEValueExpr> in_value)
        {
            // Value expressions are held by SharedPtr, while m_root is a sole owner, hence the
            // separate member. Returning null lets a build function end with "return t.Keep(...)"
            // and leaves m_root empty.
            m_value = std::move(in_value);
            return nullptr;
        }

        // Declared before the members that own nodes and therefore destroyed after them, because
        // the arithmetic, CASE and aggregate nodes are built with its address. Keep this order
        // when adding members.
        DSIExtCoercionHandler m_handler;
        AutoPtr<AENode> m_root;
        SharedPtr<AEValueExpr> m_value;
        /// Values kept beside the tree, destroyed first.
        std::vector<SharedPtr<AEValueExpr>> m_values;
        // These pointers own nothing. They are valid as long as the node or value list that holds
        // the parameter lives, so a test that destroys its tree early must stop using them.
        std::vector<AEParameter*> m_parameters;

        DSIExtDataEngineContext* Context() const { return m_context; }

    private:
        // Borrowed from the fixture and handed on to the nodes that ask for a context; it has to
        // outlive the tree.
        DSIExtDataEngineContext* m_context;
    };

    typedef SharedPtr<AEValueExpr> V;

    // The tree is created on the heap before in_build runs, so that the handler address given to
    // nodes during the build stays the same when the tree is returned.
    std::unique_ptr<Tree> MakeTree(DSIExtDataEngineContext* in_context, const std::function<AENode*(Tree&)>& in_build)
    {
        std::unique_ptr<Tree> tree(new Tree(in_context));
        // in_build may return null, namely when it stored its result with Keep.
        tree->m_root.Attach(in_build(*tree));
        return tree;
    }

    // Compares one parameter with its expectation, asking for the metadata first, since that
    // request is what makes a parameter look for its type. The ASSERT leaves this helper but not
    // the calling test, so a caller's loop goes on to its next parameter.
    void ExpectInferred(const Inferred& in_expected, const AEParameter& in_parameter)
    {
        const SqlTypeMetadata* type = in_parameter.GetMetadata();
        ASSERT_NE(nullptr, type);
        EXPECT_EQ(in_expected.sqlType, type->GetSqlType());
        if (type->IsExactNumericType() || type->IsApproximateNumericType() || type->IsIntegerType())
        {
            EXPECT_EQ(in_expected.isUnsigned, type->IsUnsigned());
        }
        EXPECT_EQ(in_expected.nullable, in_parameter.IsNullable());
        EXPECT_EQ(in_expected.caseSensitive, in_parameter.IsCaseSensitive());
        EXPECT_EQ(in_expected.direction, in_parameter.GetParameterType());
    }
}

// Gives the tests the inherited context as a plain pointer, which is the form the Tree constructor
// and the nodes take.
class AEParameterInferenceTest : public FunctionNodeTest
{
protected:
    DSIExtDataEngineContext* Context() { return m_context.Get(); }
};

// Builds each statement fragment, then asks each parameter in it for its type. The rows differ
// just in the context, so a new context needs one more entry and no new code.
TEST_F(AEParameterInferenceTest, EachContextGivesItsOperandsType)
{
    typedef std::pair<V, V> When;
    struct Case
    {
        const char* context;
        // Returns the root for the tree to own, or null when the fragment is a value expression
        // kept with Keep.
        std::function<AENode*(Tree&)> build;
        // One entry for each parameter the build makes, in creation order. A different count stops
        // the test before anything is indexed.
        std::vector<Inferred> parameters;
    };
    // The rows fix an order of search. Members of the parameter's own list come before the other
    // side: in "col IN (?, 5)" the parameter becomes the unsigned SMALLINT of 5, not the DECIMAL
    // of col. Another parameter gives no type, even behind a negation, and when nothing else is
    // left the result is INTEGER. Functions with declared argument types go by position instead of
    // by neighbours.
    const Case cases[] = {
        {"col = ?", [](Tree& t) { return t.Compare(Col(), t.Param()); }, {kCol}},
        {"? = col", [](Tree& t) { return t.Compare(t.Param(), Col()); }, {kCol}},
        {"? = ?", [](Tree& t) { return t.Compare(t.Param(), t.Param()); }, {kInteger, kInteger}},
        {"? + 1", [](Tree& t) { return new AEAdd(&t.m_handler, t.Param(), Number("1")); }, {kSmallLiteral}},
        {"col - ?", [](Tree& t) { return new AESubtract(&t.m_handler, Col(), t.Param()); }, {kCol}},
        {"? * col", [](Tree& t) { return new AEMultiply(&t.m_handler, t.Param(), Col()); }, {kCol}},
        {"col / ?", [](Tree& t) { return new AEDivide(&t.m_handler, Col(), t.Param()); }, {kCol}},
        {"? + ?", [](Tree& t) { return new AEAdd(&t.m_handler, t.Param(), t.Param()); }, {kInteger, kInteger}},
        {"(b, ?) = (1, 2): the first other member of its own row",
         [](Tree& t) { return t.Compare(ListOf({Operand(SQL_BIGINT), t.Param()}), ListOf({Number("1"), Number("2")})); },
         {{SQL_BIGINT, false, DSI::DSI_NO_NULLS, false}}},
        {"(?, ?) = (1, 2): the other row",
         [](Tree& t) { return t.Compare(ListOf({t.Param(), t.Param()}), ListOf({Number("1"), Number("2")})); },
         {kSmallLiteral, kSmallLiteral}},
        {"col IN (?, ?)",
         [](Tree& t) { return t.In(Col(), AutoPtr<AENode>(ListOf({t.Param(), t.Param()}).Detach())); },
         {kCol, kCol}},
        {"col IN (?, 5): its own list first",
         [](Tree& t) { return t.In(Col(), AutoPtr<AENode>(ListOf({t.Param(), Number("5")}).Detach())); },
         {kSmallLiteral}},
        {"? IN (1, 2)",
         [](Tree& t) { return t.In(t.Param(), AutoPtr<AENode>(ListOf({Number("1"), Number("2")}).Detach())); },
         {kSmallLiteral}},
        {"? IN (SELECT b): the subquery's column",
         [](Tree& t) {
             // Project returns a plain AENode pointer that nobody owns yet; the same object, seen
             // as a relational expression, gets its owner here.
             AutoPtr<AERelationalExpr> query(
                 t.Project(ListOf({Operand(SQL_BIGINT, DSI::DSI_NULLABLE, false)}))->GetAsRelationalExpr());
             // The select list of the subquery has one BIGINT column that allows nulls, and the
             // parameter is expected to take its nullability as well as its type.
             return t.In(t.Param(), AutoPtr<AENode>(new AESubQuery(std::move(query))));
         },
         {{SQL_BIGINT, false, DSI::DSI_NULLABLE, false}}},
        {"name LIKE ?",
         [](Tree& t) { return t.Like(Operand(SQL_VARCHAR, DSI::DSI_NULLABLE, true, 10), t.Param()); },
         {{SQL_VARCHAR, false, DSI::DSI_NULLABLE, true}}},
        {"? LIKE 'a%'", [](Tree& t) { return t.Like(t.Param(), Text("a%")); }, {kTextLiteral}},
        {"name LIKE 'a' ESCAPE ?",
         [](Tree& t) { return t.Like(Operand(SQL_WVARCHAR, DSI::DSI_NO_NULLS, false, 10), Text("a"), t.Param()); },
         {{SQL_WVARCHAR, false, DSI::DSI_NO_NULLS, false}}},
        {"-? = col", [](Tree& t) { return t.Compare(V(new AENegate(t.Param())), Col()); }, {kCol}},
        {"col = -(-(?))", [](Tree& t) { return t.Compare(Col(), V(new AENegate(V(new AENegate(t.Param()))))); }, {kCol}},
        {"-(-?) = -(-?): neither asks the other",
         [](Tree& t) {
             // Both sides end in a parameter once the negations are passed, so asking the other
             // side would lead straight back. Each parameter falls back to INTEGER instead of
             // asking the other without end.
             return t.Compare(V(new AENegate(V(new AENegate(t.Param())))), V(new AENegate(V(new AENegate(t.Param())))));
         },
         {kInteger, kInteger}},
        {"SELECT ?, col: a select list gives no type",
         [](Tree& t) { return t.Project(ListOf({t.Param(), Col()})); }, {kInteger}},
        {"SELECT ? AS r", [](Tree& t) { return t.Project(ListOf({V(new AERename(t.Param(), talvo_wstring("r")))})); },
         {kInteger}},
        {"VALUES row (?, col): the row's other member",
         [](Tree& t) { return ListOf({t.Param(), Col()}).Detach(); }, {kCol}},
        {"TOP ?",
         [](Tree& t) { return new AETop(AutoPtr<AERelationalExpr>(new AEDummyTable()), t.Param(), false); },
         {{SQL_BIGINT, true}}},
        {"TOP ? PERCENT",
         [](Tree& t) { return new AETop(AutoPtr<AERelationalExpr>(new AEDummyTable()), t.Param(), true); },
         {{SQL_DOUBLE}}},
        {"LIMIT ? OFFSET ?",
         [](Tree& t) {
             // Made in a statement of its own so that it is parameter 1 whatever order the
             // compiler evaluates the constructor's arguments in. Both counts are expected as
             // unsigned BIGINT.
             V skip = t.Param();
             return new AETop(AutoPtr<AERelationalExpr>(new AEDummyTable()), skip, t.Param());
         },
         {{SQL_BIGINT, true}, {SQL_BIGINT, true}}},
        {"top-N sort over ?",
         [](Tree& t) {
             // In contrast to AETop, where a row count is an unsigned BIGINT, a parameter in this
             // node is expected to get the INTEGER fallback. The sort specification is empty
             // because the parameter's type does not depend on it here.
             return new AETopNSort(AutoPtr<AERelationalExpr>(new AEDummyTable()), t.Param(), false,
                                   AutoPtr<std::vector<SESortSpec>>(new std::vector<SESortSpec>()), 0);
         },
         {kInteger}},
        {"SUM(?)", [](Tree& t) { return new AEAggrFunction(SE_FUNCT_SUM, SE_SQ_ALL, t.Param(), &t.m_handler); },
         {kInteger}},
        {"LENGTH(?): the expected argument type",
         [](Tree& t) { return t.Keep(t.Function({t.Param()}, {{SQL_DOUBLE}})); }, {{SQL_DOUBLE}}},
        {"CAST(?, ?): each its own position",
         [](Tree& t) {
             V first = t.Param();
             // Position 0 expects REAL and position 1 an unsigned TINYINT. The CAST itself returns
             // DOUBLE, so a parameter typed from the function's result instead of its position
             // would fail both entries.
             return t.Keep(t.Function({first, t.Param()}, {{SQL_REAL}, {SQL_TINYINT, -1, -1, -1, true}}, true));
         },
         {{SQL_REAL}, {SQL_TINYINT, true}}},
        {"f(1, ?) of the data store",
         [](Tree& t) {
             // The function declares INTEGER and DATE. The parameter stands second and must become
             // a DATE, although its neighbour in the argument list, the literal 1, could have
             // offered a SMALLINT.
             SharedPtr<DSIExtScalarFunction> function(
                 new TestScalarFunction("f", {{SQL_INTEGER}, {SQL_TYPE_DATE}}, {SQL_INTEGER}));
             return new AECustomScalarFn(function, ListOf({Number("1"), t.Param()}));
         },
         {{SQL_TYPE_DATE}}},
        {"CASE col WHEN ? THEN 1 END",
         [](Tree& t) { return t.Keep(t.Simple(Col(), {When(t.Param(), Number("1"))})); }, {kCol}},
        {"CASE col WHEN 1 THEN ? ELSE 'a' END",
         [](Tree& t) { return t.Keep(t.Simple(Col(), {When(Number("1"), t.Param())}, Text("a"))); },
         {kTextLiteral}},
        {"CASE col WHEN 1 THEN ? WHEN 2 THEN b END: the next WHEN",
         [](Tree& t) {
             // The first result takes BIGINT from the second. Neither the DECIMAL operand nor the
             // WHEN literals count, because they are compared with each other and are not results
             // of the CASE.
             return t.Keep(t.Simple(Col(), {When(Number("1"), t.Param()), When(Number("2"), Operand(SQL_BIGINT))}));
         },
         {{SQL_BIGINT, false, DSI::DSI_NO_NULLS, false}}},
        {"CASE col WHEN 1 THEN ? WHEN 2 THEN ? END",
         [](Tree& t) {
             V first = t.Param();
             // With parameters as the sole results there is no type to take, and the WHEN literals
             // 1 and 2 are not used in their place: the answer is INTEGER, not SMALLINT.
             return t.Keep(t.Simple(Col(), {When(Number("1"), first), When(Number("2"), t.Param())}));
         },
         {kInteger, kInteger}},
        {"CASE ? WHEN 1 THEN 'a' END: the WHEN values' type",
         [](Tree& t) { return t.Keep(t.Simple(t.Param(), {When(Number("1"), Text("a"))})); },
         {{SQL_SMALLINT, true, DSI::DSI_NULLABLE_UNKNOWN, true}}},
        {"CASE col WHEN 1 THEN 'a' ELSE ? END: the WHEN results",
         [](Tree& t) { return t.Keep(t.Simple(Col(), {When(Number("1"), Text("a"))}, t.Param())); },
         {kTextLiteral}},
        {"CASE ? WHEN ? THEN 1 END: neither asks the other",
         [](Tree& t) {
             V operand = t.Param();
             // The operand would go by the WHEN value and the WHEN value by the operand, and both
             // are parameters. The THEN literal 1 must not be used, or the result would be an
             // unsigned SMALLINT.
             return t.Keep(t.Simple(operand, {When(t.Param(), Number("1"))}));
         },
         {kInteger, kInteger}},
        {"CASE WHEN TRUE THEN ? ELSE col END",
         [](Tree& t) { return t.Keep(t.Searched({t.Param()}, Col())); }, {kCol}},
        {"CASE WHEN TRUE THEN ? WHEN TRUE THEN 1 ELSE col END: the first result that is no parameter",
         [](Tree& t) { return t.Keep(t.Searched({t.Param(), Number("1")}, Col())); }, {kSmallLiteral}},
        {"CASE WHEN TRUE THEN col ELSE ? END", [](Tree& t) { return t.Keep(t.Searched({Col()}, t.Param())); },
         {kCol}},
        {"CASE WHEN TRUE THEN ? WHEN TRUE THEN -? END",
         [](Tree& t) {
             V first = t.Param();
             // The negation is looked through: its type would be that of the parameter under it,
             // so it offers the first result nothing and both end as INTEGER.
             return t.Keep(t.Searched({first, V(new AENegate(t.Param()))}));
         },
         {kInteger, kInteger}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.context);
        std::unique_ptr<Tree> tree = MakeTree(Context(), c.build);
        // Needed before the loop below, which uses the same index for both vectors.
        ASSERT_EQ(c.parameters.size(), tree->m_parameters.size());
        for (size_t i = 0; i < c.parameters.size(); ++i)
        {
            SCOPED_TRACE("parameter " + std::to_string(i + 1));
            ExpectInferred(c.parameters[i], *tree->m_parameters[i]);
        }
    }
}

// A parameter that takes a character or binary type from a sibling may later receive a longer
// value than the sibling holds. With expansion on, its length is raised to the connection's
// literal maximum; with it off, the sibling's length is taken unchanged.
TEST_F(AEParameterInferenceTest, LengthsWidenToTheConnectionsLiteralMaxima)
{
    // The row (sibling, ?) with the character maximum 4000 and the binary maximum 8000.
    struct Case
    {
        talvo_int16 sqlType;
        talvo_uint64 length;
        bool storedOctets; // the model keeps an explicit octet length equal to its length
        // The connection's setting for expanding parameter sizes: L"Y" or L"N".
        const wchar_t* expand;
        talvo_uint64 expectedLength;
        talvo_uint64 expectedOctets; // 0: not looked at
    };
    // A widened length is the larger of the sibling's length and the maximum for its kind. VARCHAR
    // of 10 becomes 4000, but VARCHAR of 8000 stays 8000, since widening must not shorten. With
    // stored octets the octet length follows: 4000 characters times 4 bytes give 16000, while a
    // type that is not widened keeps its own, as 8000 does. For binary types octets equal the
    // length, so 10 becomes 8000 for both.
    const Case cases[] = {
        {SQL_VARCHAR, 10, false, L"Y", 4000, 0},
        {SQL_VARCHAR, 10, false, L"N", 10, 0},
        {SQL_VARCHAR, 3999, false, L"Y", 4000, 0},
        {SQL_VARCHAR, 4000, false, L"Y", 4000, 0},
        {SQL_VARCHAR, 8000, false, L"Y", 8000, 0},
        {SQL_WVARCHAR, 10, false, L"Y", 4000, 0},
        {SQL_LONGVARCHAR, 10, false, L"Y", 4000, 0},
        // UTF-8 and UTF-16 both take up to 4 bytes a code point.
        {SQL_VARCHAR, 10, true, L"Y", 4000, 16000},
        {SQL_WCHAR, 10, true, L"Y", 4000, 16000},
        {SQL_VARCHAR, 10, true, L"N", 10, 10},
        {SQL_VARCHAR, 8000, true, L"Y", 8000, 8000},
        {SQL_VARBINARY, 10, false, L"Y", 8000, 0},
        {SQL_VARBINARY, 10, true, L"Y", 8000, 8000},
        {SQL_VARBINARY, 10, false, L"N", 10, 0},
        {SQL_VARBINARY, 9000, true, L"Y", 9000, 9000},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::to_string(c.sqlType) + " of " + std::to_string(c.length) + (c.storedOctets ? " stored" : "") +
                     (L'Y' == *c.expand ? ", widened" : ""));
        SharedPtr<AEValueExpr> sibling = Operand(c.sqlType, DSI::DSI_NULLABLE, false, c.length);
        // Puts the sibling in a state where its octet length equals its length, 10 for a VARCHAR
        // of 10. An expected 16000 then shows that widening computed the octets anew and did not
        // copy the old value.
        if (c.storedOctets)
        {
            sibling->GetMetadata()->SetCharacterLengthUnit(Support::CHARACTER_LENGTH_STORED_OCTETS);
            sibling->GetMetadata()->SetBinaryLengthUnit(Support::BINARY_LENGTH_STORED_OCTETS);
            sibling->GetMetadata()->SetOctetLength(c.length);
        }
        TalvoTest::ParameterSettings settings;
        // The setting is given to the parameter when it is made, so each row of the table can use
        // its own.
        settings.expandParamSizes = c.expand;
        Tree tree(Context());
        // The row has no statement above it; a list with one typed sibling is context enough. The
        // variable has to stay alive through the checks because it owns the parameter and is its
        // parent.
        AutoPtr<AEValueList> row = ListOf({sibling, tree.Param(settings)});
        const SqlTypeMetadata* type = tree.m_parameters[0]->GetMetadata();
        EXPECT_EQ(c.sqlType, type->GetSqlType());
        EXPECT_EQ(c.expectedLength, type->GetLength());
        if (0 != c.expectedOctets)
        {
            EXPECT_EQ(c.expectedOctets, type->GetOctetLength());
        }
        // Fails if the parameter shared the sibling's metadata and widened it in place, which
        // would change the type of the column itself.
        EXPECT_EQ(c.length, sibling->GetMetadata()->GetLength()) << "the model keeps its own";
    }
    // Other types are taken as they are.
    Tree tree(Context());
    // Expansion concerns character and binary lengths. Precision 12 and scale 2 of the DECIMAL
    // operand must arrive unchanged.
    AutoPtr<AEValueList> row = ListOf({Operand(SQL_DECIMAL), tree.Param()});
    EXPECT_EQ(12, tree.m_parameters[0]->GetMetadata()->GetPrecision());
    EXPECT_EQ(2, tree.m_parameters[0]->GetMetadata()->GetScale());
}

namespace
{
    /// A procedure "p" with, after the return value when it has one, an input VARCHAR(10) "who"
    /// that is case sensitive and has a default, and an unnamed input-output DATE.
    class DescribedProcedure : public DSIExtProcedure
    {
    public:
        // The flag decides whether the parameter list starts with a return value, which shifts the
        // position of the two parameters after it by one.
        explicit DescribedProcedure(bool in_returns)
            : DSIExtProcedure(talvo_wstring("c"), talvo_wstring("s"), talvo_wstring("p"))
        {
            if (in_returns)
            {
                // Has to be declared first: Declare numbers parameters by the count so far, so the
                // return value gets 0 and "who" gets 1. Without it "who" is 0 and the date is 1.
                Declare(SQL_RETURN_VALUE, {SQL_DOUBLE}, false, "ret", false);
            }
            Declare(SQL_PARAM_INPUT, {SQL_VARCHAR, -1, -1, 10}, true, "who", true);
            // The empty name is what makes this parameter unnamed; kDate expects IsUnnamed to be
            // true for the argument that takes it.
            Declare(SQL_PARAM_INPUT_OUTPUT, {SQL_TYPE_DATE}, false, "", false);
        }

        // Does nothing, and DoGetResults returns null, because the tests read the procedure's
        // parameter description and do not run it.
        void Execute(std::vector<DSIExtParameterValue>*) override {}

        // The returned vector belongs to this object, so callers may use it for as long as the
        // procedure lives.
        const std::vector<DSIExtParameterMetadata*>* GetParameters() override { return &m_listed; }

    protected:
        DSI::IResults* DoGetResults() override { return nullptr; }

    private:
        void Declare(talvo_int16 in_parameterType, const TypeSpec& in_type, bool in_hasDefault, const char* in_name,
                     bool in_caseSensitive)
        {
            // The entry is owned through a unique_ptr, so its address stays valid when m_declared
            // grows and the pointers in m_listed remain usable. Both vectors must be extended
            // together to stay in the same order.
            m_declared.emplace_back(new DSIExtParameterMetadata(in_parameterType,
                                                                static_cast<talvo_uint16>(m_declared.size()),
                                                                MakeType(in_type), in_hasDefault,
                                                                talvo_wstring(in_name), in_caseSensitive));
            m_listed.push_back(m_declared.back().get());
        }

        std::vector<std::unique_ptr<DSIExtParameterMetadata>> m_declared;
        std::vector<DSIExtParameterMetadata*> m_listed;
    };

    /// What an argument takes from the procedure.
    struct Argument
    {
        talvo_int16 sqlType;
        talvo_int32 direction;
        const char* name; // null: unnamed
        bool hasDefault;
        bool caseSensitive;
    };
    const Argument kWho{SQL_VARCHAR, SQL_PARAM_INPUT, "who", true, true};
    const Argument kDate{SQL_TYPE_DATE, SQL_PARAM_INPUT_OUTPUT, nullptr, false, false};

    // Checks what an argument took from the procedure, beyond its type: direction, default, case
    // sensitivity and name. The name is read just for named parameters; for the others the unnamed
    // flag is the check.
    void ExpectArgument(const Argument& in_expected, const AEParameter& in_parameter)
    {
        EXPECT_EQ(in_expected.sqlType, in_parameter.GetMetadata()->GetSqlType());
        EXPECT_EQ(in_expected.direction, in_parameter.GetParameterType());
        EXPECT_EQ(in_expected.hasDefault, in_parameter.HasDefaultValue());
        EXPECT_EQ(in_expected.caseSensitive, in_parameter.IsCaseSensitive());
        // Compares two truth values: a null expected name must go with an unnamed parameter, and a
        // given name with a named one.
        EXPECT_EQ(nullptr == in_expected.name, in_parameter.IsUnnamed());
        if (nullptr != in_expected.name)
        {
            talvo_wstring name;
            in_parameter.GetName(name);
            EXPECT_EQ(in_expected.name, TextOf(name));
        }
    }
}

// The written placeholder and the declared return value vary independently, and the arguments must
// line up with the right declarations in all four combinations, both in the procedure node and in
// a copy of it.
TEST_F(AEParameterInferenceTest, ProcedureArgumentsByPlaceholderAndReturnValue)
{
    struct Case
    {
        bool placeholder; // written {? = call p(...)}
        bool returns;     // the procedure declares a return value
        std::vector<Argument> arguments;
    };
    // The placeholder takes the declared return value, here DOUBLE and "ret", when there is one.
    // If the procedure declares none, it becomes an unnamed INTEGER output. Without a placeholder
    // a declared return value is skipped, so the first argument still matches "who" and not "ret".
    const Case cases[] = {
        {false, false, {kWho, kDate}},
        {true, false, {{SQL_INTEGER, SQL_PARAM_OUTPUT, nullptr, false, true}, kWho, kDate}},
        {true, true, {{SQL_DOUBLE, SQL_RETURN_VALUE, "ret", false, false}, kWho, kDate}},
        {false, true, {kWho, kDate}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(std::string(c.placeholder ? "placeholder" : "no placeholder") +
                     (c.returns ? ", procedure returns" : ", procedure returns nothing"));
        Tree tree(Context());
        AutoPtr<AEValueList> arguments(new AEValueList());
        for (size_t i = 0; i < c.arguments.size(); ++i)
        {
            // The list owns each parameter; the tree merely numbers them and remembers where they
            // are.
            arguments->AddNode(tree.Param());
        }
        AutoPtr<AEProcedure> procedure(new AEProcedure(SharedPtr<DSIExtProcedure>(new DescribedProcedure(c.returns)),
                                                       std::move(arguments), c.placeholder));
        for (size_t i = 0; i < c.arguments.size(); ++i)
        {
            SCOPED_TRACE("argument " + std::to_string(i));
            ExpectArgument(c.arguments[i], *tree.m_parameters[i]);
        }
        // Looks at "who", which stands at index 1 behind a placeholder and at 0 otherwise. It is
        // declared as VARCHAR(10), so 4000 shows that procedure arguments are widened like other
        // character parameters under the default settings.
        EXPECT_EQ(4000u, tree.m_parameters[c.placeholder ? 1 : 0]->GetMetadata()->GetLength()) << "widened";

        // A copy keeps what the arguments took, without its source.
        AutoPtr<AEProcedure> copy(procedure->Clone());
        // Destroys the source, and with it the parameters recorded in tree.m_parameters, which
        // must not be used after this. The checks below reach the parameters through the copy's
        // own argument list.
        procedure.Clear();
        const AEValueList& copied = *copy->GetArguments();
        for (size_t i = 0; i < c.arguments.size(); ++i)
        {
            SCOPED_TRACE("copied argument " + std::to_string(i));
            ExpectArgument(c.arguments[i], *copied.GetChild(i)->GetAsValueExpr()->GetAsParameter());
        }
    }
}

// Covers contexts that can give no type. The request must raise the named error and leave the
// parameter as it was, so that a second request raises the same error instead of returning a
// half-made type.
TEST_F(AEParameterInferenceTest, RefusedContextsLeaveTheParameterUntyped)
{
    struct Case
    {
        const char* context;
        std::function<AEParameter*(Tree&)> build; // the parameter to ask
        const char* error;
    };
    // A missing parent, an unknown kind of parent and a parent that cannot place the parameter are
    // told apart by their errors: an assertion, InvalidAET and LogicError.
    const Case cases[] = {
        {"no parent",
         [](Tree& t) {
             // Given an owner but no place in a tree, so the parameter has no parent. The entry in
             // m_parameters would not keep it alive.
             t.m_values.push_back(t.Param());
             return t.m_parameters.back();
         },
         "Assertion parent"},
        {"under a node the search does not know",
         [](Tree& t) {
             // Made directly and not through Param, because the wrapping node takes sole ownership
             // of it by AutoPtr. It is returned by hand, since the tree has no record of it.
             AEParameter* parameter = TalvoTest::NewParameter();
             t.m_root.Attach(new AETreeTest::Unary(AutoPtr<AENode>(parameter)));
             return parameter;
         },
         "InvalidAET"},
        {"a function argument past the expected types",
         [](Tree& t) {
             // Two arguments but one expected type: the parameter's position is 1, and the list of
             // types ends at 0.
             t.Keep(t.Function({Number("1"), t.Param()}, {{SQL_INTEGER}}));
             return t.m_parameters.back();
         },
         "LogicError"},
        {"a function whose arguments do not hold it",
         [](Tree& t) {
             t.Keep(t.Function({t.Param()}, {{SQL_INTEGER}}));
             // Child 0 of the function holds one argument, which is not the stray parameter, so no
             // position and no expected type can be found for it. Stray returns the new parameter,
             // and that one is asked, not the proper argument.
             return t.Stray(t.m_value->GetChild(0));
         },
         "LogicError"},
        {"a function without arguments",
         [](Tree& t) {
             t.Keep(t.Function({}, {}));
             // With no arguments there is neither a position nor a type to match. The expected
             // LogicError differs from the assertion for a parameter without a parent.
             return t.Stray(t.m_value->GetChild(0));
         },
         "LogicError"},
        {"a procedure whose arguments do not hold it",
         [](Tree& t) {
             AutoPtr<AEValueList> arguments = ListOf({t.Param(), t.Param()});
             t.m_root.Attach(new AEProcedure(SharedPtr<DSIExtProcedure>(new DescribedProcedure(false)),
                                             std::move(arguments), false));
             // Both declared parameters have their argument, so the procedure itself is complete;
             // the stray third parameter names the same parent without being in it.
             return t.Stray(t.m_root->GetChild(0));
         },
         "LogicError"},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.context);
        Tree tree(Context());
        // Stays null if the build itself raises. The error text alone could not tell that from a
        // refused request, which is why the ASSERT follows.
        AEParameter* parameter = nullptr;
        EXPECT_EQ(c.error, Raised([&] {
            parameter = c.build(tree);
            parameter->GetMetadata();
        }));
        ASSERT_NE(nullptr, parameter);
        // Nothing was kept: asked again, the parameter tries again.
        EXPECT_EQ(c.error, Raised([&] { parameter->GetMetadata(); }));
    }

    // Placed where a type can be had, the same parameter takes it.
    Tree tree(Context());
    // Held here as well as in the row later, so that the same object is asked before and after it
    // has a parent.
    SharedPtr<AEValueExpr> parameter = tree.Param();
    EXPECT_EQ("Assertion parent", Raised([&] { parameter->GetMetadata(); }));
    // Joining the list gives the parameter a parent and a typed sibling. The DECIMAL it now takes
    // shows that the earlier failure left nothing behind that blocks a new search.
    AutoPtr<AEValueList> row = ListOf({Col(), parameter});
    EXPECT_EQ(SQL_DECIMAL, parameter->GetMetadata()->GetSqlType());
}

// Two parameters can depend on each other in a way that no fallback resolves. The search has to
// notice that it has come back to its start and raise an error, not recurse without end.
TEST_F(AEParameterInferenceTest, AContextThatLeadsBackToTheParameterIsRefused)
{
    // CASE WHEN TRUE THEN ? ELSE (? AS r) END: the ELSE's type is the renamed parameter's own.
    Tree tree(Context());
    // Both results are made beforehand in locals, which fixes the order of the parameters and
    // keeps them alive when the CASE cannot be built.
    SharedPtr<AEValueExpr> then = tree.Param();
    SharedPtr<AEValueExpr> renamed(new AERename(tree.Param(), talvo_wstring("r")));
    // The error already comes while the CASE is being built, before anyone asks a parameter for
    // its type. A negated parameter in the same place is accepted and gives INTEGER; a renamed one
    // is refused.
    EXPECT_EQ("LogicError", Raised([&] { tree.Keep(tree.Searched({then}, renamed)); }));
    // Keep was not reached, so no partly built CASE is left in the tree.
    EXPECT_EQ(nullptr, tree.m_value.Get());
}

// Finding a type through a chain of negations must work at the greatest nesting the parser allows,
// both when a typed operand lies beyond the chain and when none does.
TEST_F(AEParameterInferenceTest, ThroughTheParsersDepthOfNegations)
{
    // Fetched before the lambda, which captures this pointer and not the fixture.
    DSIExtDataEngineContext* context = Context();
    // Building the chain, searching through it and destroying it all happen inside this call,
    // because the tree is local to the lambda. A step that uses much stack for each level of
    // nesting would show up here.
    TalvoTest::OnSmallStack([context] {
        for (bool inSelectList : {false, true})
        {
            SCOPED_TRACE(inSelectList ? "SELECT -(-(...?))" : "col = -(-(...?))");
            Tree tree(context);
            SharedPtr<AEValueExpr> chain = tree.Param();
            for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
            {
                // Each pass wraps the chain so far, so the parameter ends up innermost, below
                // PS_MAX_PARSE_TREE_DEPTH negations.
                chain = SharedPtr<AEValueExpr>(new AENegate(chain));
            }
            tree.m_root.Attach(inSelectList ? tree.Project(ListOf({chain})) : tree.Compare(Col(), chain));
            // The search climbs the whole chain in both cases. Under the comparison it meets Col
            // and takes the DECIMAL; in the select list it finds no type and falls back to
            // INTEGER.
            ExpectInferred(inSelectList ? kInteger : kCol, *tree.m_parameters[0]);
        }
    });
}

namespace
{
    /// Table t of a INTEGER and b VARCHAR, b neither nullable nor case sensitive.
    AutoPtr<AETable> TargetTable()
    {
        AutoPtr<AETable> table(new AETable(TalvoTest::TableResultSetDouble::Make(
            TalvoTest::TableDescription{"c", "s", "t", {{"a", SQL_INTEGER}, {"b", SQL_VARCHAR}}})));
        // A reference into the table's own column, so the two changes below reach whoever reads b
        // later. They make b differ from a, which is left as it is, so a test notices when a value
        // is matched to the wrong column.
        DSI::DSIColumnMetadata& b = *table->GetColumn(1)->GetColumnMetadata();
        b.m_nullable = DSI::DSI_NO_NULLS;
        b.m_caseSensitive = false;
        return table;
    }

    // Indexes count from 0 in table order, so {1, 0} stands for the list (b, a). The column nodes
    // are built with the address of in_table, so callers make them before they move their AutoPtr
    // into a statement; the table object itself keeps its address.
    AutoPtr<AEValueList> ColumnsOf(AETable& in_table, const std::vector<talvo_uint16>& in_indexes)
    {
        AutoPtr<AEValueList> list(new AEValueList());
        for (talvo_uint16 index : in_indexes)
        {
            list->AddNode(SharedPtr<AEValueExpr>(new AEColumn(&in_table, index)));
        }
        return list;
    }

    // Builds a list with a single clause. The value becomes part of the clause together with its
    // target column, and that column is where a parameter is expected to get its type.
    AutoPtr<AESetClauseList> SetOf(AETable& in_table, talvo_uint16 in_column, SharedPtr<AEValueExpr> in_value)
    {
        AutoPtr<AESetClauseList> sets(new AESetClauseList());
        sets->AddNode(SharedPtr<AESetClause>(
            new AESetClause(SharedPtr<AEColumn>(new AEColumn(&in_table, in_column)), in_value)));
        return sets;
    }

    /// UPDATE t SET b = ? and the like.
    template <typename StatementT>
    AENode* SetB(Tree& io_tree)
    {
        AutoPtr<AETable> table = TargetTable();
        // Index 1 is b. The clause is made while table still holds the pointer; the next statement
        // moves it away.
        AutoPtr<AESetClauseList> sets = SetOf(*table, 1, io_tree.Param());
        return new StatementT(std::move(table), std::move(sets), AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    }

    /// MERGE INTO the table with the given SET clauses, insert columns and insert values.
    AENode* Merge(AutoPtr<AETable> in_table, AutoPtr<AESetClauseList> in_sets, const std::vector<talvo_uint16>& in_columns,
                  AutoPtr<AEValueList> in_values, DSIExtSupportedConversions& in_conversions)
    {
        // Done in a statement of its own because in_table is moved from in the next one, and the
        // order in which those arguments are evaluated is not something to rely on.
        AutoPtr<AEValueList> columns = ColumnsOf(*in_table, in_columns);
        return new AEMerge(std::move(in_table), AutoPtr<AERelationalExpr>(new AEDummyTable()),
                           AutoPtr<AEBooleanExpr>(new AEBooleanTrue()), std::move(in_sets), std::move(columns),
                           std::move(in_values), in_conversions);
    }

    /// What a written value takes from its column: the type, and the nullability as GetNullable
    /// (INSERT and MERGE values) or IsNullable (SET clauses) tells it.
    struct Written
    {
        talvo_int16 sqlType;
        DSINullable nullable;
        bool caseSensitive;
    };
    // Column a as the table double makes it, without the changes TargetTable applies to b.
    const Written kA{SQL_INTEGER, DSI::DSI_NULLABLE_UNKNOWN, true};
    // Column b with the nullability and case sensitivity set in TargetTable; the two must be
    // changed together.
    const Written kB{SQL_VARCHAR, DSI::DSI_NO_NULLS, false};
}

// A parameter written to a column has to take that column's type, nullability and case
// sensitivity, whichever statement does the writing. Columns a and b differ in all three, so a
// swapped or shifted match is caught.
TEST_F(AEParameterInferenceTest, StatementsGiveTheColumnTheValueIsWrittenTo)
{
    // Passed by reference to the MERGE nodes. It stands outside the loop so that it outlives each
    // tree, and the lambdas capture it by reference.
    DSIExtSupportedConversions conversions;
    struct Case
    {
        const char* statement;
        std::function<AENode*(Tree&)> build;
        bool isSet; // the value of a SET clause
        std::vector<Written> parameters;
    };
    const Case cases[] = {
        {"INSERT INTO t (b, a) VALUES (?, ?)",
         [&](Tree& t) {
             AutoPtr<AETable> table = TargetTable();
             // Lists b before a, the reverse of the table. The first value must then be VARCHAR
             // and the second INTEGER, which shows that the written column list decides and not
             // the table's order.
             AutoPtr<AEValueList> columns = ColumnsOf(*table, {1, 0});
             V first = t.Param();
             AutoPtr<AERelationalExpr> row(new AETableConstructor(ListOf({first, t.Param()})));
             return new AEInsert(std::move(table), std::move(columns), std::move(row), t.Context());
         },
         false, {kB, kA}},
        {"INSERT INTO t VALUES (?, ?)",
         [&](Tree& t) {
             V first = t.Param();
             AutoPtr<AERelationalExpr> row(new AETableConstructor(ListOf({first, t.Param()})));
             // An empty column list means that the values follow the table's own order, so the
             // first goes to a and the second to b.
             return new AEInsert(TargetTable(), AutoPtr<AEValueList>(new AEValueList()), std::move(row), t.Context());
         },
         false, {kA, kB}},
        {"INSERT INTO t (b, a) VALUES (?, 1), (2, ?)",
         [&](Tree& t) {
             AutoPtr<AETable> table = TargetTable();
             AutoPtr<AEValueList> columns = ColumnsOf(*table, {1, 0});
             // The insertion table carries a description of its own columns, typed in the order of
             // the insert list: VARCHAR, then INTEGER. The nullability and case sensitivity the
             // parameters must show are those of b and a in table t.
             AutoPtr<DSI::DSIResultSetColumns> targets(new DSI::DSIResultSetColumns(true));
             for (talvo_int16 type : {SQL_VARCHAR, SQL_INTEGER})
             {
                 targets->AddColumn(new DSI::DSIResultSetColumn(MakeType({type}),
                                                                AutoPtr<DSIColumnMetadata>(new DSIColumnMetadata())));
             }
             Support::AutoVector<AEValueList> rows;
             // The parameters stand in different rows and positions: the first in row one at
             // position 0, which goes to b, the second in row two at position 1, which goes to a.
             // The position within the row must decide, not the count of parameters.
             rows.push_back(ListOf({t.Param(), Number("1")}).Detach());
             rows.push_back(ListOf({Text("2"), t.Param()}).Detach());
             // The columns are detached and wrapped again to pass them as the IColumns interface.
             AutoPtr<AERelationalExpr> source(new AEInsertionTable(AutoPtr<DSI::IColumns>(targets.Detach()), rows));
             return new AEInsert(std::move(table), std::move(columns), std::move(source), t.Context());
         },
         false, {kB, kA}},
        {"UPDATE t SET b = ?", [](Tree& t) { return SetB<AESearchedUpdate>(t); }, true, {kB}},
        {"UPSERT t SET b = ?", [](Tree& t) { return SetB<AESearchedUpsert>(t); }, true, {kB}},
        {"MERGE ... WHEN MATCHED THEN UPDATE SET b = ?",
         [&](Tree& t) {
             AutoPtr<AETable> table = TargetTable();
             AutoPtr<AESetClauseList> sets = SetOf(*table, 1, t.Param());
             // The insert columns and values are both empty, leaving a MERGE that does nothing but
             // update.
             return Merge(std::move(table), std::move(sets), {}, AutoPtr<AEValueList>(new AEValueList()), conversions);
         },
         true, {kB}},
        {"MERGE ... WHEN NOT MATCHED THEN INSERT (b, a) VALUES (?, ?)",
         [&](Tree& t) {
             V first = t.Param();
             // No SET clauses here, so the parameters can be typed by the insert list alone; {1,
             // 0} again puts b first.
             return Merge(TargetTable(), AutoPtr<AESetClauseList>(new AESetClauseList()), {1, 0},
                          ListOf({first, t.Param()}), conversions);
         },
         false, {kB, kA}},
        {"MERGE ... WHEN NOT MATCHED THEN INSERT VALUES (?, ?)",
         [&](Tree& t) {
             V first = t.Param();
             // Without insert columns the values go by table order, as they do for an INSERT
             // without a column list.
             return Merge(TargetTable(), AutoPtr<AESetClauseList>(new AESetClauseList()), {},
                          ListOf({first, t.Param()}), conversions);
         },
         false, {kA, kB}},
        {"{? = CALL p(?, ?)}: the procedure's",
         [&](Tree& t) {
             V placeholder = t.Param();
             V who = t.Param();
             AutoPtr<AEProcedure> procedure(new AEProcedure(SharedPtr<DSIExtProcedure>(new DescribedProcedure(false)),
                                                            ListOf({placeholder, who, t.Param()}), true));
             return new AEProcedureCall(std::move(procedure));
         },
         false, {{SQL_INTEGER, DSI::DSI_NULLABLE, true}, {SQL_VARCHAR, DSI::DSI_NULLABLE, true},
                 {SQL_TYPE_DATE, DSI::DSI_NULLABLE, false}}},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.statement);
        std::unique_ptr<Tree> tree = MakeTree(Context(), c.build);
        ASSERT_EQ(c.parameters.size(), tree->m_parameters.size());
        for (size_t i = 0; i < c.parameters.size(); ++i)
        {
            SCOPED_TRACE("parameter " + std::to_string(i + 1));
            const AEParameter& parameter = *tree->m_parameters[i];
            EXPECT_EQ(c.parameters[i].sqlType, parameter.GetMetadata()->GetSqlType());
            // SET values are asked through IsNullable and the rest through GetNullable, so an
            // expected nullability in the table holds for that one accessor.
            EXPECT_EQ(c.parameters[i].nullable, c.isSet ? parameter.IsNullable() : parameter.GetNullable());
            EXPECT_EQ(c.parameters[i].caseSensitive, parameter.IsCaseSensitive());
        }
    }
}
}
