#pragma once
// One flag per row, kept a page at a time in memory and the other pages in a swap file: which
// master rows of a full outer join matched in any pass.

#include "Support/PlatformAbstraction/AutoArrayPtr.h"
#include "Support/PlatformAbstraction/AutoPtr.h"
#include "Tools/TalvoTypes.h"

namespace Talvo
{
namespace Support
{
    class IFile;
}

namespace SQLEngine
{
    class FileRowTracker
    {
    public:
        /// Pages of in_pageSize bytes, at most 2^29 - 1.
        explicit FileRowTracker(talvo_uint64 in_pageSize);

        ~FileRowTracker();

        void Set(talvo_uint64 in_row);

        bool IsSet(talvo_uint64 in_row);

        /// Every flag clear; nothing in the file counts as written.
        void Reset();

        /// Drops the file and what it held.
        void Close();

    private:
        void Load(talvo_int64 in_page);

        void WriteCurrentPage();

        talvo_uint64 m_pageSize;

        Support::AutoArrayPtr<talvo_uint8> m_page;

        talvo_int64 m_currentPage;

        talvo_int64 m_highestPageWritten;

        // The buffer differs from what the file holds for the current page.
        bool m_isDirty;

        Support::AutoPtr<Support::IFile> m_file;
    };
}
}
