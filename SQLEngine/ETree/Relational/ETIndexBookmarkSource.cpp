/*
 * Turns index entries into table bookmarks: MoveNext() advances the index operator, drops entries
 * the screening predicate does not accept, and leaves the bookmark of the accepted one in
 * m_bookmark. Reset() seeks again and tells the caller whether the bookmarks may differ from the
 * previous round. m_bookmark is null after a reset and once the entries run out.
 */
#include "SQLEngine/ETree/Relational/ETIndexBookmarkSource.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtIndex.h"
#include "SQLEngine/DSIExt/IUseableIndexMetadata.h"
#include "SQLEngine/ETree/Boolean/ETScreeningPredicate.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETIndex.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
// Checks the index while the base class is being constructed. Bases are initialized before
// members, so in_index still holds the operator here and is moved into m_index only afterwards.
ETIndex& CheckedIndex(const Support::AutoPtr<ETIndex>& in_index)
{
    if (in_index.IsNull() || !in_index->GetIndex().CanProduceTableBookmarks())
    {
        SE_THROW_INVALID_ARG();
    }
    return *in_index;
}
}

ETIndexBookmarkSource::ETIndexBookmarkSource(Support::AutoPtr<ETIndex> in_index,
                                             Support::AutoPtr<ETScreeningPredicate> in_screening,
                                             bool in_mustRespectOrder)
    : ETBookmarkSource(GetBookmarkComparatorHelper(CheckedIndex(in_index))),
      m_index(std::move(in_index)),
      m_screening(std::move(in_screening)),
      m_mustRespectOrder(in_mustRespectOrder)
{
}

ETIndexBookmarkSource::~ETIndexBookmarkSource() {}

void ETIndexBookmarkSource::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitIndexBookmarkSource(this);
}

size_t ETIndexBookmarkSource::GetChildCount() const
{
    return m_screening.IsNull() ? 1 : 2;
}

ETNode* ETIndexBookmarkSource::GetChild(size_t in_index)
{
    if (in_index >= GetChildCount())
    {
        SE_THROW_INVALID_ARG();
    }
    if (0 == in_index)
    {
        return m_index.Get();
    }
    return m_screening->GetBooleanExpr();
}

Support::talvo_wstring ETIndexBookmarkSource::GetLogString() const
{
    return Support::talvo_wstring(L"ETIndexBookmarkSource");
}

void ETIndexBookmarkSource::Open()
{
    m_index->Open(ETRelationalExpr::Context());
    if (!m_screening.IsNull())
    {
        m_screening->GetBooleanExpr()->Open();
    }
}

void ETIndexBookmarkSource::Close()
{
    TALVO_FATAL_ASSERT(!m_index.IsNull());
    m_index->Close();
    if (!m_screening.IsNull())
    {
        m_screening->GetBooleanExpr()->Close();
    }
}

bool ETIndexBookmarkSource::IsSorted() const
{
    // Both must hold: the metadata declares ordered bookmarks, and the index reports that it is in
    // bookmark order.
    DSIExtIndex& index = m_index->GetIndex();
    return index.GetMetadata().HasOrderedBookmarks() && index.IsInBookmarkOrder();
}

bool ETIndexBookmarkSource::MoveNext()
{
    while (m_index->MoveToNextRow())
    {
        // Only ET_TRUE passes, so an entry whose predicate is neither true nor false is dropped
        // like a false one.
        if (!m_screening.IsNull() && (ET_TRUE != m_screening->GetBooleanExpr()->Evaluate()))
        {
            // Rejected entries do not return to the caller, so a long run of them has to poll for
            // cancellation inside this loop.
            if (nullptr != m_isCanceled)
            {
                PollCanceled(*m_isCanceled);
            }
            continue;
        }
        m_bookmark = m_index->GetIndex().GetTableBookmark();
        return true;
    }
    m_bookmark = nullptr;
    return false;
}

bool ETIndexBookmarkSource::Reset()
{
    bool changed = m_index->SeekAndReset();
    if (!m_screening.IsNull())
    {
        m_screening->GetBooleanExpr()->Reset();
        // The mark is cleared once reported, so one invalidation makes one reset return true and
        // not the following ones as well.
        if (m_screening->IsInvalidated())
        {
            changed = true;
            m_screening->SetInvalidated(false);
        }
    }
    m_bookmark = nullptr;
    return changed;
}
}
}
