/*
 * Wraps the C row list and row format handles so that each is created in a constructor, destroyed
 * in a destructor, and reports failed calls as exceptions.
 */
#include "DSI/TemporaryTable/RowList.h"

#include "Support/Exceptions/AssertHelpers.h"

#include <cerrno>
#include <new>
#include <stdexcept>

namespace Talvo
{
// When creation fails the destructor does not run, and there is no handle to release.
RowList::RowList(filemap_s* in_map, talvo_uint64 in_viewSize) : m_list(nullptr)
{
    TALVO_FATAL_ASSERT(nullptr != in_map);
    m_list = rowlist_create(in_map, in_viewSize);
    if (nullptr == m_list)
    {
        throw std::runtime_error("rowlist_create() failed");
    }
}

RowList::~RowList()
{
    rowlist_destroy(m_list);
}

void* RowList::Alloc(talvo_uint64 in_size)
{
    void* const row = rowlist_alloc(m_list, in_size);
    if (nullptr == row)
    {
        throw std::runtime_error("rowlist_alloc() failed");
    }
    return row;
}

void RowList::Flush()
{
    if (0 != rowlist_flush(m_list))
    {
        throw std::runtime_error("rowlist_flush() failed");
    }
}

void RowList::View(talvo_uint64 in_view)
{
    if (0 != rowlist_view(m_list, in_view))
    {
        throw std::runtime_error("rowlist_view() failed");
    }
}

// Two negative results are answers and not failures: -1 and ROWLIST_ROW_IN_OPEN_VIEW. Callers must
// test for both before using the result as a row number; any other value below -1 raises.
talvo_int64 RowList::MovetoRow(talvo_uint64 in_row, talvo_int64& out_last)
{
    const talvo_int64 first = rowlist_move_to_row(m_list, in_row, &out_last);
    if ((first < -1) && (ROWLIST_ROW_IN_OPEN_VIEW != first))
    {
        throw std::runtime_error("rowlist_move_to_row() failed");
    }
    return first;
}

void RowList::Clear()
{
    if (0 != rowlist_clear(m_list))
    {
        throw std::runtime_error("rowlist_clear() failed");
    }
}

// Only the pointer to the alignments is passed on, so in_columns has to agree with the vector's
// size.
RowForm::RowForm(talvo_uint32 in_columns, const std::vector<talvo_uint32>& in_alignments)
    : m_form(rowform_create(in_columns, in_alignments.data()))
{
    if (nullptr != m_form)
    {
        return;
    }
    // errno tells the causes apart, so no call that could change it may come between the creation
    // and these tests.
    if (EINVAL == errno)
    {
        throw std::runtime_error("RowForm::RowForm:(): Invalid argument(s).");
    }
    if (ENOMEM == errno)
    {
        throw std::bad_alloc();
    }
    // Should never happen.
    TALVO_FATAL_ASSERT(false);
}

RowForm::~RowForm()
{
    rowform_destroy(m_form);
}
}
