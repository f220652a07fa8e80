/*
 * Stores one bit per row number in fixed-size pages, with a single page in memory and the others
 * in a file that is created when a page first has to make room. Set and IsSet turn a row into a
 * page and a bit and go through Load, which writes a changed page out before it brings in another.
 * m_highestPageWritten separates the pages that can be read back from those that never reached the
 * file.
 */
#include "SQLEngine/ETree/Relational/JoinAlgorithms/FileRowTracker.h"

#include "DSI/TemporaryTable/FileFactory.h"
#include "Support/PlatformAbstraction/IFile.h"

#include <algorithm>
#include <cstring>

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    constexpr talvo_uint64 MAX_TRACKER_PAGE_SIZE = (talvo_uint64(1) << 29) - 1;
}

FileRowTracker::FileRowTracker(talvo_uint64 in_pageSize)
    : m_pageSize(std::min(in_pageSize, MAX_TRACKER_PAGE_SIZE)),
      m_page(static_cast<talvo_size_t>(m_pageSize)),
      m_currentPage(0),
      m_highestPageWritten(-1),
      m_isDirty(true)
{
    // Page 0 starts dirty though it is clear: leaving it must write it, which also creates the
    // file Load then uses.
    std::memset(m_page.Get(), 0, static_cast<size_t>(m_pageSize));
}

FileRowTracker::~FileRowTracker() = default;

void FileRowTracker::Set(talvo_uint64 in_row)
{
    // With 1024-byte pages, row 10003 is in byte 1250, which is byte 226 of page 1, under mask 8.
    const talvo_uint64 byte = in_row / 8;
    const talvo_int64 page = static_cast<talvo_int64>(byte / m_pageSize);
    Load(page);
    m_page[byte - static_cast<talvo_uint64>(page) * m_pageSize] |= static_cast<talvo_uint8>(1u << (in_row % 8));
    m_isDirty = true;
}

bool FileRowTracker::IsSet(talvo_uint64 in_row)
{
    const talvo_uint64 byte = in_row / 8;
    const talvo_int64 page = static_cast<talvo_int64>(byte / m_pageSize);
    if ((page != m_currentPage) && (page > m_highestPageWritten))
    {
        // Never written: all clear.
        return false;
    }
    Load(page);
    return 0 != (m_page[byte - static_cast<talvo_uint64>(page) * m_pageSize] & (1u << (in_row % 8)));
}

void FileRowTracker::Load(talvo_int64 in_page)
{
    if (in_page == m_currentPage)
    {
        return;
    }
    WriteCurrentPage();
    m_currentPage = in_page;
    if (in_page > m_highestPageWritten)
    {
        std::memset(m_page.Get(), 0, static_cast<size_t>(m_pageSize));
        // Dirty although clear, so that the page is written when it is left and leaves no gap in
        // the file.
        m_isDirty = true;
        // Going from page 0 straight to page 3 writes pages 1 and 2 here; page 3 itself is only in
        // memory so far.
        if (in_page > m_highestPageWritten + 1)
        {
            // The file never has holes: the pages in between are written as clear pages.
            m_file->Seek((m_highestPageWritten + 1) * static_cast<talvo_int64>(m_pageSize),
                         Support::IFile::DIRECTION_FROM_START);
            while (m_highestPageWritten + 1 < in_page)
            {
                m_file->Write(m_page.Get(), static_cast<talvo_int64>(m_pageSize));
                ++m_highestPageWritten;
            }
        }
        return;
    }
    m_file->Seek(in_page * static_cast<talvo_int64>(m_pageSize), Support::IFile::DIRECTION_FROM_START);
    m_file->ReadFully(m_page.Get(), static_cast<talvo_int64>(m_pageSize));
    m_isDirty = false;
}

void FileRowTracker::WriteCurrentPage()
{
    if (!m_isDirty)
    {
        return;
    }
    if (-1 == m_highestPageWritten)
    {
        m_file = DSI::FileFactory::Create(nullptr);
        m_file->SetErrorMode(Support::IFile::ERROR_THROW_EXCEPTION);
    }
    m_file->Seek(m_currentPage * static_cast<talvo_int64>(m_pageSize), Support::IFile::DIRECTION_FROM_START);
    m_file->Write(m_page.Get(), static_cast<talvo_int64>(m_pageSize));
    m_highestPageWritten = std::max(m_highestPageWritten, m_currentPage);
    m_isDirty = false;
}

void FileRowTracker::Reset()
{
    std::memset(m_page.Get(), 0, static_cast<size_t>(m_pageSize));
    m_isDirty = true;
    m_currentPage = 0;
    // With -1 the next page written goes to a newly created file, which takes the old one's place.
    m_highestPageWritten = -1;
}

void FileRowTracker::Close()
{
    m_file.Clear();
}
}
}
