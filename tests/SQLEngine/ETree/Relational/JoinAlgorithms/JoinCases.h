/*
 * Runs a join over small integer tables and makes its output comparable with that of
 * NestedLoopJoin. IntRowsRelation feeds each input, RowCondition evaluates a predicate on cells
 * fetched back through the join, and DrainJoin collects the result in sorted order. The same
 * RowPredicate can serve the join and the nested loop, so both decide on a pair by the same rule.
 * Relations and conditions also check how the join treats them, by failing on a second open, on a
 * read off the rows or on a move that was not announced.
 */
#pragma once
// What every join test runs: a condition that reads both rows through the join node, the case
// tables of rows and of condition kinds, a relation of integer rows, and the drain of a join.

#include "JoinRows.h"

#include "../../InertRelation.h"

#include "DSI/Client/DSIColumnMetadata.h"
#include "DSI/Client/DSIResultSetColumn.h"
#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/ETree/Boolean/ETBooleanExpr.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/JoinAlgorithms/ETConditionedJoin.h"
#include "Support/TypedDataWrapper/SqlTypeMetadataFactory.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>

#include <sqlext.h>

namespace JoinTest
{
    // Reads both rows through the join's columns, as a materialized condition does, and requires
    // that the join told its listeners of the move first.
    class RowCondition : public ETBooleanExpr
    {
    public:
        RowCondition(RowPredicate in_predicate, size_t in_leftWidth, size_t in_rightWidth)
            : m_predicate(std::move(in_predicate)), m_leftWidth(in_leftWidth), m_rightWidth(in_rightWidth)
        {
        }

        void AcceptVisitor(ETNodeVisitor* in_visitor) override { in_visitor->DefaultVisit(this); }
        ETNodeType GetNodeType() const override { return ET_NT_COMPARISON; }
        size_t GetChildCount() const override { return 0; }
        ETNode* GetChild(size_t) override { throw std::logic_error("no children"); }
        Support::talvo_wstring GetLogString() const override { return Support::talvo_wstring("RowCondition"); }
        void Open() override
        {
            // The throw comes before m_isOpen is set, so a condition that failed to open still
            // reports itself closed.
            if (m_failOpen)
            {
                throw std::runtime_error("open failed");
            }
            m_isOpen = true;
        }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        void Reset() override { ++m_resets; }
        ETBoolean Evaluate() override
        {
            // The flag is cleared after each check, so every evaluation needs a new notice from
            // the join. Evaluating twice after one move fails the test.
            EXPECT_TRUE(m_listener.IsInvalidated());
            m_listener.SetInvalidated(false);
            Row row;
            for (size_t c = 0; c < m_leftWidth + m_rightWidth; ++c)
            {
                // The join numbers the left columns first: with two columns a side, 0 and 1 are
                // left, 2 and 3 right. One request serves all cells, so CellOf has to copy each
                // value out before the next retrieve.
                m_join->RetrieveData(static_cast<talvo_uint16>(c), m_request);
                row.push_back(CellOf(m_request));
            }
            return m_predicate(Row(row.begin(), row.begin() + m_leftWidth), Row(row.begin() + m_leftWidth, row.end()));
        }

        RowPredicate m_predicate;
        size_t m_leftWidth;
        size_t m_rightWidth;
        // Has to be set before the first Evaluate, which uses it without a check. The constructor
        // does not take it.
        ETConditionedJoin* m_join = nullptr;
        Support::DataRequest m_request{SQL_INTEGER, false};
        // Must be registered with the join, or the check in Evaluate fails.
        MoveListener m_listener;
        bool m_isOpen = false;
        bool m_failOpen = false;
        int m_resets = 0;
    };

    /// Every row of the join, sorted.
    inline Rows DrainJoin(ETConditionedJoin& io_join)
    {
        Support::DataRequest request(SQL_INTEGER, false);
        Rows out;
        while (io_join.Move(ETMoveRequest()))
        {
            Row row;
            for (talvo_uint16 c = 0; c < io_join.GetColumnCount(); ++c)
            {
                // An INTEGER is delivered whole in one call, so no cell may report that more data
                // is left.
                EXPECT_FALSE(io_join.RetrieveData(c, request));
                row.push_back(CellOf(request));
            }
            out.push_back(row);
        }
        // Algorithms may produce rows in different orders. Sorting as NestedLoopJoin does makes
        // the results comparable and keeps duplicates, so a pair output twice is still noticed.
        SortRows(out);
        return out;
    }

    /// Rows of INTEGER columns; it counts its opens and resets.
    class IntRowsRelation : public ETreeTest::InertRelation
    {
    public:
        // The width is passed in because an empty table has no row to take it from. Each row needs
        // at least that many cells, as RetrieveData reads them with at().
        IntRowsRelation(const Rows& in_rows, talvo_uint16 in_width) : m_rows(in_rows), m_columns(true)
        {
            for (talvo_uint16 i = 0; i < in_width; ++i)
            {
                m_columns.AddColumn(Support::AutoPtr<DSI::IColumn>(new DSI::DSIResultSetColumn(
                    Support::SqlTypeMetadataFactorySingleton::GetInstance()->CreateNewSqlTypeMetadata(SQL_INTEGER),
                    Support::AutoPtr<DSI::DSIColumnMetadata>(new DSI::DSIColumnMetadata()))));
            }
        }

        ETNodeType GetNodeType() const override { return ET_NT_TABLE; }
        void Open(const Context&) override
        {
            // Opening again without a Close in between fails the test.
            EXPECT_FALSE(m_isOpen);
            ++m_opens;
            m_isOpen = true;
            // The largest size_t stands for "before the first row"; adding 1 in DoMove wraps it to
            // 0.
            m_position = static_cast<size_t>(-1);
        }
        void Close() override { m_isOpen = false; }
        bool IsOpen() override { return m_isOpen; }
        void Reset() override
        {
            ++m_resets;
            m_position = static_cast<size_t>(-1);
        }
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override { return m_columns.GetColumn(in_column); }
        DSI::IColumns* GetColumns() override { return &m_columns; }
        talvo_uint16 GetColumnCount() override { return m_columns.GetColumnCount(); }
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override
        {
            // One comparison covers both ends, since the position before the first row is also
            // larger than any row index.
            if (!m_isOpen || (m_position >= m_rows.size()))
            {
                throw std::logic_error("a cell was read off the relation's rows");
            }
            SetCell(m_rows[m_position].at(in_column), io_request);
            return false;
        }

        // A reference, not a copy: the rows have to outlive the relation, so a temporary must not
        // be passed.
        const Rows& m_rows;
        DSI::DSIResultSetColumns m_columns;
        int m_opens = 0;
        int m_resets = 0;

    protected:
        bool DoMove(const ETMoveRequest&) override
        {
            if (!m_isOpen)
            {
                throw std::logic_error("a closed relation was moved");
            }
            // With two rows the position goes from before the first to 0, then 1, then 2 with
            // false. Further moves stay at 2 and return false again, and an empty table ends on
            // the first move.
            if ((m_position + 1) >= m_rows.size())
            {
                m_position = m_rows.size();
                return false;
            }
            ++m_position;
            return true;
        }

    private:
        bool m_isOpen = false;
        size_t m_position = static_cast<size_t>(-1);
    };

    struct TableCase
    {
        const char* m_name;
        Rows m_left;
        Rows m_right;
    };

    // Two columns a side: the key, then a payload that tells the rows apart.
    inline const std::vector<TableCase>& Tables()
    {
        // In the first case an equi join pairs key 2 four times and key 5 once. Three rows on each
        // side stay unmatched, so a full outer join gives 5 + 3 + 3 = 11 rows. Key 0 on the right
        // catches a NULL taken for zero, and the all-NULL left row looks like padding but is real
        // input.
        static const std::vector<TableCase> tables = {
            {"duplicate and NULL keys",
             {{1, 10}, {2, 20}, {2, 21}, {Cell(), 30}, {5, 50}, {Cell(), Cell()}},
             {{2, 200}, {2, 201}, {Cell(), 300}, {3, 400}, {5, 500}, {0, 600}}},
            {"empty left", {}, {{1, 100}, {Cell(), 200}}},
            {"empty right", {{1, 10}, {Cell(), 20}}, {}},
            {"both empty", {}, {}},
            {"one row each, equal keys", {{7, 70}}, {{7, 700}}},
            {"no key in common", {{1, 10}, {2, 20}}, {{3, 300}, {4, 400}, {Cell(), 500}}},
        };
        return tables;
    }

    // When m_hasCondition is false the join is meant to run without a condition. The predicate is
    // still needed, because NestedLoopJoin calls it for every pair.
    struct ConditionCase
    {
        const char* m_name;
        bool m_hasCondition;
        RowPredicate m_predicate;
    };

    inline const std::vector<ConditionCase>& Conditions()
    {
        static const std::vector<ConditionCase> conditions = {
            {"equi", true, [](const Row& l, const Row& r) { return SqlEquals(l[0], r[0]); }},
            {"non-equi", true, [](const Row& l, const Row& r) { return SqlLess(l[0], r[0]); }},
            {"none (cross)", false, [](const Row&, const Row&) { return ET_TRUE; }},
            {"always false", true, [](const Row&, const Row&) { return ET_FALSE; }},
            {"equi and non-equi", true,
             [](const Row& l, const Row& r) {
                 const ETBoolean equal = SqlEquals(l[0], r[0]);
                 // Right payloads are ten times the size of the left ones, so they are scaled down
                 // first. The division truncates: 201 becomes 20, and a left payload of 20 is not
                 // less than that.
                 const ETBoolean less = SqlLess(l[1], r[1] ? Cell(*r[1] / 10) : Cell());
                 // AND in three-valued logic: one FALSE decides even beside an UNKNOWN. Left
                 // (NULL, 30) gives FALSE with right (2, 200), as 30 < 20 fails, but UNKNOWN with
                 // (3, 400), as 30 < 40 holds.
                 if ((ET_FALSE == equal) || (ET_FALSE == less))
                 {
                     return ET_FALSE;
                 }
                 return ((ET_TRUE == equal) && (ET_TRUE == less)) ? ET_TRUE : ET_UNKNOWN;
             }},
        };
        return conditions;
    }
}
