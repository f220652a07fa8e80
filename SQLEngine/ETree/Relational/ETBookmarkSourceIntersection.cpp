#include "SQLEngine/ETree/Relational/ETBookmarkSourceIntersection.h"

#include "SQLEngine/Core/SEOperationCanceledException.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/DSIExtDataEngineContext.h"
#include "SQLEngine/DSIExt/DSIExtExecutorContext.h"
#include "SQLEngine/DSIExt/IBookmarkComparator.h"
#include "SQLEngine/ETree/ETNodeVisitor.h"
#include "SQLEngine/ETree/Relational/ETCachedBookmarkSource.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
IBookmarkComparator* CheckedComparator(const Support::AutoPtr<ETBookmarkSource>& in_first,
                                       const Support::AutoPtr<ETBookmarkSource>& in_second)
{
    if (in_first.IsNull() || in_second.IsNull())
    {
        SE_THROW_INVALID_ARG();
    }
    IBookmarkComparator* first = ETBookmarkSource::GetBookmarkComparatorHelper(*in_first);
    IBookmarkComparator* second = ETBookmarkSource::GetBookmarkComparatorHelper(*in_second);
    TALVO_ASSERT(first && second);
    if (first->GetBookmarkSize() != second->GetBookmarkSize())
    {
        SE_THROW_INVALID_ARG();
    }
    return first;
}

// The merge needs both inputs in comparator order.
Support::AutoPtr<ETBookmarkSource> Sorted(Support::AutoPtr<ETBookmarkSource> in_source,
                                          const DSIExtExecutorContext& in_context, bool in_compress)
{
    if (in_source->IsSorted())
    {
        return in_source;
    }
    return Support::AutoPtr<ETBookmarkSource>(
        new ETSortedBookmarkSource(in_context, std::move(in_source), in_compress));
}
}

ETBookmarkSourceSetOperation::ETBookmarkSourceSetOperation(
    Support::AutoPtr<ETBookmarkSource> in_first, Support::AutoPtr<ETBookmarkSource> in_second,
    const DSIExtExecutorContext& in_context, bool in_compress)
    : ETBookmarkSource(CheckedComparator(in_first, in_second)),
      m_first(Sorted(std::move(in_first), in_context, in_compress)),
      m_second(Sorted(std::move(in_second), in_context, in_compress)),
      m_isCanceled(in_context.GetDataEngineContext()->GetCancelFlag())
{
}

ETBookmarkSourceSetOperation::~ETBookmarkSourceSetOperation() {}

ETNode* ETBookmarkSourceSetOperation::GetChild(size_t in_index)
{
    if (in_index >= 2)
    {
        SE_THROW_INVALID_ARG();
    }
    ETBookmarkSource* child = (0 == in_index) ? m_first.Get() : m_second.Get();
    TALVO_ASSERT(child);
    return child;
}

void ETBookmarkSourceSetOperation::Open()
{
    TALVO_ASSERT(!m_first.IsNull());
    TALVO_ASSERT(!m_second.IsNull());
    m_first->Open();
    m_firstHasBookmark = m_first->MoveNext();
    m_second->Open();
    m_secondHasBookmark = m_second->MoveNext();
}

void ETBookmarkSourceSetOperation::Close()
{
    m_first->Close();
    m_second->Close();
    m_bookmark = nullptr;
    m_lastReturned = LAST_NONE;
}

bool ETBookmarkSourceSetOperation::Reset()
{
    const bool firstChanged = m_first->Reset();
    m_firstHasBookmark = m_first->MoveNext();
    const bool secondChanged = m_second->Reset();
    m_secondHasBookmark = m_second->MoveNext();
    m_bookmark = nullptr;
    m_lastReturned = LAST_NONE;
    return firstChanged || secondChanged;
}

void ETBookmarkSourceSetOperation::SetReturnedBookmark(LastBookmarkReturned in_which)
{
    switch (in_which)
    {
        case LAST_NONE:
            m_bookmark = nullptr;
            break;
        case LAST_FIRST:
            m_bookmark = m_first->GetBookmark();
            break;
        case LAST_SECOND:
            m_bookmark = m_second->GetBookmark();
            break;
        default:
            TALVO_ASSERT_MSG(false, "Invalid enum value %lld", static_cast<long long>(in_which));
    }
    m_lastReturned = in_which;
}

ETBookmarkSourceIntersection::ETBookmarkSourceIntersection(
    Support::AutoPtr<ETBookmarkSource> in_first, Support::AutoPtr<ETBookmarkSource> in_second,
    const DSIExtExecutorContext& in_context, bool in_compress)
    : ETBookmarkSourceSetOperation(std::move(in_first), std::move(in_second), in_context,
                                   in_compress)
{
}

void ETBookmarkSourceIntersection::AcceptVisitor(ETNodeVisitor* in_visitor)
{
    TALVO_ASSERT(in_visitor);
    in_visitor->VisitBookmarkSourceIntersection(this);
}

Support::talvo_wstring ETBookmarkSourceIntersection::GetLogString() const
{
    return Support::talvo_wstring(L"ETBookmarkSourceIntersection");
}

bool ETBookmarkSourceIntersection::MoveNext()
{
    if (LAST_NONE != m_lastReturned)
    {
        m_firstHasBookmark = m_first->MoveNext();
        m_secondHasBookmark = m_second->MoveNext();
    }
    while (m_firstHasBookmark && m_secondHasBookmark)
    {
        const talvo_int32 order =
            m_comparator->Compare(m_first->GetBookmark(), 0, m_second->GetBookmark(), 0);
        if (0 == order)
        {
            SetReturnedBookmark(LAST_FIRST);
            return true;
        }
        PollCanceled(m_isCanceled);
        if (order < 0)
        {
            m_firstHasBookmark = m_first->MoveNext();
        }
        else
        {
            m_secondHasBookmark = m_second->MoveNext();
        }
    }
    SetReturnedBookmark(LAST_NONE);
    return false;
}
}
}
