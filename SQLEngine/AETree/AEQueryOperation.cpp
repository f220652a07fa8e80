/*
 * Implements lookup by name and the description of a result purely through the node's own
 * GetColumnCount and GetColumn. The sort accessors throw here, so a node that is a sort has to
 * override them. Both CreateResultSetColumns forms end in the one that takes indexes.
 */
#include "SQLEngine/AETree/AEQueryOperation.h"

#include "DSI/Client/DSIResultSetColumns.h"
#include "SQLEngine/Core/SESqlEngineException.h"
#include "SQLEngine/DSIExt/AEColumnHolder.h"

#include <numeric>

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

AESort* AEQueryOperation::GetAsSort()
{
    SE_THROW_INVALID_OPR("GetAsSort");
}

const AESort* AEQueryOperation::GetAsSort() const
{
    SE_THROW_INVALID_OPR("GetAsSort");
}

AETopNSort* AEQueryOperation::GetAsTopNSort()
{
    SE_THROW_INVALID_OPR("GetAsTopNSort");
}

const AETopNSort* AEQueryOperation::GetAsTopNSort() const
{
    SE_THROW_INVALID_OPR("GetAsTopNSort");
}

bool AEQueryOperation::FindColumn(const talvo_wstring& in_name, talvo_uint16& out_index, bool in_caseSensitive)
{
    if (0 == in_name.GetLength())
    {
        SE_THROW_INVALID_ARG();
    }
    bool found = false;
    const talvo_uint16 count = GetColumnCount();
    // One string for every column's name, so that a short name is copied into its buffer.
    talvo_wstring name;
    for (talvo_uint16 i = 0; i < count; ++i)
    {
        GetColumn(i)->GetName(name);
        if (!name.IsEqual(in_name, in_caseSensitive))
        {
            continue;
        }
        // Written before the duplicate test, and the scan goes on after a match: with columns A,
        // B, A a search for A throws at index 2, and out_index is then already 2.
        out_index = i;
        if (found)
        {
            TALVO_THROW(SESqlErrorException(SESqlError(SE_ERR_NON_UNIQUE_COL_REF), {name}));
        }
        found = true;
    }
    return found;
}

Support::AutoPtr<DSI::DSIResultSetColumns> AEQueryOperation::CreateResultSetColumns()
{
    std::vector<talvo_uint16> indexes(GetColumnCount());
    // Three columns give the list 0, 1, 2.
    std::iota(indexes.begin(), indexes.end(), talvo_uint16(0));
    return CreateResultSetColumns(indexes);
}

Support::AutoPtr<DSI::DSIResultSetColumns> AEQueryOperation::CreateResultSetColumns(
    const std::vector<talvo_uint16>& in_indexes)
{
    const talvo_uint16 count = GetColumnCount();
    // Owns the partly filled list, so a bad index met later frees it on the throw.
    Support::AutoPtr<DSI::DSIResultSetColumns> columns(new DSI::DSIResultSetColumns(true));
    for (talvo_uint16 index : in_indexes)
    {
        // The node's own GetColumn need not check the range.
        if (index >= count)
        {
            SE_THROW_INVALID_ARG();
        }
        columns->AddColumn(Support::AutoPtr<DSI::IColumn>(new AEColumnHolder(GetColumn(index))));
    }
    return columns;
}
}
}
