#pragma once
// The base of every execution-tree relational operator and the pull protocol by which a parent
// drives a child: Open with a context, Move row by row, RetrieveData of the current row's cells,
// Reset to read again, Close.

#include "DSI/Core/DSIResultTypes.h"
#include "DSI/Core/IBookmarkable.h"
#include "SQLEngine/Core/SEExecutionHandles.h"
#include "SQLEngine/ETree/ETNode.h"

#include <vector>

namespace Talvo
{
namespace Support
{
    class DataRequest;
}

namespace DSI
{
    class IColumn;
    class IColumns;
}

namespace SQLEngine
{
    class ETCacheInvalidationListener;
    class ETJoinExpr;
    class ETTable;
    class ETUpdatableRelationalExpr;

    /// One move of a relational operator.
    class ETMoveRequest
    {
    public:
        /// A next-row request.
        ETMoveRequest() : m_direction(DSI::DSI_DIR_NEXT), m_offset(1) {}

        /// in_offset: the position for DSI_DIR_ABSOLUTE, the distance for DSI_DIR_RELATIVE.
        ETMoveRequest(DSI::DSIDirection in_direction, talvo_int64 in_offset)
            : m_direction(in_direction), m_offset(in_offset)
        {
        }

        DSI::DSIDirection GetDirection() const { return m_direction; }

        talvo_int64 GetOffset() const { return m_offset; }

    private:
        DSI::DSIDirection m_direction;
        talvo_int64 m_offset;
    };

    class ETRelationalExpr : public ETExpr, public DSI::IBookmarkable, public SEMaterializedRelation
    {
    public:
        /// How an operator is opened: the cursor type and the most rows the caller will pull.
        class Context
        {
        public:
            /// Forward-only, no row limit.
            Context() : m_cursorType(DSI::DSI_FORWARD_ONLY), m_rowLimit(0), m_hasRowLimit(false) {}

            explicit Context(DSI::DSICursorType in_cursorType)
                : m_cursorType(in_cursorType), m_rowLimit(0), m_hasRowLimit(false)
            {
            }

            Context(DSI::DSICursorType in_cursorType, talvo_uint64 in_rowLimit)
                : m_cursorType(in_cursorType), m_rowLimit(in_rowLimit), m_hasRowLimit(true)
            {
            }

            DSI::DSICursorType GetCursorType() const { return m_cursorType; }

            bool HasRowLimit() const { return m_hasRowLimit; }

            /// Without a row limit, SEInvalidOperationException.
            talvo_uint64 GetRowLimit() const;

        private:
            DSI::DSICursorType m_cursorType;
            talvo_uint64 m_rowLimit;
            bool m_hasRowLimit;
        };

        ETRelationalExpr() : m_canReopenAfterClose(false) {}

        bool IsRelationalExpr() const override { return true; }

        /// Lets each relational child drop the caches it does not need.
        virtual void DisableCacheSelectivelyInSubtree();

        virtual void Open(const Context& in_context) = 0;

        virtual bool IsJoinExpr() { return false; }

        virtual bool IsUpdatableRelationalExpr() const { return false; }

        /// Each raises SEInvalidOperationException unless the node is of that kind.
        virtual ETTable* GetAsTable();
        virtual ETUpdatableRelationalExpr* GetAsUpdatableRelationalExpr();
        virtual ETJoinExpr* GetAsJoin();

        /// Not owned by the caller.
        DSI::IColumn* GetColumn(talvo_uint16 in_column) override = 0;

        /// The joins that supply their output columns: conditioned, cross and outer joins.
        bool IsOutputReadByColumnReferences() const override;

        virtual DSI::IColumns* GetColumns() = 0;

        virtual talvo_uint16 GetColumnCount() = 0;

        /// Whether the column's data will be read at all.
        virtual bool GetDataNeeded(talvo_uint16 in_column);

        /// True, with the count, only when it is known without reading the rows.
        virtual bool GetRowCount(talvo_uint64& out_rowCount) = 0;

        /// Whether absolute and relative moves are supported.
        virtual bool IsOffsetSupported() = 0;

        /// Writes the current row's cell into the request, from its offset and at most its
        /// maximum size; true while more of the cell remains.
        virtual bool RetrieveData(talvo_uint16 in_column, Support::DataRequest& io_request) = 0;

        /// Passed down to where the column's data lives; false where the node holds a copy.
        virtual bool MarkCell(talvo_uint16 in_column) = 0;

        /// Marks this node and every relational node below it as openable after Close; stops at
        /// a node already marked.
        virtual void SetCanReopenAfterClose();

        /// The move step every caller uses: DoMove, then every listener is told, whether or not
        /// a row was found.
        bool Move(const ETMoveRequest& in_request);

        void NotifyCacheInvalidationListeners();

        /// A null listener raises SEInvalidArgumentException; one already registered is kept
        /// once. Not owned.
        void RegisterCacheInvalidationListener(ETCacheInvalidationListener* in_listener);

        bool CanReopenAfterClose() const { return m_canReopenAfterClose; }

    protected:
        /// True when a row is current after the move.
        virtual bool DoMove(const ETMoveRequest& in_request) = 0;

    private:
        bool m_canReopenAfterClose;
        std::vector<ETCacheInvalidationListener*> m_listeners;
    };
}
}
