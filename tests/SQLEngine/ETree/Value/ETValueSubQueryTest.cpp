// Scalar subqueries: one row gives its value, no row NULL, a second row the cardinality error
// (21000); an uncorrelated subquery runs at its first read after Open and is kept until Close, a
// correlated one runs on every retrieval with the outer row current then; the subquery is closed
// after each run, also when it fails.

#include "ValueTestSupport.h"

#include "../InertRelation.h"
#include "SQLEngine/ETree/MemManager/MemScopeManager.h"
#include "SQLEngine/ETree/Value/ETValueSubQuery.h"
#include "common/ErrorText.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <optional>
#include <string>
#include <vector>

using namespace ValueTest;

namespace
{
    typedef std::optional<std::string> Cell;
    typedef std::vector<Cell> Rows;

    // A one-column subquery whose rows are asked for on each Open, so they may follow an outer
    // row. Text goes out from the request's offset, at most its maximum size; an INTEGER request
    // takes the text's number. Counts its opens and closes.
    class SubqueryRows : public ETreeTest::InertRelation
    {
    public:
        explicit SubqueryRows(std::function<Rows()> in_source) : m_source(std::move(in_source)) {}

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        talvo_uint16 GetColumnCount() override { return 1; }
        bool IsOpen() override { return m_isOpen; }
        void Open(const Context&) override
        {
            if (m_isOpen)
            {
                throw std::logic_error("opened twice");
            }
            ++m_opens;
            m_isOpen = true;
            m_rows = m_source();
            m_current = static_cast<size_t>(-1);
        }
        void Close() override
        {
            m_isOpen = false;
            ++m_closes;
        }
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            if ((0 != in_column) || !m_isOpen)
            {
                throw std::logic_error("bad retrieval");
            }
            const Cell& cell = m_rows.at(m_current);
            Support::SqlData* data = io_request.GetSqlData();
            if (!cell)
            {
                data->SetNull(true);
                return false;
            }
            if (SQL_INTEGER == io_request.GetMetadata()->GetSqlType())
            {
                *static_cast<talvo_int32*>(data->GetBuffer()) = std::stoi(*cell);
                return false;
            }
            const size_t offset = static_cast<size_t>(io_request.GetOffset());
            const talvo_int64 maxSize = io_request.GetMaxSize();
            const size_t length = std::min(cell->size() - offset,
                                           (maxSize < 0) ? cell->size() : static_cast<size_t>(maxSize));
            data->SetLength(static_cast<talvo_uint32>(length));
            std::memcpy(data->GetBuffer(), cell->data() + offset, length);
            return offset + length < cell->size();
        }

        size_t m_failAtMove = 0;  // 1-based; 0 never
        int m_opens = 0;
        int m_closes = 0;

    protected:
        bool DoMove(const ETMoveRequest&) override
        {
            if (!m_isOpen)
            {
                throw std::logic_error("moved while closed");
            }
            ++m_current;
            if ((0 != m_failAtMove) && (m_current + 1 == m_failAtMove))
            {
                TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_DIVISION_BY_ZERO)));
            }
            return m_current < m_rows.size();
        }

    private:
        std::function<Rows()> m_source;
        Rows m_rows;
        size_t m_current = static_cast<size_t>(-1);
        bool m_isOpen = false;
    };

    class ETValueSubQueryTest : public ::testing::Test
    {
    protected:
        ETValueSubQueryTest() : m_text(MakeType(SQL_VARCHAR)), m_integer(MakeType(SQL_INTEGER))
        {
            m_text->SetColumnSize(64);
        }

        // A node over in_source; *out_rows keeps a view of the subquery.
        SharedPtr<ETValueSubQuery> Node(std::function<Rows()> in_source, bool in_isCorrelated,
                                        SubqueryRows** out_rows = nullptr, const Support::SqlTypeMetadata* in_type = nullptr)
        {
            AutoPtr<SubqueryRows> rows(new SubqueryRows(std::move(in_source)));
            if (nullptr != out_rows)
            {
                *out_rows = rows.Get();
            }
            return SharedPtr<ETValueSubQuery>(new ETValueSubQuery(AutoPtr<ETRelationalExpr>(rows.Detach()),
                                                                  in_type ? *in_type : *m_text, in_isCorrelated,
                                                                  in_isCorrelated ? &m_scope : nullptr));
        }

        // The value as text, "NULL", or the SQLSTATE and key of what reading raised.
        std::string Value(ETValueExpr& io_node)
        {
            std::string value;
            const std::string error = TalvoTest::ErrorPrefix(
                [&] {
                    Support::DataRequest request = MakeRequest(*m_text);
                    io_node.RetrieveData(request);
                    value = request.GetSqlData()->IsNull() ? "NULL" : Held(request);
                },
                3);
            return ("no error" == error) ? value : error;
        }

        AutoPtr<Support::SqlTypeMetadata> m_text;
        AutoPtr<Support::SqlTypeMetadata> m_integer;
        MemScopeManager m_scope{std::vector<IMemoryConsumer*>(), Support::AutoVector<MemScopeManager>()};
    };

    const char* const CARDINALITY_ERROR = "21000|4|InvalidValueSubQuery";

    // Keeps the node a visit reached.
    class RecordingVisitor : public ETNodeVisitor
    {
    public:
        void DefaultVisit(ETNode* in_node) override { m_visited = in_node; }

        ETNode* m_visited = nullptr;
    };
}

TEST_F(ETValueSubQueryTest, AnUncorrelatedSubqueryRunsAtItsFirstReadOncePerOpen)
{
    struct Case
    {
        const char* name;
        Rows rows;
        const char* expected;  // the value, or the error its first read raises
    };
    const Case cases[] = {
        {"no row", {}, "NULL"},
        {"one row", {Cell("abc")}, "abc"},
        {"one NULL row", {Cell()}, "NULL"},
        {"one empty text", {Cell("")}, ""},
        {"two rows", {Cell("a"), Cell("b")}, CARDINALITY_ERROR},
        {"two NULL rows", {Cell(), Cell()}, CARDINALITY_ERROR},
    };
    for (const Case& c : cases)
    {
        SCOPED_TRACE(c.name);
        SubqueryRows* rows = nullptr;
        SharedPtr<ETValueSubQuery> node = Node([&] { return c.rows; }, false, &rows);
        // Opened and closed without a read (no outer row): the subquery never runs.
        node->Open();
        node->Close();
        EXPECT_EQ(0, rows->m_opens);

        node->Open();
        EXPECT_EQ(0, rows->m_opens);
        EXPECT_EQ(c.expected, Value(*node));
        EXPECT_EQ(1, rows->m_opens);
        EXPECT_FALSE(rows->IsOpen());
        node->Reset();
        EXPECT_EQ(c.expected, Value(*node));
        // A kept value is not read again; a failed run is tried again.
        const bool failed = (CARDINALITY_ERROR == std::string(c.expected));
        EXPECT_EQ(failed ? 2 : 1, rows->m_opens);
        node->Close();
        node->Open();
        EXPECT_EQ(c.expected, Value(*node));
        EXPECT_EQ(failed ? 3 : 2, rows->m_opens);
        node->Close();
        EXPECT_FALSE(node->IsOpen());
    }
}

TEST_F(ETValueSubQueryTest, ACorrelatedSubqueryRunsForTheCurrentOuterRowOnEveryRetrieval)
{
    // The outer rows 1 to 4: the subquery has one row, none, one NULL row, two rows.
    int outer = 0;
    const auto source = [&]() -> Rows {
        switch (outer)
        {
        case 1: return {Cell("one")};
        case 2: return {};
        case 3: return {Cell()};
        default: return {Cell("x"), Cell("y")};
        }
    };
    SubqueryRows* rows = nullptr;
    SharedPtr<ETValueSubQuery> node = Node(source, true, &rows);
    EXPECT_TRUE(rows->CanReopenAfterClose());
    node->Open();
    EXPECT_EQ(0, rows->m_opens);
    const char* const expected[] = {"one", "NULL", "NULL", CARDINALITY_ERROR, "one"};
    for (int i = 0; i < 5; ++i)
    {
        outer = (i % 4) + 1;
        SCOPED_TRACE(outer);
        EXPECT_EQ(expected[i], Value(*node));
        EXPECT_EQ(i + 1, rows->m_opens);
        EXPECT_FALSE(rows->IsOpen());
    }
    EXPECT_EQ("one", Value(*node));
    EXPECT_EQ(6, rows->m_opens);
    node->Close();
    EXPECT_FALSE(node->IsOpen());
    EXPECT_EQ(6, rows->m_closes);
}

TEST_F(ETValueSubQueryTest, ALongValueIsReadInPieces)
{
    const std::string value = "0123456789abcdefghij";
    for (bool correlated : {false, true})
    {
        SCOPED_TRACE(correlated ? "correlated" : "uncorrelated");
        SubqueryRows* rows = nullptr;
        SharedPtr<ETValueSubQuery> node = Node([&] { return Rows{Cell(value)}; }, correlated, &rows);
        node->Open();
        Support::DataRequest request = MakeRequest(*m_text);
        request.SetMaxSize(12);
        EXPECT_TRUE(node->RetrieveData(request));
        std::string read = Held(request);
        request.SetOffset(12);
        EXPECT_FALSE(node->RetrieveData(request));
        read += Held(request);
        EXPECT_EQ(value, read);
        EXPECT_EQ(correlated ? 2 : 1, rows->m_opens);
        node->Close();
    }
}

TEST_F(ETValueSubQueryTest, AFixedLengthValueAndNullComeInTheSubquerysType)
{
    for (bool correlated : {false, true})
    {
        SCOPED_TRACE(correlated ? "correlated" : "uncorrelated");
        for (const Cell& cell : {Cell("-2147483648"), Cell()})
        {
            SharedPtr<ETValueSubQuery> node = Node([&] { return Rows{cell}; }, correlated, nullptr, m_integer.Get());
            node->Open();
            Support::DataRequest request = MakeRequest(*m_integer);
            request.GetSqlData()->SetNull(!cell);
            EXPECT_FALSE(node->RetrieveData(request));
            ASSERT_EQ(!cell, request.GetSqlData()->IsNull());
            if (cell)
            {
                EXPECT_EQ(-2147483647 - 1, *static_cast<talvo_int32*>(request.GetSqlData()->GetBuffer()));
            }
            node->Close();
        }
    }
}

TEST_F(ETValueSubQueryTest, ErrorsOfTheSubqueryPropagateAfterItIsClosed)
{
    // Failing on the first move (opening the run) and on the second (the cardinality check).
    for (size_t failAt : {1u, 2u})
    {
        SCOPED_TRACE(failAt);
        SubqueryRows* rows = nullptr;
        SharedPtr<ETValueSubQuery> uncorrelated = Node([] { return Rows{Cell("a")}; }, false, &rows);
        rows->m_failAtMove = failAt;
        uncorrelated->Open();
        EXPECT_EQ("22012|4|DivisionByZero", Value(*uncorrelated));
        EXPECT_FALSE(rows->IsOpen());
        rows->m_failAtMove = 0;
        EXPECT_EQ("a", Value(*uncorrelated));
        uncorrelated->Close();

        SharedPtr<ETValueSubQuery> correlated = Node([] { return Rows{Cell("a")}; }, true, &rows);
        correlated->Open();
        rows->m_failAtMove = failAt;
        EXPECT_EQ("22012|4|DivisionByZero", Value(*correlated));
        EXPECT_FALSE(rows->IsOpen());
        rows->m_failAtMove = 0;
        EXPECT_EQ("a", Value(*correlated));
        correlated->Close();
    }
}

TEST_F(ETValueSubQueryTest, MisuseIsRefused)
{
    EXPECT_EQ("InvalidArgument", Raised([&] { ETValueSubQuery(AutoPtr<ETRelationalExpr>(), *m_text, false, nullptr); }));
    EXPECT_EQ("Assertion", Raised([&] { Node([] { return Rows(); }, true, nullptr)->Reset(); }));

    SharedPtr<ETValueSubQuery> node = Node([] { return Rows{Cell("a")}; }, false);
    EXPECT_EQ(ET_NT_VALUE_SUBQUERY, node->GetNodeType());
    RecordingVisitor visitor;
    node->AcceptVisitor(&visitor);
    EXPECT_EQ(node.Get(), visitor.m_visited);
    EXPECT_EQ(1u, node->GetChildCount());
    EXPECT_EQ("InvalidArgument", Raised([&] { node->GetChild(1); }));
    EXPECT_EQ("Assertion", Raised([&] { Value(*node); }));
    EXPECT_EQ("Assertion", Raised([&] { node->Reset(); }));
    node->Close();  // closing a closed node does nothing
    node->Open();
    EXPECT_EQ("Assertion", Raised([&] { node->Open(); }));
    EXPECT_FALSE(node->MarkCell());
    node->Close();
}
