#include "SQLEngine/Core/SEDefinitions.h"

#include "SQLEngine/Core/SESqlEngineException.h"

namespace Talvo
{
namespace SQLEngine
{
const Support::talvo_wstring SE_ADD_STR(L"binary plus");
const Support::talvo_wstring SE_SUBTRACT_STR(L"binary minus");
const Support::talvo_wstring SE_DIVIDE_STR(L"divide");
const Support::talvo_wstring SE_MULTIPLY_STR(L"multiply");
const Support::talvo_wstring SE_BOOLEAN_STR(L"boolean operation");
const Support::talvo_wstring SE_UNION_STR(L"union");
const Support::talvo_wstring SE_EXCEPT_STR(L"except");
const Support::talvo_wstring SE_INTERSECT_STR(L"intersect");

Support::talvo_wstring SEGetStringForComparisonType(SEComparisonType in_type)
{
    switch (in_type)
    {
        case SE_COMP_EQ: return Support::talvo_wstring(L"EQ");
        case SE_COMP_NE: return Support::talvo_wstring(L"NE");
        case SE_COMP_GT: return Support::talvo_wstring(L"GT");
        case SE_COMP_GE: return Support::talvo_wstring(L"GE");
        case SE_COMP_LT: return Support::talvo_wstring(L"LT");
        case SE_COMP_LE: return Support::talvo_wstring(L"LE");
    }
    SE_THROW_INVALID_ARG();
}
}
}
