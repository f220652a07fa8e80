// Metadata of derived values: precision and scale by operator with their caps, the comparison
// forms, the collation merge under a comparison and under a set operation, the column flags, the
// type of a set operation's column across the long-type length, and UNION over many branches with
// a coercion handler that answers for some pairs only.

#include "SQLEngine/AETree/AEMetadataUtils.h"

#include "AETreeTestNodes.h"

#include "DSI/Client/DSIBinaryCollation.h"
#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/AETree/TypedLiteral.h"
#include "SQLEngine/AETree/Value/AELiteral.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtCoercionHandler.h"
#include "Support/PlatformAbstraction/EncodingInfo.h"
#include "Support/TypedDataWrapper/SqlDataTypeUtilities.h"
#include "Support/TypedDataWrapper/SqlTypeMetadata.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <sql.h>
#include <sqlext.h>

#include <limits>
#include <stdexcept>
#include <string>
#include <utility>
#include <vector>

namespace AEMetadataUtilsTestScope
{
namespace
{
using namespace Talvo::SQLEngine;
using Talvo::DSI::DSIColumnMetadata;
using Talvo::DSI::ICollation;
using Talvo::Support::AutoPtr;
using Talvo::Support::SharedPtr;
using Talvo::Support::SqlTypeMetadata;
using Talvo::Support::talvo_wstring;

// Turns the library's wide strings into UTF-8 std::string, so that message keys, labels and names
// can be compared with plain literals and show readably when an expectation fails.
std::string Utf8(const talvo_wstring& in_text)
{
    return in_text.GetAsAnsiString(Talvo::Support::ENC_UTF8);
}

// Equal to another collation of the same name.
class NamedCollation : public Talvo::DSI::DSIBinaryCollation
{
public:
    explicit NamedCollation(const char* in_name) : m_name(in_name) {}

    // A collation of another class makes the dynamic_cast yield null, and the answer is then
    // false. Two objects built with the same name are equal although their addresses differ, which
    // is how the tests tell an equal collation from the identical object.
    bool IsEqual(const ICollation& in_other) const override
    {
        const NamedCollation* other = dynamic_cast<const NamedCollation*>(&in_other);
        return (nullptr != other) && (m_name == other->m_name);
    }

    const talvo_wstring& GetCollationName() const override { return m_name; }

private:
    talvo_wstring m_name;
};

// Base fixture of every suite in this file. Its static helpers build type and column metadata. The
// type helpers go through the factory singleton, so they may be called only between SetUpTestSuite
// and TearDownTestSuite, not while namespace-scope tables are being initialised.
class AEMetadataUtilsTest : public ::testing::Test
{
protected:
    // Runs once per suite, and the derived fixtures inherit it, so each of their suites installs
    // the singletons anew. Teardown deletes them in the reverse order; keep the two functions
    // mirrored when adding another singleton.
    static void SetUpTestSuite()
    {
        Talvo::Support::SqlDataTypeUtilitiesSingleton::SetInstance(new Talvo::Support::SqlDataTypeUtilities());
        Talvo::Support::SqlTypeMetadataFactorySingleton::SetInstance(
            new Talvo::Support::SqlTypeMetadataFactory(Talvo::Support::ENC_UTF8, Talvo::Support::ENC_UTF16_LE));
    }

    static void TearDownTestSuite()
    {
        Talvo::Support::SqlTypeMetadataFactorySingleton::DeleteInstance();
        Talvo::Support::SqlDataTypeUtilitiesSingleton::DeleteInstance();
    }

    static AutoPtr<SqlTypeMetadata> Type(talvo_int16 in_sqlType)
    {
        return Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
    }

    // Also used for binary types, as in SET_TYPE_CASES, since a length is all it sets beyond the
    // type's defaults.
    static AutoPtr<SqlTypeMetadata> Text(talvo_int16 in_sqlType, talvo_uint64 in_length)
    {
        AutoPtr<SqlTypeMetadata> type = Type(in_sqlType);
        type->SetLength(in_length);
        return type;
    }

    static AutoPtr<SqlTypeMetadata> Exact(talvo_int16 in_precision, talvo_int16 in_scale)
    {
        AutoPtr<SqlTypeMetadata> type = Type(SQL_DECIMAL);
        type->SetPrecision(in_precision);
        type->SetScale(in_scale);
        return type;
    }

    // Writes the coercibility straight into the field without a range check, so a test can also
    // build columns with values outside 0 to 3 and see them refused by the merge.
    static AutoPtr<DSIColumnMetadata> Column(const SharedPtr<ICollation>& in_collation, talvo_int32 in_coercibility)
    {
        AutoPtr<DSIColumnMetadata> column(new DSIColumnMetadata(in_collation));
        column->m_collatingCoercibility = in_coercibility;
        return column;
    }

    // m_a and m_alsoA are separate objects with one name: equal by IsEqual, different by pointer.
    // m_b differs in both ways. Tests compare the carried collation by pointer, so these three
    // must stay distinct objects.
    const SharedPtr<ICollation> m_a = SharedPtr<ICollation>(new NamedCollation("a"));
    const SharedPtr<ICollation> m_alsoA = SharedPtr<ICollation>(new NamedCollation("a"));
    const SharedPtr<ICollation> m_b = SharedPtr<ICollation>(new NamedCollation("b"));
};

// The expected values fit these rules. Addition: scale max(s1, s2), precision max(p1-s1, p2-s2) +
// scale + 1, so (10,2) and (5,4) give max(8,1)+4+1 = 13. Set operations drop the +1 and give 12.
// Multiplication: p1+p2+1 and s1+s2, so 38+38+1 = 77. Division: scale max(6, s1+p2+1) = 2+5+1 = 8,
// precision p1-s1+s2+scale = 8+4+8 = 20. Precision is capped at 134 and scale at 37.
TEST_F(AEMetadataUtilsTest, PrecisionAndScaleByOperator)
{
    const struct
    {
        const char* what;
        SEOperatorID op;
        // Each row reads as two (precision, scale) pairs, but the functions under test take both
        // precisions first and then both scales. Keep that in mind when adding a row or a call.
        talvo_int16 p1, s1, p2, s2;
        talvo_int16 precision, scale;
    } cases[] = {
        {"DECIMAL(10,2) + DECIMAL(5,4)", SE_OP_ADD, 10, 2, 5, 4, 13, 4},
        {"subtraction as addition", SE_OP_SUBTRACT, 5, 4, 10, 2, 13, 4},
        {"DECIMAL(10,2) / DECIMAL(5,4)", SE_OP_DIVIDE, 10, 2, 5, 4, 20, 8},
        {"division keeps at least 6 digits of scale", SE_OP_DIVIDE, 5, 0, 1, 0, 11, 6},
        {"division at the turn to s1 + p2 + 1", SE_OP_DIVIDE, 4, 0, 5, 0, 10, 6},
        {"DECIMAL(38,10) * DECIMAL(38,10)", SE_OP_MULTIPLY, 38, 10, 38, 10, 77, 20},
        {"multiplication capped", SE_OP_MULTIPLY, 100, 30, 100, 30, 134, 37},
        {"addition capped", SE_OP_ADD, 134, 0, 134, 37, 134, 37},
        {"division capped", SE_OP_DIVIDE, 100, 30, 100, 30, 134, 37},
        {"union without the carry digit", SE_OP_UNION, 10, 2, 5, 4, 12, 4},
        {"except", SE_OP_EXCEPT, 10, 0, 10, 0, 10, 0},
        {"intersect capped", SE_OP_INTERSECT, 134, 0, 100, 50, 134, 37},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(c.precision, AEMetadataUtils::CalcPrecision(c.op, c.p1, c.p2, c.s1, c.s2));
        EXPECT_EQ(c.scale, AEMetadataUtils::CalcScale(c.op, c.p1, c.p2, c.s1, c.s2));
    }
    // An operator that has no precision rule must be refused by both functions instead of falling
    // through to a default. The comparison operator is among them because comparisons have their
    // own pair of functions, tested below.
    for (SEOperatorID op : {AEMetadataUtils::COMPARISON_OP, static_cast<SEOperatorID>(4), static_cast<SEOperatorID>(11)})
    {
        SCOPED_TRACE(static_cast<int>(op));
        EXPECT_THROW(AEMetadataUtils::CalcPrecision(op, 10, 10, 0, 0), SEInvalidArgumentException);
        EXPECT_THROW(AEMetadataUtils::CalcScale(op, 10, 10, 0, 0), SEInvalidArgumentException);
    }
}

// Both values are the larger of the two sides, and only exact numerics are then bounded. DECIMAL
// with precisions 10 and 200 gives 200, capped to 134, while DOUBLE keeps 200. NUMERIC with scales
// 8 and 2 gives 8, lowered to the precision 5, while VARCHAR keeps 8.
TEST_F(AEMetadataUtilsTest, ComparisonPrecisionAndScale)
{
    const struct
    {
        talvo_int16 sqlType;
        talvo_int16 p1, p2, precision;
        talvo_int16 s1, s2, scale;
    } cases[] = {
        {SQL_DECIMAL, 10, 200, 134, 2, 4, 4},
        {SQL_NUMERIC, 5, 3, 5, 8, 2, 5}, // the scale lowered to the precision
        {SQL_DOUBLE, 10, 200, 200, 2, 4, 4},
        {SQL_VARCHAR, 5, 3, 5, 8, 2, 8}, // only exact numerics are bounded
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.sqlType);
        EXPECT_EQ(c.precision, AEMetadataUtils::CalcComparePrecision(c.sqlType, c.p1, c.p2));
        // The scale is computed from the expected precision, not from the result of the line
        // above, so a wrong precision does not also make the scale check fail.
        EXPECT_EQ(c.scale, AEMetadataUtils::CalcCompareScale(c.sqlType, c.precision, c.s1, c.s2));
    }
}

// One side of a comparison: its type, sign, sizes and whether it is a character literal.
struct Side
{
    talvo_int16 sqlType;
    bool isUnsigned;
    // Zero means that Make leaves the length the factory gave the type.
    talvo_uint64 length;
    talvo_int16 precision; // -1: the type's default
    // Applied only together with an explicit precision; with precision -1 this value is ignored.
    talvo_int16 scale;
    talvo_int32 leading; // interval leading precision, -1: the type's default
    bool charLiteral;
};

// One comparison with its expected result. ComparisonTypes looks at the actual result to decide
// which of the expected fields matter, so a value in a field that does not apply to the result
// type has no effect. The text row, for instance, sets isUnsigned to true although its result is
// VARCHAR, and nothing checks it.
struct ComparisonCase
{
    const char* what;
    Side left;
    Side right;
    talvo_int16 type;
    bool isUnsigned; // checked for integer results
    talvo_int16 precision; // -1: not checked
    // Checked only when precision is checked too, so a row with precision -1 says nothing about
    // the scale.
    talvo_int16 scale;
    talvo_uint64 length; // checked for text and binary results
    talvo_int32 leading; // checked for interval results
};

// A side with nothing but its type: signed, default sizes, not a character literal.
constexpr Side Plain(talvo_int16 in_type)
{
    return {in_type, false, 0, -1, 0, -1, false};
}

// The table holds plain values and no metadata objects, because it is initialised before any suite
// has installed the factory; Make builds the objects inside the test. In the capped row the
// precision is max(100,150) = 150, cut to 134, and the scale max(2,140) = 140 is then cut to that
// 134. DAY(5) with DAY TO HOUR(3) shares its leading field and keeps 5, whereas DAY(5) with
// HOUR(3) does not and gets 9.
const ComparisonCase COMPARISON_CASES[] = {
    {"INTEGER column with the literal '5'", Plain(SQL_INTEGER), {SQL_VARCHAR, false, 1, -1, 0, -1, true},
     SQL_INTEGER, false, 10, 0, 0, 0},
    {"the literal on the left", {SQL_CHAR, false, 3, -1, 0, -1, true}, Plain(SQL_DOUBLE), SQL_DOUBLE, false, -1, 0, 0,
     0},
    {"two literals use the table", {SQL_CHAR, false, 3, -1, 0, -1, true}, {SQL_VARCHAR, false, 7, -1, 0, -1, true},
     SQL_VARCHAR, false, -1, 0, 7, 0},
    {"two columns use the table", Plain(SQL_INTEGER), Plain(SQL_DECIMAL), SQL_DECIMAL, false, 38, 0, 0, 0},
    {"unsigned against signed widens", {SQL_INTEGER, true, 0, -1, 0, -1, false}, Plain(SQL_INTEGER), SQL_BIGINT,
     false, 10, 0, 0, 0},
    {"two unsigned stay unsigned", {SQL_INTEGER, true, 0, -1, 0, -1, false}, {SQL_INTEGER, true, 0, -1, 0, -1, false},
     SQL_INTEGER, true, 10, 0, 0, 0},
    {"precision capped, scale lowered to it", {SQL_DECIMAL, false, 0, 100, 2, -1, false},
     {SQL_DECIMAL, false, 0, 150, 140, -1, false}, SQL_DECIMAL, false, 134, 134, 0, 0},
    {"exact numeric precision and scale", {SQL_DECIMAL, false, 0, 10, 2, -1, false},
     {SQL_NUMERIC, false, 0, 5, 4, -1, false}, SQL_DECIMAL, false, 10, 4, 0, 0},
    {"approximate results keep the type's own", {SQL_DECIMAL, false, 0, 100, 2, -1, false}, Plain(SQL_REAL),
     SQL_REAL, false, -1, 0, 0, 0},
    {"text takes the larger length", {SQL_VARCHAR, false, 10, -1, 0, -1, false},
     {SQL_CHAR, false, 300, -1, 0, -1, false}, SQL_VARCHAR, true, -1, 0, 300, 0},
    {"same leading field: the larger leading precision", {SQL_INTERVAL_DAY, false, 0, -1, 0, 5, false},
     {SQL_INTERVAL_DAY_TO_HOUR, false, 0, -1, 0, 3, false}, SQL_INTERVAL_DAY_TO_HOUR, false, -1, 0, 0, 5},
    {"other leading fields: 9", {SQL_INTERVAL_DAY, false, 0, -1, 0, 5, false},
     {SQL_INTERVAL_HOUR, false, 0, -1, 0, 3, false}, SQL_INTERVAL_DAY_TO_HOUR, false, -1, 0, 0, 9},
    {"text with an interval: 9", {SQL_VARCHAR, false, 10, -1, 0, -1, false},
     {SQL_INTERVAL_MINUTE, false, 0, -1, 0, 2, false}, SQL_INTERVAL_MINUTE, false, -1, 0, 0, 9},
    {"TIMESTAMP with a number keeps its fractional seconds", Plain(SQL_INTEGER),
     {SQL_TYPE_TIMESTAMP, false, 0, 3, 0, -1, false}, SQL_TYPE_TIMESTAMP, false, 3, 0, 0, 0},
    {"TIMESTAMP with DOUBLE", {SQL_TYPE_TIMESTAMP, false, 0, 6, 0, -1, false}, Plain(SQL_DOUBLE), SQL_TYPE_TIMESTAMP,
     false, 6, 0, 0, 0},
    {"TIMESTAMP with DATE: the larger precision", {SQL_TYPE_TIMESTAMP, false, 0, 2, 0, -1, false},
     Plain(SQL_TYPE_DATE), SQL_TYPE_TIMESTAMP, false, 2, 0, 0, 0},
    {"TIME with a literal", Plain(SQL_TYPE_TIME), {SQL_CHAR, false, 8, -1, 0, -1, true}, SQL_TYPE_TIME, false, 0, 0,
     0, 0},
};

// Turns a table row into metadata. Each sentinel in the row skips its setter, so the factory's
// default for that type remains and the test sees what an untouched column would bring.
AutoPtr<SqlTypeMetadata> Make(const Side& in_side)
{
    AutoPtr<SqlTypeMetadata> type = Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()
                                        ->CreateNewSqlTypeMetadata(in_side.sqlType, in_side.isUnsigned);
    if (0 != in_side.length)
    {
        type->SetLength(in_side.length);
    }
    // Zero is a real precision here, unlike a zero length above, so the test is for a non-negative
    // value. The scale is set along with it, which for the TIMESTAMP rows means a scale of 0.
    if (in_side.precision >= 0)
    {
        type->SetPrecision(in_side.precision);
        type->SetScale(in_side.scale);
    }
    if (in_side.leading >= 0)
    {
        type->SetIntervalPrecision(in_side.leading);
    }
    return type;
}

// Runs each row through the overload that takes bare metadata and is told by two flags which sides
// are character literals. One flagged side yields the other side's type: INTEGER with the literal
// '5' compares as INTEGER. When both sides or neither are flagged, the pair of types decides.
TEST_F(AEMetadataUtilsTest, ComparisonTypes)
{
    for (const ComparisonCase& c : COMPARISON_CASES)
    {
        SCOPED_TRACE(c.what);
        // The two objects from Make are temporaries that live until the end of this full
        // expression. The call may therefore use them by reference, while the result is owned
        // separately and checked afterwards.
        AutoPtr<SqlTypeMetadata> result = AEMetadataUtils::CoerceComparisonType(*Make(c.left), *Make(c.right),
                                                                                c.left.charLiteral, c.right.charLiteral);
        EXPECT_EQ(c.type, result->GetSqlType());
        // Signedness is compared for integer results only, so the flag in the other rows is free.
        if (result->IsIntegerType())
        {
            EXPECT_EQ(c.isUnsigned, result->IsUnsigned());
        }
        if (c.precision >= 0)
        {
            EXPECT_EQ(c.precision, result->GetPrecision());
            EXPECT_EQ(c.scale, result->GetScale());
        }
        if (result->IsCharacterOrBinaryType())
        {
            EXPECT_EQ(c.length, result->GetLength());
        }
        if (result->IsIntervalType())
        {
            EXPECT_EQ(c.leading, result->GetIntervalPrecision());
        }
    }
}

// Pairs that have no comparison at all. The binary refusal has a message key of its own and also
// applies when just one side is binary, on the left or on the right; the interval pairs end in the
// general key for incompatible operands.
TEST_F(AEMetadataUtilsTest, ComparisonRefusals)
{
    const struct
    {
        talvo_int16 left;
        talvo_int16 right;
        // Only the right side can be marked as a literal here; the call passes false for the left
        // one.
        bool rightLiteral;
        const char* key;
    } cases[] = {
        {SQL_BINARY, SQL_BINARY, false, "CompareBinaryTypesNotSupported"},
        {SQL_VARBINARY, SQL_CHAR, true, "CompareBinaryTypesNotSupported"}, // a literal does not hide it
        {SQL_INTEGER, SQL_LONGVARBINARY, false, "CompareBinaryTypesNotSupported"},
        {SQL_INTERVAL_YEAR, SQL_INTERVAL_DAY, false, "IncompatibleBinaryOperandTypes"},
        {SQL_INTERVAL_DAY, SQL_VARCHAR, false, "IncompatibleBinaryOperandTypes"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.key);
        try
        {
            AEMetadataUtils::CoerceComparisonType(*Type(c.left), *Type(c.right), false, c.rightLiteral);
            // Reached only if the call returned. Without this line a pair that is wrongly accepted
            // would let the test pass without checking anything.
            ADD_FAILURE() << "no error";
        }
        catch (const SESqlErrorException& e)
        {
            EXPECT_EQ(c.key, Utf8(e.GetMessageKeyOrText()));
        }
    }
}

// The overload for expression nodes works out by itself what the flags say in the tests above.
// SMALLINT with a character literal stays SMALLINT in either order. A numeric literal gets no such
// treatment, so SMALLINT with an INTEGER literal becomes INTEGER. Two character literals have no
// other side to follow and give VARCHAR.
TEST_F(AEMetadataUtilsTest, ComparisonOfNodesSeesCharacterLiterals)
{
    // Builds a literal whose kind and SQL type are chosen separately, since it is the kind that
    // should matter to the code under test. The text is "5" in both uses.
    const auto literal = [](PSLiteralType in_type, talvo_int16 in_sqlType) {
        return SharedPtr<AEValueExpr>(new TypedLiteral(in_type, talvo_wstring("5"), Type(in_sqlType)));
    };
    SharedPtr<AEValueExpr> column(new AETreeTest::Value(SQL_SMALLINT, "c"));
    SharedPtr<AEValueExpr> text = literal(PS_LITERAL_CHARSTR, SQL_VARCHAR);
    SharedPtr<AEValueExpr> number = literal(PS_LITERAL_USINT, SQL_INTEGER);
    EXPECT_EQ(SQL_SMALLINT, AEMetadataUtils::CoerceComparisonType(*column, *text)->GetSqlType());
    EXPECT_EQ(SQL_SMALLINT, AEMetadataUtils::CoerceComparisonType(*text, *column)->GetSqlType());
    EXPECT_EQ(SQL_INTEGER, AEMetadataUtils::CoerceComparisonType(*column, *number)->GetSqlType());
    EXPECT_EQ(SQL_VARCHAR, AEMetadataUtils::CoerceComparisonType(*text, *text)->GetSqlType());
}

// The merged coercibility and whose collation the result carries, for left coercibility (row)
// and right coercibility (column) with different collations.
enum Source
{
    LEFT,
    RIGHT,
    KEPT,  // no collation: the result keeps the one it had
    ERROR, // SE_ERR_INCOMP_COLLS
};

struct Merge
{
    // Not looked at when the merge is expected to raise an error.
    talvo_int32 coercibility;
    Source source;
};

// Under a set operation; a comparison raises the error wherever this gives no collation.
const Merge SET_OPERATION_MATRIX[4][4] = {
    {{0, LEFT}, {1, RIGHT}, {2, RIGHT}, {3, KEPT}},
    {{1, LEFT}, {1, ERROR}, {1, LEFT}, {1, LEFT}},
    {{2, LEFT}, {1, RIGHT}, {3, KEPT}, {3, KEPT}},
    {{3, KEPT}, {1, RIGHT}, {3, KEPT}, {3, KEPT}},
};

// Walks all 16 pairs for three operators. In the table 0 gives way to 1 and 2, 1 wins over
// everything except another 1, and two different collations at 2 cancel out to 3. For example, 2
// with 2 under UNION gives 3 and leaves the output's collation alone, while the same pair under a
// comparison is an error. A set operation fails for one cell only, 1 with 1; a comparison fails
// for that one and for the six KEPT cells.
TEST_F(AEMetadataUtilsTest, CollationMatrixUnderComparisonAndSetOperation)
{
    // A third collation, different from both sides, so that an output left alone can be told from
    // one that received the left or right collation.
    const SharedPtr<ICollation> kept(new NamedCollation("kept"));
    for (SEOperatorID op : {AEMetadataUtils::COMPARISON_OP, SE_OP_UNION, SE_OP_INTERSECT})
    {
        for (talvo_int32 c = 0; c < 4; ++c)
        {
            for (talvo_int32 f = 0; f < 4; ++f)
            {
                SCOPED_TRACE("op " + std::to_string(op) + " left " + std::to_string(c) + " right " + std::to_string(f));
                const Merge expected = SET_OPERATION_MATRIX[c][f];
                const bool error = (ERROR == expected.source) ||
                                   ((KEPT == expected.source) && (AEMetadataUtils::COMPARISON_OP == op));
                AutoPtr<DSIColumnMetadata> left = Column(m_a, c);
                AutoPtr<DSIColumnMetadata> right = Column(m_b, f);
                // Starts with coercibility 0. The KEPT cells expect 3, so they also prove that the
                // coercibility is written when the collation is not.
                AutoPtr<DSIColumnMetadata> out = Column(kept, 0);
                if (error)
                {
                    try
                    {
                        AEMetadataUtils::CoerceCollationMetadata(op, *left, *right, *out);
                        ADD_FAILURE() << "no error";
                    }
                    catch (const SESqlErrorException& e)
                    {
                        EXPECT_EQ("IncompatibleCollations", Utf8(e.GetMessageKeyOrText()));
                        EXPECT_EQ(Talvo::Support::DIAG_INVALID_CHAR_VAL_FOR_CAST, e.GetStateKey());
                    }
                    // After an error the contents of the output are left unchecked; only the key
                    // and the state of the exception count.
                    continue;
                }
                AEMetadataUtils::CoerceCollationMetadata(op, *left, *right, *out);
                EXPECT_EQ(expected.coercibility, out->m_collatingCoercibility);
                // All three choices are SharedPtr lvalues of the same const type, so the reference
                // binds to one of them without making a copy.
                const SharedPtr<ICollation>& carried = (LEFT == expected.source) ? m_a : (RIGHT == expected.source) ? m_b : kept;
                // Compares addresses, not names: the output must carry the very object of the
                // chosen side.
                EXPECT_EQ(carried.Get(), out->m_collation.Get());
            }
        }
    }
}

// Equal names lift the conflict. With different collations 1 with 1 is an error and 2 with 2 drops
// to 3, but here the coercibility survives and the comparison passes as well. The output starts
// with m_b and must end with m_a itself, not m_alsoA, so the left side's object is the one
// carried.
TEST_F(AEMetadataUtilsTest, EqualCollationsMerge)
{
    for (SEOperatorID op : {AEMetadataUtils::COMPARISON_OP, SE_OP_EXCEPT})
    {
        for (talvo_int32 coercibility : {1, 2})
        {
            SCOPED_TRACE(coercibility);
            AutoPtr<DSIColumnMetadata> left = Column(m_a, coercibility);
            AutoPtr<DSIColumnMetadata> right = Column(m_alsoA, coercibility);
            AutoPtr<DSIColumnMetadata> out = Column(m_b, 0);
            AEMetadataUtils::CoerceCollationMetadata(op, *left, *right, *out);
            EXPECT_EQ(coercibility, out->m_collatingCoercibility);
            EXPECT_EQ(m_a.Get(), out->m_collation.Get());
        }
    }
}

// These are faults of the caller, not of the SQL statement, so they surface as
// SEInvalidArgumentException and not as the SESqlErrorException used for clashing collations. Each
// bad column is tried on the left and on the right, because checking one side alone would
// otherwise go unnoticed.
TEST_F(AEMetadataUtilsTest, CollationMergeRefusesMissingCollationsAndUnknownCoercibility)
{
    AutoPtr<DSIColumnMetadata> good = Column(m_a, 2);
    AutoPtr<DSIColumnMetadata> none = Column(m_a, 2);
    // The column is built with a collation and loses it afterwards, so that the missing collation
    // is the only thing that sets it apart from the good one.
    none->m_collation = SharedPtr<ICollation>();
    AutoPtr<DSIColumnMetadata> out = Column(m_a, 2);
    EXPECT_THROW(AEMetadataUtils::CoerceCollationMetadata(SE_OP_UNION, *good, *none, *out), SEInvalidArgumentException);
    EXPECT_THROW(AEMetadataUtils::CoerceCollationMetadata(SE_OP_UNION, *none, *good, *out), SEInvalidArgumentException);
    // The values directly outside the range 0 to 3 on either end.
    for (talvo_int32 bad : {-1, 4})
    {
        AutoPtr<DSIColumnMetadata> odd = Column(m_a, bad);
        EXPECT_THROW(AEMetadataUtils::CoerceCollationMetadata(SE_OP_UNION, *odd, *good, *out), SEInvalidArgumentException);
        EXPECT_THROW(AEMetadataUtils::CoerceCollationMetadata(SE_OP_UNION, *good, *odd, *out), SEInvalidArgumentException);
    }
}

// Each flag takes the more cautious side. DSI_NULLABLE wins over DSI_NULLABLE_UNKNOWN, which wins
// over DSI_NO_NULLS. The smaller searchable value wins, so 3 with 2 gives 2. For updatable 0 wins
// over 2 and 2 over 1, so it is not a plain minimum: 1 with 2 gives 2, yet 2 with 0 gives 0. The
// two boolean flags are combined with OR.
TEST_F(AEMetadataUtilsTest, ColumnFlagsCombine)
{
    const struct
    {
        Talvo::DSI::DSINullable nullable1, nullable2, nullable;
        talvo_int32 searchable1, searchable2, searchable;
        talvo_int32 updatable1, updatable2, updatable;
        bool flag1, flag2;
    } cases[] = {
        {Talvo::DSI::DSI_NO_NULLS, Talvo::DSI::DSI_NO_NULLS, Talvo::DSI::DSI_NO_NULLS, 3, 3, 3, 1, 1, 1, false, false},
        {Talvo::DSI::DSI_NULLABLE_UNKNOWN, Talvo::DSI::DSI_NULLABLE, Talvo::DSI::DSI_NULLABLE, 3, 2, 2, 1, 2, 2, true, false},
        {Talvo::DSI::DSI_NO_NULLS, Talvo::DSI::DSI_NULLABLE_UNKNOWN, Talvo::DSI::DSI_NULLABLE_UNKNOWN, 2, 1, 1, 2, 0, 0, false, true},
        {Talvo::DSI::DSI_NULLABLE, Talvo::DSI::DSI_NO_NULLS, Talvo::DSI::DSI_NULLABLE, 0, 3, 0, 0, 1, 0, true, true},
    };
    for (const auto& c : cases)
    {
        // The expected searchable value differs in each row (3, 2, 1, 0), so it serves as the
        // row's name in a failure message.
        SCOPED_TRACE(c.searchable);
        AutoPtr<DSIColumnMetadata> left = Column(m_a, 2);
        AutoPtr<DSIColumnMetadata> right = Column(m_a, 2);
        left->m_nullable = c.nullable1;
        right->m_nullable = c.nullable2;
        left->m_searchable = c.searchable1;
        right->m_searchable = c.searchable2;
        left->m_updatable = c.updatable1;
        right->m_updatable = c.updatable2;
        left->m_caseSensitive = c.flag1;
        right->m_caseSensitive = c.flag2;
        // The flags go in crosswise to those of m_caseSensitive. In a row with one true flag, one
        // field gets it from the left and the other from the right, so a result that copied a
        // single side would fail.
        left->m_autoUnique = c.flag2;
        right->m_autoUnique = c.flag1;
        // The result written over the left side, as UNION does.
        AEMetadataUtils::CoerceColumnMetadata(SE_OP_UNION, SQL_INTEGER, false, *left, *right, *left);
        EXPECT_EQ(c.nullable, left->m_nullable);
        EXPECT_EQ(c.searchable, left->m_searchable);
        EXPECT_EQ(c.updatable, left->m_updatable);
        EXPECT_EQ(c.flag1 || c.flag2, left->m_caseSensitive);
        EXPECT_EQ(c.flag1 || c.flag2, left->m_autoUnique);
        // Both sides share m_a at coercibility 2, so the collation merge that runs along with the
        // flags must leave 2.
        EXPECT_EQ(2, left->m_collatingCoercibility);
    }
}

// The 2 with 2 cell of the matrix, reached this time through the function that combines the whole
// column, with a character type as the result.
TEST_F(AEMetadataUtilsTest, DifferentImplicitCollationsFailAComparisonAndLoseTheCollationInAUnion)
{
    AutoPtr<DSIColumnMetadata> left = Column(m_a, 2);
    AutoPtr<DSIColumnMetadata> right = Column(m_b, 2);
    // A copy, so that the output is separate from both inputs and the second call still finds them
    // as they were built.
    AutoPtr<DSIColumnMetadata> out = left->Clone();
    EXPECT_THROW(AEMetadataUtils::CoerceColumnMetadata(AEMetadataUtils::COMPARISON_OP, SQL_VARCHAR, false, *left,
                                                       *right, *out),
                 SESqlErrorException);
    AEMetadataUtils::CoerceColumnMetadata(SE_OP_UNION, SQL_VARCHAR, false, *left, *right, *out);
    EXPECT_EQ(3, out->m_collatingCoercibility);
}

// One pair of text or binary types and the expected type and length. The lengths are in
// characters, or in bytes for binary types; the octet length is not listed because the test
// derives it.
struct SetTypeCase
{
    const char* what;
    talvo_int16 left;
    talvo_uint64 leftLength;
    talvo_int16 right;
    talvo_uint64 rightLength;
    talvo_int16 type;
    talvo_uint64 length;
};

// The larger length decides the type. Text of 255 is still VARCHAR or WVARCHAR, and from 256 on it
// becomes the long type, so CHAR(1) with CHAR(256) is LONGVARCHAR(256). Even two CHAR columns give
// a variable-length type. A long type never shrinks back: LONGVARCHAR(10) with CHAR(20) is
// LONGVARCHAR(20). Binary types ignore the limit.
const SetTypeCase SET_TYPE_CASES[] = {
    {"VARCHAR(200) with VARCHAR(100)", SQL_VARCHAR, 200, SQL_VARCHAR, 100, SQL_VARCHAR, 200},
    {"VARCHAR(300) with CHAR(10)", SQL_VARCHAR, 300, SQL_CHAR, 10, SQL_LONGVARCHAR, 300},
    {"CHAR just below the long length", SQL_CHAR, 255, SQL_CHAR, 1, SQL_VARCHAR, 255},
    {"CHAR at the long length", SQL_CHAR, 1, SQL_CHAR, 256, SQL_LONGVARCHAR, 256},
    {"WCHAR just below", SQL_WCHAR, 255, SQL_VARCHAR, 3, SQL_WVARCHAR, 255},
    {"WCHAR at the long length", SQL_WCHAR, 256, SQL_VARCHAR, 3, SQL_WLONGVARCHAR, 256},
    {"long stays long when short", SQL_LONGVARCHAR, 10, SQL_CHAR, 20, SQL_LONGVARCHAR, 20},
    {"BINARY keeps its type at 256", SQL_BINARY, 300, SQL_BINARY, 10, SQL_BINARY, 300},
    {"VARBINARY", SQL_BINARY, 3, SQL_VARBINARY, 256, SQL_VARBINARY, 256},
};

TEST_F(AEMetadataUtilsTest, SetOperationTextAndBinaryTypes)
{
    for (const SetTypeCase& c : SET_TYPE_CASES)
    {
        SCOPED_TRACE(c.what);
        // The three operations must agree on each row, so a rule changed for only one of them
        // shows up here.
        for (AELookupTableCode code : {AE_LTC_UNION, AE_LTC_EXCEPT, AE_LTC_INTERSECT})
        {
            AutoPtr<SqlTypeMetadata> result =
                AEMetadataUtils::CoerceTypeMetadataSetOp(*Text(c.left, c.leftLength), *Text(c.right, c.rightLength), code);
            EXPECT_EQ(c.type, result->GetSqlType());
            EXPECT_EQ(c.length, result->GetLength());
            // Octets per unit of length: one for binary, otherwise the most bytes a code point can
            // take in the result's encoding. It is read from the result, since a narrow and a wide
            // side may merge into the wide type.
            const talvo_uint64 unit = result->IsBinaryType()
                                          ? 1
                                          : Talvo::Support::EncodingInfo::GetMaxBytesInCodePoint(result->GetEncoding());
            EXPECT_EQ(c.length * unit, result->GetOctetLength());
        }
    }
}

TEST_F(AEMetadataUtilsTest, SetOperationOctetLengthSaturates)
{
    // Half of the largest signed 64-bit value, rounded down, plus one: 2^62. Doubling it gives
    // 2^63, one more than that maximum, so it is the smallest length that overflows at two bytes
    // each. At four bytes the product is 2^64, which would wrap to 0 in unsigned arithmetic.
    const talvo_uint64 huge = static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max()) / 2 + 1;
    AutoPtr<SqlTypeMetadata> result =
        AEMetadataUtils::CoerceTypeMetadataSetOp(*Text(SQL_VARCHAR, huge), *Text(SQL_VARCHAR, 1), AE_LTC_UNION);
    // The precondition of the last check. At one byte per character the octet length would be
    // 2^62, which fits, and there would be no saturation to see.
    ASSERT_GT(Talvo::Support::EncodingInfo::GetMaxBytesInCodePoint(result->GetEncoding()), 1u);
    EXPECT_EQ(huge, result->GetLength());
    EXPECT_EQ(static_cast<talvo_uint64>(std::numeric_limits<talvo_int64>::max()), result->GetOctetLength());
}

// One result per family of types. DECIMAL(10,2) with DECIMAL(5,4) needs max(8,1) = 8 whole digits
// and 4 of scale, so 12 and 4. DECIMAL(130,0) with DECIMAL(100,60) would need 190 and 60 and is
// cut to 134 and 37.
TEST_F(AEMetadataUtilsTest, SetOperationNumericAndTemporalTypes)
{
    // Exact numerics: precision and scale of the set operator.
    AutoPtr<SqlTypeMetadata> decimal =
        AEMetadataUtils::CoerceTypeMetadataSetOp(*Exact(10, 2), *Exact(5, 4), AE_LTC_EXCEPT);
    EXPECT_EQ(SQL_DECIMAL, decimal->GetSqlType());
    EXPECT_EQ(12, decimal->GetPrecision());
    EXPECT_EQ(4, decimal->GetScale());
    AutoPtr<SqlTypeMetadata> capped =
        AEMetadataUtils::CoerceTypeMetadataSetOp(*Exact(130, 0), *Exact(100, 60), AE_LTC_UNION);
    EXPECT_EQ(134, capped->GetPrecision());
    EXPECT_EQ(37, capped->GetScale());
    // Made signed: an unsigned INTEGER with a signed one is BIGINT, which holds both.
    AutoPtr<SqlTypeMetadata> unsignedInteger =
        Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER, true);
    AutoPtr<SqlTypeMetadata> integer = Type(SQL_INTEGER);
    AutoPtr<SqlTypeMetadata> bigint = AEMetadataUtils::CoerceTypeMetadataSetOp(*unsignedInteger, *integer, AE_LTC_UNION);
    EXPECT_EQ(SQL_BIGINT, bigint->GetSqlType());
    EXPECT_FALSE(bigint->IsUnsigned());
    AutoPtr<SqlTypeMetadata> mixed = AEMetadataUtils::CoerceTypeMetadataSetOp(*integer, *Exact(5, 3), AE_LTC_UNION);
    EXPECT_EQ(SQL_DECIMAL, mixed->GetSqlType());
    // The expected value is built from the INTEGER's own metadata, so the test does not depend on
    // its default precision. DECIMAL(5,3) brings 2 whole digits and 3 of scale.
    EXPECT_EQ(std::max(integer->GetPrecision() - integer->GetScale(), 2) + 3, mixed->GetPrecision());
    EXPECT_EQ(3, mixed->GetScale());

    // Intervals: the larger leading and fractional precisions.
    AutoPtr<SqlTypeMetadata> hour = Type(SQL_INTERVAL_HOUR);
    hour->SetIntervalPrecision(5);
    AutoPtr<SqlTypeMetadata> minuteSecond = Type(SQL_INTERVAL_MINUTE_TO_SECOND);
    minuteSecond->SetIntervalPrecision(2);
    // On an interval this is the precision of the fractional seconds; SetIntervalPrecision sets
    // that of the leading field.
    minuteSecond->SetPrecision(6);
    AutoPtr<SqlTypeMetadata> interval = AEMetadataUtils::CoerceTypeMetadataSetOp(*hour, *minuteSecond, AE_LTC_UNION);
    EXPECT_EQ(SQL_INTERVAL_HOUR_TO_SECOND, interval->GetSqlType());
    // HOUR and MINUTE are different leading fields, and the larger precision still wins. A
    // comparison of such a pair gives 9 instead, so the two rules must not be merged into one.
    EXPECT_EQ(5, interval->GetIntervalPrecision());
    EXPECT_EQ(6, interval->GetPrecision());

    // Date-time: the larger precision.
    AutoPtr<SqlTypeMetadata> date = Type(SQL_TYPE_DATE);
    AutoPtr<SqlTypeMetadata> timestamp = Type(SQL_TYPE_TIMESTAMP);
    timestamp->SetPrecision(3);
    AutoPtr<SqlTypeMetadata> stamp = AEMetadataUtils::CoerceTypeMetadataSetOp(*date, *timestamp, AE_LTC_INTERSECT);
    EXPECT_EQ(SQL_TYPE_TIMESTAMP, stamp->GetSqlType());
    // The template argument is spelled out because the literal 3 is an int, and std::max cannot
    // deduce one type from two different ones.
    EXPECT_EQ(std::max<talvo_int16>(3, date->GetPrecision()), stamp->GetPrecision());
}

// Two kinds of failure: types that do not go together are an SQL error that names the operation,
// and a lookup code that is no set operation is a runtime_error.
TEST_F(AEMetadataUtilsTest, SetOperationFailures)
{
    try
    {
        AEMetadataUtils::CoerceTypeMetadataSetOp(*Type(SQL_TYPE_DATE), *Type(SQL_TYPE_TIME), AE_LTC_EXCEPT);
        ADD_FAILURE() << "no error";
    }
    catch (const SESqlErrorException& e)
    {
        EXPECT_EQ("IncompatibleBinaryOperandTypes", Utf8(e.GetMessageKeyOrText()));
        // Must stop the test here if the count is wrong, as the next line indexes the third
        // parameter.
        ASSERT_EQ(3u, e.GetMessageParams().size());
        EXPECT_EQ("except", Utf8(e.GetMessageParams()[2].GetText()));
    }
    // The two INTEGER types would combine without trouble, so the exception can come only from the
    // code.
    EXPECT_THROW(AEMetadataUtils::CoerceTypeMetadataSetOp(*Type(SQL_INTEGER), *Type(SQL_INTEGER), AE_LTC_PLUS),
                 std::runtime_error);
}

// Answers CoerceUnionType for one pair of types only and records every question.
class OnePairHandler : public DSIExtCoercionHandler
{
public:
    OnePairHandler(talvo_int16 in_left, talvo_int16 in_right, talvo_int16 in_answer)
        : m_left(in_left), m_right(in_right), m_answer(in_answer)
    {
    }

    // The question is recorded before the pair is looked at, so unanswered ones appear in the list
    // too. An empty pointer means "no answer" and leaves the decision to the tables. The order of
    // the pair counts: a handler set up for INTEGER with VARCHAR stays silent for VARCHAR with
    // INTEGER.
    TypePtr CoerceUnionType(Type in_left, Type in_right) override
    {
        m_typeQuestions.emplace_back(in_left->GetSqlType(), in_right->GetSqlType());
        if (in_left->GetSqlType() != m_left || in_right->GetSqlType() != m_right)
        {
            return TypePtr();
        }
        return Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(m_answer);
    }

    void CoerceUnionColumnMetadata(Column in_left, Column in_right, DSIColumnMetadata* io_out) override
    {
        // What the combination saw before, what the branch brought, and the result so far.
        m_columnQuestions.push_back({in_left->m_nullable, in_right->m_nullable, io_out->m_nullable});
        // Written after the built-in combination, so the test can find this 1 in the final column
        // and know that nothing replaced it afterwards.
        io_out->m_searchable = 1; // the handler's word stands
    }

    std::vector<std::pair<talvo_int16, talvo_int16>> m_typeQuestions;
    std::vector<std::vector<Talvo::DSI::DSINullable>> m_columnQuestions;

private:
    talvo_int16 m_left;
    talvo_int16 m_right;
    talvo_int16 m_answer;
};

// Adds result columns to the base fixture. The fixture owns them, and the tests pass on bare
// pointers.
class AEMetadataUtilsUnionTest : public AEMetadataUtilsTest
{
protected:
    // The returned pointer stays valid while further branches are added: when the vector grows, it
    // moves the owning pointers and not the columns. The columns die with the fixture object,
    // after each test and before the suite's singletons are deleted.
    Talvo::DSI::IColumn* Branch(AutoPtr<SqlTypeMetadata> in_type, Talvo::DSI::DSINullable in_nullable)
    {
        AutoPtr<DSIColumnMetadata> column = Column(m_a, 2);
        column->m_nullable = in_nullable;
        // Set to false on purpose, so that an unnamed result can only be the work of the union.
        column->m_unnamed = false;
        m_branches.emplace_back(new Talvo::DSI::DSIResultSetColumn(std::move(in_type), std::move(column)));
        return m_branches.back().Get();
    }

    std::vector<AutoPtr<Talvo::DSI::DSIResultSetColumn>> m_branches;
};

// The first pair gets no answer and goes to the tables; for the second the handler replies
// WVARCHAR, without which the union would fail.
TEST_F(AEMetadataUtilsUnionTest, ThreeBranchesWithAHandlerForOnePair)
{
    // INTEGER, SMALLINT, VARCHAR: the tables refuse INTEGER with VARCHAR, the handler answers
    // for exactly that pair of the first branch and the third.
    const std::vector<Talvo::DSI::IColumn*> columns = {Branch(Type(SQL_INTEGER), Talvo::DSI::DSI_NO_NULLS),
                                                       Branch(Type(SQL_SMALLINT), Talvo::DSI::DSI_NULLABLE_UNKNOWN),
                                                       Branch(Text(SQL_VARCHAR, 10), Talvo::DSI::DSI_NULLABLE)};
    OnePairHandler handler(SQL_INTEGER, SQL_VARCHAR, SQL_WVARCHAR);
    // Both outputs start empty and are filled by the call.
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> column;
    AEMetadataUtils::CoerceMetadataForUnion(handler, columns, type, column);

    ASSERT_FALSE(type.IsNull());
    EXPECT_EQ(SQL_WVARCHAR, type->GetSqlType());
    // Each branch is put to the handler against the first one, not against the type so far.
    const std::vector<std::pair<talvo_int16, talvo_int16>> asked = {{SQL_INTEGER, SQL_SMALLINT},
                                                                    {SQL_INTEGER, SQL_VARCHAR}};
    EXPECT_EQ(asked, handler.m_typeQuestions);
    // Unlike the types, the column metadata is put to the handler against the running result: the
    // second entry starts with DSI_NULLABLE_UNKNOWN, which is what the first step produced, and
    // not with the DSI_NO_NULLS of the first branch.
    const std::vector<std::vector<Talvo::DSI::DSINullable>> columnAsked = {
        {Talvo::DSI::DSI_NO_NULLS, Talvo::DSI::DSI_NULLABLE_UNKNOWN, Talvo::DSI::DSI_NULLABLE_UNKNOWN},
        {Talvo::DSI::DSI_NULLABLE_UNKNOWN, Talvo::DSI::DSI_NULLABLE, Talvo::DSI::DSI_NULLABLE}};
    EXPECT_EQ(columnAsked, handler.m_columnQuestions);
    ASSERT_FALSE(column.IsNull());
    EXPECT_EQ(Talvo::DSI::DSI_NULLABLE, column->m_nullable);
    EXPECT_EQ(1, column->m_searchable);
    // No branch was unnamed, so this flag is set by the union itself.
    EXPECT_TRUE(column->m_unnamed);
    // The branches' own descriptions are untouched.
    EXPECT_EQ(Talvo::DSI::DSI_NO_NULLS, columns[0]->GetColumnMetadata()->m_nullable);
    EXPECT_FALSE(columns[0]->GetColumnMetadata()->m_unnamed);
}

TEST_F(AEMetadataUtilsUnionTest, WithoutAnAnswerTheTablesFoldTheBranches)
{
    // INTEGER then BIGINT then DOUBLE: the fold goes through the type so far.
    const std::vector<Talvo::DSI::IColumn*> columns = {Branch(Type(SQL_INTEGER), Talvo::DSI::DSI_NO_NULLS),
                                                       Branch(Type(SQL_BIGINT), Talvo::DSI::DSI_NO_NULLS),
                                                       Branch(Type(SQL_DOUBLE), Talvo::DSI::DSI_NO_NULLS)};
    // The base class with no hook overridden: it gives no type and changes no column, so what
    // follows is the tables' work alone.
    DSIExtCoercionHandler silent;
    AutoPtr<SqlTypeMetadata> type;
    AutoPtr<DSIColumnMetadata> column;
    AEMetadataUtils::CoerceMetadataForUnion(silent, columns, type, column);
    EXPECT_EQ(SQL_DOUBLE, type->GetSqlType());
    EXPECT_EQ(Talvo::DSI::DSI_NO_NULLS, column->m_nullable);
    EXPECT_TRUE(column->m_unnamed);

    // One branch alone is its own column, unnamed.
    AEMetadataUtils::CoerceMetadataForUnion(silent, {columns[1]}, type, column);
    // The same two output variables are used again; the DOUBLE from the previous call has to be
    // replaced by the single branch's type.
    EXPECT_EQ(SQL_BIGINT, type->GetSqlType());
    EXPECT_TRUE(column->m_unnamed);

    // The tables refuse a pair the handler leaves alone.
    const std::vector<Talvo::DSI::IColumn*> refused = {columns[0], Branch(Text(SQL_CHAR, 1), Talvo::DSI::DSI_NO_NULLS)};
    // The same INTEGER with text clash that a handler resolved in the previous test.
    EXPECT_THROW(AEMetadataUtils::CoerceMetadataForUnion(silent, refused, type, column), SESqlErrorException);
    try
    {
        // A union of no branches has no first column to start from and must be refused.
        AEMetadataUtils::CoerceMetadataForUnion(silent, {}, type, column);
        ADD_FAILURE() << "no assertion";
    }
    catch (const std::runtime_error& e)
    {
        // Looks for the text of the violated condition in the message. Renaming that parameter in
        // the implementation therefore breaks this test.
        EXPECT_NE(std::string::npos, std::string(e.what()).find("in_resultSetColumn.size()"));
    }
}
// Answers the type hook of each set operation for one pair of types; records which hooks ran.
class SetOperationHandler : public DSIExtCoercionHandler
{
public:
    SetOperationHandler(talvo_int16 in_left, talvo_int16 in_right, talvo_int16 in_answer)
        : m_left(in_left), m_right(in_right), m_answer(in_answer)
    {
    }

    // The three type hooks differ only in the name they record. If the code under test called the
    // hook of another operation, the types would still come out right, and only m_calls would show
    // it.
    TypePtr CoerceUnionType(Type in_left, Type in_right) override { return Answer("union", in_left, in_right); }
    TypePtr CoerceExceptType(Type in_left, Type in_right) override { return Answer("except", in_left, in_right); }
    TypePtr CoerceIntersectType(Type in_left, Type in_right) override
    {
        return Answer("intersect", in_left, in_right);
    }

    void CoerceUnionColumnMetadata(Column in_left, Column in_right, DSIColumnMetadata* io_out) override
    {
        Adjust("union", in_left, in_right, io_out);
    }
    void CoerceExceptColumnMetadata(Column in_left, Column in_right, DSIColumnMetadata* io_out) override
    {
        Adjust("except", in_left, in_right, io_out);
    }
    void CoerceIntersectColumnMetadata(Column in_left, Column in_right, DSIColumnMetadata* io_out) override
    {
        Adjust("intersect", in_left, in_right, io_out);
    }

    // Type and column hooks share one list, so it also fixes the order in which they run.
    std::vector<std::string> m_calls;

private:
    // Records the call first and then answers for the one ordered pair, with an empty pointer for
    // all others, just as OnePairHandler does.
    TypePtr Answer(const char* in_hook, Type in_left, Type in_right)
    {
        m_calls.push_back(std::string(in_hook) + " type");
        if (in_left->GetSqlType() != m_left || in_right->GetSqlType() != m_right)
        {
            return TypePtr();
        }
        return Talvo::Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(m_answer);
    }

    // Carries expectations of its own, so the handler fits only tests in which at least one side
    // of each column may hold nulls.
    void Adjust(const char* in_hook, Column in_left, Column in_right, DSIColumnMetadata* io_out)
    {
        m_calls.push_back(std::string(in_hook) + " column");
        // The columns' own descriptions, and the combination already made.
        EXPECT_NE(in_left, io_out);
        // The hook must get an output that is neither of the inputs. Were they the same object, a
        // handler could no longer read what the two sides originally said.
        EXPECT_NE(in_right, io_out);
        // In the test the left side is DSI_NO_NULLS and the right DSI_NULLABLE, so finding
        // DSI_NULLABLE here proves that the built-in combination ran before the hook.
        EXPECT_EQ(Talvo::DSI::DSI_NULLABLE, io_out->m_nullable);
        // A mark that the test looks up in the finished column to see that the handler's change
        // lasts.
        io_out->m_label = talvo_wstring("adjusted");
    }

    talvo_int16 m_left;
    talvo_int16 m_right;
    talvo_int16 m_answer;
};

class AEMetadataUtilsSetOperationTest : public AEMetadataUtilsTest
{
protected:
    // A relation of the given column types; the second one's columns may hold nulls.
    static AutoPtr<AERelationalExpr> Relation(const std::vector<talvo_int16>& in_types, Talvo::DSI::DSINullable in_nullable)
    {
        AutoPtr<AETreeTest::Table> table(new AETreeTest::Table(in_types));
        for (talvo_uint16 i = 0; i < table->GetColumnCount(); ++i)
        {
            // Changes the table's own metadata in place, for each of its columns alike.
            table->GetColumn(i)->GetColumnMetadata()->m_nullable = in_nullable;
        }
        // Detach gives up ownership, so exactly one pointer, now of the base type, deletes the
        // table.
        return AutoPtr<AERelationalExpr>(table.Detach());
    }
};

// Two columns per operation, to cover both ways to a type. INTEGER with BIGINT gets no answer and
// the tables give BIGINT; INTEGER with VARCHAR gets WVARCHAR from the handler.
TEST_F(AEMetadataUtilsSetOperationTest, EachSetOperationAsksItsOwnHooks)
{
    const struct
    {
        AELookupTableCode code;
        const char* hook;
    } cases[] = {{AE_LTC_UNION, "union"}, {AE_LTC_EXCEPT, "except"}, {AE_LTC_INTERSECT, "intersect"}};
    for (const auto& c : cases)
    {
        SCOPED_TRACE(c.hook);
        AutoPtr<AERelationalExpr> left = Relation({SQL_INTEGER, SQL_INTEGER}, Talvo::DSI::DSI_NO_NULLS);
        AutoPtr<AERelationalExpr> right = Relation({SQL_BIGINT, SQL_VARCHAR}, Talvo::DSI::DSI_NULLABLE);
        // The tables refuse INTEGER with VARCHAR; the handler answers for that pair.
        SetOperationHandler handler(SQL_INTEGER, SQL_VARCHAR, SQL_WVARCHAR);
        AutoPtr<Talvo::DSI::DSIResultSetColumns> columns = AEMetadataUtils::GetMetadataColsForSetOperation(
            handler, *left, *right, c.code, SE_ERR_INCOMP_BINARY_OPERAND_TYPES);
        // Stops before the columns are indexed if one is missing.
        ASSERT_EQ(2, columns->GetColumnCount());
        EXPECT_EQ(SQL_BIGINT, columns->GetColumn(0)->GetMetadata()->GetSqlType());
        EXPECT_EQ(SQL_WVARCHAR, columns->GetColumn(1)->GetMetadata()->GetSqlType());
        for (talvo_uint16 i = 0; i < 2; ++i)
        {
            const DSIColumnMetadata& column = *columns->GetColumn(i)->GetColumnMetadata();
            EXPECT_EQ(Talvo::DSI::DSI_NULLABLE, column.m_nullable);
            EXPECT_EQ("adjusted", Utf8(column.m_label));
            // Copied from the left column, which keeps its own.
            EXPECT_EQ("c", Utf8(column.m_name));
            // The result was made DSI_NULLABLE, but the left relation must not notice: it is an
            // operand that goes on being used with its own description.
            EXPECT_EQ(Talvo::DSI::DSI_NO_NULLS, left->GetColumn(i)->GetColumnMetadata()->m_nullable);
        }
        const std::string type = std::string(c.hook) + " type";
        const std::string column = std::string(c.hook) + " column";
        // For each column the type is settled first and its metadata second, before the next
        // column begins. The extra parentheses are needed because the macro would otherwise split
        // the braced list at its commas.
        EXPECT_EQ((std::vector<std::string>{type, column, type, column}), handler.m_calls);
    }
}

// Three refusals: differing column counts, a pair of types without a common one, and a code that
// is not a set operation.
TEST_F(AEMetadataUtilsSetOperationTest, Refusals)
{
    DSIExtCoercionHandler silent;
    AutoPtr<AERelationalExpr> one = Relation({SQL_INTEGER}, Talvo::DSI::DSI_NO_NULLS);
    AutoPtr<AERelationalExpr> two = Relation({SQL_INTEGER, SQL_INTEGER}, Talvo::DSI::DSI_NO_NULLS);
    AutoPtr<AERelationalExpr> text = Relation({SQL_VARCHAR}, Talvo::DSI::DSI_NO_NULLS);
    // Counts that differ would read past the shorter side.
    EXPECT_THROW(AEMetadataUtils::GetMetadataColsForSetOperation(silent, *two, *one, AE_LTC_UNION,
                                                                 SE_ERR_INCOMP_BINARY_OPERAND_TYPES),
                 SEInvalidArgumentException);
    // The other way round from the call above, so a check that only looks for a shorter right side
    // is not enough.
    EXPECT_THROW(AEMetadataUtils::GetMetadataColsForSetOperation(silent, *one, *two, AE_LTC_UNION,
                                                                 SE_ERR_INCOMP_BINARY_OPERAND_TYPES),
                 SEInvalidArgumentException);
    try
    {
        AEMetadataUtils::GetMetadataColsForSetOperation(silent, *one, *text, AE_LTC_INTERSECT,
                                                        SE_ERR_INCOMP_BINARY_OPERAND_TYPES);
        ADD_FAILURE() << "no error";
    }
    catch (const SESqlErrorException& e)
    {
        EXPECT_EQ("IncompatibleBinaryOperandTypes", Utf8(e.GetMessageKeyOrText()));
        // The third parameter names the operation in the user's terms. Using at() turns a list
        // that is too short into an exception instead of undefined behaviour.
        EXPECT_EQ("intersect", Utf8(e.GetMessageParams().at(2).GetText()));
    }
    // The relation is combined with itself, so counts and types agree and only the code can be the
    // cause.
    EXPECT_THROW(AEMetadataUtils::GetMetadataColsForSetOperation(silent, *one, *one, AE_LTC_BOOLEAN,
                                                                 SE_ERR_INCOMP_BINARY_OPERAND_TYPES),
                 std::runtime_error);
}
}
}
