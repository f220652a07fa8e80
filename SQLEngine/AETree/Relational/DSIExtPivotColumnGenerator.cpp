// The default names of a PIVOT's result columns, read from the pivot column and the IN item's
// values as written.

#include "SQLEngine/DSIExt/DSIExtPivotColumnGenerator.h"

#include "SQLEngine/AETree/Relational/AEPivotColumn.h"
#include "SQLEngine/Parser/PSParseNode.h"
#include "SQLEngine/Parser/PSSql92Generator.h"

namespace Talvo
{
namespace SQLEngine
{
using Support::talvo_wstring;

namespace
{
    // Gives the text one IN value adds to a column name. A node with children is written back as
    // SQL; a leaf gives its own text, less the enclosing quotes if it is a quoted literal.
    talvo_wstring ValueText(PSParseNode& in_value)
    {
        if (PS_DT_PARENT == in_value.GetDataType())
        {
            return PSSql92Generator(true, false).GenerateSqlFragment(&in_value);
        }
        const talvo_wstring& text = in_value.ToString();
        const talvo_int32 length = text.GetLength();
        // A length of at least 2 ensures that the first and last quote are different characters.
        // 'Q1' has length 4, so 2 characters from position 1 remain: Q1.
        if ((PS_DT_LITERAL == in_value.GetDataType()) && (1 < length) && (L'\'' == text.CharAt(0)) &&
            (L'\'' == text.CharAt(length - 1)))
        {
            return text.Substr(1, length - 2);
        }
        return text;
    }
}

talvo_wstring DSIExtPivotColumnGenerator::GenerateColumnName(const talvo_wstring& in_aggregateAlias,
                                                             const AEPivotColumn& in_pivotColumn,
                                                             std::vector<PSParseNode*>& in_values)
{
    talvo_wstring name = in_pivotColumn.GetName();
    // Tests for null, not for empty. Without a given name, the values 'Q1' and 2020 with the alias
    // total give Q1_2020_total; with the name x the values are ignored and the result is x_total.
    if (name.IsNull())
    {
        name = talvo_wstring(L"");
        for (size_t i = 0; i < in_values.size(); ++i)
        {
            if (0 < i)
            {
                name += talvo_wstring(L"_");
            }
            name += ValueText(*in_values[i]);
        }
    }
    if (!in_aggregateAlias.IsNull())
    {
        name += talvo_wstring(L"_");
        name += in_aggregateAlias;
    }
    return name;
}
}
}
