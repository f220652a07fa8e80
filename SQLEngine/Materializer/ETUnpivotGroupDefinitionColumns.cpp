// An UNPIVOT item's columns are read from its algebra node, so this constructor lives with the
// materializer, which may read algebra trees.
#include "SQLEngine/ETree/Value/ETUnpivotGroupDefinition.h"

#include "SQLEngine/AETree/Value/AEColumn.h"
#include "SQLEngine/AETree/Value/AEValueList.h"

namespace Talvo
{
namespace SQLEngine
{
namespace
{
    const AEColumn& ColumnAt(const AEValueList& in_columns, size_t in_index)
    {
        const AEColumn* column = in_columns.GetChild(in_index)->GetAsValueExpr()->GetAsColumn();
        TALVO_ASSERT(column);
        return *column;
    }

    std::vector<talvo_uint16> ColumnNumbers(const AEValueList& in_columns)
    {
        std::vector<talvo_uint16> numbers;
        for (size_t i = 0; i < in_columns.GetChildCount(); ++i)
        {
            numbers.push_back(ColumnAt(in_columns, i).GetColumnNum());
        }
        return numbers;
    }

    std::vector<Support::talvo_wstring> ColumnNames(const AEValueList& in_columns)
    {
        std::vector<Support::talvo_wstring> names(in_columns.GetChildCount());
        for (size_t i = 0; i < names.size(); ++i)
        {
            ColumnAt(in_columns, i).GetName(names[i]);
        }
        return names;
    }
}

ETUnpivotGroupDefinition::ETUnpivotGroupDefinition(const AEValueList& in_columns,
                                                   Support::AutoPtr<ETValueList> in_nameValues)
    : ETUnpivotGroupDefinition(ColumnNumbers(in_columns), ColumnNames(in_columns), std::move(in_nameValues))
{
}
}
}
