/*
 * Wraps scripted operands in conversion nodes from ETConvertFactory and checks the converted
 * values, the SQLSTATEs of failures and the warnings that reach the statement's listener. The
 * operands count their reads, which shows whether a node fetched a value again or answered from
 * what it had kept. What a node keeps depends on the operand's node type, so the operands state
 * theirs explicitly: a literal is read once, a column on each row. The nodes own their operands,
 * and a raw pointer to one is valid only until its node is replaced.
 */
#include "ETreeTestNodes.h"

#include "common/ErrorText.h"

#include "SQLEngine/ETree/ETConvertFactory.h"
#include "SQLEngine/ETree/Relational/ETRelationalConvert.h"
#include "SQLEngine/ETree/Value/ETConvert.h"
#include "Support/TypedDataWrapper/ISqlToSqlConverter.h"
#include "Support/TypedDataWrapper/SqlData.h"
#include "Support/TypedDataWrapper/SqlDataFactory.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <cstring>
#include <optional>
#include <string>

using namespace ETreeTest;

namespace
{
    Support::AutoPtr<Support::SqlTypeMetadata> TypeOf(talvo_int16 in_sqlType)
    {
        return Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(in_sqlType);
    }

    // Column 0 an INTEGER, column 1 a SMALLINT, both of the current row's number times ten;
    // counts the reads of each column.
    class Numbers : public ScriptedRelation
    {
    public:
        explicit Numbers(size_t in_rows) : ScriptedRelation(in_rows) {}

        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            ++m_reads[in_column];
            // m_moves is the number of moves made so far, so the first row gives 10 and the second
            // 20.
            const talvo_int32 value = static_cast<talvo_int32>(m_moves * 10);
            if (0 == in_column)
            {
                std::memcpy(io_request.GetSqlData()->GetBuffer(), &value, sizeof(value));
            }
            else
            {
                // The second column is two bytes wide, so the value is narrowed before copying;
                // copying the four-byte integer would write past its type.
                const talvo_int16 small = static_cast<talvo_int16>(value);
                std::memcpy(io_request.GetSqlData()->GetBuffer(), &small, sizeof(small));
            }
            return false;
        }

        int m_reads[2] = {0, 0};
    };

    // An INTEGER value of 7, or NULL, read anew on every retrieval.
    class IntegerValue : public CountingValue
    {
    public:
        // Being a column and not a literal, it is read again on each retrieval, so setting
        // m_isNull between two reads takes effect.
        ETNodeType GetNodeType() const override { return ET_NT_COLUMN_REF; }

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            if (m_isNull)
            {
                io_request.GetSqlData()->SetNull(true);
                return false;
            }
            const talvo_int32 value = 7;
            std::memcpy(io_request.GetSqlData()->GetBuffer(), &value, sizeof(value));
            return false;
        }

        bool m_isNull = false;
    };

    // A character value (NULL when unset) handed out at the request's offset up to its maximum
    // size, as a column or, with in_type, a literal; counts its reads.
    class ConvertOperand : public CountingValue
    {
    public:
        ConvertOperand(std::optional<std::string> in_text, ETNodeType in_type) : m_text(std::move(in_text)), m_type(in_type) {}

        ETNodeType GetNodeType() const override { return m_type; }

        bool RetrieveData(Support::DataRequest& io_request) override
        {
            ++m_reads;
            Support::SqlData* data = io_request.GetSqlData();
            if (!m_text)
            {
                data->SetNull(true);
                return false;
            }
            // The offset must not be greater than the text's length, because the subtraction below
            // is unsigned and would wrap.
            const size_t offset = static_cast<size_t>(io_request.GetOffset());
            size_t length = m_text->size() - offset;
            // A negative maximum means no limit.
            if (io_request.GetMaxSize() >= 0)
            {
                length = std::min(length, static_cast<size_t>(io_request.GetMaxSize()));
            }
            data->SetLength(static_cast<talvo_uint32>(length));
            std::memcpy(data->GetBuffer(), m_text->data() + offset, length);
            // True while bytes remain. For "abcdef" with a maximum of 3, offset 0 gives true since
            // 3 < 6, and offset 3 gives false since 6 is not below 6.
            return offset + length < m_text->size();
        }

        std::optional<std::string> m_text;
        ETNodeType m_type;
        int m_reads = 0;
    };

    // A negation over one child, which is all the CONVERT looks at.
    class NegatedOperand : public ConvertOperand
    {
    public:
        // Keeps a reference to the child, which must outlive this node and is not owned by it.
        NegatedOperand(std::optional<std::string> in_text, ETNode& in_child)
            : ConvertOperand(std::move(in_text), ET_NT_NEGATE), m_child(in_child)
        {
        }

        size_t GetChildCount() const override { return 1; }
        ETNode* GetChild(size_t) override { return &m_child; }

        ETNode& m_child;
    };

    template <typename T>
    T ValueOf(Support::DataRequest& in_request)
    {
        // T must have the size of the request's SQL type. The null flag is not looked at, so a
        // caller who may get NULL has to check it first.
        T value = 0;
        std::memcpy(&value, in_request.GetSqlData()->GetBuffer(), sizeof(value));
        return value;
    }
}

class ETConvertTest : public ::testing::Test, protected ExecutorContextFixture
{
protected:
    DSI::IConnection& Connection() { return m_statement.m_engineConnection; }
};

TEST_F(ETConvertTest, ConvertedColumnsAndColumnsPassedThrough)
{
    Support::AutoPtr<Support::SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    Numbers* operand = new Numbers(2);
    // One entry per column: the type of column 0, which is to be converted, and a null pointer for
    // column 1, which passes through unchanged.
    Support::AutoPtr<ETRelationalExpr> relation = ETConvertFactory::MakeNewRelationalConvertNode(
        std::vector<const Support::SqlTypeMetadata*>({integer.Get(), nullptr}), Support::AutoPtr<ETRelationalExpr>(operand),
        &m_statement.m_listener, &Connection());
    EXPECT_EQ(2, relation->GetColumnCount());
    relation->Open(ETRelationalExpr::Context());
    // The reader picks the target types here: the INTEGER column is read as BIGINT, and the
    // SMALLINT column as what it is.
    Support::DataRequest wide(SQL_BIGINT, false);
    Support::DataRequest small(SQL_SMALLINT, false);
    for (talvo_int64 row = 1; row <= 2; ++row)
    {
        ASSERT_TRUE(relation->Move(ETMoveRequest()));
        relation->RetrieveData(0, wide);
        relation->RetrieveData(1, small);
        EXPECT_EQ(row * 10, ValueOf<talvo_int64>(wide));
        EXPECT_EQ(row * 10, ValueOf<talvo_int16>(small));
    }
    EXPECT_FALSE(relation->Move(ETMoveRequest()));
    // Two rows, and one read of each column per row: converting a value does not fetch it twice.
    EXPECT_EQ(2, operand->m_reads[0]);
    EXPECT_EQ(2, operand->m_reads[1]);
    EXPECT_FALSE(relation->MarkCell(0));
    // The operand has columns 0 and 1, so 2 is the first index refused.
    EXPECT_THROW(relation->RetrieveData(2, wide), SEInvalidArgumentException);
    EXPECT_THROW(ETRelationalConvert({}, Support::AutoPtr<ETRelationalExpr>(new Numbers(0)), nullptr, nullptr),
                 std::runtime_error);
}

TEST_F(ETConvertTest, AValueConvertedToTheReadersType)
{
    Support::AutoPtr<Support::SqlTypeMetadata> integer = TypeOf(SQL_INTEGER);
    Support::AutoPtr<Support::SqlTypeMetadata> bigint = TypeOf(SQL_BIGINT);
    IntegerValue* operand = new IntegerValue();
    // The target type comes first and the operand's own type after the operand.
    SharedPtr<ETValueExpr> converted = ETConvertFactory::MakeNewConvertNode(
        *bigint, SharedPtr<ETValueExpr>(operand), *integer, m_statement.m_listener, Connection());
    EXPECT_EQ(ET_NT_CONVERT, converted->GetNodeType());
    converted->Open();
    EXPECT_TRUE(operand->IsOpen());
    Support::DataRequest request(*bigint, true);
    converted->RetrieveData(request);
    EXPECT_EQ(7, ValueOf<talvo_int64>(request));
    operand->m_isNull = true;
    // The same request is used again: the 7 left from the previous read must give way to NULL.
    converted->RetrieveData(request);
    EXPECT_TRUE(request.GetSqlData()->IsNull());
}

class ETConvertNodeTest : public ETConvertTest
{
protected:
    // A VARCHAR(64) operand converted to in_target.
    SharedPtr<ETValueExpr> Convert(ConvertOperand* in_operand, talvo_int16 in_target)
    {
        m_varchar = TypeOf(SQL_VARCHAR);
        m_varchar->SetOctetLength(64);
        m_varchar->SetColumnSize(64);
        m_target = TypeOf(in_target);
        // Only character and binary types get a length; the numeric and date targets keep the size
        // that comes with their type.
        if (m_target->IsCharacterOrBinaryType())
        {
            m_target->SetOctetLength(64);
            m_target->SetColumnSize(64);
        }
        // The lengths are set before the node is built from the two types. Both stay in members
        // because Read and some tests need them again.
        return ETConvertFactory::MakeNewConvertNode(*m_target, SharedPtr<ETValueExpr>(in_operand), *m_varchar,
                                                    m_statement.m_listener, Connection());
    }

    // One read of the whole value: its text (integers in decimal, "NULL"), or the error's SQLSTATE.
    std::string Read(ETValueExpr& io_node)
    {
        Support::DataRequest request(*m_target, true);
        request.SetMaxSize(-1);
        std::string text;
        // Runs the read and gives the SQLSTATE of what it threw, or "no error", in which case the
        // text filled in by the lambda counts.
        const std::string error = TalvoTest::ErrorPrefix(
            [&] {
                io_node.RetrieveData(request);
                const Support::SqlData& data = *request.GetSqlData();
                if (data.IsNull())
                {
                    text = "NULL";
                }
                else if (SQL_INTEGER == m_target->GetSqlType())
                {
                    text = std::to_string(ValueOf<talvo_int32>(request));
                }
                else if (SQL_SMALLINT == m_target->GetSqlType())
                {
                    text = std::to_string(ValueOf<talvo_int16>(request));
                }
                else
                {
                    text = std::string(static_cast<const char*>(request.GetSqlData()->GetBuffer()), data.GetLength());
                }
            },
            1);
        // An error takes the place of the text, so a failed read cannot be taken for an empty
        // value.
        return ("no error" == error) ? text : error;
    }

    std::string Diagnostics()
    {
        std::string text;
        for (const std::string& record : m_statement.m_listener.m_records)
        {
            // Drops everything from the first " r" on and keeps a record without one whole.
            // Several records are joined by "; ".
            text += (text.empty() ? "" : "; ") + record.substr(0, record.find(" r"));
        }
        // Emptied here, so each call reports only what was posted since the one before.
        m_statement.m_listener.m_records.clear();
        return text;
    }

    Support::AutoPtr<Support::SqlTypeMetadata> m_varchar;
    Support::AutoPtr<Support::SqlTypeMetadata> m_target;
};

TEST_F(ETConvertNodeTest, ConversionsGiveTheirValueOrTheirError)
{
    struct Case
    {
        const char* text;
        talvo_int16 target;
        const char* expected;
        const char* diagnostics;
    };
    // 32768 is one more than a SMALLINT holds, and 99999999999 is beyond the INTEGER limit of
    // 2147483647, so both give 22003. Text that is no number or date at all gives 22018, while
    // 2020-13-45 has the form of a date but no such month, which gives 22007. 1.5 is not an error:
    // it becomes 1 with a warning. The empty expected text marks the date that should succeed, a
    // leap day.
    const Case cases[] = {
        {"12", SQL_INTEGER, "12", ""},
        {" -7 ", SQL_SMALLINT, "-7", ""},
        {"32768", SQL_SMALLINT, "22003", ""},
        {"99999999999", SQL_INTEGER, "22003", ""},
        {"abc", SQL_INTEGER, "22018", ""},
        {"1.5", SQL_INTEGER, "1", "W 01S07 FractionalTrunc"},
        {"2020-02-29", SQL_TYPE_DATE, "", ""},
        {"2020-13-45", SQL_TYPE_DATE, "22007", ""},
        {"today", SQL_TYPE_DATE, "22018", ""},
        {"text", SQL_VARCHAR, "text", ""},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.text);
        SharedPtr<ETValueExpr> node = Convert(new ConvertOperand(std::string(c.text), ET_NT_COLUMN_REF), c.target);
        node->Open();
        const std::string value = Read(*node);
        // Read returns a date as the raw bytes of its buffer, so they are not compared. It is
        // enough that "22", the start of the SQLSTATEs expected here, does not occur.
        if (SQL_TYPE_DATE == c.target && '\0' == c.expected[0])
        {
            EXPECT_EQ(std::string::npos, value.find("22")) << value;
        }
        else
        {
            EXPECT_EQ(c.expected, value);
        }
        EXPECT_EQ(c.diagnostics, Diagnostics());
    }
}

TEST_F(ETConvertNodeTest, ALiteralIsConvertedOnceAndItsDiagnosticsComeWithEveryRead)
{
    ConvertOperand* literal = new ConvertOperand(std::string("1.5"), ET_NT_LITERAL);
    SharedPtr<ETValueExpr> node = Convert(literal, SQL_INTEGER);
    node->Open();
    for (int row = 0; row < 3; ++row)
    {
        SCOPED_TRACE(row);
        EXPECT_EQ("1", Read(*node));
        // Diagnostics has emptied the list in the round before, so the warning must have been
        // posted again although the conversion ran only once.
        EXPECT_EQ("W 01S07 FractionalTrunc", Diagnostics());
    }
    EXPECT_EQ(1, literal->m_reads);
    // Reset does not discard the converted literal; the operand's count stays at 1.
    node->Reset();
    EXPECT_EQ("1", Read(*node));
    EXPECT_EQ("W 01S07 FractionalTrunc", Diagnostics());
    EXPECT_EQ(1, literal->m_reads);

    // A column is read and converted, with its diagnostics, on every row.
    ConvertOperand* column = new ConvertOperand(std::string("1.5"), ET_NT_COLUMN_REF);
    // Replacing the node releases the previous one together with its operand, so literal must not
    // be used after this line.
    node = Convert(column, SQL_INTEGER);
    for (int row = 0; row < 3; ++row)
    {
        EXPECT_EQ("1", Read(*node));
        EXPECT_EQ("W 01S07 FractionalTrunc", Diagnostics());
    }
    EXPECT_EQ(3, column->m_reads);

    // A negated literal is a literal; NULL is not, and gives NULL on every read.
    ConvertOperand child(std::string("5"), ET_NT_LITERAL);
    // The child is a local declared after node and is destroyed before it. That does no harm
    // because node is given another operand before the test ends.
    NegatedOperand* negated = new NegatedOperand(std::string("-5"), child);
    node = Convert(negated, SQL_SMALLINT);
    EXPECT_EQ("-5", Read(*node));
    EXPECT_EQ("-5", Read(*node));
    EXPECT_EQ(1, negated->m_reads);
    ConvertOperand* null = new ConvertOperand(std::nullopt, ET_NT_NULL);
    node = Convert(null, SQL_INTEGER);
    EXPECT_EQ("NULL", Read(*node));
    EXPECT_EQ("NULL", Read(*node));
    // An operand of type ET_NT_NULL is fetched on each read, in contrast to a literal that happens
    // to hold NULL: the one below is read once and its NULL is kept.
    EXPECT_EQ(2, null->m_reads);
    ConvertOperand* nullLiteral = new ConvertOperand(std::nullopt, ET_NT_LITERAL);
    node = Convert(nullLiteral, SQL_INTEGER);
    EXPECT_EQ("NULL", Read(*node));
    EXPECT_EQ("NULL", Read(*node));
    EXPECT_EQ(1, nullLiteral->m_reads);
    EXPECT_EQ("", Diagnostics());
}

TEST_F(ETConvertNodeTest, CharacterValuesComeInPieces)
{
    // Both ways of answering are covered: from the kept result of a literal and by reading a
    // column.
    for (ETNodeType type : {ET_NT_LITERAL, ET_NT_COLUMN_REF})
    {
        SCOPED_TRACE(type);
        SharedPtr<ETValueExpr> node = Convert(new ConvertOperand(std::string("abcdef"), type), SQL_VARCHAR);
        Support::DataRequest request(*m_target, true);
        std::string pieces;
        // Two pieces of at most three bytes. "+" marks a piece after which more follows and "."
        // the last one.
        for (talvo_int64 offset : {0, 3})
        {
            request.SetOffset(offset);
            request.SetMaxSize(3);
            const bool more = node->RetrieveData(request);
            pieces += std::string(static_cast<const char*>(request.GetSqlData()->GetBuffer()), request.GetSqlData()->GetLength()) +
                      (more ? "+" : ".");
        }
        EXPECT_EQ("abc+def.", pieces);
    }
}

TEST_F(ETConvertNodeTest, ACachedErrorIsPostedOnEveryReadAndACachedEmptyTextIsNotNull)
{
    // A diagnostic posted while the literal converts: kept, then posted with each read.
    SharedPtr<ETValueExpr> node = Convert(new ConvertOperand(std::string(""), ET_NT_LITERAL), SQL_VARCHAR);
    EXPECT_EQ("", Read(*node));
    // The second read is answered from the kept result, whose length 0 must not turn into NULL.
    EXPECT_EQ("", Read(*node));

    // The cache is used here without a node. Until StartCaching it hands each diagnostic straight
    // on to the listener.
    ETConvert::DiagnosticCache cache(m_statement.m_listener);
    cache.PostError(Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, 2, L"NumericOutOfRange", 3, 1);
    EXPECT_EQ("E 22003 NumericOutOfRange", Diagnostics());
    cache.StartCaching();
    cache.PostError(Support::DIAG_NUMERIC_VAL_OUT_OF_RANGE, 2, L"NumericOutOfRange", 3, 1);
    cache.PostWarning(Support::DIAG_FRACTIONAL_TRUNC, 2, L"FractionalTrunc", {L"x"}, 3, 1);
    cache.PostPreformattedWarning(Support::DIAG_GENERAL_WARNING, 7, L"finished text", 3, 1);
    // From StartCaching on diagnostics are held back, so nothing has reached the listener yet.
    EXPECT_EQ("", Diagnostics());
    for (int read = 0; read < 2; ++read)
    {
        // Posting the kept diagnostics does not use them up: the second round gives the same
        // three, in the order in which they came in.
        cache.OutputCachedDiagnostics();
        EXPECT_EQ("E 22003 NumericOutOfRange; W 01S07 FractionalTrunc; W 01000 finished text", Diagnostics());
    }
}

TEST_F(ETConvertNodeTest, ALaterPieceContinuesTheValueAndAReadFromTheStartIsANewRow)
{
    ConvertOperand* operand = new ConvertOperand(std::string("abcdef"), ET_NT_COLUMN_REF);
    SharedPtr<ETValueExpr> node = Convert(operand, SQL_WVARCHAR);
    Support::DataRequest request(*m_target, true);
    for (int row = 1; row <= 2; ++row)
    {
        SCOPED_TRACE(row);
        std::string bytes;
        bool more = true;
        while (more)
        {
            // The offset counts the bytes received so far. It is 0 at the start of each row, which
            // tells the node to fetch the operand anew; a larger offset continues the value
            // already converted.
            request.SetOffset(static_cast<talvo_int64>(bytes.size()));
            // Four bytes hold two of the two-byte characters, so the value of 12 bytes cannot come
            // in fewer than three pieces.
            request.SetMaxSize(4);
            more = node->RetrieveData(request);
            bytes.append(static_cast<const char*>(request.GetSqlData()->GetBuffer()), request.GetSqlData()->GetLength());
        }
        // The length 12 is given explicitly because the text contains zero bytes; each letter is
        // followed by one, the low byte coming first.
        EXPECT_EQ(std::string("a\0b\0c\0d\0e\0f\0", 12), bytes);
        // The operand is read once per row, not once per piece.
        EXPECT_EQ(row, operand->m_reads);
    }
}

TEST_F(ETConvertNodeTest, TheNodeOffersATargetBufferAndAConverterBackToTheOperandType)
{
    SharedPtr<ETValueExpr> node = Convert(new ConvertOperand(std::string("1"), ET_NT_COLUMN_REF), SQL_INTEGER);
    ETConvertBase* base = node->GetAsETConvertBase();
    ASSERT_NE(nullptr, base);
    EXPECT_EQ(&m_statement.m_listener, &base->GetWarningListener());
    Support::SqlData* value = base->GetSqlData();
    // Asking again must give the same buffer, so a value written into it is still there for the
    // next caller.
    EXPECT_EQ(value, base->GetSqlData());
    EXPECT_EQ(SQL_INTEGER, value->GetMetadata()->GetSqlType());
    const talvo_int32 number = -42;
    std::memcpy(value->GetBuffer(), &number, sizeof(number));
    // Writing the bytes does not make the value non-NULL, so the flag is cleared explicitly before
    // converting.
    value->SetNull(false);
    Support::AutoPtr<Support::SqlData> text = Connection().GetSqlDataFactory().CreateNewSqlData(*m_varchar);
    // This goes the opposite way to the node: from the INTEGER target back to the operand's
    // VARCHAR.
    base->GetInputConverter()->Convert(*value, *text);
    EXPECT_EQ("-42", std::string(static_cast<const char*>(text->GetBuffer()), text->GetLength()));
    // The converter is handed out again and not made anew for each call.
    EXPECT_EQ(base->GetInputConverter(), base->GetInputConverter());
}
