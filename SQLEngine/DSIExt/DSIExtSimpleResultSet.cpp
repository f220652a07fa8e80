/*
 * Walks a table forward, either row by row through the derived class's MoveToNextRow or through
 * the bookmarks of a source set from outside. Move and Reset choose their path by whether that
 * source is set, and CloseCursor forgets it. The source is borrowed: it is not deleted here, so it
 * must stay alive until it is replaced or the cursor is closed.
 */
#include "SQLEngine/DSIExt/DSIExtSimpleResultSet.h"

#include "SQLEngine/DSIExt/DSIExtBookmarkSource.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "Support/Exceptions/DSIException.h"
#include "Support/Exceptions/ErrorComponents.h"
#include "Support/Exceptions/LocalizableStringVecBuilder.h"

#include <string>

namespace Talvo
{
namespace SQLEngine
{
using Support::LocalizableDiagnostic;
using Support::LocalizableStringVecBuilder;

DSIExtSimpleResultSet::DSIExtSimpleResultSet()
    : m_currentRow(-1), m_indexList(false), m_bookmarkSource(nullptr)
{
}

DSIExtSimpleResultSet::~DSIExtSimpleResultSet() {}

void DSIExtSimpleResultSet::CloseCursor()
{
    m_currentRow = -1;
    m_bookmarkSource = nullptr;
    DoCloseCursor();
}

void DSIExtSimpleResultSet::SetDataNeeded(talvo_uint16 in_column, bool in_dataNeeded)
{
    // Grows on demand: marking column 4 in an empty list makes 5 entries, with 0 to 3 false.
    if (m_dataNeeded.size() <= in_column)
    {
        m_dataNeeded.resize(static_cast<size_t>(in_column) + 1, false);
    }
    m_dataNeeded[in_column] = in_dataNeeded;
}

bool DSIExtSimpleResultSet::GetDataNeeded(talvo_uint16 in_column)
{
    return (in_column < m_dataNeeded.size()) && m_dataNeeded[in_column];
}

void DSIExtSimpleResultSet::MarkCell(talvo_uint16) {}

void DSIExtSimpleResultSet::SetCursorType(DSI::DSICursorType in_cursorType)
{
    DSIExtCheckForwardOnlyCursor(in_cursorType);
}

bool DSIExtSimpleResultSet::Move(DSI::DSIDirection in_direction, talvo_int64)
{
    if (DSI::DSI_DIR_NEXT != in_direction)
    {
        TALVO_THROW(DSI::DSIException(LocalizableDiagnostic(
            Support::DSI_ERROR, L"ResultSetTraverseDirNotSupported",
            LocalizableStringVecBuilder(1).AddParameter(std::to_string(in_direction)).GetParameters())));
    }
    // Counted before the fetch, so the row number also advances on the call that returns false:
    // after 3 rows it goes from 2 to 3.
    ++m_currentRow;
    if (nullptr == m_bookmarkSource)
    {
        return MoveToNextRow();
    }
    // A bookmark for which GotoBookmark answers false is skipped within the same call and does not
    // count as a row.
    while (m_bookmarkSource->MoveNext())
    {
        if (GotoBookmark(m_bookmarkSource->GetBookmark()))
        {
            return true;
        }
    }
    return false;
}

const DSIExtIndexMetadataList& DSIExtSimpleResultSet::GetIndexes() const
{
    return m_indexList;
}

Support::AutoPtr<DSIExtIndex> DSIExtSimpleResultSet::OpenIndex(const IUseableIndexMetadata*, bool, bool)
{
    SE_THROW_INVALID_OPR("OpenIndex");
}

void DSIExtSimpleResultSet::Reset()
{
    // With a source, its position decides the next row, so MoveToBeforeFirstRow is not called.
    if (nullptr != m_bookmarkSource)
    {
        m_bookmarkSource->Reset();
    }
    else
    {
        MoveToBeforeFirstRow();
    }
    m_currentRow = -1;
}

void DSIExtSimpleResultSet::SetBookmarkSource(DSIExtBookmarkSource* in_source)
{
    if ((nullptr != in_source) && (0 == GetBookmarkSize()))
    {
        SE_THROW_INVALID_OPR("SetBookmarkSource");
    }
    m_bookmarkSource = in_source;
}
}
}
