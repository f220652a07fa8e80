#pragma once
// Results with scripted answers for the tests of the result and executor defaults.

#include "DSI/Client/IColumns.h"
#include "DSI/Client/IResults.h"
#include "DSI/Core/IResult.h"
#include "Support/TypedDataWrapper/SqlData.h"

#include <vector>

namespace TalvoTest
{
    /// Implements only what IResult leaves pure; RetrieveData (pointer form) and GetRowCount()
    /// answer from the fields below when asked to.
    class ScriptedResult : public Talvo::DSI::IResult
    {
    public:
        // By default a row count without columns; a test that needs a result set passes both
        // arguments.
        explicit ScriptedResult(Talvo::DSI::DSIResultType in_type = Talvo::DSI::DSI_ROW_COUNT,
                                Talvo::DSI::IColumns* in_columns = nullptr)
            : m_type(in_type),
              m_columns(in_columns)
        {
        }

        talvo_uint64 BulkFetch(talvo_uint64, const std::vector<Talvo::DSI::IBulkProcessor*>&) override { return 0; }
        void CloseCursor() override {}
        void SetDataNeeded(talvo_uint16, bool) override {}
        bool GetDataNeeded(talvo_uint16) override { return true; }
        void MarkCell(talvo_uint16) override {}
        Talvo::DSI::DSIResultType GetResultType() override { return m_type; }
        bool HasRowCount() override { return m_hasRowCount; }
        Talvo::DSI::IColumns* GetSelectColumns() override { return m_columns; }
        bool IsBulkFetchSupported(std::set<talvo_uint16>&) override { return false; }
        void SetCursorType(Talvo::DSI::DSICursorType) override {}
        void SetFetchRowsetSize(talvo_uint64) override {}
        bool Move(Talvo::DSI::DSIDirection, talvo_int64) override { return false; }

        Talvo::DSI::DSIResultType m_type;
        Talvo::DSI::IColumns* m_columns;
        bool m_hasRowCount = false;
    };

    /// A fixed list of results (not owned) walked with Next; tells when it is destroyed.
    class ListResults : public Talvo::DSI::IResults
    {
    public:
        // The destruction flag is optional. If given, the bool must outlive the list, because the
        // destructor writes to it.
        ListResults(std::vector<Talvo::DSI::IResult*> in_results, bool* out_destroyed = nullptr)
            : m_results(std::move(in_results)),
              m_destroyed(out_destroyed)
        {
        }

        ~ListResults() override
        {
            if (nullptr != m_destroyed)
            {
                *m_destroyed = true;
            }
        }

        Talvo::DSI::IResult* GetCurrentResult() override
        {
            // Null both for an empty list and once the walk has passed the last result.
            return (m_current < m_results.size()) ? m_results[m_current] : nullptr;
        }

        bool GetSourceParameterSet(talvo_uintnative& out_paramSet) const override
        {
            // Zero stands for no parameter set. The output is then left alone, which lets tests
            // check that their own value survives.
            if (0 == m_paramSet)
            {
                return false;
            }
            out_paramSet = m_paramSet;
            return true;
        }

        // Narrowed to 16 bits, so the answer is right for lists of up to 65535 results.
        talvo_uint16 GetResultsCount() override { return static_cast<talvo_uint16>(m_results.size()); }

        bool Next() override
        {
            // With two results the position goes from 0 to 1 and answers true, then to 2 and
            // answers false. Further calls stay at 2, so the position does not run beyond the
            // size. An empty list answers false on the first call.
            if (m_current + 1 >= m_results.size())
            {
                m_current = m_results.size();
                return false;
            }
            ++m_current;
            return true;
        }

        void Reset() override { m_current = 0; }

        std::vector<Talvo::DSI::IResult*> m_results;
        size_t m_current = 0;
        talvo_uintnative m_paramSet = 0;
        bool* m_destroyed;
    };

    /// A column list without columns; only its identity matters here.
    class EmptyColumns : public Talvo::DSI::IColumns
    {
    public:
        // Null for any index, in keeping with the column count of 0.
        Talvo::DSI::IColumn* GetColumn(talvo_uint16) const override { return nullptr; }
        talvo_uint16 GetColumnCount() const override { return 0; }
        void LogColumns(Talvo::Support::ILogger*) const override {}
    };
}
