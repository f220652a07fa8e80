/*
 * Presents another column list under new indexes: a view index is turned into an underlying one
 * through the mapping, and the request is passed on. The list may be owned or borrowed, but one
 * pointer serves both cases. Indexes are checked against the list only at construction, so a
 * borrowed list must outlive the view and must not shrink.
 */
#include "DSI/Client/DSIColumnsView.h"

#include "DSI/Client/DSIColumnErrors.h"
#include "DSI/Client/IColumn.h"
#include "Support/Exceptions/AssertHelpers.h"

using namespace Talvo::Support;

namespace Talvo
{
namespace DSI
{
namespace
{
    // Mapped indexes and the view count are 16-bit.
    constexpr talvo_size_t MAX_MAPPING_SIZE = 65534;
}

// m_ownedColumns must stay declared before m_columns, which reads it after the move. When both
// lists are given, the borrowed one is used and the owned one is still deleted with the view.
DSIColumnsView::DSIColumnsView(
    std::vector<talvo_uint16> in_mapping,
    AutoPtr<IColumns> in_ownedColumns,
    IColumns* in_borrowedColumns) :
    m_mapping(std::move(in_mapping)),
    m_ownedColumns(std::move(in_ownedColumns)),
    m_columns((nullptr != in_borrowedColumns) ? in_borrowedColumns : m_ownedColumns.Get())
{
    Validate();
}

DSIColumnsView::DSIColumnsView(std::vector<talvo_uint16> in_mapping, IColumns& in_columns) :
    DSIColumnsView(std::move(in_mapping), AutoPtr<IColumns>(), &in_columns)
{
}

DSIColumnsView::~DSIColumnsView()
{
}

void DSIColumnsView::Validate()
{
    if (nullptr == m_columns)
    {
        DSIColumnErrors::ThrowInvalidArgument();
    }
    const talvo_uint16 count = m_columns->GetColumnCount();
    if (m_mapping.size() > MAX_MAPPING_SIZE)
    {
        DSIColumnErrors::ThrowInvalidArgument();
    }
    for (talvo_uint16 index : m_mapping)
    {
        // With 3 underlying columns the mapping {2, 0, 2} passes and {3} is refused.
        if (index >= count)
        {
            DSIColumnErrors::ThrowInvalidArgument();
        }
    }
}

IColumn* DSIColumnsView::GetColumn(talvo_uint16 in_columnNum) const
{
    TALVO_ASSERT(in_columnNum < m_mapping.size());
    return m_columns->GetColumn(GetMappedIndex(in_columnNum));
}

talvo_uint16 DSIColumnsView::GetMappedIndex(talvo_uint16 in_columnNum) const
{
    if (in_columnNum >= m_mapping.size())
    {
        DSIColumnErrors::ThrowInvalidArgument();
    }
    return m_mapping[in_columnNum];
}

talvo_uint16 DSIColumnsView::GetColumnCount() const
{
    // The size limit in Validate keeps this cast from losing bits.
    return static_cast<talvo_uint16>(m_mapping.size());
}

void DSIColumnsView::LogColumns(ILogger* in_log) const
{
    TALVO_ASSERT(in_log);
    for (talvo_uint16 index : m_mapping)
    {
        m_columns->GetColumn(index)->LogColumn(in_log);
    }
}
}
}
