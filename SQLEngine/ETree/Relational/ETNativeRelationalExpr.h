#pragma once
// The rows of a native query: the data engine runs the query with the PASSING values once per
// Open, and every row operation until Close goes to the result that run returned.

#include "DSI/Client/IColumns.h"
#include "SQLEngine/ETree/Relational/ETRelationalExpr.h"
#include "SQLEngine/ETree/Relational/INativeQuery.h"
#include "SQLEngine/ETree/Value/ETValueList.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Support/PlatformAbstraction/AutoVector.h"
#include "Support/PlatformAbstraction/SharedPtr.h"
#include "Support/PlatformAbstraction/span.h"

namespace Talvo
{
namespace Support
{
    class SqlTypeMetadata;
}

namespace SQLEngine
{
    class DSIExtResultSet;

    class ETNativeRelationalExpr : public ETRelationalExpr, public DSI::IColumns
    {
    public:
        /// A null query or value list, or a parameter type count other than the name count,
        /// raises SEInvalidArgumentException.
        ETNativeRelationalExpr(Support::AutoPtr<INativeQuery> in_query,
                               Support::AutoPtr<ETValueList> in_parameters);

        ~ETNativeRelationalExpr() override;

        void AcceptVisitor(ETNodeVisitor* in_visitor) override;

        ETNodeType GetNodeType() const override { return ET_NT_NATIVE_RELATIONAL_EXPR; }

        /// The PASSING values.
        size_t GetChildCount() const override;

        ETNode* GetChild(size_t in_index) override;

        Support::talvo_wstring GetLogString() const override;

        /// Closes the values and the result's cursor and drops the result; closed already does
        /// nothing.
        void Close() override;

        bool IsOpen() override { return !m_result.IsNull(); }

        /// Resets the values and the result; closed, SELogicErrorException.
        void Reset() override;

        /// Opens the values and runs the query; open already raises SELogicErrorException. On a
        /// failure the operator stays closed and the values are closed again.
        void Open(const Context& in_context) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) override;

        DSI::IColumns* GetColumns() override { return this; }

        talvo_uint16 GetColumnCount() override;

        /// Closed, false.
        bool GetRowCount(talvo_uint64& out_rowCount) override;

        /// Closed, these three raise SELogicErrorException.
        bool IsOffsetSupported() override;

        void GetBookmark(talvo_uint8* out_bookmark) override;

        bool GotoBookmark(const talvo_uint8* in_bookmark) override;

        /// The size the native result set gave at construction.
        talvo_uint16 GetBookmarkSize() override { return m_bookmarkSize; }

        /// Closed, SEInvalidOperationException.
        bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) override;

        bool MarkCell(talvo_uint16 in_column) override;

        DSI::IColumn* GetColumn(talvo_uint16 in_column) const override;

        talvo_uint16 GetColumnCount() const override;

        void LogColumns(Support::ILogger* in_log) const override;

        /// Lets the native result set fill the expected column types from the query's; true when
        /// the columns must be converted to them.
        bool UpdateColMetadata();

        /// One entry per column, empty until UpdateColMetadata.
        talvo_thirdparty_zrk::span<Support::SqlTypeMetadata* const> GetExpectedColMetadata() const;

    protected:
        /// Closed, SEInvalidOperationException.
        bool DoMove(const ETMoveRequest& in_request) override;

    private:
        void Execute();

        /// The executed result, or SEInvalidOperationException naming in_operation.
        DSIExtResultSet& ResultFor(const char* in_operation);

        /// The executed result, or SELogicErrorException.
        DSIExtResultSet& OpenResult();

        Support::AutoPtr<ETValueList> m_parameters;
        Support::SharedPtr<DSIExtResultSet> m_result;
        talvo_uint16 m_bookmarkSize;
        Support::AutoVector<Support::SqlTypeMetadata> m_expectedMetadata;
        Support::AutoPtr<INativeQuery> m_query;
    };
}
}
