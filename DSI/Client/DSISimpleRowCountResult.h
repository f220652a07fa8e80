#pragma once
// A row-count result that holds one count, which may be absent.

#include "DSI/Client/DSIRowCountResult.h"

namespace Talvo
{
namespace DSI
{
    /// A count with all bits set stands for "no count".
    class DSISimpleRowCountResult : public DSIRowCountResult
    {
    public:
        explicit DSISimpleRowCountResult(talvo_uintnative in_rowCount);

        ~DSISimpleRowCountResult() override;

        bool HasRowCount() override;

        using DSIRowCountResult::GetRowCount;

        /// Writes the count and answers true when there is one; otherwise leaves out_count.
        bool GetRowCount(talvo_uint64& out_count) override;

        /// A count with all bits set clears the count.
        virtual void SetRowCount(talvo_uintnative in_rowCount);

        /// Stores both as given, also a count with in_hasRowCount false.
        virtual void SetRowCount(talvo_uint64 in_rowCount, bool in_hasRowCount);

    private:
        talvo_uint64 m_rowCount;

        bool m_hasRowCount;
    };
}
}
