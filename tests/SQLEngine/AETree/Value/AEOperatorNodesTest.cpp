// The operator value nodes: result types of arithmetic with and without the data engine's
// answer, literal retyping, NULL operands, concatenation lengths, commutative equivalence,
// negation, boolean values, copies, the visitor, and chains at the parser's depth.

#include "ValueNodeTestSupport.h"

#include "SQLEngine/AETree/Boolean/AEBooleanTrue.h"
#include "SQLEngine/AETree/Value/AEAdd.h"
#include "SQLEngine/AETree/Value/AEBooleanValueExpr.h"
#include "SQLEngine/AETree/Value/AEDefault.h"
#include "SQLEngine/AETree/Value/AEDivide.h"
#include "SQLEngine/AETree/Value/AEIntervalLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/AETree/Value/AEMultiply.h"
#include "SQLEngine/AETree/Value/AENegate.h"
#include "SQLEngine/AETree/Value/AENull.h"
#include "SQLEngine/AETree/Value/AERename.h"
#include "SQLEngine/AETree/Value/AESubtract.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "SQLEngine/Parser/PSParser.h"
#include "common/SmallStack.h"
#include "common/ThreadCpuClock.h"

#include <chrono>
#include <functional>
#include <memory>

namespace ValueNodeTest
{
namespace
{
    /// Counts the arithmetic questions; answers with m_answer when it is not 0.
    class ArithmeticHandler : public DSIExtCoercionHandler
    {
    public:
        // The four operators share one answer and one counter, so a case need not know which
        // method its operator calls; a node that asked twice, or asked about two operators, would
        // show up as a count of 2.
        TypePtr CoercePlusType(Type, Type) override { return Answer(); }
        TypePtr CoerceMinusType(Type, Type) override { return Answer(); }
        TypePtr CoerceMultiplyType(Type, Type) override { return Answer(); }
        TypePtr CoerceDivideType(Type, Type) override { return Answer(); }
        void CoercePlusColumnMetadata(Column, Column, DSI::DSIColumnMetadata* io_out) override { Adjust(io_out); }
        void CoerceMinusColumnMetadata(Column, Column, DSI::DSIColumnMetadata* io_out) override { Adjust(io_out); }
        void CoerceMultiplyColumnMetadata(Column, Column, DSI::DSIColumnMetadata* io_out) override { Adjust(io_out); }
        void CoerceDivideColumnMetadata(Column, Column, DSI::DSIColumnMetadata* io_out) override { Adjust(io_out); }

        // 0 stands for no opinion: the handler returns an empty pointer, and the node has to find
        // the type by its own rules.
        talvo_int16 m_answer = 0;
        int m_typeCalls = 0;
        int m_columnCalls = 0;

    private:
        // The call is counted even when there is no answer, so a test can tell a handler that was
        // asked and declined from one that was never asked.
        TypePtr Answer()
        {
            ++m_typeCalls;
            return (0 == m_answer) ? TypePtr() : TypeOf(m_answer);
        }

        // Overwrites the label with a known text. If the node filled in its column after this
        // call, or ignored the change, the label read back would be something else.
        void Adjust(DSI::DSIColumnMetadata* io_out)
        {
            ++m_columnCalls;
            io_out->m_label = talvo_wstring("handled");
        }
    };

    enum Op
    {
        ADD,
        SUBTRACT,
        MULTIPLY,
        DIVIDE
    };

    // Returns a new node that the caller must take into an owning pointer. A constructor may
    // raise, in which case nothing is returned. DIVIDE is handled by the default branch, so each
    // path returns a node.
    AEBinaryValueExpr* Make(Op in_op, ICoercionHandler* in_handler, SharedPtr<AEValueExpr> in_left,
                            SharedPtr<AEValueExpr> in_right)
    {
        switch (in_op)
        {
            case ADD:
                return new AEAdd(in_handler, in_left, in_right);
            case SUBTRACT:
                return new AESubtract(in_handler, in_left, in_right);
            case MULTIPLY:
                return new AEMultiply(in_handler, in_left, in_right);
            default:
                return new AEDivide(in_handler, in_left, in_right);
        }
    }

    // The text is passed as it stands in the query, so a character literal keeps its quotes. They
    // do not count towards the length: 'ab' + 'cd' is expected to have length 4.
    SharedPtr<AEValueExpr> Literal(PSLiteralType in_kind, const char* in_text)
    {
        return SharedPtr<AEValueExpr>(new AELiteral(in_kind, talvo_wstring(in_text), false, true));
    }

    // An operand of a case: a literal when kind is not -1, else a typed value.
    struct Operand
    {
        // Chooses what Make builds: -2 is a NULL, -1 a typed value described by the fields below,
        // and any other number a PSLiteralType that goes with text.
        int kind;
        const char* text;
        talvo_int16 sqlType;
        talvo_int16 precision;
        talvo_int16 scale;
        talvo_uint64 length;

        explicit Operand(int in_kind, const char* in_text = "", talvo_int16 in_sqlType = 0, talvo_int16 in_precision = 0,
                         talvo_int16 in_scale = 0, talvo_uint64 in_length = 0)
            : kind(in_kind), text(in_text), sqlType(in_sqlType), precision(in_precision), scale(in_scale), length(in_length)
        {
        }

        // Builds a new node at each call. An operator may retype a literal operand, and with
        // shared nodes that change would leak from one case into the next.
        SharedPtr<AEValueExpr> Make() const
        {
            if (-2 == kind)
            {
                return SharedPtr<AEValueExpr>(new AENull());
            }
            if (-1 == kind)
            {
                return Typed(sqlType, precision, scale, length);
            }
            // The two negative kinds have returned by now, so the cast sees nothing but numbers
            // that came from a PSLiteralType in Lit.
            return Literal(static_cast<PSLiteralType>(kind), text);
        }
    };

    const Operand NULL_OPERAND(-2);

    Operand Col(talvo_int16 in_type, talvo_int16 in_precision = 0, talvo_int16 in_scale = 0, talvo_uint64 in_length = 0)
    {
        return Operand(-1, "", in_type, in_precision, in_scale, in_length);
    }

    Operand Lit(PSLiteralType in_kind, const char* in_text)
    {
        return Operand(in_kind, in_text);
    }

    // One row of the table: two operand descriptions, what the handler says, and either the
    // expected error or the expected result. Rows hold descriptions and not nodes, so the table
    // can be a constant built before any test runs.
    struct OperatorCase
    {
        const char* what;
        Op op;
        Operand left;
        Operand right;
        // The type the handler gives, or 0 to let the node decide. A type given here wins even
        // where the node would refuse: 'ab' - 'cd' is an error with 0 and a VARCHAR with
        // SQL_VARCHAR.
        talvo_int16 answer;
        // The outcome: the error and its last parameter, or the type.
        const char* error;
        // Compared with the last parameter of the error, and read just for rows that fail. For
        // operand types that do not fit it is the operator's name, such as "divide"; for the
        // literal 1E200 it is the precision limit, "134".
        const char* operation;
        talvo_int16 sqlType;
        // Worked example, DECIMAL(10,2) / DECIMAL(5,1): the scale is 2 + 5 + 1 = 8, the integer
        // digits are 10 - 2 + 1 = 9, and together they give the expected precision of 17. The
        // product of two DECIMAL(100,30) would need far more than 134 digits and is held at that
        // limit.
        talvo_int16 precision;
        talvo_int16 scale;
        // For concatenations this is the sum of both lengths, and the sum also chooses the type:
        // 2048 + 2048 = 4096 still fits a VARCHAR, whereas 2049 + 2048 = 4097 turns a WVARCHAR
        // into a WLONGVARCHAR.
        talvo_uint64 length;
        // Whether the operands are to be converted before the operation. It is false in the rows
        // that compute with an interval or subtract two dates, where the operands keep their
        // different types or the result is of another kind than both.
        bool convert;
        // True when an operand is the NULL literal. Such a node takes the other operand's type
        // without consulting tables or handler, which is why NULL minus a date is a date here.
        bool alwaysNull;
        // The type of a literal operand afterwards (0: no literal).
        talvo_int16 leftAfter;
        talvo_int16 rightAfter;

        // The defaults let a row stop early: one that expects an error ends after the operation,
        // and one without literals leaves both types afterwards at 0, which turns those checks
        // off.
        OperatorCase(const char* in_what, Op in_op, Operand in_left, Operand in_right, talvo_int16 in_answer,
                     const char* in_error, const char* in_operation, talvo_int16 in_sqlType = 0,
                     talvo_int16 in_precision = 0, talvo_int16 in_scale = 0, talvo_uint64 in_length = 0,
                     bool in_convert = true, bool in_alwaysNull = false, talvo_int16 in_leftAfter = 0,
                     talvo_int16 in_rightAfter = 0)
            : what(in_what), op(in_op), left(in_left), right(in_right), answer(in_answer), error(in_error),
              operation(in_operation), sqlType(in_sqlType), precision(in_precision), scale(in_scale), length(in_length),
              convert(in_convert), alwaysNull(in_alwaysNull), leftAfter(in_leftAfter), rightAfter(in_rightAfter)
        {
        }
    };

    // The rows cover numeric types with and without literals, NULL on either side or both,
    // character data around the 4096 limit, dates and intervals, and a handler that overrules the
    // rest. Operand order matters in some: an interval divided by an integer is an interval, while
    // an integer divided by an interval is refused.
    const OperatorCase OPERATOR_CASES[] = {
        {"1 + 2", ADD, Lit(PS_LITERAL_USINT, "1"), Lit(PS_LITERAL_USINT, "2"), 0, "", "", SQL_DOUBLE, 0, 0, 0, true, false,
         SQL_SMALLINT, SQL_SMALLINT},
        {"1 + 2.5", ADD, Lit(PS_LITERAL_USINT, "1"), Lit(PS_LITERAL_DECIMAL, "2.5"), 0, "", "", SQL_DECIMAL, 40, 1, 0, true,
         false, SQL_DECIMAL, SQL_DECIMAL},
        {"2.5 * 1000: only the left literal may change", MULTIPLY, Lit(PS_LITERAL_DECIMAL, "2.5"),
         Lit(PS_LITERAL_USINT, "1000"), 0, "", "", SQL_DECIMAL, 49, 1, 0, true, false, SQL_DECIMAL, SQL_INTEGER},
        {"7 * a DOUBLE column: the literal takes the entry", MULTIPLY, Lit(PS_LITERAL_USINT, "7"), Col(SQL_DOUBLE), 0, "",
         "", SQL_DOUBLE, 0, 0, 0, true, false, SQL_DOUBLE},
        {"column + 7", ADD, Col(SQL_DECIMAL, 10, 2), Lit(PS_LITERAL_USINT, "7"), 0, "", "", SQL_DECIMAL, 41, 2, 0, true, false,
         0, SQL_DECIMAL},
        {"DECIMAL(10,2) / DECIMAL(5,1)", DIVIDE, Col(SQL_DECIMAL, 10, 2), Col(SQL_DECIMAL, 5, 1), 0, "", "", SQL_DECIMAL, 17,
         8, 0, true, false},
        {"DECIMAL(100,30) * DECIMAL(100,30) is capped", MULTIPLY, Col(SQL_DECIMAL, 100, 30), Col(SQL_DECIMAL, 100, 30), 0, "",
         "", SQL_DECIMAL, 134, 37, 0, true, false},
        {"INTEGER column + NULL", ADD, Col(SQL_INTEGER), NULL_OPERAND, 0, "", "", SQL_INTEGER, 0, 0, 0, true, true},
        {"NULL + INTEGER column", SUBTRACT, NULL_OPERAND, Col(SQL_INTEGER), 0, "", "", SQL_INTEGER, 0, 0, 0, true, true},
        {"NULL + NULL", ADD, NULL_OPERAND, NULL_OPERAND, 0, "", "", SQL_WCHAR, 0, 0, 1, true, true},
        {"NULL - a date, tables not asked", SUBTRACT, NULL_OPERAND, Col(SQL_TYPE_DATE), 0, "", "", SQL_TYPE_DATE, 0, 0, 0,
         true, true},
        {"'ab' + 'cd'", ADD, Lit(PS_LITERAL_CHARSTR, "'ab'"), Lit(PS_LITERAL_CHARSTR, "'cd'"), 0, "", "", SQL_CHAR, 0, 0, 4,
         true, false, SQL_CHAR, SQL_CHAR},
        {"'ab' - 'cd'", SUBTRACT, Lit(PS_LITERAL_CHARSTR, "'ab'"), Lit(PS_LITERAL_CHARSTR, "'cd'"), 0,
         "IncompatibleBinaryOperandTypes", "binary minus"},
        {"VARCHAR(3000) + VARCHAR(3000)", ADD, Col(SQL_VARCHAR, 0, 0, 3000), Col(SQL_VARCHAR, 0, 0, 3000), 0, "", "",
         SQL_LONGVARCHAR, 0, 0, 6000, true, false},
        {"VARCHAR(2048) + VARCHAR(2048)", ADD, Col(SQL_VARCHAR, 0, 0, 2048), Col(SQL_VARCHAR, 0, 0, 2048), 0, "", "",
         SQL_VARCHAR, 0, 0, 4096, true, false},
        {"WVARCHAR(2049) + WVARCHAR(2048)", ADD, Col(SQL_WVARCHAR, 0, 0, 2049), Col(SQL_WVARCHAR, 0, 0, 2048), 0, "", "",
         SQL_WLONGVARCHAR, 0, 0, 4097, true, false},
        {"INTERVAL DAY / INTEGER", DIVIDE, Col(SQL_INTERVAL_DAY, 0), Col(SQL_INTEGER), 0, "", "", SQL_INTERVAL_DAY, 0, 0, 0,
         false, false},
        {"INTEGER / INTERVAL DAY", DIVIDE, Col(SQL_INTEGER), Col(SQL_INTERVAL_DAY, 0), 0, "IncompatibleBinaryOperandTypes",
         "divide"},
        {"DOUBLE / BIT", DIVIDE, Col(SQL_DOUBLE), Col(SQL_BIT), 0, "", "", SQL_DOUBLE, 0, 0, 0, true, false},
        {"DOUBLE * BIT", MULTIPLY, Col(SQL_DOUBLE), Col(SQL_BIT), 0, "", "", SQL_DOUBLE, 0, 0, 0, true, false},
        {"DATE + INTERVAL DAY", ADD, Col(SQL_TYPE_DATE), Col(SQL_INTERVAL_DAY, 0), 0, "", "", SQL_TYPE_DATE, 0, 0, 0, false,
         false},
        {"DATE - DATE", SUBTRACT, Col(SQL_TYPE_DATE), Col(SQL_TYPE_DATE), 0, "", "", SQL_DOUBLE, 0, 0, 0, false, false},
        {"TIMESTAMP(3) + INTERVAL SECOND(6)", ADD, Col(SQL_TYPE_TIMESTAMP, 3), Col(SQL_INTERVAL_SECOND, 6), 0, "", "",
         SQL_TYPE_TIMESTAMP, 6, 0, 0, false, false},
        {"INTERVAL DAY * INTEGER", MULTIPLY, Col(SQL_INTERVAL_DAY, 0), Col(SQL_INTEGER), 0, "", "", SQL_INTERVAL_DAY, 0, 0, 0,
         false, false},
        {"INTEGER * INTEGER", MULTIPLY, Col(SQL_INTEGER), Col(SQL_INTEGER), 0, "", "", SQL_DOUBLE, 0, 0, 0, true, false},
        {"the handler answers", ADD, Col(SQL_INTEGER), Col(SQL_INTEGER), SQL_BIGINT, "", "", SQL_BIGINT, 0, 0, 0, true, false},
        {"the handler answers what the tables refuse", SUBTRACT, Lit(PS_LITERAL_CHARSTR, "'ab'"),
         Lit(PS_LITERAL_CHARSTR, "'cd'"), SQL_VARCHAR, "", "", SQL_VARCHAR, 0, 0, 0, true, false, SQL_CHAR, SQL_CHAR},
        {"the handler answers after the literal is retyped", ADD, Lit(PS_LITERAL_USINT, "1"), Col(SQL_DECIMAL, 12, 4),
         SQL_DOUBLE, "", "", SQL_DOUBLE, 0, 0, 0, true, false, SQL_DECIMAL, 0},
        {"1E200 + a DECIMAL column: the literal cannot be a DECIMAL", ADD, Lit(PS_LITERAL_APPROXNUM, "1E200"),
         Col(SQL_DECIMAL, 10, 2), 0, "MaxPrecisionExceeded", "134"},
        {"a NULL operand asks no handler", MULTIPLY, Col(SQL_INTEGER), NULL_OPERAND, SQL_BIGINT, "", "", SQL_INTEGER, 0, 0, 0,
         true, true},
    };
}

typedef WithValueTypes AEOperatorNodesTest;

TEST_F(AEOperatorNodesTest, OperandTypesAndTheHandlerGiveTheResult)
{
    for (const OperatorCase& c : OPERATOR_CASES)
    {
        SCOPED_TRACE(c.what);
        // A new handler for each row, so its counters start at 0 and the checks at the end can ask
        // for exactly one call.
        ArithmeticHandler handler;
        handler.m_answer = c.answer;
        // The test keeps its own references, so the operands outlive a failed construction and can
        // be looked at afterwards.
        SharedPtr<AEValueExpr> left = c.left.Make();
        SharedPtr<AEValueExpr> right = c.right.Make();
        // Declared after the handler and the operands and so destroyed before them; the node was
        // given the handler as a plain pointer and does not keep it alive.
        std::unique_ptr<AEBinaryValueExpr> node;
        // If the constructor raises, reset is never reached and node stays null. That null is what
        // separates the two kinds of row below.
        const Raised raised = RaisedBy([&] { node.reset(Make(c.op, &handler, left, right)); });
        EXPECT_EQ(c.error, raised.key);
        if (nullptr == node)
        {
            // Calling back() on an empty vector is undefined, so the test stops here if the error
            // came without parameters or if no error came at all.
            ASSERT_FALSE(raised.params.empty());
            EXPECT_EQ(c.operation, raised.params.back());
            EXPECT_EQ(nullptr, left->GetParent()) << "no link to the node that failed";
            EXPECT_EQ(nullptr, right->GetParent());
            continue;
        }
        const Support::SqlTypeMetadata& type = *node->GetMetadata();
        EXPECT_EQ(c.sqlType, type.GetSqlType());
        EXPECT_EQ(c.convert, node->GetConvertOperands());
        EXPECT_EQ(c.alwaysNull, node->IsAlwaysNull());
        // Precision and scale are compared where the type has them; for a DOUBLE or an INTEGER the
        // zeros in the row are mere fillers. TIMESTAMP(3) + INTERVAL SECOND(6) is the row that
        // shows the larger precision, 6, being taken.
        if (type.IsExactNumericType() || type.IsDatetimeType())
        {
            EXPECT_EQ(c.precision, type.GetPrecision());
            EXPECT_EQ(c.scale, type.GetScale());
        }
        // A computed interval gets precision 9, though the rows do not state it. A result with a
        // NULL operand is left out because its type is copied from the other operand and not
        // computed.
        if (type.IsIntervalType() && !c.alwaysNull)
        {
            EXPECT_EQ(9, type.GetIntervalPrecision());
        }
        // When the handler gives the type, its length is the handler's affair and the row holds
        // none, so the length is compared for the node's own results.
        if (type.IsAnyCharacterType() && (0 == c.answer))
        {
            EXPECT_EQ(c.length, type.GetLength());
        }
        if (0 != c.leftAfter)
        {
            EXPECT_EQ(c.leftAfter, left->GetMetadata()->GetSqlType());
        }
        if (0 != c.rightAfter)
        {
            EXPECT_EQ(c.rightAfter, right->GetMetadata()->GetSqlType());
        }
        EXPECT_EQ(node.get(), left->GetParent());
        // One question about the type and one about the column, also when the handler had no
        // answer. With a NULL operand neither is asked, even if the handler has an answer ready,
        // as in the last row.
        EXPECT_EQ(c.alwaysNull ? 0 : 1, handler.m_typeCalls);
        EXPECT_EQ(c.alwaysNull ? 0 : 1, handler.m_columnCalls);
        talvo_wstring label;
        node->GetLabel(label);
        if (!c.alwaysNull)
        {
            EXPECT_EQ("handled", Text(label)) << "the handler has the last word on the column";
        }
    }
}

TEST_F(AEOperatorNodesTest, ANullOperandGivesAnUnnamedCopyOfTheOthersColumn)
{
    DSIExtCoercionHandler handler;
    SharedPtr<AEValueExpr> column = Typed(SQL_INTEGER);
    // Set on the operand before the sum is built, since the sum copies the column while it is
    // being constructed. Finding the same value in the sum shows that the copy was made from this
    // column.
    static_cast<TypedValue&>(*column).Column().m_nullable = DSI::DSI_NO_NULLS;
    AEAdd sum(&handler, column, SharedPtr<AEValueExpr>(new AENull()));
    talvo_wstring name;
    // The operand does have a name, "v"; the copy of its column must drop it, because a sum is not
    // the column it was computed from.
    sum.GetName(name);
    EXPECT_EQ("", Text(name));
    EXPECT_TRUE(sum.IsUnnamed());
    EXPECT_EQ(DSI::DSI_NO_NULLS, sum.IsNullable());
    EXPECT_NE(column->GetMetadata(), sum.GetMetadata()) << "a copy";
    // Updating never asks the tables about the NULL's placeholder type.
    EngineContext engine;
    EXPECT_NO_THROW(sum.UpdateMetadata(*engine.m_context));
    EXPECT_EQ(SQL_INTEGER, sum.GetMetadata()->GetSqlType());
}

TEST_F(AEOperatorNodesTest, UpdateMetadataRecomputesOnlyWhenTheTableEntryChanges)
{
    ArithmeticHandler handler;
    SharedPtr<AEValueExpr> left = Typed(SQL_INTEGER);
    SharedPtr<AEValueExpr> right = Typed(SQL_INTEGER);
    // The constructor already asks the handler once, so the count stands at 1 before the first
    // update.
    AEMultiply product(&handler, left, right);
    EngineContext engine;
    DSIExtDataEngineContext* context = engine.m_context.Get();
    product.UpdateMetadata(*context);
    EXPECT_EQ(1, handler.m_typeCalls) << "the same entry: nothing recomputed";
    // Changes the operand in place, and the product does not learn of it until its next update.
    // INTEGER * INTEGER becomes INTEGER * INTERVAL DAY, which is another table entry, so type and
    // conversion flag are both worked out again.
    static_cast<TypedValue&>(*right).SetType(SQL_INTERVAL_DAY, 0, 0, 0);
    product.UpdateMetadata(*context);
    EXPECT_EQ(2, handler.m_typeCalls);
    EXPECT_EQ(SQL_INTERVAL_DAY, product.GetMetadata()->GetSqlType());
    EXPECT_FALSE(product.GetConvertOperands());
    // An update can fail just as a construction can: there is no product of an INTEGER and a CHAR,
    // and the error is the one the constructor would raise.
    static_cast<TypedValue&>(*right).SetType(SQL_CHAR, 0, 0, 3);
    EXPECT_EQ("IncompatibleBinaryOperandTypes", RaisedBy([&] { product.UpdateMetadata(*context); }).key);
}

TEST_F(AEOperatorNodesTest, ADynamicParameterInAnOperandMarksTheNode)
{
    DSIExtCoercionHandler handler;
    SharedPtr<AEValueExpr> parameter = Typed(SQL_INTEGER);
    static_cast<TypedValue&>(*parameter).MarkDynamic();
    SharedPtr<AEValueExpr> negation(new AENegate(parameter));
    EXPECT_TRUE(negation->HasDynamicParameter());
    // The flag climbs two levels here, from the parameter to the negation and from there to the
    // quotient. It sits in the right operand, and in the left one for the difference on the next
    // line, so both sides are looked at.
    EXPECT_TRUE(AEDivide(&handler, Typed(SQL_DOUBLE), negation).HasDynamicParameter());
    EXPECT_TRUE(AESubtract(&handler, parameter, Typed(SQL_DOUBLE)).HasDynamicParameter());
    EXPECT_FALSE(AEAdd(&handler, Typed(SQL_DOUBLE), Typed(SQL_DOUBLE)).HasDynamicParameter());
    EXPECT_FALSE(AENegate(Typed(SQL_DOUBLE)).HasDynamicParameter());
}

TEST_F(AEOperatorNodesTest, RefusedConstructionsLeaveTheOperandsFree)
{
    SharedPtr<AEValueExpr> left = Typed(SQL_INTEGER);
    SharedPtr<AEValueExpr> right = Typed(SQL_INTEGER);
    // The same operands are used again further down, which works only because the refused node
    // left no parent link on them.
    EXPECT_EQ("InvalidArgument", RaisedBy([&] { AEAdd(nullptr, left, right); }).key);
    EXPECT_EQ(nullptr, left->GetParent());
    EXPECT_EQ(nullptr, right->GetParent());
    DSIExtCoercionHandler handler;
    // The left operand is a good one, yet it must not stay linked to a sum that was refused for
    // its right operand.
    EXPECT_EQ("InvalidArgument", RaisedBy([&] { AEAdd(&handler, left, SharedPtr<AEValueExpr>()); }).key);
    EXPECT_EQ(nullptr, left->GetParent());
}

TEST_F(AEOperatorNodesTest, EquivalenceCommutesForSumsAndProductsOnly)
{
    DSIExtCoercionHandler handler;
    // Three different types make the leaves distinguishable; leaves of the same type would compare
    // alike and hide a wrong match.
    SharedPtr<AEValueExpr> a = Typed(SQL_INTEGER, 0, 0, 0);
    SharedPtr<AEValueExpr> b = Typed(SQL_DOUBLE, 0, 0, 0);
    SharedPtr<AEValueExpr> c = Typed(SQL_BIGINT, 0, 0, 0);
    auto node = [&handler](Op in_op, SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right) {
        return SharedPtr<AEValueExpr>(Make(in_op, &handler, in_left, in_right));
    };
    struct EquivalenceCase
    {
        const char* what;
        SharedPtr<AEValueExpr> left;
        SharedPtr<AEValueExpr> right;
        bool equivalent;
    };
    // A sum or product may match straight or crossed, and each nested level decides for itself: c
    // * (b - a) crosses at the product but still fails on the difference inside. Concatenation is
    // an ADD node as well, yet 'xy' is not 'yx', so there the order counts.
    const EquivalenceCase cases[] = {
        {"a + b, b + a", node(ADD, a, b), node(ADD, b, a), true},
        {"a * b, b * a", node(MULTIPLY, a, b), node(MULTIPLY, b, a), true},
        {"a - b, b - a", node(SUBTRACT, a, b), node(SUBTRACT, b, a), false},
        {"a / b, b / a", node(DIVIDE, a, b), node(DIVIDE, b, a), false},
        {"a + b, a * b", node(ADD, a, b), node(MULTIPLY, a, b), false},
        {"a + b, a + c", node(ADD, a, b), node(ADD, a, c), false},
        {"(a + b) + c, c + (b + a)", node(ADD, node(ADD, a, b), c), node(ADD, c, node(ADD, b, a)), true},
        {"(a + b) - c, (b + a) - c", node(SUBTRACT, node(ADD, a, b), c), node(SUBTRACT, node(ADD, b, a), c), true},
        {"(a - b) * c, c * (b - a)", node(MULTIPLY, node(SUBTRACT, a, b), c), node(MULTIPLY, c, node(SUBTRACT, b, a)),
         false},
        {"'x' + 'y', 'y' + 'x': concatenation keeps its order",
         node(ADD, Literal(PS_LITERAL_CHARSTR, "'x'"), Literal(PS_LITERAL_CHARSTR, "'y'")),
         node(ADD, Literal(PS_LITERAL_CHARSTR, "'y'"), Literal(PS_LITERAL_CHARSTR, "'x'")), false},
        {"'x' + 'y' twice", node(ADD, Literal(PS_LITERAL_CHARSTR, "'x'"), Literal(PS_LITERAL_CHARSTR, "'y'")),
         node(ADD, Literal(PS_LITERAL_CHARSTR, "'x'"), Literal(PS_LITERAL_CHARSTR, "'y'")), true},
    };
    for (const EquivalenceCase& e : cases)
    {
        SCOPED_TRACE(e.what);
        // Asked from both sides, because the relation has to be symmetric whichever node leads the
        // comparison.
        EXPECT_EQ(e.equivalent, e.left->IsEquivalent(e.right.Get()));
        EXPECT_EQ(e.equivalent, e.right->IsEquivalent(e.left.Get()));
    }
}

TEST_F(AEOperatorNodesTest, NegationIsItsOperandsColumn)
{
    SharedPtr<AEValueExpr> x = Typed(SQL_DECIMAL, 12, 3);
    static_cast<TypedValue&>(*x).Column().m_nullable = DSI::DSI_NO_NULLS;
    static_cast<TypedValue&>(*x).Column().m_collatingCoercibility = 1;
    AENegate minus(x);
    const DSI::IColumn& column = minus;
    // The pointers are equal, so the negation hands out its operand's metadata itself and holds no
    // copy. A change to the operand's column is visible through the negation at once.
    EXPECT_EQ(x->GetMetadata(), column.GetMetadata());
    EXPECT_EQ(x->GetColumnMetadata(), minus.GetColumnMetadata());
    EXPECT_EQ(DSI::DSI_NO_NULLS, column.IsNullable());
    EXPECT_EQ(1, column.GetCollatingCoercibility());
    EXPECT_EQ(x->GetCollation().Get(), column.GetCollation().Get());
    EXPECT_EQ("AENegate", Text(minus.GetLogString()));
    // Names are the negation's own: unnamed, whatever its operand is called, until it is named.
    talvo_wstring name;
    column.GetName(name);
    EXPECT_EQ("", Text(name));
    EXPECT_TRUE(column.IsUnnamed());
    x->GetName(name);
    EXPECT_EQ("v", Text(name));
    // The given name belongs to the negation: it shows up as label and base name, and the
    // operand's column is left alone.
    minus.SetName(talvo_wstring("n"));
    column.GetLabel(name);
    EXPECT_EQ("n", Text(name));
    EXPECT_EQ("n", Text(column.GetBaseName()));
    EXPECT_FALSE(column.IsUnnamed());
    EXPECT_EQ(DSI::DSI_NO_NULLS, column.IsNullable()) << "the flags stay the operand's";
    EXPECT_TRUE(minus.IsUnaryValueExpr());
    EXPECT_EQ(&minus, minus.GetAsUnaryValueExpr());
    // Being unary is not enough to be a rename. The const and the non-const overload are both
    // tried, and the alias below shows the same call succeeding on a real rename.
    EXPECT_EQ("GetAsRename", RaisedBy([&] { minus.GetAsRename(); }).params.at(0));
    EXPECT_EQ("GetAsRename", RaisedBy([&] { static_cast<const AENegate&>(minus).GetAsRename(); }).params.at(0));
    SharedPtr<AEValueExpr> alias(new AERename(x, talvo_wstring("a")));
    EXPECT_EQ(alias.Get(), alias->GetAsUnaryValueExpr()->GetAsRename());

    // A negated parameter is still a parameter position for the builders.
    SharedPtr<AEValueExpr> taken = minus.TakeOperand();
    for (const char* query : {"GetMetadata", "IsNullable", "GetColumnMetadata", "GetSearchable", "GetCollation"})
    {
        SCOPED_TRACE(query);
        // Each query has to name itself in the error, so a method that forwarded through another
        // one would be caught by the comparison with the loop's text.
        const Raised raised = RaisedBy([&] {
            const std::string name(query);
            if ("GetMetadata" == name)
            {
                column.GetMetadata();
            }
            else if ("IsNullable" == name)
            {
                column.IsNullable();
            }
            else if ("GetColumnMetadata" == name)
            {
                column.GetColumnMetadata();
            }
            else if ("GetSearchable" == name)
            {
                column.GetSearchable();
            }
            else
            {
                column.GetCollation();
            }
        });
        EXPECT_EQ("InvalidOperation", raised.key);
        ASSERT_FALSE(raised.params.empty());
        EXPECT_EQ(query, raised.params.at(0));
    }
    // With the operand back in place the same node answers again; taking the operand out is a
    // passing state and does no lasting damage.
    minus.SetOperand(taken);
    EXPECT_EQ(x->GetMetadata(), minus.GetMetadata());
}

TEST_F(AEOperatorNodesTest, ABooleanValueIsABitOverItsPredicate)
{
    AEBooleanValueExpr value(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()));
    EXPECT_EQ(SQL_BIT, value.GetMetadata()->GetSqlType());
    EXPECT_EQ(1u, value.GetChildCount());
    EXPECT_EQ(value.GetBooleanExpr(), value.GetChild(0));
    EXPECT_EQ(&value, value.GetChild(0)->GetParent());
    EXPECT_EQ("InvalidArgument", RaisedBy([&] { value.GetChild(1); }).key);
    EXPECT_EQ(&value, value.GetAsBooleanValueExpr());
    EXPECT_NO_THROW(value.Validate());
    std::vector<AENode*> dependencies;
    value.GetDirectDependencies(dependencies);
    // The predicate is a child but is not reported as a direct dependency, unlike the operands of
    // a sum, which are.
    EXPECT_TRUE(dependencies.empty());

    AutoPtr<AEBooleanExpr> replacement(new AEBooleanTrue());
    // The move below empties the AutoPtr, so the address is noted first, to recognise the new
    // predicate inside the node.
    AEBooleanExpr* replacing = replacement.Get();
    value.ReplaceBooleanExpr(std::move(replacement));
    EXPECT_EQ(replacing, value.GetBooleanExpr());
    EXPECT_EQ(&value, replacing->GetParent());
    // The null is refused before the present predicate is let go, so the node is never without
    // one. The constructor keeps the same rule.
    EXPECT_EQ("InvalidArgument", RaisedBy([&] { value.ReplaceBooleanExpr(AutoPtr<AEBooleanExpr>()); }).key);
    EXPECT_EQ(replacing, value.GetBooleanExpr()) << "a refused replacement changes nothing";
    EXPECT_EQ("InvalidArgument", RaisedBy([] { AEBooleanValueExpr(AutoPtr<AEBooleanExpr>()); }).key);
}

namespace
{
    // Records the slot each node reached.
    class OperatorSlots : public AENodeVisitor
    {
    public:
        void VisitAdd(AEAdd*) override { m_slot = "Add"; }
        void VisitSubtract(AESubtract*) override { m_slot = "Subtract"; }
        void VisitMultiply(AEMultiply*) override { m_slot = "Multiply"; }
        void VisitDivide(AEDivide*) override { m_slot = "Divide"; }
        void VisitNegate(AENegate*) override { m_slot = "Negate"; }
        void VisitBooleanValue(AEBooleanValueExpr*) override { m_slot = "BooleanValue"; }
        void VisitLiteral(AELiteral*) override { m_slot = "Literal"; }
        void VisitIntervalLiteral(AEIntervalLiteral*) override { m_slot = "IntervalLiteral"; }
        void VisitNull(AENull*) override { m_slot = "Null"; }
        void VisitDefault(AEDefault*) override { m_slot = "Default"; }
        // Records instead of raising: a class without a slot of its own then fails on a readable
        // text rather than on an error from the visitor.
        void DefaultVisit(AENode*) override { m_slot = "Default visit"; }

        std::string m_slot;
    };

    // Overrides nothing but DefaultVisit. The specific slots of the base visitor have to pass the
    // node on to it, and m_seen proves that the very same node arrives.
    class SeesAll : public AENodeVisitor
    {
    public:
        void DefaultVisit(AENode* in_node) override { m_seen = in_node; }

        AENode* m_seen = nullptr;
    };

    // One node class under test: the visitor slot it must reach, the single cast it answers, and
    // an instance. A null cast marks a class that answers none of them, which is the case for
    // AENull.
    struct ClassEntry
    {
        const char* slot;
        const char* cast;
        std::shared_ptr<AEValueExpr> node;
    };

    // Makes one node of each class named in the table. The binary nodes keep the address of
    // in_handler, so the handler must live longer than the returned entries.
    std::vector<ClassEntry> EveryClass(ICoercionHandler& in_handler, const Support::SqlTypeMetadata& in_target)
    {
        std::shared_ptr<AEDefault> defaultValue = std::make_shared<AEDefault>();
        // AEDefault is constructed without a type, so it is given one here; the tests read the SQL
        // type of every entry.
        defaultValue->SetMetadata(in_target);
        return {
            {"Add", "GetAsBinaryValueExpr", std::make_shared<AEAdd>(&in_handler, Typed(SQL_INTEGER), Typed(SQL_DOUBLE))},
            {"Subtract", "GetAsBinaryValueExpr",
             std::make_shared<AESubtract>(&in_handler, Typed(SQL_INTEGER), Typed(SQL_DOUBLE))},
            {"Multiply", "GetAsBinaryValueExpr",
             std::make_shared<AEMultiply>(&in_handler, Typed(SQL_INTEGER), Typed(SQL_DOUBLE))},
            {"Divide", "GetAsBinaryValueExpr", std::make_shared<AEDivide>(&in_handler, Typed(SQL_INTEGER), Typed(SQL_DOUBLE))},
            {"Negate", "GetAsUnaryValueExpr", std::make_shared<AENegate>(Typed(SQL_INTEGER))},
            {"BooleanValue", "GetAsBooleanValueExpr",
             std::make_shared<AEBooleanValueExpr>(AutoPtr<AEBooleanExpr>(new AEBooleanTrue()))},
            {"Literal", "GetAsLiteral", std::make_shared<AELiteral>(PS_LITERAL_USINT, talvo_wstring("1"), false, true)},
            {"IntervalLiteral", "GetAsIntervalLiteral",
             std::make_shared<AEIntervalLiteral>(PS_LITERAL_INTERVAL_DAY, talvo_wstring("'1'"), 2, 0)},
            {"Null", nullptr, std::make_shared<AENull>()},
            {"Default", "GetAsDefault", defaultValue},
        };
    }
}

TEST_F(AEOperatorNodesTest, EveryClassReachesItsOwnSlotAndAnswersItsOwnCastsOnly)
{
    DSIExtCoercionHandler handler;
    AutoPtr<Support::SqlTypeMetadata> target = TypeOf(SQL_VARCHAR);
    typedef std::function<void(AEValueExpr&)> Cast;
    // Eight casts, the last two answered by none of the classes made above. A sum must pass
    // GetAsBinaryValueExpr and refuse the other seven; AENull must refuse all eight.
    const std::vector<std::pair<std::string, Cast>> casts = {
        {"GetAsBinaryValueExpr", [](AEValueExpr& in_node) { in_node.GetAsBinaryValueExpr(); }},
        {"GetAsUnaryValueExpr", [](AEValueExpr& in_node) { in_node.GetAsUnaryValueExpr(); }},
        {"GetAsBooleanValueExpr", [](AEValueExpr& in_node) { in_node.GetAsBooleanValueExpr(); }},
        {"GetAsLiteral", [](AEValueExpr& in_node) { in_node.GetAsLiteral(); }},
        {"GetAsIntervalLiteral", [](AEValueExpr& in_node) { in_node.GetAsIntervalLiteral(); }},
        {"GetAsDefault", [](AEValueExpr& in_node) { in_node.GetAsDefault(); }},
        {"GetAsColumn", [](AEValueExpr& in_node) { in_node.GetAsColumn(); }},
        {"GetAsParameter", [](AEValueExpr& in_node) { static_cast<const AEValueExpr&>(in_node).GetAsParameter(); }},
    };
    for (const ClassEntry& entry : EveryClass(handler, *target))
    {
        SCOPED_TRACE(entry.slot);
        OperatorSlots slots;
        entry.node->AcceptVisitor(slots);
        EXPECT_EQ(entry.slot, slots.m_slot);
        SeesAll all;
        entry.node->AcceptVisitor(all);
        EXPECT_EQ(entry.node.get(), all.m_seen);
        AENodeVisitor plain;
        // The base visitor overrides nothing, so each node must end in DefaultVisit and be refused
        // there under that name.
        EXPECT_EQ("DefaultVisit", RaisedBy([&] { entry.node->AcceptVisitor(plain); }).params.at(0));

        AEValueExpr& node = *entry.node;
        // The same object seen through the column interface. Each query below is asked both ways,
        // because code that holds just an IColumn must get the answer the node itself would give.
        const DSI::IColumn& column = node;
        EXPECT_EQ(node.GetMetadata(), column.GetMetadata());
        EXPECT_EQ(node.GetColumnMetadata(), column.GetColumnMetadata());
        EXPECT_EQ(node.IsNullable(), column.IsNullable());
        EXPECT_EQ(node.GetSearchable(), column.GetSearchable());
        EXPECT_EQ(node.GetCollatingCoercibility(), column.GetCollatingCoercibility());
        EXPECT_EQ(node.GetCollation().Get(), column.GetCollation().Get());
        EXPECT_EQ(node.IsAutoUnique(), column.IsAutoUnique());
        EXPECT_EQ(node.IsCaseSensitive(), column.IsCaseSensitive());
        EXPECT_EQ(node.IsUnnamed(), column.IsUnnamed());
        EXPECT_EQ(node.IsSortable(), column.IsSortable());
        EXPECT_EQ(node.GetUpdatable(), column.GetUpdatable());
        talvo_wstring viaNode;
        talvo_wstring viaColumn;
        node.GetName(viaNode);
        column.GetName(viaColumn);
        EXPECT_EQ(Text(viaNode), Text(viaColumn));
        node.GetLabel(viaNode);
        column.GetLabel(viaColumn);
        EXPECT_EQ(Text(viaNode), Text(viaColumn));
        node.GetTableName(viaNode);
        column.GetTableName(viaColumn);
        EXPECT_EQ(Text(viaNode), Text(viaColumn));
        EXPECT_EQ(Text(node.GetBaseName()), Text(column.GetBaseName()));
        EXPECT_EQ(Text(node.GetBaseTableName()), Text(column.GetBaseTableName()));
        for (const auto& cast : casts)
        {
            SCOPED_TRACE(cast.first);
            // The null test has to come first: comparing a std::string with a null pointer is
            // undefined, and AENull has no cast name.
            const bool own = (nullptr != entry.cast) && (cast.first == entry.cast);
            EXPECT_EQ(own ? "" : "InvalidOperation", RaisedBy([&] { cast.second(node); }).key);
        }
    }
}

TEST_F(AEOperatorNodesTest, CopiesHaveTheirOwnOperandsAndAskNothingAgain)
{
    ArithmeticHandler handler;
    AutoPtr<Support::SqlTypeMetadata> target = TypeOf(SQL_VARCHAR);
    for (const ClassEntry& entry : EveryClass(handler, *target))
    {
        SCOPED_TRACE(entry.slot);
        std::shared_ptr<AEValueExpr> source = entry.node;
        // Written after construction, replacing the "handled" that the handler left on the binary
        // nodes. A copy that asked the handler again would come out as "handled", so "given" can
        // come from nowhere but copied metadata.
        source->GetColumnMetadata()->m_label = talvo_wstring("given");
        const int calls = handler.m_typeCalls + handler.m_columnCalls;
        // The first condition guards the second: GetAsBinaryValueExpr raises for a node that is
        // not binary. The flag and the type are saved now because the source will be gone when
        // they are compared.
        const bool convert = source->IsBinaryValueExpr() && source->GetAsBinaryValueExpr()->GetConvertOperands();
        const talvo_int16 type = source->GetMetadata()->GetSqlType();
        SharedPtr<AEValueExpr> copy(source->Clone());
        EXPECT_EQ(calls, handler.m_typeCalls + handler.m_columnCalls) << "metadata copied, not computed";
        EXPECT_EQ(nullptr, copy->GetParent());
        EXPECT_TRUE(copy->IsEquivalent(source.get()));
        // Must hold before the loop, which uses one index for the children of both nodes.
        ASSERT_EQ(source->GetChildCount(), copy->GetChildCount());
        for (size_t i = 0; i < copy->GetChildCount(); ++i)
        {
            EXPECT_NE(source->GetChild(i), copy->GetChild(i));
            EXPECT_EQ(copy.Get(), copy->GetChild(i)->GetParent());
        }
        source.reset();
        // Both the local pointer and the entry own the source, so both have to let go before it is
        // destroyed. The entries live in a vector that is not const itself, so writing through the
        // cast is allowed.
        const_cast<ClassEntry&>(entry).node.reset();
        EXPECT_EQ(type, copy->GetMetadata()->GetSqlType());
        talvo_wstring label;
        copy->GetLabel(label);
        // A negation is skipped because its column metadata is its operand's: "given" was written
        // there, while the label is the negation's own and was not set.
        if (!copy->IsUnaryValueExpr())
        {
            EXPECT_EQ("given", Text(label));
        }
        if (copy->IsBinaryValueExpr())
        {
            EXPECT_EQ(convert, copy->GetAsBinaryValueExpr()->GetConvertOperands());
            // Operands are copied but the handler is not: source and copy point to the same one.
            EXPECT_EQ(&handler, copy->GetAsBinaryValueExpr()->GetCoercionHandler());
        }
        copy->Validate();
    }
}

// Balanced sums whose leaves are alike but one: every level may be retried crossed, and shared
// subtrees are reached many times over; neither may cost a walk of the whole tree per level.
TEST_F(AEOperatorNodesTest, BalancedSumsCompareInTime)
{
    DSIExtCoercionHandler handler;
    auto sum = [&handler](SharedPtr<AEValueExpr> in_left, SharedPtr<AEValueExpr> in_right) {
        return SharedPtr<AEValueExpr>(new AEAdd(&handler, in_left, in_right));
    };
    // 2^depth alike leaves, built afresh or shared between the two sides of each level.
    std::function<SharedPtr<AEValueExpr>(size_t, bool)> alike = [&](size_t in_depth, bool in_shared) {
        // Also the result for depth 0, a single leaf. In the shared form the loop grows it from
        // the leaf up; otherwise the return below ignores it and builds two separate halves at
        // each level.
        SharedPtr<AEValueExpr> tree = Typed(SQL_INTEGER);
        for (size_t level = 0; in_shared && (level < in_depth); ++level)
        {
            // The same node is used on both sides, so 20 levels stand for 2^20 = 1048576 leaves
            // while just 21 nodes exist. A comparison that follows each path would visit every one
            // of those leaves.
            tree = sum(tree, tree);
        }
        return (in_shared || (0 == in_depth)) ? tree : sum(alike(in_depth - 1, false), alike(in_depth - 1, false));
    };
    // The odd leaf at the bottom right, or at the bottom left with every level mirrored.
    auto balanced = [&](size_t in_depth, bool in_shared, bool in_mirrored, const char* in_odd) {
        // The tree grows upwards from this odd leaf. At each level it is paired with an alike tree
        // of the same height, so the result stays balanced: after two levels there are four
        // leaves, one of them odd.
        SharedPtr<AEValueExpr> tree = Literal(PS_LITERAL_USINT, in_odd);
        for (size_t level = 0; level < in_depth; ++level)
        {
            tree = in_mirrored ? sum(tree, alike(level, in_shared)) : sum(alike(level, in_shared), tree);
        }
        return tree;
    };
    struct Case
    {
        const char* what;
        size_t depth;
        bool shared;
        bool mirrored;
        const char* theirOdd;
        bool equivalent;
    };
    // The unshared trees stop at depth 10, or 1024 leaves, because they are built in full. That is
    // still enough: trying both orders at each level without remembering results can take four
    // comparisons for each pair, and 4^10 is over a million.
    const Case cases[] = {
        {"shared subtrees, one leaf differs", 20, true, false, "2", false},
        {"shared subtrees, every level mirrored", 20, true, true, "1", true},
        {"shared subtrees, mirrored and one leaf differs", 20, true, true, "2", false},
        {"no shared node, one leaf differs", 10, false, false, "2", false},
        {"no shared node, every level mirrored", 10, false, true, "1", true},
        {"no shared node, mirrored and one leaf differs", 10, false, true, "2", false},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.what);
        // This side always has its odd leaf "1" at the bottom right. A mirrored partner with "1"
        // matches by crossing at each level, and a partner with "2" cannot match in any order, so
        // all the attempts have to fail.
        SharedPtr<AEValueExpr> mine = balanced(c.depth, c.shared, false, "1");
        SharedPtr<AEValueExpr> theirs = balanced(c.depth, c.shared, c.mirrored, c.theirOdd);
        // The clock starts after both trees are built, so the limit applies to the two comparisons
        // and not to the construction.
        const auto start = TalvoTest::ThreadCpuClock::now();
        EXPECT_EQ(c.equivalent, mine->IsEquivalent(theirs.Get()));
        EXPECT_EQ(c.equivalent, theirs->IsEquivalent(mine.Get()));
        const auto elapsed = TalvoTest::ThreadCpuClock::now() - start;
        EXPECT_LT(elapsed, std::chrono::milliseconds(500));
    }
}

TEST_F(AEOperatorNodesTest, ChainsAtTheParsersDepth)
{
    DSIExtCoercionHandler handler;
    TalvoTest::OnSmallStack([&handler] {
        // 1 + x + x + ... as the parser builds it, left-deep.
        SharedPtr<AEValueExpr> leaf = Typed(SQL_INTEGER);
        SharedPtr<AEValueExpr> sum = Literal(PS_LITERAL_USINT, "1");
        SharedPtr<AEValueExpr> other = Literal(PS_LITERAL_USINT, "1");
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            // One sum grows to the left and the other to the right over the same leaf, starting
            // from equal literals. They are equivalent, but each level matches only when its
            // operands are crossed.
            sum = SharedPtr<AEValueExpr>(new AEAdd(&handler, sum, leaf));
            other = SharedPtr<AEValueExpr>(new AEAdd(&handler, leaf, other));
        }
        SharedPtr<AEValueExpr> copy(sum->Clone());
        EXPECT_TRUE(copy->IsEquivalent(sum.Get()));
        EXPECT_TRUE(other->IsEquivalent(sum.Get())) << "every level crossed";
        copy->Validate();
        // Just the two operands of the outermost sum are reported; the call does not go down the
        // chain, however deep it is.
        std::vector<AENode*> dependencies;
        copy->GetDirectDependencies(dependencies);
        EXPECT_EQ(2u, dependencies.size());
        // The long chains are released here, still on the small stack, and the type read next must
        // come from the copy alone.
        sum.Reset();
        other.Reset();
        EXPECT_EQ(SQL_DOUBLE, copy->GetMetadata()->GetSqlType());

        // The same depth of negations answers from the innermost operand.
        SharedPtr<AEValueExpr> negation = Typed(SQL_BIGINT);
        for (size_t i = 0; i < PS_MAX_PARSE_TREE_DEPTH; ++i)
        {
            negation = SharedPtr<AEValueExpr>(new AENegate(negation));
        }
        // None of the negations holds a type of its own, so the question passes through all of
        // them to the BIGINT at the bottom, and it must do so without exhausting the small stack.
        EXPECT_EQ(SQL_BIGINT, negation->GetMetadata()->GetSqlType());
        EXPECT_EQ(DSI::DSI_NULLABLE_UNKNOWN, negation->IsNullable());
        // The counter is static and has counted copies made by earlier code, so the difference is
        // what matters.
        const int copiesBefore = TypedValue::Copies();
        SharedPtr<AEValueExpr> negationCopy(negation->Clone());
        EXPECT_EQ(copiesBefore + 1, TypedValue::Copies()) << "the leaf, copied once";
        EXPECT_TRUE(negationCopy->IsEquivalent(negation.Get()));
        negation.Reset();
        EXPECT_EQ(SQL_BIGINT, negationCopy->GetMetadata()->GetSqlType());
    });
}
}
