#pragma once
// The forward-only result over one server execution context: rows come from the context's data
// retrievers, the next row set from a prefetch thread started by the first move.

#include "Fenro/HiveClient/FenroDataRetrieverTypes.h"
#include "SQLEngine/DSIExt/DSIExtSimpleResultSet.h"
#include "Support/PlatformAbstraction/AutoPtr.h"

#include <set>
#include <vector>

namespace Talvo
{
namespace DSI
{
    class IBulkProcessor;
}

namespace Support
{
    class ILogger;
    class IWarningListener;
}

namespace Fenro
{
    class FenroFetchThread;
    class FenroQueryExecutionContext;
    class FenroRowSetBuffer;
    class FenroSettings;
    class FenroStatement;
    class IFenroHiveClient;
    class IFenroResultSetClient;
    struct FenroSegmentStore;

    class FenroResultSetBase : public SQLEngine::DSIExtSimpleResultSet
    {
    public:
        /// in_context may be null: a table attaches its own later (not owned).
        FenroResultSetBase(FenroStatement& in_statement, FenroSettings& in_settings,
                           FenroQueryExecutionContext* in_context);

        /// Stops and joins the prefetch thread before any context can go.
        ~FenroResultSetBase() override;

        /// The current row's cell of in_column; true when more of it remains.
        bool RetrieveData(talvo_uint16 in_column, Support::SqlData* io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize) override;
        using DSI::IResult::RetrieveData;

        bool HasRowCount() override;

        /// ROW_COUNT_UNKNOWN: a result set has no row count.
        talvo_uint64 GetRowCount() override;
        using DSI::IResult::GetRowCount;

        /// No columns for a row-count result; otherwise the client's columns of the context.
        DSI::IColumns* GetSelectColumns() override;

        /// "FenroIllegalOperation": a server result names no single table.
        void GetCatalogName(Support::talvo_wstring& out_name) override;
        void GetSchemaName(Support::talvo_wstring& out_name) override;
        void GetTableName(Support::talvo_wstring& out_name) override;

        bool IsOffsetSupported() override;

        /// A new result over the same statement, settings and context.
        Support::SharedPtr<SQLEngine::DSIExtResultSet> Clone() const override;

    protected:
        /// The current row's cell of in_column through the column's retriever; true when more
        /// of it remains. Inline: the result sets' reference form calls it for every cell.
        bool RetrieveCell(talvo_uint16 in_column, Support::SqlData& io_data, talvo_int64 in_offset,
                          talvo_int64 in_maxSize)
        {
            if ((nullptr == m_retrievers) || (in_column >= m_retrievers->size()))
            {
                ThrowRetrieveError();
            }
            return (*m_retrievers)[in_column]->RetrieveData(io_data, static_cast<unsigned long>(m_currentRow),
                                                            static_cast<long>(in_offset),
                                                            static_cast<long>(in_maxSize));
        }

        /// Whether every column of in_columns is read in segments: a result set whose row sets
        /// keep their values in columns.
        bool AreColumnsBulkReadable(const std::set<talvo_uint16>& in_columns);

        /// Up to in_rowCount rows from the next one on, one segment per processor and sub-page,
        /// filled as the cells would be read; the last row delivered becomes the current row, so
        /// either road goes on after it. The rows delivered; 0 at the end.
        talvo_uint64 FetchSegments(talvo_uint64 in_rowCount, const std::vector<DSI::IBulkProcessor*>& in_processors);
        /// Posts the decimal cuts held by the first in_stores segment stores that cell by cell
        /// would have posted up to the cell (in_row, in_column) of the sub-page, that cell's own
        /// when in_cellRead; all of them when in_row is the sub-page's row count.
        void PostHeldCuts(size_t in_stores, talvo_uint64 in_row, size_t in_column, bool in_cellRead);

        void DoCloseCursor() override;

        /// A server result cannot be rewound: does nothing.
        void MoveToBeforeFirstRow() override;

        bool MoveToNextRow() override;

        Support::AutoPtr<FenroQueryExecutionContext> m_ownedContext;
        FenroStatement* m_statement;
        IFenroHiveClient* m_client;
        FenroSettings* m_settings;
        FenroQueryExecutionContext* m_context;
        Support::ILogger* m_log;
        Support::IWarningListener* m_warningListener;
        bool m_isRowParsingRequired;
        Support::AutoPtr<FenroFetchThread> m_fetchThread;
        bool m_isNullCellInfosRequired;

    private:
        [[noreturn]] static void ThrowRetrieveError();

        // Makes row in_rowIdx of the current sub-page the current row, at or after the current one.
        void SetCurrentRow(FenroRowSetBuffer& io_buffer, talvo_uint64 in_rowIdx);

        // Moves to the first row of the buffer's next non-empty sub-page; false when none.
        bool MoveToFirstRowOfSubPage();

        /// Whether every row of the result came with the execution's reply.
        static bool IsWholeResultAtHand(const FenroQueryExecutionContext& in_context);

        IFenroResultSetClient* m_resultClient;
        FenroResultSetCurrentRowContext* m_rowContext;
        const std::vector<IFenroDataRetriever*>* m_retrievers;
        /// One per bulk processor, kept from fetch to fetch.
        std::vector<Support::AutoPtr<FenroSegmentStore>> m_segmentStores;
    };
}
}
